/*
 * Keeps a path inside a folder in two stages. resolve rejects empty, absolute and "~" paths and
 * any ".." component. isInside then checks the lexical parent relation and, when both paths exist,
 * the same relation between their realpath forms, so a symlink leading out is caught.
 */
#include <climits>
#include <cstdlib>

namespace juce::kavo
{

static String canonicalPath (const File& file)
{
    // realpath writes into a caller buffer of PATH_MAX bytes.
    char resolved[PATH_MAX] = {};

    if (::realpath (file.getFullPathName().toRawUTF8(), resolved) != nullptr)
        return String::fromUTF8 (resolved);

    // An empty string signals failure, for example when the file does not exist.
    return {};
}

bool ConfinedPath::isInside (const File& folder, const File& file)
{
    if (! file.isAChildOf (folder))
        return false;

    const auto realFolder = canonicalPath (folder);
    const auto realFile = canonicalPath (file);

    // A file that does not exist yet cannot be canonicalised; its lexical path decides.
    if (realFolder.isEmpty() || realFile.isEmpty())
        return true;

    return File (realFile).isAChildOf (File (realFolder));
}

File ConfinedPath::resolve (const File& folder, const String& relativePath)
{
    if (relativePath.isEmpty() || File::isAbsolutePath (relativePath) || relativePath.startsWithChar ('~'))
        return {};

    // Splitting on both separators also catches "a\..\b".
    auto parts = StringArray::fromTokens (relativePath, "/\\", {});

    if (parts.contains (".."))
        return {};

    const auto candidate = folder.getChildFile (relativePath);

    if (! isInside (folder, candidate))
        return {};

    return candidate;
}

} // namespace juce::kavo
