#pragma once

namespace juce::kavo
{

/** Puts a folder of presets that ship inside the binary into the presets folder, once.

    The folder appears whole or not at all: its files are written into a temporary folder
    beside the presets folder (so the preset menu never lists a half-written one), which is
    then renamed into place without replacing anything. Two instances starting together thus
    leave one complete folder, and a folder that already exists, edited or not, is never
    touched: deleting single presets from it stays the user's choice.
*/
struct PresetFolderInstaller
{
    struct Entry
    {
        String fileName;
        const void* data = nullptr;
        size_t size = 0;
    };

    enum class Outcome
    {
        installed,
        alreadyThere, // left as it was, whoever made it
        failed
    };

    /** Installs the entries as presetsFolder/folderName, creating the presets folder when
        needed. On failure, error says why and nothing is left behind. */
    static Outcome install (const File& presetsFolder, const String& folderName, const std::vector<Entry>& entries, String& error);
};

} // namespace juce::kavo
