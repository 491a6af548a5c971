#pragma once

namespace juce::kavo
{

/** Keeps file names read from outside (host state, for example) inside a folder. */
struct ConfinedPath
{
    /** The file that relativePath names inside folder, or an empty File when the path
        is absolute or resolves (through "..", links or otherwise) outside the folder.
    */
    static File resolve (const File& folder, const String& relativePath);

    static bool isInside (const File& folder, const File& file);
};

} // namespace juce::kavo
