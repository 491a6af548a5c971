#pragma once

#include <tervane_core/tervane_core.h>
#include <tervane_algorithms/tervane_algorithms.h>

#include "EngineColours.h"
#include "NimbraNimbraMeter.h"
#include "NimbraReverb.h"
#include "WetPathSilence.h"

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

    /** The resonance of a second-order Butterworth response, for every cut and shelf. */
    static constexpr float butterworthResonance = 0.70710677f;
    static constexpr float lowShelfFrequency = 278.0f;
    static constexpr float highShelfFrequency = 3400.0f;

    /** The SHIMDLY range, in milliseconds. */
    static constexpr float shortestShimmerDelay = 200.0f;
    static constexpr float longestShimmerDelay = 3000.0f;

    void updateProcessing() override;
    void init();
    void resetProcessing();
    void updateReverbProcessing();

    //==============================================================================
    juce::File getSettingsFile() const;

    /** Whether the reverb tank is frozen (CHAOS at exactly 100 %). */
    bool isReverbFrozen() const noexcept { return reverbFrozen; }

    /** The host rates the processing runs at. Outside them (validators try rates from 1 kHz
        to over 1 MHz) the input passes through dry: the tank's lengths and the filters'
        corners would no longer mean anything there. */
    static constexpr double minimumSampleRate = 8000.0;
    static constexpr double maximumSampleRate = 384000.0;
    static bool isSampleRateSupported (double sampleRate) noexcept
    {
        return sampleRate >= minimumSampleRate && sampleRate <= maximumSampleRate; // false for NaN
    }

    /** Whether the last prepareToPlay() was at a rate the processing runs at. */
    bool isProcessingActive() const noexcept { return rateSupported; }

    /** Whether a wet path that has died away is skipped while its input stays silent (on by
        default; the output is the same either way). */
    void setSilenceSkippingAllowed (bool shouldSkip) noexcept { silenceSkippingAllowed = shouldSkip; }

    /** Blocks, or parts of blocks, whose wet processing was skipped since preparing. */
    juce::int64 getNumSkippedSlices() const noexcept { return skippedSlices; }

    /** How many times a wet path that was no longer finite has been cleared. */
    int getNumWetPathRecoveries() const noexcept { return wetPathRecoveries.load(); }

    // The level meters are Components, yet the processor owns them: they live as long as the
    // processor, collect levels while no editor is open, and the editor only shows them.

    /** The meters' sample FIFOs hold 8 x this many samples per channel (2 s at 48 kHz): they
        only bridge the editor's 16 ms refreshes and stalls of its message thread. Eight times
        44100 made them 2.8 MB each, the largest share of an instance's memory. */
    static constexpr int meterCapacityBase = 12000;

    NimbraNimbraVolumeMeter inputMeter { meterCapacityBase };
    NimbraNimbraVolumeMeter outputMeter { meterCapacityBase };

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

    //==============================================================================
    juce::kavo::LogSmoothedValue<float> inputGain, outputGain, feedGain;
    juce::kavo::DryWetMixer<float> mixMixer, diffusionMixer, bypassMixer;
    juce::kavo::TransientShaper exciter;
    juce::kavo::DiffuserV2 diffuser;
    NimbraReverbV1 reverb;
    juce::kavo::TPTFilterSVF<float> lowCutFilter, highCutFilter;
    juce::kavo::TPTFilter1stOrder<float> lowCutPostFilter, droneFrequencySmoother;
    int droneControlCounter = 0;
    int droneDecimation = 8;
    juce::kavo::TPTFilterSVFPlus<float> lowShelfFilter, highShelfFilter;
    juce::kavo::PinkNoiseGenerator<float> noiseGenerator;
    juce::kavo::LowFrequencyOscillator<float> droneOscillator, droneModulator;
    float droneModDepth = 0.0f;
    juce::AudioBuffer<float> droneBuffer { 2, 0 };

    std::atomic<bool> reverbUpdateRequested { false };
    std::atomic<bool> panicResetRequested { false };

private:
    void addParameters();
    void processSlice (juce::dsp::AudioBlock<float> block, bool serveBurst);
    void generateDrone (int numChannels, int numSamples, bool serveBurst);

    // The wet path from the low cut to the shelves, for the silence skip.
    void processWetPath (juce::dsp::AudioBlock<float> block, bool inputSilent);
    void skipWetPath (juce::dsp::AudioBlock<float> block);
    bool canSkipWetPath() const noexcept;
    bool isWetPathQuieterThan (float level) const noexcept;
    void clearWetPathSound() noexcept;

    WetPathSilence wetPathSilence;
    float diffuserOutputPeak = 0.0f; // of the last block processed in full
    bool silenceSkippingAllowed = true;
    juce::int64 skippedSlices = 0;

    /** Freeze state last given to the reverb: the loops are captured only when it changes. */
    bool reverbFrozen = false;
    bool rateSupported = false;
    std::atomic<int> wetPathRecoveries { 0 };
    int preparedBlockSize = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NimbraNimbraAudioProcessor)
};
