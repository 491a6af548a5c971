#ifdef TERVANE_ALGORITHMS_H_INCLUDED
#error "Incorrect use of JUCE cpp file"
#endif

#include "tervane_algorithms.h"

#include "TransientShaper.cpp"
#include "pitch/SMBPitchShifter.cpp"
#include "ToneFilterZovirazad.cpp"
#include "AllPassFilter.cpp"
#include "DiffuserV2.cpp"
#include "CombFilter.cpp"
#include "BBDCompanderC.cpp"
