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

// The maker's DSP building blocks: small value classes with prepare/reset/process (delay
// lines, smoothed values, TPT and IIR filters, LFO and noise, dry/wet mixer, FFT engines,
// ballistics, vector helpers). They may use JUCE's audio basics and dsp modules, nothing of
// ours. The one exception is the volume meter: it is a Component, which is why this module
// depends on juce_gui_basics at all.

#pragma once
#define TERVANE_DSP_H_INCLUDED

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "FloatVectorOperationsBase.h"
#include "fft/FFT.h"
#include "fft/OouraRealFFT.h"
#include "fft/GenericRealFFT.h"
#include "SmoothedValueBase.h"
#include "LinearSmoothedValue.h"
#include "LogSmoothedValue.h"
#include "LevelRamps.h"
#include "PeakMagnitude.h"
#include "TPTFilter1stOrder.h"
#include "TPTFilterSVF.h"
#include "TPTFilterSVFPlus.h"
#include "ZeroedMemoryBlock.h"
#include "DelayLine.h"
#include "DelayLineSlew.h"
#include "IIRCoefficients.h"
#include "IIRFilter.h"
#include "LowFrequencyOscillator.h"
#include "PinkNoiseGenerator.h"
#include "BallisticsFilter.h"
#include "VolumeMeter.h"
#include "DryWetMixer.h"
