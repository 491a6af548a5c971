/*******************************************************************************
 BEGIN_JUCE_MODULE_DECLARATION

  ID:                 tervane_core
  vendor:             tervane
  version:            1.0.1
  name:               Tervane core
  description:        Parameters, processor and editor base classes, control components, help and look-and-feel base.
  license:            GPL-3.0-or-later
  dependencies:       juce_audio_processors, juce_audio_utils, juce_gui_extra, juce_dsp, tervane_dsp

 END_JUCE_MODULE_DECLARATION
*******************************************************************************/

// The plug-in framework: parameter classes, the processor base with its state, presets and
// settings, and the editor base with its controls, help and look-and-feel base. It may use
// JUCE's processor and GUI modules and tervane_dsp (for the meter); it never includes a
// plug-in's own classes.

#pragma once
#define TERVANE_CORE_H_INCLUDED

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>
#include <juce_dsp/juce_dsp.h>

#include <tervane_dsp/tervane_dsp.h>

#include "parameters/CustomAudioParameterGeneral.h"
#include "parameters/CustomAudioParameterFloat.h"
#include "parameters/CustomAudioParameterDoubleLog.h"
#include "parameters/CustomAudioParameterBool.h"
#include "parameters/CustomAudioParameterChoice.h"
#include "processor/SafeFileWriter.h"
#include "processor/ConfinedPath.h"
#include "processor/UntrustedText.h"
#include "processor/SuperAudioProcessor.h"
#include "gui/GraphicsFunctions.h"
#include "gui/CustomLookAndFeelGeneral.h"
#include "gui/CustomLookAndFeel_V4.h"
#include "gui/StripSliderLookAndFeel.h"
#include "gui/FontAwesomeIcons.h"
#include "gui/FontAwesomeLookAndFeel.h"
#include "gui/SuperAudioComponent.h"
#include "gui/LabelWithAutoScrolling.h"
#include "gui/MasterAnimator.h"
#include "gui/ControlValueMapping.h"
#include "gui/ControlBinding.h"
#include "gui/ControlBindingRegistry.h"
#include "gui/SliderValueBubble.h"
#include "gui/PresetBarMenu.h"
#include "gui/PresetNavigator.h"
#include "gui/PresetSaveFlow.h"
#include "gui/SuperAudioProcessorEditor.h"
#include "gui/InteractiveHelpComponent.h"
