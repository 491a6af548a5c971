#pragma once

namespace juce::kavo
{

/** The largest magnitude among the values: how loud the sound a state still holds can be.
    Processing asks its parts for it to tell when what they hold has died away. */
template <typename SampleType>
SampleType peakMagnitude (const SampleType* values, size_t numValues) noexcept
{
    auto peak = SampleType (0);

    for (size_t i = 0; i < numValues; ++i)
        peak = jmax (peak, std::abs (values[i]));

    return peak;
}

template <typename SampleType>
SampleType peakMagnitude (const std::vector<SampleType>& values) noexcept
{
    return peakMagnitude (values.data(), values.size());
}

} // namespace juce::kavo
