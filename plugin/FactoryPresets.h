#pragma once

#include <tervane_core/tervane_core.h>

/** The presets that ship inside the binaries, and their one-time installation into the
    "Factory" subfolder of the presets folder, where the preset menu lists them like the
    user's own. Only the editor and nimbra-render install them: hosts' scanners and the
    build's helpers create processors too, and must leave the user's folders alone.
*/
struct FactoryPresets
{
    static constexpr const char* folderName = "Factory";

    /** The embedded preset files, by file name. */
    static std::vector<juce::kavo::PresetFolderInstaller::Entry> getEntries();

    /** Writes the folder unless it already exists; error says why when it fails. */
    static juce::kavo::PresetFolderInstaller::Outcome install (const juce::File& presetsFolder, juce::String& error);
};
