#pragma once

namespace juce::kavo
{

/** A value that moves to each new target along a straight line of a fixed number of samples,
    with an independent ramp per channel. A channel argument of -1 addresses every channel.

    Until reset() gives it a ramp length, every new target is reached at once.
*/
template <typename SampleType>
class LinearSmoothedValue : public SmoothedValueBase<LinearSmoothedValue<SampleType>, SampleType>
{
    using Base = SmoothedValueBase<LinearSmoothedValue<SampleType>, SampleType>;

public:
    using Base::applyGain;
    using Base::getCurrentValue;
    using Base::getNumChannels;
    using Base::getTargetValue;
    using Base::isSmoothing;

    LinearSmoothedValue() = default;

    /** Sets the ramp length and the channel count, and ends every running ramp at its target.
        When the channel count changes, every channel takes over the old first channel's target. */
    void reset (double sampleRate, double rampLengthInSeconds, int numChannels = 1)
    {
        stepsToTarget = (int) std::floor (rampLengthInSeconds * sampleRate);

        if (this->resizeChannels (numChannels))
            stepSize.resize (currentValue.size());

        this->endRamps();
    }

    /** Starts a full-length ramp from the current value towards a new target. Giving the same
        target again leaves a running ramp alone. */
    void setTargetValue (SampleType newValue, int channel = -1)
    {
        this->forEachAddressedChannel (channel, [this, newValue] (size_t ch)
                                       { setTargetForChannel (newValue, ch); });
    }

    /** Jumps to a value without ramping. */
    void setCurrentAndTargetValue (SampleType value, int channel = -1)
    {
        const auto apply = [this, value] (size_t ch)
        {
            currentValue[ch] = value;
            targetValue[ch] = value;
            countdown[ch] = 0;
        };

        this->forEachAddressedChannel (channel, apply);
    }

    /** Advances the channel's ramp by one sample and returns the new value. */
    SampleType getNextValue (int channel = 0) noexcept
    {
        const auto ch = (size_t) channel;

        if (countdown[ch] < 1)
            return targetValue[ch];

        --countdown[ch];
        currentValue[ch] += stepSize[ch];
        return currentValue[ch];
    }

private:
    using Base::countdown;
    using Base::currentValue;
    using Base::stepsToTarget;
    using Base::targetValue;

    void setTargetForChannel (SampleType newValue, size_t ch)
    {
        if (targetValue[ch] == newValue)
            return;

        targetValue[ch] = newValue;
        countdown[ch] = stepsToTarget;

        if (stepsToTarget > 0)
            stepSize[ch] = (newValue - currentValue[ch]) / (SampleType) stepsToTarget;
        else
            currentValue[ch] = newValue;
    }

    std::vector<SampleType> stepSize { SampleType() };
};

} // namespace juce::kavo
