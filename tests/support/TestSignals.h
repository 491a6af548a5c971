#pragma once

// Signals and level measures shared by the tests. Header-only: the tests link one of two
// JUCE copies (with or without plug-in hosting).

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace tervane::test
{

/** Uniform white noise between -peak and +peak, different on every channel, the same for a
    given seed. */
inline juce::AudioBuffer<float> makeNoise (int numChannels, int numSamples, float peak, juce::int64 seed)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    juce::Random random (seed);

    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, peak * (random.nextFloat() * 2.0f - 1.0f));

    return buffer;
}

/** A sine starting at phase 0, the same on every channel. */
inline juce::AudioBuffer<float> makeSine (int numChannels, int numSamples, double sampleRate, double hz, float amplitude)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto value = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / sampleRate);

        for (int ch = 0; ch < numChannels; ++ch)
            buffer.setSample (ch, i, value);
    }

    return buffer;
}

/** The largest magnitude on any channel from the given sample on. */
inline float peak (const juce::AudioBuffer<float>& audio, int start = 0)
{
    auto result = 0.0f;

    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        result = juce::jmax (result, audio.getMagnitude (ch, start, audio.getNumSamples() - start));

    return result;
}

/** The RMS over all channels of a stretch, in dB (floored at -300 dB for silence). */
inline float rmsDecibels (const juce::AudioBuffer<float>& audio, int start, int length)
{
    double sum = 0.0;

    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = start; i < start + length; ++i)
            sum += (double) audio.getSample (ch, i) * audio.getSample (ch, i);

    return (float) (10.0 * std::log10 (juce::jmax (1.0e-30, sum / (audio.getNumChannels() * length))));
}

} // namespace tervane::test
