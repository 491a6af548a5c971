/*******************************************************************************
 BEGIN_JUCE_MODULE_DECLARATION

  ID:                 tervane_BBDFX
  vendor:             tervane
  version:            1.0.1
  name:               tervane_BBDFX
  description:        Bucket-brigade delay effect.
  license:            GPL-3.0-or-later
  dependencies:       tervane_BBD, tervane_algorithms

 END_JUCE_MODULE_DECLARATION
*******************************************************************************/

// The bucket-brigade delay effect around the chip model: clock, filters, compander, noise
// and output limit. Uses tervane_BBD and tervane_algorithms.

#pragma once
#define TERVANE_BBDFX_H_INCLUDED

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>
#include <tervane_BBD/tervane_BBD.h>
#include <tervane_algorithms/tervane_algorithms.h>

#include "BBDDelayEffect.h"
