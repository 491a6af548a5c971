/*******************************************************************************
 BEGIN_JUCE_MODULE_DECLARATION

  ID:                 tervane_BBD
  vendor:             tervane
  version:            1.0.1
  name:               tervane_BBD
  description:        Bucket-brigade delay line model.
  license:            GPL-3.0-or-later
  dependencies:       tervane_dsp

 END_JUCE_MODULE_DECLARATION
*******************************************************************************/

// The bucket-brigade delay chip as a delay line. Uses tervane_dsp's lines and filters only.

#pragma once
#define TERVANE_BBD_H_INCLUDED

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>
#include <tervane_dsp/tervane_dsp.h>

#include "BBDDelayLineV1.h"
