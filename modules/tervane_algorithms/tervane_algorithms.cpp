#ifdef TERVANE_ALGORITHMS_H_INCLUDED
 #error "Incorrect use of JUCE cpp file"
#endif

#include "tervane_algorithms.h"
