#ifdef TERVANE_BBDFX_H_INCLUDED
#error "Incorrect use of JUCE cpp file"
#endif

#include "tervane_BBDFX.h"

#include "BBDDelayEffect.cpp"
