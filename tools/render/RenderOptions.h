#pragma once

#include <juce_core/juce_core.h>

/** Command-line options of nimbra-render. */
struct RenderOptions
{
    juce::File input; // empty: the built-in excitation
    juce::File output;
    juce::File preset;
    juce::File plugin; // a VST3 bundle to render through instead of the linked processor
    juce::File picture; // empty: no picture of the render
    juce::StringPairArray settings; // parameter identifier -> text, in the order given
    juce::StringArray settingOrder;
    double tailSeconds = 4.0;
    double sampleRate = 48000.0; // for the built-in excitation
    int blockSize = 512;
    bool quiet = false;
    bool showHelp = false;

    /** Parses the arguments; returns an error message, or an empty string on success. */
    juce::String parse (const juce::StringArray& args);

    /** Parses the arguments as the command line hands them over (without the program's
        name): bytes, each of which must be well-formed UTF-8.
    */
    juce::String parse (int argc, const char* const* argv);

    static juce::String getUsage();
};
