/*******************************************************************************
 BEGIN_JUCE_MODULE_DECLARATION

  ID:                 tervane_algorithms
  vendor:             tervane
  version:            1.0.1
  name:               tervane_algorithms
  description:        Diffusers, pitch shifter, transient shaper, tone filter and BBD compander.
  license:            GPL-3.0-or-later
  dependencies:       tervane_dsp

 END_JUCE_MODULE_DECLARATION
*******************************************************************************/

// Algorithms built from the building blocks: diffusers and the chaos comb, the phase-vocoder
// pitch shifter, transient shaper, tone filter and the BBD compander. They may use
// tervane_dsp and JUCE's audio modules; nothing here knows a plug-in or a window.

#pragma once
#define TERVANE_ALGORITHMS_H_INCLUDED

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>
#include <tervane_dsp/tervane_dsp.h>

#include "TransientShaper.h"
#include "pitch/SMBPitchShifter.h"
#include "ToneFilterZovirazad.h"
#include "AllPassFilter.h"
#include "DiffuserV2.h"
#include "CombFilter.h"
#include "BBDCompanderC.h"
