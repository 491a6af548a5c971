#ifdef TERVANE_BBD_H_INCLUDED
#error "Incorrect use of JUCE cpp file"
#endif

#include "tervane_BBD.h"

#include "BBDDelayLineV1.cpp"
