/*
 * Writes a text file by way of a hidden temporary file beside the target. The stream is closed at
 * the end of its own block, and only then does the temporary replace the target. Each failure
 * returns a Result whose message comes from the stream's own status when it has one.
 */
namespace juce::kavo
{

namespace
{
Result writeFailure (const FileOutputStream& out, const String& fallback)
{
    const auto reason = out.getStatus().getErrorMessage();
    // An empty stream message falls back to the caller's wording.
    return Result::fail (reason.isNotEmpty() ? reason : fallback);
}
} // namespace

Result SafeFileWriter::replaceWithText (const File& target, const String& text)
{
    const auto folder = target.getParentDirectory();

    if (! folder.isDirectory())
        return Result::fail (folder.exists() ? folder.getFullPathName() + " is not a folder"
                                             : "the folder " + folder.getFullPathName() + " does not exist");

    TemporaryFile temp (target, TemporaryFile::useHiddenFile);

    {
        // The inner block closes the stream before the rename below, so the renamed file is
        // complete.
        FileOutputStream out (temp.getFile());

        if (! out.openedOk())
            return writeFailure (out, "the file could not be created");

        // FileOutputStream opens an existing file at its end, so it is rewound and cut to avoid
        // appending.
        out.setPosition (0);
        out.truncate();

        // Plain UTF-8 with no byte-order mark, and line endings left as they are in the text.
        if (! out.writeText (text, false, false, nullptr))
            return writeFailure (out, "the text could not be written");

        out.flush();

        // flush can fail silently, so the status is checked again.
        if (out.getStatus().failed())
            return writeFailure (out, "the text could not be written");
    }

    if (! temp.overwriteTargetFileWithTemporary())
        return Result::fail ("the file could not be replaced");

    return Result::ok();
}

} // namespace juce::kavo
