#pragma once

// Input signals for the benchmarks. Header-only: the benchmarks link one of two JUCE copies
// (with or without plug-in hosting), and a compiled helper would need one per copy.

#include <juce_audio_basics/juce_audio_basics.h>

namespace tervane::bench
{

/** Uniform white noise between -peak and +peak on every channel, the same for a given seed:
    every line and filter state a benchmark drives keeps being written. */
inline juce::AudioBuffer<float> makeNoise (int numChannels, int numSamples, float peak, juce::int64 seed)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    juce::Random random (seed);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* data = buffer.getWritePointer (ch);

        for (int i = 0; i < numSamples; ++i)
            data[i] = peak * (2.0f * random.nextFloat() - 1.0f);
    }

    return buffer;
}

} // namespace tervane::bench
