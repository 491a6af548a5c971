#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace juce::kavo
{

namespace
{
constexpr mode_t ordinaryFolder = 0755;

String describeErrno (int error)
{
    return String (std::strerror (error));
}

/** Like File::createDirectory, but a folder that another process makes meanwhile counts as
    made: instances starting together create the same parents at the same time. */
bool ensureFolder (const File& folder)
{
    if (folder.isDirectory())
        return true;

    const auto parent = folder.getParentDirectory();

    if (parent == folder || ! ensureFolder (parent))
        return false;

    return ::mkdir (folder.getFullPathName().toRawUTF8(), ordinaryFolder) == 0 || folder.isDirectory();
}

/** A fresh, empty folder of its own (mkdtemp never hands out one name twice). */
File makeStagingFolder (const File& beside, const String& folderName)
{
    auto pattern = beside.getChildFile ("." + folderName + "-XXXXXX").getFullPathName().toStdString();

    if (::mkdtemp (pattern.data()) == nullptr)
        return {};

    // mkdtemp makes it private; the installed folder is an ordinary one.
    ::chmod (pattern.c_str(), ordinaryFolder);
    return File (String (pattern));
}

/** Renames without ever replacing an existing target; errno is left set on failure. */
bool renameWithoutReplacing (const File& from, const File& to)
{
    const auto source = from.getFullPathName();
    const auto target = to.getFullPathName();

    if (::renameat2 (AT_FDCWD, source.toRawUTF8(), AT_FDCWD, target.toRawUTF8(), RENAME_NOREPLACE) == 0)
        return true;

    if (errno != EINVAL && errno != ENOSYS)
        return false;

    // A file system without the no-replace flag: a plain rename still cannot replace a
    // folder that holds files, and an empty one holds nothing to lose.
    if (to.exists())
    {
        errno = EEXIST;
        return false;
    }

    return std::rename (source.toRawUTF8(), target.toRawUTF8()) == 0;
}
} // namespace

PresetFolderInstaller::Outcome PresetFolderInstaller::install (const File& presetsFolder, const String& folderName, const std::vector<Entry>& entries, String& error)
{
    const auto target = presetsFolder.getChildFile (folderName);

    if (target.exists())
        return Outcome::alreadyThere;

    if (! ensureFolder (presetsFolder))
    {
        error = "cannot create the presets folder " + presetsFolder.getFullPathName();
        return Outcome::failed;
    }

    const auto staging = makeStagingFolder (presetsFolder.getParentDirectory(), folderName);

    if (staging == File())
    {
        error = "cannot create a folder beside " + presetsFolder.getFullPathName() + ": " + describeErrno (errno);
        return Outcome::failed;
    }

    for (const auto& entry : entries)
    {
        if (! staging.getChildFile (entry.fileName).replaceWithData (entry.data, entry.size))
        {
            staging.deleteRecursively();
            error = "cannot write " + staging.getChildFile (entry.fileName).getFullPathName();
            return Outcome::failed;
        }
    }

    if (renameWithoutReplacing (staging, target))
        return Outcome::installed;

    const auto renameError = errno;
    staging.deleteRecursively();

    // Another instance got there first, or the user made the folder meanwhile.
    if (renameError == EEXIST || renameError == ENOTEMPTY || target.exists())
        return Outcome::alreadyThere;

    error = "cannot create " + target.getFullPathName() + ": " + describeErrno (renameError);
    return Outcome::failed;
}

} // namespace juce::kavo
