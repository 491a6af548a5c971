#pragma once

namespace juce::kavo
{

/** One all-pass section with a long, gliding delay: transfer (z^-D - g) / (1 - g z^-D), with
    its stored state scaled by 1 - g^2. */
class AllPassFilter
{
public:
    static constexpr int maximumDelayInSamples = 384000;

    AllPassFilter();

    void prepare (double sampleRate, int maximumBlockSize, int numChannels);

    /** Clears the stored audio and ends any delay glide at its target. */
    void reset();

    /** Delay in samples; a change glides with a 10 ms slew. */
    void setDelay (float newDelayInSamples);

    /** Sizes the section for delays up to this many samples (at most the construction's
        capacity), from the next prepare() on. */
    void setMaximumDelayInSamples (int maximumDelay) noexcept;

    void setCoefficient (float newCoefficient) noexcept { coefficient = newCoefficient; }

    using Line = DelayLineSlew<float, DelayLineInterpolationTypes::Lagrange3rd>;

    /** The line, for an owner that runs settled sections directly (see DelayLine). */
    Line& getLine() noexcept { return delayLine; }
    const Line& getLine() const noexcept { return delayLine; }
    float getCoefficient() const noexcept { return coefficient; }

    /** Returns the section's output for one sample of a channel (not limited). */
    float processSample (int channel, float input) noexcept
    {
        const auto delayed = delayLine.popSample (channel, -1.0f, true);
        const auto output = delayed - coefficient * input;
        delayLine.pushSample (channel, input + coefficient * output, -1, true);
        return output;
    }

private:
    Line delayLine { maximumDelayInSamples };
    float coefficient = 0.5f;

    JUCE_LEAK_DETECTOR (AllPassFilter)
};

} // namespace juce::kavo
