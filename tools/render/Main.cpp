/*
 * Command-line front end for rendering. It parses the options after the program name, prints usage
 * for help (exit 0) or for a parse error (exit 1), then runs a Renderer under JUCE's GUI
 * initialiser. A failed run exits 2; otherwise it reports the written files unless quiet.
 */
#include "RenderOptions.h"
#include "Renderer.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main (int argc, char** argv)
{
    RenderOptions options;
    const auto error = options.parse (argc - 1, argv + 1);

    // Help is checked first, so it wins even when parsing also reported an error.
    if (options.showHelp)
    {
        std::cout << RenderOptions::getUsage();
        return 0;
    }

    if (error.isNotEmpty())
    {
        std::cerr << "nimbra-render: " << error << "\n\n"
                  << RenderOptions::getUsage();
        return 1;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::Result result = juce::Result::ok();

    {
        Renderer renderer (options);
        result = renderer.run();
    }

    if (result.failed())
    {
        std::cerr << "nimbra-render: " << result.getErrorMessage() << "\n";
        return 2;
    }

    if (! options.quiet)
    {
        std::cerr << "nimbra-render: wrote " << options.output.getFullPathName() << "\n";

        if (options.picture != juce::File())
            std::cerr << "nimbra-render: wrote " << options.picture.getFullPathName() << "\n";
    }

    return 0;
}
