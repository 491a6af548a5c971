#pragma once

namespace juce::kavo
{

/** A value that moves to each new target along a straight line of a fixed number of samples,
    with an independent ramp per channel. A channel argument of -1 addresses every channel.

    Until reset() gives it a ramp length, every new target is reached at once.
*/
template <typename SampleType>
class LinearSmoothedValue
{
public:
    LinearSmoothedValue() = default;

    /** Sets the ramp length and the channel count, and ends every running ramp at its target.
        When the channel count changes, every channel takes over the old first channel's target. */
    void reset (double sampleRate, double rampLengthInSeconds, int numChannels = 1)
    {
        stepsToTarget = (int) std::floor (rampLengthInSeconds * sampleRate);

        if (numChannels != (int) currentValue.size())
        {
            const auto oldTarget = targetValue.empty() ? SampleType() : targetValue[0];
            const auto size = (size_t) jmax (0, numChannels);
            currentValue.resize (size);
            targetValue.assign (size, oldTarget);
            stepSize.resize (size);
            countdown.resize (size);
        }

        for (size_t ch = 0; ch < currentValue.size(); ++ch)
        {
            currentValue[ch] = targetValue[ch];
            countdown[ch] = 0;
        }
    }

    /** Starts a full-length ramp from the current value towards a new target. Giving the same
        target again leaves a running ramp alone. */
    void setTargetValue (SampleType newValue, int channel = -1)
    {
        if (channel < 0)
        {
            for (size_t ch = 0; ch < currentValue.size(); ++ch)
                setTargetForChannel (newValue, ch);
        }
        else
        {
            setTargetForChannel (newValue, (size_t) channel);
        }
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

        if (channel < 0)
        {
            for (size_t ch = 0; ch < currentValue.size(); ++ch)
                apply (ch);
        }
        else
        {
            apply ((size_t) channel);
        }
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

    /** With -1, true while any channel is still ramping. */
    bool isSmoothing (int channel = -1) const noexcept
    {
        if (channel >= 0)
            return countdown[(size_t) channel] > 0;

        for (auto c : countdown)
            if (c > 0)
                return true;

        return false;
    }

    SampleType getTargetValue (int channel = 0) const noexcept { return targetValue[(size_t) channel]; }
    SampleType getCurrentValue (int channel = 0) const noexcept { return currentValue[(size_t) channel]; }
    int getNumChannels() const noexcept { return (int) currentValue.size(); }

    /** Multiplies the samples by the channel's successive values. */
    void applyGain (float* samples, int numSamples, int channel)
    {
        if (! isSmoothing (channel))
        {
            FloatVectorOperationsBase<float, int>::multiply (samples, (float) getTargetValue (channel), numSamples);
            return;
        }

        for (int i = 0; i < numSamples; ++i)
            samples[i] *= (float) getNextValue (channel);
    }

    /** A one-channel smoother drives every channel of the block with one ramp (one step per
        sample); otherwise channel j of the block follows channel j of the smoother, and block
        channels beyond the smoother's are left unchanged. */
    void applyGain (dsp::AudioBlock<float> block)
    {
        const auto numBlockChannels = (int) block.getNumChannels();
        const auto numSamples = (int) block.getNumSamples();
        const auto numOwnChannels = getNumChannels();

        if (numOwnChannels == 1 && numBlockChannels > 1)
        {
            if (isSmoothing (0))
            {
                for (int i = 0; i < numSamples; ++i)
                {
                    const auto value = (float) getNextValue (0);

                    for (int ch = 0; ch < numBlockChannels; ++ch)
                        block.getChannelPointer ((size_t) ch)[i] *= value;
                }
            }
            else
            {
                for (int ch = 0; ch < numBlockChannels; ++ch)
                    FloatVectorOperationsBase<float, int>::multiply (block.getChannelPointer ((size_t) ch), (float) getTargetValue (0), numSamples);
            }

            return;
        }

        for (int ch = 0; ch < jmin (numOwnChannels, numBlockChannels); ++ch)
            applyGain (block.getChannelPointer ((size_t) ch), numSamples, ch);
    }

private:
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

    std::vector<SampleType> currentValue { SampleType() };
    std::vector<SampleType> targetValue { SampleType() };
    std::vector<SampleType> stepSize { SampleType() };
    std::vector<int> countdown { 0 };
    int stepsToTarget = 0;
};

} // namespace juce::kavo
