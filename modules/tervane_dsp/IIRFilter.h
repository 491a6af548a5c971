#pragma once

namespace juce::kavo
{

/** General IIR filter run per channel in transposed direct form II. Setters only mark the
    coefficients stale; they are recomputed on the processing thread at the next sample. */
template <typename SampleType>
class IIRFilter
{
public:
    enum FilterType
    {
        firstOrderLowPass = 0,
        firstOrderHighPass = 1,
        firstOrderAllPass = 2,
        lowPass = 3,
        bandPass = 4,
        highPass = 5,
        allPass = 6,
        notch = 7,
        peak = 8,
        lowShelf = 9,
        highShelf = 10,
        tiltShelf = 11
    };

    IIRFilter() = default;

    void setFilterType (int newType) noexcept
    {
        type = newType;
        needsUpdate = true;
    }

    void setCutoffFrequency (SampleType newCutoffFrequencyHz) noexcept
    {
        cutoffFrequency = newCutoffFrequencyHz;
        needsUpdate = true;
    }

    void setQFactor (SampleType newQFactor) noexcept
    {
        qFactor = newQFactor;
        needsUpdate = true;
    }

    /** Linear gain of the peak and shelf types. */
    void setGain (SampleType newGain) noexcept
    {
        gain = newGain;
        needsUpdate = true;
    }

    int getFilterType() const noexcept { return type; }
    SampleType getCutoffFrequency() const noexcept { return cutoffFrequency; }
    SampleType getQFactor() const noexcept { return qFactor; }
    SampleType getGain() const noexcept { return gain; }
    int getFilterOrder() const noexcept { return (int) denominatorCoefficients.size(); }

    void prepare (double newSampleRate, int maximumBlockSize, int numChannels)
    {
        ignoreUnused (maximumBlockSize);
        sampleRate = newSampleRate;
        numeratorCoefficients.reserve (maximumOrder + 1);
        denominatorCoefficients.reserve (maximumOrder);
        updateProcessing();
        channelStates.resize ((size_t) jmax (0, numChannels));

        for (auto& state : channelStates)
        {
            state.reserve (maximumOrder);
            state.assign ((size_t) getFilterOrder(), SampleType (0));
        }

        reset (SampleType (0));
        isPrepared = true;
    }

    void reset (SampleType value = SampleType (0))
    {
        for (auto& state : channelStates)
            std::fill (state.begin(), state.end(), value);
    }

    /** The largest magnitude in the states: what the filter can still put out on silence. */
    SampleType getPeakState() const noexcept
    {
        auto largest = SampleType (0);

        for (const auto& state : channelStates)
            largest = jmax (largest, peakMagnitude (state));

        return largest;
    }

    SampleType processSample (int channel, SampleType x) noexcept
    {
        if (! isPrepared)
            return SampleType (0);

        if (needsUpdate)
            updateProcessing();

        const auto order = denominatorCoefficients.size();

        if (order == 0)
            return SampleType (0);

        const auto* b = numeratorCoefficients.data();
        const auto* a = denominatorCoefficients.data();
        auto* z = channelStates[(size_t) channel].data();

        const auto y = b[0] * x + z[0];

        for (size_t i = 0; i + 1 < order; ++i)
            z[i] = b[i + 1] * x - a[i] * y + z[i + 1];

        z[order - 1] = b[order] * x - a[order - 1] * y;
        return y;
    }

private:
    void updateProcessing()
    {
        needsUpdate = false;
        const auto oldOrder = denominatorCoefficients.size();

        // The coefficients are written into storage reserved in prepare(), so a parameter
        // change never allocates on the processing thread.
        if (type == lowShelf)
        {
            const auto raw = IIRCoefficients<SampleType>::getLowShelfBiquad (sampleRate, cutoffFrequency, qFactor, gain);
            numeratorCoefficients.resize (3);
            denominatorCoefficients.resize (2);
            numeratorCoefficients[0] = raw[0] / raw[3];
            numeratorCoefficients[1] = raw[1] / raw[3];
            numeratorCoefficients[2] = raw[2] / raw[3];
            denominatorCoefficients[0] = raw[4] / raw[3];
            denominatorCoefficients[1] = raw[5] / raw[3];
        }
        else
        {
            // Only the low shelf is needed here; the other responses have no coefficient maker
            // and, like unknown types, install the order-0 set, which outputs silence.
            numeratorCoefficients.assign (1, SampleType (0));
            denominatorCoefficients.clear();
        }

        // Keep the states across parameter changes so they do not click.
        if (denominatorCoefficients.size() != oldOrder)
            for (auto& state : channelStates)
                state.assign (denominatorCoefficients.size(), SampleType (0));
    }

    static constexpr size_t maximumOrder = 2;

    double sampleRate = 44100.0;
    bool isPrepared = false;
    bool needsUpdate = false;
    int type = lowPass;
    SampleType cutoffFrequency = SampleType (1000);
    SampleType qFactor = SampleType (0.70710677f);
    SampleType gain = SampleType (1);
    std::vector<SampleType> denominatorCoefficients;
    std::vector<SampleType> numeratorCoefficients;
    std::vector<std::vector<SampleType>> channelStates;
};

} // namespace juce::kavo
