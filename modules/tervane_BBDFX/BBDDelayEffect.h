#pragma once

/** A bucket-brigade delay effect: one BBDDelayLineV1 with what a hardware BBD delay has around
    its chip: a clock derived from the wanted delay time and the number of stages, a low-pass and
    a high-pass on the delayed signal, an optional compander, injected noise and an output limit.

    Driven per sample: popSample() then pushSample(), once each per channel.
*/
class BBDDelayEffect
{
public:
    BBDDelayEffect (double maximumDelaySeconds, double maximumSampleRate);

    /** true: the brighter chip (aliasing 0.5, resampling 1.1); false: the darker one (aliasing
        0.25, resampling 0.75). Both model the chip and its loss of lows. */
    void setBBDModel (bool useFirstModel);

    /** The clock keeps its rate until the next setDelayTime() or prepare(). */
    void setNumStages (int newNumStages);

    /** Sets the clock to stages / (2 x seconds); seconds must be above 0. */
    void setDelayTime (double seconds);

    /** The longest delay time the owner will set: from the next prepare() on, the line holds
        that much at the running rate instead of the maximum at the maximum rate. */
    void setLongestDelayTime (double seconds) noexcept { longestDelaySeconds = seconds; }

    void setFeedbackValue (float newFeedback);
    void setLowPassCutoffFrequency (double hz, bool enabled);
    void setHighPassCutoffFrequency (double hz, bool enabled);
    void setCompanderEnabled (bool shouldBeEnabled) noexcept { companderEnabled = shouldBeEnabled; }
    void setNoiseVolume (float newVolume);

    void prepare (double newSampleRate, int maximumBlockSize, int newNumChannels);
    void reset();

    /** The next delayed sample, always within -1 … 1. */
    float popSample (int channel) noexcept
    {
        delayLine.smoothDelayValue (channel);
        auto value = delayLine.popSample (channel);

        if (lowPassEnabled)
            value = lowPass.processSample (channel, value);

        if (highPassEnabled)
            value = highPass.processSample (channel, value);

        if (companderEnabled)
            value = expander.expandSample (channel, value);

        return juce::jlimit (-1.0f, 1.0f, value);
    }

    /** Gives the line its next input; the noise generator is drawn on every call. */
    void pushSample (int channel, float sample) noexcept
    {
        auto value = feedInputEnabled ? sample : 0.0f;

        if (companderEnabled)
            value = compressor.compressSample (channel, value);

        const auto random = noiseGenerator.nextFloat();
        const auto volume = noiseVolume.getNextValue (channel);
        delayLine.pushSample (channel, value + (2.0f * random - 1.0f) * volume);
    }

    /** The largest magnitude the line and its filters still hold. */
    float getPeakLevel() const noexcept;

    /** Silences the line and its filters; the clock, the glides, the compander's envelopes and
        the noise generator are kept. */
    void clearSound() noexcept;

    /** Whether the effect adds noise of its own, now or while its level glides. */
    bool addsNoise() const noexcept;

    /** While getPeakLevel() is 0 and addsNoise() is false: the same as numSamples rounds of
        popSample() and pushSample (0) on the channel, which would give 0, at a small part of
        the cost. */
    void skipSilence (int channel, int numSamples) noexcept;

    double getDelayTime() const noexcept { return delayTime; }
    int getNumStages() const noexcept { return numStages; }

private:
    void restartSmoothers();

    BBDDelayLineV1 delayLine;
    juce::Random noiseGenerator;
    juce::kavo::LinearSmoothedValue<float> noiseVolume;
    juce::kavo::BBDCompanderC compressor, expander;
    juce::kavo::LinearSmoothedValue<float> feedback;
    juce::kavo::TPTFilterSVF<float> lowPass, highPass;

    double sampleRate = 44100.0;
    int numChannels = 1;
    double maximumDelaySeconds;
    double longestDelaySeconds = maximumDelaySeconds;
    double delayTime = 0.3;
    float feedbackValue = 0.0f;
    bool lowPassEnabled = true, highPassEnabled = true, feedInputEnabled = true;
    int numStages = 512;
    bool companderEnabled = true;

    JUCE_LEAK_DETECTOR (BBDDelayEffect)
};
