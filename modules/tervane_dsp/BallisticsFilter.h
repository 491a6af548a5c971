#pragma once

namespace juce::kavo
{

/** A per-channel attack/release envelope smoother for level values (not signed samples). */
template <typename SampleType>
class BallisticsFilter
{
public:
    BallisticsFilter();

    /** Attack time in milliseconds, clamped to [0.001, 10000]. */
    void setAttackTime (SampleType attackTimeMs);

    /** Release time in milliseconds, clamped to [10, 500000]. */
    void setReleaseTime (SampleType releaseTimeMs);

    /** newSampleRate is the rate at which processSample() will be called. */
    void prepare (double newSampleRate, int maximumBlockSize, int numChannels);

    /** Sets every channel's state (its previous output) to value. */
    void reset (SampleType value);

    /** Follows a rising input with the attack coefficient and a falling one with the release
        coefficient. */
    SampleType processSample (int channel, SampleType inputValue) noexcept;

private:
    void updateCoefficients();

    double sampleRate = 44100.0;
    SampleType attackTime = 1, releaseTime = 100;
    SampleType attackCoefficient = 0, releaseCoefficient = 0;
    std::vector<SampleType> state;

    JUCE_LEAK_DETECTOR (BallisticsFilter)
};

} // namespace juce::kavo
