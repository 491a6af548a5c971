#include "FactoryPresets.h"
#include "PluginProcessor.h"
#include "RenderOptions.h"
#include "Renderer.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
int installFactoryPresets()
{
    // The processor names the presets folder; creating one touches no preset.
    const auto presetsFolder = NimbraNimbraAudioProcessor().getPresetsFolder (true);
    const auto folder = presetsFolder.getChildFile (FactoryPresets::folderName);
    juce::String error;

    switch (FactoryPresets::install (presetsFolder, error))
    {
        case juce::kavo::PresetFolderInstaller::Outcome::installed:
            std::cerr << "nimbra-render: installed " << FactoryPresets::getEntries().size() << " factory presets into " << folder.getFullPathName() << "\n";
            return 0;
        case juce::kavo::PresetFolderInstaller::Outcome::alreadyThere:
            std::cerr << "nimbra-render: " << folder.getFullPathName() << " already exists; left as it is\n";
            return 0;
        case juce::kavo::PresetFolderInstaller::Outcome::failed:
            break;
    }

    std::cerr << "nimbra-render: " << error << "\n";
    return 2;
}
} // namespace

int main (int argc, char** argv)
{
    RenderOptions options;
    const auto error = options.parse (argc - 1, argv + 1);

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

    if (options.installFactoryPresets)
        return installFactoryPresets();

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
        for (const auto& file : { options.savePreset, options.output })
            if (file != juce::File())
                std::cerr << "nimbra-render: wrote " << file.getFullPathName() << "\n";

        if (options.picture != juce::File())
            std::cerr << "nimbra-render: wrote " << options.picture.getFullPathName() << "\n";
    }

    return 0;
}
