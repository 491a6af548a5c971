#pragma once

namespace juce::kavo
{

/** The largest magnitude among the values: how loud the sound a state still holds can be.
    Processing asks its parts for it to tell when what they hold has died away. */
template <typename SampleType>
SampleType peakMagnitude (const SampleType* values, size_t numValues) noexcept
{
    // Eight running maxima in the form of the processor's max instruction, so that the loop
    // vectorises: whole rings are read in one go when processing checks for silence.
    constexpr size_t numLanes = 8;
    SampleType lanes[numLanes] {};
    size_t i = 0;

    for (; i + numLanes <= numValues; i += numLanes)
    {
        for (size_t k = 0; k < numLanes; ++k)
        {
            const auto magnitude = std::abs (values[i + k]);
            lanes[k] = magnitude > lanes[k] ? magnitude : lanes[k];
        }
    }

    for (; i < numValues; ++i)
    {
        const auto magnitude = std::abs (values[i]);
        lanes[0] = magnitude > lanes[0] ? magnitude : lanes[0];
    }

    auto peak = SampleType (0);

    for (auto lane : lanes)
        peak = lane > peak ? lane : peak;

    return peak;
}

template <typename SampleType>
SampleType peakMagnitude (const std::vector<SampleType>& values) noexcept
{
    return peakMagnitude (values.data(), values.size());
}

} // namespace juce::kavo
