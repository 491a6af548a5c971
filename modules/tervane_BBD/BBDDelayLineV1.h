#pragma once

/** A bucket-brigade delay chip as a delay line: the delay follows from the number of stages and
    the clock rate, the signal is band-limited around the chip's sampling, the sampling at the
    clock rate is imitated by a sample-and-hold whose aliasing can be mixed in, the chip's loss
    of lows is imitated by a shelf, and the output is soft-limited.

    Per sample and channel call smoothDelayValue(), then popSample(), then pushSample().
*/
class BBDDelayLineV1
{
public:
    explicit BBDDelayLineV1 (int maximumDelayInSamples);

    /** Puts the filters and the sample-and-hold back into their initial configuration. */
    void init();

    void setNumStages (int newNumStages) noexcept;
    void setClockRate (double newClockRateHz) noexcept;
    void setResamplingFactor (float newFactor) noexcept;
    void setBBDModelingEnabled (bool shouldBeEnabled) noexcept { bbdModelingEnabled = shouldBeEnabled; }
    void setAliasingAmount (float newAmount) noexcept { aliasingAmount = newAmount; }
    void setEnableFrequencyLossModeling (bool shouldBeEnabled) noexcept { frequencyLossEnabled = shouldBeEnabled; }

    /** The delay glides through a one-pole low-pass at 1000 / milliseconds Hz. */
    void setSmoothingTime (bool shouldBeEnabled, float milliseconds);

    /** Sizes the storage for delays up to this many samples (at most the construction's
        capacity), from the next prepare() on. */
    void setMaximumDelayInSamples (int maximumDelay) noexcept;

    void prepare (double newSampleRate, int maximumBlockSize, int newNumChannels);
    void reset();

    /** Advances the channel's delay by one sample and follows the clock with the band limit
        and the hold period. Call once per sample and channel, before popSample(). */
    void smoothDelayValue (int channel) noexcept;

    float popSample (int channel) noexcept;

    void pushSample (int channel, float sample) noexcept
    {
        storage.StorageLine::pushSample (channel, sample, -1, true);
    }

    /** Whole line samples per clock sample, 1 … 100, as of the last smoothDelayValue(). */
    /** The largest magnitude the storage and the filters still hold. */
    float getPeakLevel() const noexcept;

    /** Silences the storage and the filters; the clock, the delay glide and the hold counters
        are kept, as a long enough run of silence would have left them. */
    void clearSound() noexcept;

    /** While getPeakLevel() is 0: the same as numSamples rounds of smoothDelayValue(),
        popSample() and pushSample (0) on the channel, which would give 0, without the reads,
        writes and filters. */
    void skipSilence (int channel, int numSamples) noexcept;

    int getHoldPeriod() const noexcept { return impl->holdPeriod; }

    /** Cutoff of the band-limiting sections as of the last smoothDelayValue(). */
    float getBandLimitCutoff() const noexcept { return bandLimitCutoff; }

    /** The storage's current delay in samples. */
    float getDelayInSamples() const noexcept { return storage.getDelay(); }

    /** Sample-and-hold state: the period and, per channel, the count and the held value. */
    struct Impl
    {
        int holdPeriod = 1;
        std::vector<int> counters;
        std::vector<float> heldValues;
    };

private:
    void updateClockDependentValues() noexcept;

    double sampleRate = 44100.0;
    int numChannels = 2;
    int numStages = 512;
    double clockRate = 1.0;
    float resamplingFactor = 1.35f;
    bool bbdModelingEnabled = true;
    float aliasingAmount = 1.0f;
    bool frequencyLossEnabled = true;
    bool delaySmoothingEnabled = true;

    // Called with qualified names on the audio path: the calls bind statically, not through
    // the line's virtual table.
    using StorageLine = juce::kavo::DelayLine<float, juce::kavo::DelayLineInterpolationTypes::Lagrange3rd>;
    StorageLine storage;
    std::array<juce::kavo::TPTFilterSVF<float>, 4> bandLimitSections;
    juce::kavo::IIRFilter<float> frequencyLossFilter;
    std::unique_ptr<Impl> impl;
    juce::kavo::TPTFilter1stOrder<double> delaySmoother;
    std::vector<double> targetDelaySeconds;
    int capacity;

    const float halfPi = 1.5707964f;
    const float twoOverPi = 0.63661975f;

    // The clock only changes through the setters, so what follows from it is worked out once
    // per change instead of once per sample (the same values either way).
    bool clockChanged = true;
    double clockTargetDelay = 0.0;
    float bandLimitCutoff = -1.0f;

    JUCE_LEAK_DETECTOR (BBDDelayLineV1)
};
