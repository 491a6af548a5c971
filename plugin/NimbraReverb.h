#pragma once

#include <tervane_BBDFX/tervane_BBDFX.h>

#include "TankAllPass.h"
#include "TankLevelLimiter.h"

/** The plug-in's reverb: a figure-eight plate tank (input bandwidth filter, four input
    all-passes, two cross-coupled halves of modulated all-pass, delay, damping, all-pass and
    delay) whose input receives, subtracted, a shimmer branch: a bucket-brigade delay of tank
    signals, four more all-passes, a pitch shifter, filters, a gain and a chaos-controlled comb.

    Lengths are those of the classic plate at 29800 Hz, scaled to the running sample rate.
    Processing is sample by sample on one internal channel; stereo blocks are folded to mono on
    the way in and receive separate left and right output taps.
*/
class NimbraReverbV1
{
public:
    NimbraReverbV1();

    void prepare (double newSampleRate, int maximumBlockSize, int newNumChannels);

    /** Recomputes every scaled length for the stored sample rate. */
    void updateDelayTimes();

    /** Clears the sound, keeps the settings. */
    void reset();

    /** Processes in place; does nothing before the first prepare(). */
    void process (juce::dsp::AudioBlock<float> block) noexcept;

    //==============================================================================
    // Silence. Once every line and filter holds nothing audible, the owner clears what is left
    // and may then skip the processing while the input stays silent: skipSilence() moves on
    // only what changes with time (the modulation, the read glides, the smoothers, the pitch
    // shifter's phases, the bucket-brigade clock, the limiter's followers) exactly as
    // processing silence would.

    /** The largest magnitude held in any line, filter or buffer of the reverb. */
    float getPeakLevel() const noexcept;

    /** Silences every line, filter and buffer; whatever moves with time is kept. */
    void clearSound() noexcept;

    /** Whether skipSilence() may stand in for process() on silence now, given that nothing is
        held (getPeakLevel() is 0, which the owner knows without asking again): nothing frozen
        or fading back in, and no noise of its own. */
    bool canSkipSilence() const noexcept;

    /** The same as process() on numSamples of silence, which would give silence. */
    void skipSilence (int numSamples) noexcept;

    //==============================================================================
    void setDamping (float newDamping);
    void setDecay (float newDecay);
    void setInputDiffusion1 (float newDiffusion);
    void setInputDiffusion2 (float newDiffusion);
    void setDecayDiffusion1 (float newDiffusion);
    void setDecayDiffusion2 (float newDiffusion);
    void setBandwidth (float newBandwidth);
    void setTone (float newTone);

    /** The diffusion coefficients of a voicing of the tank. */
    struct Voicing
    {
        float inputDiffusion1, inputDiffusion2, decayDiffusion1, decayDiffusion2;
    };

    /** The plug-in's voicing. */
    static constexpr Voicing plateVoicing { 0.64f, 0.77f, 0.8f, 0.8f };

    void setVoicing (const Voicing& voicing);

    /** Peak delay excursion of the modulated all-passes: amount x 5 ms at the current rate. */
    void setModulationAmount (float amount);
    void setModulationFrequency (float hz);
    void setShimmerAmount (float amount);
    void setShimmerDiffusion (float diffusion);
    void setShimmerPitch (float semitones);
    void setShimmerDelay (float milliseconds);

    /** The longest shimmer delay the owner will set; the bucket-brigade line holds that much
        from the next prepare() on. */
    void setLongestShimmerDelay (float milliseconds);
    void setShimmerLPFrequency (float hz);
    void setShimmerHPFrequency (float hz);

    /** Freezes all tank and shimmer lines into loops. */
    void setFreezeEnabled (bool shouldFreeze);
    void setChaosAmount (float newChaos);
    void setEngine (int newEngine);

    //==============================================================================
    enum TankLine
    {
        inputAllPass1Index = 0,
        inputAllPass2Index,
        inputAllPass3Index,
        inputAllPass4Index,
        leftModulatedAllPassIndex,
        leftDelay1Index,
        leftAllPassIndex,
        leftDelay2Index,
        rightModulatedAllPassIndex,
        rightDelay1Index,
        rightAllPassIndex,
        rightDelay2Index,
        numTankLines
    };

    static constexpr int numShimmerLines = 4;
    static constexpr int numOutputTaps = 14;

    const std::array<int, numTankLines>& getDelayTable() const noexcept { return delayTable; }
    const std::array<int, numShimmerLines>& getShimmerDelayTable() const noexcept { return shimmerDelayTable; }
    const std::array<int, numOutputTaps>& getOutputTapTable() const noexcept { return outputTapTable; }

    float getDecayTarget() const noexcept { return decay.getTargetValue (0); }
    float getDecayCurrentValue() const noexcept { return decay.getCurrentValue (0); }
    float getShimmerAmountTarget() const noexcept { return shimmerAmount.getTargetValue (0); }
    float getShimmerGainTarget() const noexcept { return shimmerGain.getTargetValue (0); }
    float getShimmerDiffusion1() const noexcept { return shimmerDiffusion1; }
    float getShimmerDiffusion2() const noexcept { return shimmerDiffusion2; }
    float getModulationDepth() const noexcept { return modulationDepth; }
    const TankLevelLimiter& getLevelLimiter() const noexcept { return levelLimiter; }

