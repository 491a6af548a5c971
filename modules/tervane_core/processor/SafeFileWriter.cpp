namespace juce::kavo
{

bool SafeFileWriter::replaceWithText (const File& target, const String& text)
{
    if (! target.getParentDirectory().isDirectory())
        return false;

    TemporaryFile temp (target, TemporaryFile::useHiddenFile);

    {
        FileOutputStream out (temp.getFile());

        if (! out.openedOk())
            return false;

        out.setPosition (0);
        out.truncate();

        if (! out.writeText (text, false, false, nullptr))
            return false;

        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    return temp.overwriteTargetFileWithTemporary();
}

} // namespace juce::kavo
