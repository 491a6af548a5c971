#ifdef TERVANE_DSP_H_INCLUDED
 #error "Incorrect use of JUCE cpp file"
#endif

#include "tervane_dsp.h"
