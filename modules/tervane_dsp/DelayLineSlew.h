#pragma once

namespace juce::kavo
{

/** A DelayLine whose read position glides towards a new delay through a first-order low-pass
    instead of jumping, so a change of delay bends the pitch of the delayed signal smoothly.

    The glide state is per channel while the integer/fraction read pair is shared, so callers
    pop every channel with the same target delay.
*/
template <typename SampleType, typename InterpolationType = DelayLineInterpolationTypes::Linear>
class DelayLineSlew : public DelayLine<SampleType, InterpolationType>
{
public:
    using Base = DelayLine<SampleType, InterpolationType>;

    DelayLineSlew() :
        DelayLineSlew (0) {}

    explicit DelayLineSlew (int maximumDelayInSamples) :
        Base (maximumDelayInSamples)
    {
        slewFilter.setType (TPTFilter1stOrder<double>::lowPass);
    }

    /** The glide's corner is 632 Hz divided by the time in milliseconds. */
    void setSlewTime (double slewTimeMs)
    {
        slewTime = slewTimeMs;
        slewFilter.setCutoffFrequency (0.632 / (slewTimeMs * 0.001));
    }

    double getSlewTime() const noexcept { return slewTime; }

    /** Where a channel's read glide stands now, in samples. */
    double getSlewedDelay (int channel) const noexcept { return slewFilter.getState (channel); }

    /** As the base's, and only once every channel's glide has arrived. */
    bool canBeRunDirectly() const noexcept
    {
        for (int ch = 0; ch < Base::getNumChannels(); ++ch)
            if (slewFilter.getState (ch) != (double) this->delay)
                return false;

        return Base::canBeRunDirectly();
    }

    void prepare (double newSampleRate, int maximumBlockSize, int numChannels) override
    {
        slewFilter.prepare (newSampleRate, maximumBlockSize, numChannels);
        Base::prepare (newSampleRate, maximumBlockSize, numChannels);
    }

    /** Also settles the glide on the current target, so reads start at it at once. */
    void reset() override
    {
        Base::reset();
        slewFilter.reset ((double) this->delay);
    }

    SampleType popSample (int channel, SampleType delayInSamples = -1, bool updateReadPointer = true) override
    {
        if (delayInSamples >= SampleType (0))
            Base::setDelay (delayInSamples);

        // A glide that has arrived stays exactly on its target: skip the filter then.
        const auto target = (double) this->delay;
        auto slewed = (SampleType) (slewFilter.getState (channel) == target ? target : slewFilter.processSample (channel, target));

        // A glide moves between delays that were in range; the limit only guards the ring
        // against a glide state that was never finite.
        if (! (slewed >= SampleType (0) && slewed <= (SampleType) (this->totalSize - 1)))
            slewed = std::isfinite (slewed) ? jlimit (SampleType (0), (SampleType) (this->totalSize - 1), slewed) : target;

        if (std::abs ((SampleType) this->delayInt + this->delayFrac - slewed) >= SampleType (1e-12))
        {
            const auto whole = std::floor (slewed);
            this->delayInt = (int) whole;
            this->delayFrac = slewed - whole;
        }

        return this->readAndAdvance (channel, updateReadPointer);
    }

private:
    TPTFilter1stOrder<double> slewFilter;
    double slewTime = 0.0;
};

} // namespace juce::kavo