    /** Where the read glides of the left and right modulated all-passes and of the chaos comb
        stand now, in samples. */
    std::array<double, 3> getGlidingDelays() const noexcept;

    /** Scales a reference length (in samples at 29800 Hz) by the single-precision ratio:
        nearest integer of the single-precision product, halves to even. */
    static int scaleLength (int referenceLength, float ratio) noexcept;

private:
    using LineNone = juce::kavo::DelayLine<float, juce::kavo::DelayLineInterpolationTypes::None>;
    using LineModulated = juce::kavo::DelayLineSlew<float, juce::kavo::DelayLineInterpolationTypes::Linear>;

    template <bool stereo, bool oddEngine>
    void processSamples (float* left, float* right, int numSamples) noexcept;

    /** One sample of the shimmer branch: its return, before it meets the tank's input. */
    template <bool oddEngine>
    float shimmerBranch (float combFeedback) noexcept;

    /** One sample of the input's bandwidth filter and four all-passes. */
    float inputDiffusion (float input, float shimmerReturn) noexcept;

    /** Calls visit (line) for every line of the tank and of the shimmer branch; const or not
        as the reverb passed in. */
    template <typename Reverb, typename Visitor>
    static void forEachLine (Reverb& reverb, Visitor&& visit);

    float leftOutputSum() const noexcept;
    float rightOutputSum() const noexcept;

    /** The input and shimmer all-passes read at their stored delays. */
    static constexpr float storedDelay = -1.0f;

    /** The chaos comb's delay in samples: 5 ms plus 10 ms per unit of chaos. */
    float getChaosCombDelay() const noexcept { return getChaosCombDelay (chaos); }
    float getChaosCombDelay (float chaosAmount) const noexcept;

    juce::kavo::LowFrequencyOscillator<float> modulationLFO;

    using AllPass = TankAllPass<LineNone>;
    using ModulatedAllPass = TankAllPass<LineModulated>;
    static constexpr auto standard = AllPass::Form::standard;
    static constexpr auto inverted = ModulatedAllPass::Form::inverted;

    AllPass inputAllPass1 { 1000, standard }, inputAllPass2 { 2000, standard }, inputAllPass3 { 4000, standard }, inputAllPass4 { 2000, standard };
    LineNone leftDelay1 { 20000 };
    AllPass leftAllPass { 10000, standard };
    LineNone leftDelay2 { 20000 };
    LineNone rightDelay1 { 20000 };
    AllPass rightAllPass { 20000, standard };
    LineNone rightDelay2 { 20000 };
    ModulatedAllPass leftModulatedAllPass { 3000, inverted }, rightModulatedAllPass { 5000, inverted };

    std::array<int, numTankLines> delayTable {};

    float inputDiffusion1 = 0.75f, inputDiffusion2 = 0.625f;
    float decayDiffusion1 = 0.7f, decayDiffusion2 = 0.5f;
    float bandwidth = 0.96f;
    float damping = 0.5f;
    juce::kavo::LinearSmoothedValue<float> decay;
    double referenceSampleRate = 29800.0;
    std::array<int, numOutputTaps> outputTapTable {};
    std::array<int, numOutputTaps> tapOffsets {}; // what each tap reads at, clamped to its line
    int engine = 0;

    BBDDelayEffect shimmerBBD { 5.0, 192000.0 };

    AllPass shimmerAllPass1 { 20000, standard }, shimmerAllPass2 { 20000, standard }, shimmerAllPass3 { 20000, standard }, shimmerAllPass4 { 20000, standard };
    std::array<int, numShimmerLines> shimmerDelayTable {};
    float shimmerDiffusion1 = 0.0f, shimmerDiffusion2 = 0.0f;
    float chaos = 0.0f;
    juce::kavo::LinearSmoothedValue<float> shimmerAmount;
    juce::kavo::SMBPitchShifter pitchShifter;
    juce::kavo::LinearSmoothedValue<float> shimmerGain;
    juce::kavo::TPTFilterSVF<float> shimmerLowPass, shimmerHighPass;
    juce::kavo::CombFilter chaosComb { 96000 };
    juce::kavo::ToneFilterZovirazad toneFilter;

    float bandwidthState = 0.0f, leftDampingState = 0.0f, rightDampingState = 0.0f;

    // Bounds the tank and the shimmer loop at any setting; the identity at ordinary levels.
    TankLevelLimiter levelLimiter;

    double sampleRate = 44100.0;
    int numChannels = 2;
    bool prepared = false;

    // Last LFO depth handed over, in samples (the LFO keeps it as its volume).
    float modulationDepth = 0.0f;

    JUCE_LEAK_DETECTOR (NimbraReverbV1)
};
