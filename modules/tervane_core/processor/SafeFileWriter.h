#pragma once

namespace juce::kavo
{

/** Writes text files so that a failure midway never leaves a truncated file:
    the text goes to a temporary file in the same folder, which then replaces
    the target in one rename. A failure says why, in words a user can act on.
*/
struct SafeFileWriter
{
    static Result replaceWithText (const File& target, const String& text);
};

} // namespace juce::kavo
