#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace juce
{
// JUCE's own dispatch step on Linux: serves one waiting message without blocking.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace tervane::fuzz
{

namespace
{
juce::File scratchHome;

juce::File makeScratchFolder()
{
    // Millions of inputs write files: a folder in memory spares the disk.
    const juce::File inMemory ("/dev/shm");
    const auto parent = inMemory.isDirectory() ? inMemory : juce::File::getSpecialLocation (juce::File::tempDirectory);
    auto pattern = parent.getChildFile ("nimbra-fuzz-XXXXXX").getFullPathName().toStdString();

    if (::mkdtemp (pattern.data()) == nullptr)
        fail ("cannot create a scratch folder");

    return juce::File (juce::String (pattern));
}

void removeScratchHome()
{
    scratchHome.deleteRecursively();
}
} // namespace

void useScratchHome()
{
    if (scratchHome != juce::File())
        return;

    scratchHome = makeScratchFolder();
    ::setenv ("HOME", scratchHome.getFullPathName().toRawUTF8(), 1);
    std::atexit (removeScratchHome);
}

juce::File getScratchHome()
{
    return scratchHome;
}

ScopedScratchWorkingFolder::ScopedScratchWorkingFolder() :
    original (juce::File::getCurrentWorkingDirectory())
{
    scratchHome.setAsCurrentWorkingDirectory();
}

ScopedScratchWorkingFolder::~ScopedScratchWorkingFolder()
{
    original.setAsCurrentWorkingDirectory();
}

void initialiseJuce()
{
    useScratchHome();

    // Never deleted: the message manager lives as long as the fuzzer does.
    static auto* juceRuntime = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juceRuntime);
}

void pumpMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

juce::File writeScratchFile (const juce::String& relativePath, const uint8_t* data, size_t size)
{
    const auto file = scratchHome.getChildFile (relativePath);
    file.getParentDirectory().createDirectory();

    // Plain POSIX calls: this runs for every input and must stay cheap.
    const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    if (fd < 0)
        fail ("cannot write a scratch file");

    for (size_t written = 0; written < size;)
    {
        const auto n = ::write (fd, data + written, size - written);

        if (n <= 0)
            fail ("cannot write a scratch file");

        written += (size_t) n;
    }

    ::close (fd);
    return file;
}

void fail (const char* what)
{
    std::fprintf (stderr, "fuzz property violated: %s\n", what);
    std::abort();
}

} // namespace tervane::fuzz
