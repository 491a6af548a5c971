#include "PluginProcessor.h"

using namespace juce::kavo;

NimbraNimbraAudioProcessor::NimbraNimbraAudioProcessor()
    : SuperAudioProcessor (BusesProperties()
                               .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput ("Output", juce::AudioChannelSet::stereo(), true),
                           JucePlugin_Name,
                           JucePlugin_Manufacturer)
{
    addParameters();
    init();

    random.setSeedRandomly();
    reverbUpdateRequested.store (false);
    panicResetRequested.store (false);
    prepared = false;
    displayMode.store (0);
    tutorialPage.store (0);

    loadSettings (getSettingsFile());
}

NimbraNimbraAudioProcessor::~NimbraNimbraAudioProcessor()
{
    saveSettings (getSettingsFile());
}

juce::File NimbraNimbraAudioProcessor::getSettingsFile()
{
    return juce::File ("~/.config").getChildFile (JucePlugin_Manufacturer).getChildFile (JucePlugin_Name).getChildFile ("settings.prefs");
}

void NimbraNimbraAudioProcessor::addParameters()
{
    const auto standard = getStandardCallback();
    const auto reverb = [this]
    {
        reverbUpdateRequested.store (true);
        presetModified.store (true);
    };
    const auto both = [this]
    {
        processingUpdateRequested.store (true);
        reverbUpdateRequested.store (true);
        presetModified.store (true);
    };
    const auto wrapper = wrapperType;

    auto addFloat = [&] (const char* id, const char* name, const char* display, float lo, float hi, float def, float init, std::function<void()> cb, const char* unit)
    {
        auto* p = new CustomAudioParameterFloat (id, name, display, lo, hi, def, init, std::move (cb), unit, wrapper, 1, false, true, false);
        addParameter (p);
        return p;
    };
    auto addLog = [&] (const char* id, const char* name, const char* display, double lo, double hi, double def, double init, std::function<void()> cb, const char* unit)
    {
        auto* p = new CustomAudioParameterDoubleLog (id, name, display, lo, hi, def, init, std::move (cb), unit, wrapper, 1, false, true, false);
        addParameter (p);
        return p;
    };
    auto addBool = [&] (const char* id, const char* name, const char* display, bool def, bool init, std::function<void()> cb)
    {
        auto* p = new CustomAudioParameterBool (id, name, display, def, init, std::move (cb), "OFF", "ON", wrapper, 1, false, true, false);
        addParameter (p);
        return p;
    };

    paramInput = addFloat ("INPUT", "Input", "INPUT", -80.0f, 80.0f, 0.0f, 0.0f, standard, "dB");
    paramOutput = addFloat ("OUTPUT", "Output", "OUTPUT", -60.0f, 60.0f, 0.0f, 0.0f, standard, "dB");
    paramFeed = addBool ("FEED", "Feed Input", "FEED", true, true, standard);

    paramInput->setTextAtMinimum (true, "OFF");
    paramOutput->setTextAtMinimum (true, "OFF");

    paramDecay = addFloat ("DECAY", "Decay", "DECAY", 0.0f, 100.0f, 50.0f, 50.0f, reverb, "%");
    paramTone = addFloat ("TONE", "Tone", "TONE", -100.0f, 100.0f, 0.0f, 0.0f, reverb, "%");
    paramMix = addFloat ("MIX", "Mix", "MIX", 0.0f, 100.0f, 50.0f, 100.0f, standard, "%");
    paramExciter = addFloat ("EXCIT", "Exciter", "EXCITER", -100.0f, 100.0f, 0.0f, 0.0f, standard, "%");
    paramChaos = addFloat ("CHAOS", "Chaos", "CHAOS", 0.0f, 100.0f, 0.0f, 0.0f, both, "%");
    paramShimmerAmount = addFloat ("SHIMAMT", "Shimmer Amount", "SHIMMER", 0.0f, 100.0f, 50.0f, 10.0f, reverb, "%");
    paramShimmerDelay = addFloat ("SHIMDLY", "Shimmer Delay", "DELAY", 200.0f, 3000.0f, 1800.0f, 1800.0f, reverb, "ms");
    paramShimmerPitch = addFloat ("SHIMP", "Shimmer Pitch", "PITCH", -12.0f, 12.0f, 0.0f, 10.0f, reverb, "st.");
    paramLowCut = addLog ("LC", "Low-Cut", "LOW CUT", 10.0, 1000.0, 50.0, 50.0, standard, "Hz");
    paramHighCut = addLog ("HC", "High-Cut", "HIGH CUT", 0.1, 22.0, 14.0, 14.0, standard, "kHz");

    paramEngine = new CustomAudioParameterChoice ("ENGINE", "Engine", "ENGINE", juce::StringArray { "Yellow", "Green", "Blue", "Purple" }, 2, 2, both, wrapper, 1, false, true, false);
    addParameter (paramEngine);

    paramDroneFrequency = addLog ("DRONEF", "Frequency", "Frequency", 32.7, 110.0, 60.0, 60.0, standard, "Hz");
    paramDroneSmoothing = addLog ("DRONES", "Smooth Time", "Smooth Time", 10.0, 30000.0, 1000.0, 1000.0, standard, "ms");
    paramBypass = addBool ("BYPASS", "Bypass", "Bypass", false, false, standard);

    paramZoom = new CustomAudioParameterChoice ("ZOOM", "Zoom factor", juce::StringArray { "60 %", "75 %", "80 %", "90 %", "100 %", "110 %", "125 %", "150 %" }, 4, 4, nullptr, wrapper, 1, false, true, false);
    settingsParameters.add (paramZoom);

    paramReset = new CustomAudioParameterBool ("RESET", "Reset Delay Lines", false, false, nullptr, "OFF", "ON", wrapper, 1, false, true, false);
    settingsParameters.add (paramReset);
}

juce::AudioProcessorParameter* NimbraNimbraAudioProcessor::getBypassParameter() const
{
    return paramBypass;
}

bool NimbraNimbraAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Every block is prepared for at most two channels.
    const auto in = layouts.getMainInputChannels();
    const auto out = layouts.getMainOutputChannels();

    return in >= 1 && in <= 2 && out >= 1 && out <= 2;
}

//==============================================================================
void NimbraNimbraAudioProcessor::init()
{
}

void NimbraNimbraAudioProcessor::updateProcessing()
{
}

void NimbraNimbraAudioProcessor::updateReverbProcessing()
{
}

void NimbraNimbraAudioProcessor::resetProcessing()
{
}

void NimbraNimbraAudioProcessor::prepareToPlay (double, int)
{
    updateProcessing();
    updateReverbProcessing();
    reset();
    resetProcessing();
    prepared = true;
}

void NimbraNimbraAudioProcessor::reset()
{
    impulseRequested.store (false);

    if (paramReset->value.load())
        resetProcessing();
}

void NimbraNimbraAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    if (! prepared)
        return;

    if (processingUpdateRequested.exchange (false))
        updateProcessing();

    if (reverbUpdateRequested.exchange (false))
        updateReverbProcessing();

    if (panicResetRequested.exchange (false))
        resetProcessing();

    // Output channels beyond the processed ones never keep what the host left in them.
    const auto processed = juce::jmin (getTotalNumInputChannels(), getTotalNumOutputChannels());

    for (auto ch = processed; ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());
}

juce::AudioProcessorEditor* NimbraNimbraAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new NimbraNimbraAudioProcessor();
}
