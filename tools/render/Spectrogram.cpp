#include "Spectrogram.h"

#include <algorithm>
#include <numeric>

namespace
{
// About a tenth of a second per frame resolves a few hertz at the bottom of the axis while
// still following a decaying tail.
constexpr double frameSeconds = 0.1;
constexpr int smallestOrder = 9;
constexpr int largestOrder = 15;

// Keeps the logarithm finite for digital silence, far below any level the picture shows.
constexpr float powerFloor = 1.0e-30f;
} // namespace

int Spectrogram::orderForRate (double rate)
{
    const auto order = (int) std::ceil (std::log2 (rate * frameSeconds));
    return juce::jlimit (smallestOrder, largestOrder, order);
}

Spectrogram::Spectrogram (const juce::AudioBuffer<float>& audioToRead, double rate) :
    audio (audioToRead),
    sampleRate (rate),
    fft (orderForRate (rate))
{
    const auto size = (size_t) fft.getSize();
    window.resize (size);
    juce::dsp::WindowingFunction<float>::fillWindowingTables (window.data(), size, juce::dsp::WindowingFunction<float>::hann, false);
    transform.resize (2 * size);
    powers.resize (size / 2 + 1);

    // A sine of amplitude A peaks at A/2 times the window's sum; this makes that peak read A.
    amplitudeScale = 2.0f / std::accumulate (window.begin(), window.end(), 0.0f);
}

const std::vector<float>& Spectrogram::computeFrame (double seconds)
{
    const auto size = fft.getSize();
    const auto first = (juce::int64) std::llround (seconds * sampleRate) - size / 2;
    const auto length = (juce::int64) audio.getNumSamples();
    const auto channels = audio.getNumChannels();

    std::fill (powers.begin(), powers.end(), 0.0f);

    for (int ch = 0; ch < channels; ++ch)
    {
        const auto* samples = audio.getReadPointer (ch);
        std::fill (transform.begin(), transform.end(), 0.0f);

        // Outside the render the frame reads silence.
        for (int i = 0; i < size; ++i)
            if (const auto index = first + i; index >= 0 && index < length)
                transform[(size_t) i] = samples[index] * window[(size_t) i];

        fft.performFrequencyOnlyForwardTransform (transform.data(), true);

        for (size_t bin = 0; bin < powers.size(); ++bin)
        {
            const auto amplitude = transform[bin] * amplitudeScale;
            powers[bin] += amplitude * amplitude / (float) channels;
        }
    }

    return powers;
}

float Spectrogram::levelInBand (const std::vector<float>& binPowers, double lowHz, double highHz) const
{
    const auto binWidth = sampleRate / fft.getSize();
    const auto lastBin = (int) binPowers.size() - 1;
    const auto lowBin = juce::jlimit (0.0, (double) lastBin, lowHz / binWidth);
    const auto highBin = juce::jlimit (0.0, (double) lastBin, highHz / binWidth);
    const auto first = (int) std::ceil (lowBin);
    const auto last = (int) std::floor (highBin);
    float power = 0.0f;

    if (first <= last)
    {
        power = *std::max_element (binPowers.begin() + first, binPowers.begin() + last + 1);
    }
    else
    {
        const auto centre = 0.5 * (lowBin + highBin);
        const auto below = juce::jmin ((int) centre, lastBin - 1);
        const auto fraction = (float) (centre - below);
        power = binPowers[(size_t) below] + fraction * (binPowers[(size_t) below + 1] - binPowers[(size_t) below]);
    }

    return 10.0f * std::log10 (juce::jmax (power, powerFloor));
}

float Spectrogram::levelAt (double seconds, double hz)
{
    return levelInBand (computeFrame (seconds), hz, hz);
}
