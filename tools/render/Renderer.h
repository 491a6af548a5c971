#pragma once

#include "RenderOptions.h"

#include <juce_audio_processors/juce_audio_processors.h>

class NimbraNimbraAudioProcessor;

/** Runs audio through the plug-in (linked, or a built VST3 bundle) and writes the result. */
class Renderer
{
public:
    explicit Renderer (const RenderOptions& options);
    ~Renderer();

    /** Renders and writes the output file (and the picture, when asked for); nothing is
        written when the render fails, and no file is ever left half-written. */
    juce::Result run();

    /** Loads the preset, then the --set values, into the processor. */
    static juce::Result applyParameterOptions (NimbraNimbraAudioProcessor& processor, const RenderOptions& toApply);

    /** A short plucked chord with a noise click: something for the reverb to ring on. */
    static juce::AudioBuffer<float> makeExcitation (double sampleRate);

private:
    juce::Result checkDestinations();
    juce::Result loadInput();
    juce::Result configureParameters();
    juce::Result createTarget();
    juce::Result render();
    juce::Result writeOutput();
    juce::Result writePicture();

    void showProgress (double fraction);

    const RenderOptions& options;
    juce::AudioPluginFormatManager formats;
    std::unique_ptr<NimbraNimbraAudioProcessor> reference;
    std::unique_ptr<juce::AudioPluginInstance> hosted;
    juce::AudioProcessor* target = nullptr;

    juce::AudioBuffer<float> input, output;
    double sampleRate = 48000.0;
    juce::uint32 startTime = 0;
    int lastProgress = -1;
};
