#pragma once

namespace juce::kavo
{

/** What the linear and the logarithmic ramps share: per-channel current and target values
    and countdowns, and applying a ramp as a gain to samples or to a block. The derived class
    supplies getNextValue.
*/
template <typename Derived, typename SampleType>
class SmoothedValueBase
{
public:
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
            samples[i] *= (float) derived().getNextValue (channel);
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
                    const auto value = (float) derived().getNextValue (0);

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

protected:
    Derived& derived() noexcept { return static_cast<Derived&> (*this); }

    /** Gives the shared per-channel state a new channel count (every channel taking over the
        old first channel's target); returns true when the count changed. */
    bool resizeChannels (int numChannels)
    {
        if (numChannels == (int) currentValue.size())
            return false;

        const auto oldTarget = targetValue.empty() ? SampleType() : targetValue[0];
        const auto size = (size_t) jmax (0, numChannels);
        currentValue.resize (size);
        targetValue.assign (size, oldTarget);
        countdown.resize (size);
        return true;
    }

    /** Ends every running ramp at its target. */
    void endRamps()
    {
        std::copy (targetValue.begin(), targetValue.end(), currentValue.begin());
        std::fill (countdown.begin(), countdown.end(), 0);
    }

    /** Calls the function for the given channel, or for every channel when it is -1. */
    template <typename Function>
    void forEachAddressedChannel (int channel, Function&& function)
    {
        if (channel < 0)
        {
            for (size_t ch = 0; ch < currentValue.size(); ++ch)
                function (ch);
        }
        else
        {
            function ((size_t) channel);
        }
    }

    std::vector<SampleType> currentValue { SampleType() };
    std::vector<SampleType> targetValue { SampleType() };
    std::vector<int> countdown { 0 };
    int stepsToTarget = 0;
};

} // namespace juce::kavo
