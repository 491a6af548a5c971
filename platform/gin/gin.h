#pragma once

// Our stand-ins for the parts of the gin kit the editor uses: the game-controller
// manager and the high-quality image resampler.
#include "GameControllerManager.h"
#include "ImageResize.h"
