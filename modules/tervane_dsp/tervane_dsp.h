/*******************************************************************************
 BEGIN_JUCE_MODULE_DECLARATION

  ID:                 tervane_dsp
  vendor:             tervane
  version:            1.0.1
  name:               tervane_dsp
  description:        Delay lines, smoothed values, filters, oscillators, noise, mixers, FFT, ballistics, volume meter and vector helpers.
  license:            GPL-3.0-or-later
  dependencies:       juce_audio_basics, juce_dsp, juce_gui_basics

 END_JUCE_MODULE_DECLARATION
*******************************************************************************/

#pragma once
#define TERVANE_DSP_H_INCLUDED

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>
