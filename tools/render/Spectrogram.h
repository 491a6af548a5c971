#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

/** Short-time spectra of a stereo (or mono) render, read as levels in dBFS: the mean power of
    the channels, so that sounds in opposite phase do not cancel, and a full-scale sine in
    every channel reads 0 dB. Each frame is Hann-windowed and centred on its time. */
class Spectrogram
{
public:
    Spectrogram (const juce::AudioBuffer<float>& audio, double sampleRate);

    /** The power of each bin (0 to half the FFT size) in the frame centred on this time. */
    const std::vector<float>& computeFrame (double seconds);

    /** The level of the loudest bin between two frequencies; where no bin lies between them,
        the level read between the two nearest bins. */
    float levelInBand (const std::vector<float>& powers, double lowHz, double highHz) const;

    /** The level at one time and frequency. */
    float levelAt (double seconds, double hz);

    int getFftSize() const { return fft.getSize(); }

private:
    static int orderForRate (double sampleRate);

    const juce::AudioBuffer<float>& audio;
    const double sampleRate;
    juce::dsp::FFT fft;
    std::vector<float> window, transform, powers;
    float amplitudeScale = 1.0f;
};
