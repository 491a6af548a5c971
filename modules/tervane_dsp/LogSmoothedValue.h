#pragma once

namespace juce::kavo
{

/** A value that moves to each new target over a fixed number of samples along an exponential
    curve, with an independent ramp per channel. A channel argument of -1 addresses every channel.

    With the default shape (-80 dB floor, -40 dB at mid-ramp) and the slow-start curve, a fade
    from silence rises as a straight line in decibels.
*/
template <typename SampleType>
class LogSmoothedValue : public SmoothedValueBase<LogSmoothedValue<SampleType>, SampleType>
{
    using Base = SmoothedValueBase<LogSmoothedValue<SampleType>, SampleType>;

public:
    using Base::applyGain;
    using Base::getCurrentValue;
    using Base::getNumChannels;
    using Base::getTargetValue;
    using Base::isSmoothing;

    LogSmoothedValue() { changeLogParameters (-80.0, -40.0); }

    /** Sets the level the shape starts from and the level it passes at mid-ramp. Takes effect
        at the next reset(). */
    void changeLogParameters (double floorDb, double midDb)
    {
        floorGain = (float) std::pow (10.0, floorDb / 20.0);
        midGain = (float) std::pow (10.0, midDb / 20.0);
        midShapeRising = (midGain - floorGain) / (1.0f - floorGain);
        midShapeFalling = 1.0f - midShapeRising;
    }

    /** Sets the ramp length, the curve and the channel count, and ends every running ramp at its
        target. When the channel count changes, every channel takes over the old first channel's
        target. */
    void reset (double sampleRate, double rampLengthInSeconds, bool slowStartCurve = true, int numChannels = 1)
    {
        if (this->resizeChannels (numChannels))
        {
            rampShape.resize (currentValue.size());
            rampStart.resize (currentValue.size());
        }

        stepsToTarget = (int) std::floor (rampLengthInSeconds * sampleRate);

        if (stepsToTarget > 0)
        {
            // s <- s * m + increment, started at floorGain, reaches 1 after N steps and is
            // at the chosen mid shape after N/2.
            const double mid = slowStartCurve ? midShapeRising : midShapeFalling;
            const double n = (double) stepsToTarget;
            shapeMultiplier = (float) std::pow (1.0 / mid - 1.0, 2.0 / n);
            const double m = (double) shapeMultiplier;
            const double d = std::pow (m, n);
            shapeIncrement = (float) ((1.0 - (double) floorGain * d) * (m - 1.0) / (d - 1.0));
        }
        else
        {
            // Every change is immediate, so the shape is never run.
            shapeMultiplier = 1.0f;
            shapeIncrement = 0.0f;
        }

        std::fill (rampShape.begin(), rampShape.end(), 1.0f);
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
            rampShape[ch] = 1.0f;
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
        rampShape[ch] = rampShape[ch] * shapeMultiplier + shapeIncrement;
        currentValue[ch] = rampStart[ch] + (targetValue[ch] - rampStart[ch]) * (SampleType) rampShape[ch];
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
        {
            rampStart[ch] = currentValue[ch];
            rampShape[ch] = floorGain;
        }
        else
        {
            currentValue[ch] = newValue;
            rampShape[ch] = 1.0f;
        }
    }

    std::vector<float> rampShape { 0.0f };
    std::vector<SampleType> rampStart { SampleType() };

    float floorGain = 0.0f, midGain = 0.0f;
    float midShapeRising = 0.0f, midShapeFalling = 0.0f;
    float shapeMultiplier = 1.0f, shapeIncrement = 0.0f;
};

} // namespace juce::kavo
