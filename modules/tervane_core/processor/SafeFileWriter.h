#pragma once

namespace juce::kavo
{

/** Writes text files so that a failure midway never leaves a truncated file:
    the text goes to a temporary file in the same folder, which then replaces
    the target in one rename.
*/
struct SafeFileWriter
{
    static bool replaceWithText (const File& target, const String& text);
};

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
