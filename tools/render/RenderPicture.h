#pragma once

#include "PictureLayout.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** A picture of a render: the waveform of each channel, left above right, over a spectrogram
    of their mean power on a logarithmic frequency axis, with a dBFS colour legend. */
class RenderPicture
{
public:
    RenderPicture (const juce::AudioBuffer<float>& audio, double sampleRate);

    /** The same audio always gives the same pixels. */
    juce::Image draw() const;

    const PictureLayout& getLayout() const { return layout; }

private:
    void drawTitle (juce::Graphics&) const;
    void drawWaveform (juce::Graphics&, int channel) const;
    void drawFrequencyAxis (juce::Graphics&) const;
    void drawTimeAxis (juce::Graphics&) const;
    void drawLevelAxis (juce::Graphics&) const;
    void drawSpectrogram (juce::Image&) const;
    void drawLegend (juce::Image&) const;

    const juce::AudioBuffer<float>& audio;
    const double sampleRate;
    const PictureLayout layout;
};
