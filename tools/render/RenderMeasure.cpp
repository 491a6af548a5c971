/*
 * Measures one render for the preset table. A 50 ms RMS envelope feeds the T60 estimate, and
 * half-overlapping Hann-windowed FFT frames summed over all channels give the spectral centroid.
 * One-second RMS windows decide whether the tail sustains, and the buffer's magnitude gives the
 * peak. measure runs each helper on the same buffer, and toTableRow formats the stored figures as
 * one Markdown row under getTableHeader.
 */
#include "RenderMeasure.h"

#include <juce_dsp/juce_dsp.h>

namespace
{
double toDb (double x)
{
    // The clamp sets a -200 dB floor, so a silent window never reaches log10 (0).
    return 20.0 * std::log10 (std::max (x, 1.0e-10));
}

/** RMS of both channels over consecutive windows, in dBFS. */
std::vector<double> levelEnvelope (const juce::AudioBuffer<float>& audio, int windowLength)
{
    std::vector<double> levels;

    // Only whole windows count; a trailing stretch shorter than windowLength is dropped.
    for (int start = 0; start + windowLength <= audio.getNumSamples(); start += windowLength)
    {
        double sum = 0.0;

        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            for (int i = 0; i < windowLength; ++i)
                sum += juce::square ((double) audio.getSample (ch, start + i));

        // All channels' squares share one sum, so this is the RMS of every sample in the window
        // across channels, not a mean of per-channel levels.
        levels.push_back (toDb (std::sqrt (sum / (double) (windowLength * audio.getNumChannels()))));
    }

    return levels;
}

double measureDecay (const std::vector<double>& levels, double windowSeconds)
{
    if (levels.empty())
        return -1.0;

    const auto loudest = std::max_element (levels.begin(), levels.end());
    const auto top = *loudest;

    // The fall starts where the level first drops 5 dB below its maximum and ends at the last
    // window still above the 35 dB line, so a modulated tail that wobbles counts fully.
    const auto start = std::find_if (loudest, levels.end(), [top] (double l)
                                     { return l <= top - RenderMeasure::decayStartDb; });

    if (start == levels.end())
        return -1.0;

    auto end = levels.end();

    // end walks back over windows at or below the 35 dB line and stops one past the last window
    // still above it; if it reaches start the fall took place within one window and the result is
    // 0.
    while (end != start && *(end - 1) <= top - RenderMeasure::decayEndDb)
        --end;

    // A final window still above the 35 dB line means the render ended before the fall finished.
    if (end == levels.end())
        return -1.0;

    const auto fallSeconds = (double) std::distance (start, end) * windowSeconds;
    // The 30 dB fall is scaled to 60 dB: with 0.05 s windows, start at window 10 and end at 70
    // give 60 × 0.05 = 3 s, so T60 = 3 × 60 / 30 = 6 s.
    return fallSeconds * 60.0 / (RenderMeasure::decayEndDb - RenderMeasure::decayStartDb);
}

/** The power-weighted mean frequency of both channels over the whole render. */
double measureCentroid (const juce::AudioBuffer<float>& audio, double sampleRate)
{
    constexpr int order = 13;
    // Frames of 8192 samples hop by half a frame, so a render shorter than one frame adds no power
    // and the centroid comes out as 0.
    constexpr int size = 1 << order;
    juce::dsp::FFT fft (order);
    juce::dsp::WindowingFunction<float> window (size, juce::dsp::WindowingFunction<float>::hann, false);
    std::vector<double> power (size / 2, 0.0);
    // Twice the frame size, because the frequency-only transform works in place on 2 × size
    // floats; zeroing before each copy clears the previous frame's results.
    std::vector<float> frame (2 * size);

    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
    {
        for (int start = 0; start + size <= audio.getNumSamples(); start += size / 2)
        {
            std::fill (frame.begin(), frame.end(), 0.0f);
            std::copy_n (audio.getReadPointer (ch, start), size, frame.begin());
            window.multiplyWithWindowingTable (frame.data(), size);
            fft.performFrequencyOnlyForwardTransform (frame.data());

            for (size_t bin = 0; bin < power.size(); ++bin)
                power[bin] += juce::square ((double) frame[bin]);
        }
    }

    constexpr double lowestHz = 20.0;
    double weighted = 0.0, total = 0.0;

    for (size_t bin = 0; bin < power.size(); ++bin)
    {
        // At 48 kHz bins are 48000 / 8192 ≈ 5.86 Hz apart, so bins 0 to 3 fall below 20 Hz and are
        // skipped.
        const auto hz = (double) bin * sampleRate / size;

        if (hz < lowestHz)
            continue;

        weighted += hz * power[bin];
        total += power[bin];
    }

    return total > 0.0 ? weighted / total : 0.0;
}

bool measureSustain (const juce::AudioBuffer<float>& audio, double sampleRate)
{
    const auto perSecond = levelEnvelope (audio, (int) sampleRate);

    // Fewer than ten whole seconds cannot fill the sustain test, so short renders never count as
    // sustaining.
    if (perSecond.size() < (size_t) RenderMeasure::sustainSeconds)
        return false;

    return std::all_of (perSecond.end() - RenderMeasure::sustainSeconds, perSecond.end(), [] (double level)
                        { return level >= RenderMeasure::sustainFloorDb; });
}
} // namespace

RenderMeasure RenderMeasure::measure (const juce::AudioBuffer<float>& audio, double sampleRate)
{
    RenderMeasure result;
    result.renderedSeconds = (double) audio.getNumSamples() / sampleRate;
    result.peakDb = toDb ((double) audio.getMagnitude (0, audio.getNumSamples()));
    result.centroidHz = measureCentroid (audio, sampleRate);
    result.sustains = measureSustain (audio, sampleRate);

    result.decaySeconds = measureDecay (levelEnvelope (audio, (int) (windowSeconds * sampleRate)), windowSeconds);

    return result;
}

juce::String RenderMeasure::getTableHeader()
{
    return "| Preset | Decay T60 (s) | Centroid (Hz) | Sustains | Peak (dBFS) |\n"
           "|---|---:|---:|---|---:|\n";
}

juce::String RenderMeasure::toTableRow (const juce::String& name) const
{
    juce::String decay;

    // A negative decay prints as a lower bound, e.g. "> 30" for a 30-second render.
    if (decaySeconds < 0.0)
        decay = "> " + juce::String (renderedSeconds, 0);
    else
        decay = juce::String (decaySeconds, 1);

    return "| " + name + " | " + decay + " | " + juce::String (juce::roundToInt (centroidHz)) + " | "
           + (sustains ? "yes" : "no") + " | " + juce::String (peakDb, 1) + " |";
}
