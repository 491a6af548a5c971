#ifdef TERVANE_CORE_H_INCLUDED
#error "Incorrect use of JUCE cpp file"
#endif

#include "tervane_core.h"

#include "parameters/CustomAudioParameterGeneral.cpp"
#include "parameters/CustomAudioParameterFloat.cpp"
#include "parameters/CustomAudioParameterDoubleLog.cpp"
#include "parameters/CustomAudioParameterBool.cpp"
#include "parameters/CustomAudioParameterChoice.cpp"
#include "processor/SafeFileWriter.cpp"
#include "processor/ConfinedPath.cpp"
#include "processor/SuperAudioProcessor.cpp"
#include "gui/GraphicsFunctions.cpp"
#include "gui/CustomLookAndFeel_V4.cpp"
#include "gui/StripSliderLookAndFeel.cpp"
#include "gui/FontAwesomeIcons.cpp"
#include "gui/FontAwesomeLookAndFeel.cpp"
#include "gui/SuperAudioComponent.cpp"
#include "gui/LabelWithAutoScrolling.cpp"
#include "gui/MasterAnimator.cpp"
#include "gui/SuperAudioProcessorEditor.cpp"
#include "gui/InteractiveHelpComponent.cpp"
