#pragma once

#include <tervane_core/tervane_core.h>

/** The one processor of Nimbra Nimbra, created once per plug-in instance by
    createPluginFilter() in every format.
*/
class NimbraNimbraAudioProcessor : public juce::kavo::SuperAudioProcessor
{
public:
    NimbraNimbraAudioProcessor();
    ~NimbraNimbraAudioProcessor() override;

    //==============================================================================
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using AudioProcessor::processBlock;
    void reset() override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    /** The tail rings for minutes and the drone and noise play without input, so a host
        must never treat the output as finished when the input stops.
    */
    double getTailLengthSeconds() const override { return std::numeric_limits<double>::infinity(); }
    juce::AudioProcessorParameter* getBypassParameter() const override;

    void updateProcessing() override;
    void init();
    void resetProcessing();
    void updateReverbProcessing();

    //==============================================================================
    static juce::File getSettingsFile();

    std::atomic<bool> impulseRequested { false };
    juce::Random random;
    std::atomic<int> displayMode { 0 };
    std::atomic<int> tutorialPage { 0 };

    juce::kavo::CustomAudioParameterFloat* paramInput = nullptr;
    juce::kavo::CustomAudioParameterFloat* paramOutput = nullptr;
    juce::kavo::CustomAudioParameterBool* paramFeed = nullptr;
    juce::kavo::CustomAudioParameterFloat* paramDecay = nullptr;
    juce::kavo::CustomAudioParameterFloat* paramTone = nullptr;
    juce::kavo::CustomAudioParameterFloat* paramMix = nullptr;
    juce::kavo::CustomAudioParameterFloat* paramExciter = nullptr;
    juce::kavo::CustomAudioParameterFloat* paramChaos = nullptr;
    juce::kavo::CustomAudioParameterFloat* paramShimmerAmount = nullptr;
    juce::kavo::CustomAudioParameterFloat* paramShimmerDelay = nullptr;
    juce::kavo::CustomAudioParameterFloat* paramShimmerPitch = nullptr;
    juce::kavo::CustomAudioParameterDoubleLog* paramLowCut = nullptr;
    juce::kavo::CustomAudioParameterDoubleLog* paramHighCut = nullptr;
    juce::kavo::CustomAudioParameterChoice* paramEngine = nullptr;
    juce::kavo::CustomAudioParameterDoubleLog* paramDroneFrequency = nullptr;
    juce::kavo::CustomAudioParameterDoubleLog* paramDroneSmoothing = nullptr;
    juce::kavo::CustomAudioParameterBool* paramBypass = nullptr;

    juce::kavo::CustomAudioParameterChoice* paramZoom = nullptr;
    juce::kavo::CustomAudioParameterBool* paramReset = nullptr;

    std::atomic<bool> reverbUpdateRequested { false };
    std::atomic<bool> panicResetRequested { false };

private:
    void addParameters();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NimbraNimbraAudioProcessor)
};
