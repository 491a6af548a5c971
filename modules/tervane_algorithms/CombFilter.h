#pragma once

namespace juce::kavo
{

/** A feedback comb filter whose feedback passes a fixed one-pole low-pass (unity gain at DC). */
class CombFilter
{
public:
    explicit CombFilter (int maximumDelayInSamples);

    void prepare (double sampleRate, int maximumBlockSize, int numChannels);

    /** Clears the line and the low-pass states. */
    void reset();

    /** Delay in samples; the read glides towards it. */
    void setDelay (float newDelayInSamples);

    /** Sizes the line for delays up to this many samples (at most the construction's
        capacity), from the next prepare() on. */
    void setMaximumDelayInSamples (int maximumDelay) noexcept;

    /** The largest magnitude the line and the low-pass states still hold. */
    float getPeakLevel() const noexcept { return jmax (peakMagnitude (states), delayLine.getPeakLevel()); }

    /** Silences the line and the low-pass states; the delay and its glide are kept. */
    void clearSound() noexcept
    {
        delayLine.clearSound();
        std::fill (states.begin(), states.end(), 0.0f);
    }

    /** Where a channel's read glide stands now, in samples. */
    double getCurrentDelay (int channel) const noexcept { return delayLine.getSlewedDelay (channel); }

    /** Returns the delayed sample of the channel and writes input + feedback x low-passed
        delayed sample. */
    float processSample (int channel, float input, float feedback) noexcept
    {
        const auto delayed = delayLine.popSample (channel, -1.0f, true);
        auto& state = states[(size_t) channel];
        state = 0.2f * state + 0.8f * delayed;
        delayLine.pushSample (channel, input + feedback * state, -1, true);
        return delayed;
    }

private:
    DelayLineSlew<float, DelayLineInterpolationTypes::Lagrange3rd> delayLine;
    int capacity;
    std::vector<float> states;

    JUCE_LEAK_DETECTOR (CombFilter)
};

} // namespace juce::kavo
