// The built VST3 and CLAP modules on an audio thread, as hosts run them: loaded with dlopen
// while the audio thread already exists, then driven from it through the formats' own
// interfaces. Every heap allocation and mutex lock made on that thread inside the module's
// process call (and the calls a host makes on its audio thread: setProcessing, reset) is
// counted by the functions this executable interposes, and listed with where it came from.

#include <gtest/gtest.h>

#include <cerrno>

#include "ClapTestHost.h"
#include "RawVst3Plugin.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <condition_variable>
#include <dlfcn.h>
#include <execinfo.h>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <new>
#include <pthread.h>
#include <thread>

namespace
{

enum class Kind
{
    allocation,
    lock
};

constexpr int maximumFrames = 8;

struct Event
{
    Kind kind;
    void* frames[maximumFrames];
    int numFrames;
};

// Static thread-local storage of the executable itself: reading it never allocates.
__thread bool counting = false;
__thread bool insideHook = false;

constexpr int maximumEvents = 4096;
Event events[maximumEvents];
std::atomic<int> numEvents { 0 };

// Not inlined, so that the first two frames are always this and the hook that called it.
__attribute__ ((noinline)) void record (Kind kind)
{
    if (! counting || insideHook)
        return;

    insideHook = true;
    const auto index = numEvents.fetch_add (1);

    if (index < maximumEvents)
    {
        events[index].kind = kind;
        events[index].numFrames = backtrace (events[index].frames, maximumFrames);
    }

    insideHook = false;
}

constexpr int hookFrames = 2;

using LockFunction = int (*) (pthread_mutex_t*);
LockFunction realLock = nullptr;

} // namespace

extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);

    void* malloc (size_t size)
    {
        record (Kind::allocation);
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size)
    {
        record (Kind::allocation);
        return __libc_calloc (count, size);
    }

    void* realloc (void* pointer, size_t size)
    {
        record (Kind::allocation);
        return __libc_realloc (pointer, size);
    }

    // Aligned allocations go through these; FFTW's transforms may call them while executing.
    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        record (Kind::allocation);
        *result = __libc_memalign (alignment, size);
        return *result != nullptr ? 0 : ENOMEM;
    }

    void* aligned_alloc (size_t alignment, size_t size)
    {
        record (Kind::allocation);
        return __libc_memalign (alignment, size);
    }

    void* memalign (size_t alignment, size_t size)
    {
        record (Kind::allocation);
        return __libc_memalign (alignment, size);
    }

    int pthread_mutex_lock (pthread_mutex_t* mutex)
    {
        record (Kind::lock);
        return realLock (mutex);
    }
}

// operator new is interposed too: a module's calls bind to these, not to libstdc++'s.
void* operator new (std::size_t size)
{
    record (Kind::allocation);

    if (auto* p = __libc_malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* operator new[] (std::size_t size) { return operator new (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    record (Kind::allocation);
    return __libc_malloc (size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, const std::nothrow_t& tag) noexcept { return operator new (size, tag); }
void* operator new (std::size_t size, std::align_val_t alignment)
{
    record (Kind::allocation);

    if (auto* p = __libc_memalign ((size_t) alignment, size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}
void* operator new[] (std::size_t size, std::align_val_t alignment) { return operator new (size, alignment); }
void operator delete (void* p) noexcept { __libc_free (p); }
void operator delete[] (void* p) noexcept { __libc_free (p); }
void operator delete (void* p, std::size_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, std::size_t) noexcept { __libc_free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { __libc_free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { __libc_free (p); }
void operator delete (void* p, std::align_val_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { __libc_free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { __libc_free (p); }

namespace
{

/** Resolved before any test runs: dlsym and the unwinder's first use may allocate. */
struct Priming
{
    Priming()
    {
        realLock = reinterpret_cast<LockFunction> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
        void* frames[maximumFrames];
        backtrace (frames, maximumFrames);
    }
} priming;

/** A thread that exists before the module is loaded and runs whatever it is handed, like a
    host's audio thread. */
class AudioThread
{
public:
    AudioThread() :
        thread ([this]
                { loop(); })
    {
    }

    ~AudioThread()
    {
        run ({});
        thread.join();
    }

    /** Runs the function on the thread and waits for it; an empty one ends the thread. */
    void run (std::function<void()> work)
    {
        std::unique_lock<std::mutex> lock (mutex);
        job = std::move (work);
        hasJob = true;
        condition.notify_all();
        condition.wait (lock, [this]
                        { return ! hasJob; });
    }

private:
    void loop()
    {
        for (;;)
        {
            std::function<void()> work;

            {
                std::unique_lock<std::mutex> lock (mutex);
                condition.wait (lock, [this]
                                { return hasJob; });
                work = std::move (job);
            }

            const auto finished = ! work;

            if (work)
                work();

            {
                std::lock_guard<std::mutex> lock (mutex);
                hasJob = false;
            }

            condition.notify_all();

            if (finished)
                return;
        }
    }

    std::mutex mutex;
    std::condition_variable condition;
    std::function<void()> job;
    bool hasJob = false;
    std::thread thread;
};

/** Counts what the function does on this thread. */
template <typename Function>
void counted (Function&& function)
{
    counting = true;
    function();
    counting = false;
}

/** Where a frame is: the module's function (from its own symbol table: local symbols have no
    dynamic entry), or the file name of another object. */
juce::String locate (void* frame, const juce::String& modulePath, bool& inModule)
{
    Dl_info info {};
    inModule = false;

    if (dladdr (frame, &info) == 0 || info.dli_fname == nullptr)
        return "?";

    const juce::String object (info.dli_fname);

    if (object != modulePath)
        return juce::File (object).getFileName();

    inModule = true;
    static std::map<void*, juce::String> names; // the same few call sites come up again and again

    if (const auto known = names.find (frame); known != names.end())
        return known->second;

    const auto offset = (juce::pointer_sized_uint) frame - (juce::pointer_sized_uint) info.dli_fbase - 1;
    juce::ChildProcess addr2line;
    addr2line.start (juce::StringArray { "addr2line", "-f", "-C", "-e", modulePath, "0x" + juce::String::toHexString ((juce::int64) offset) });
    return names[frame] = addr2line.readAllProcessOutput().upToFirstOccurrenceOf ("\n", false, false);
}

/** What made an allocation or took a lock, from the caller and the frames inside the module. */
enum class Source
{
    wrapperCallbackLock, // the format wrapper's lock on the processor's callback, once per call
    parameterListenerLock, // JUCE's parameter listener lock, once per applied host change
    juceClientThreadStorage, // a thread's first touch of the VST3 client's thread-local flag
    host, // the test host's own callbacks
    other // anything else, our own code among it: never allowed
};

const char* describe (Source source)
{
    switch (source)
    {
        case Source::wrapperCallbackLock:
            return "format wrapper's callback lock";
        case Source::parameterListenerLock:
            return "JUCE's parameter listener lock";
        case Source::juceClientThreadStorage:
            return "JUCE VST3 client's thread-local storage";
        case Source::host:
            return "test host";
        case Source::other:
            break;
    }

    return "UNEXPECTED";
}

Source classify (Kind kind, const juce::String& caller, bool callerInModule, const juce::String& firstModuleFunction)
{
    const auto isWrapperCall = firstModuleFunction.contains ("JuceVST3Component::processAudio")
                               || firstModuleFunction.contains ("ClapPluginInstance::process")
                               || firstModuleFunction.contains ("ClapPluginInstance::ClapPluginInstance"); // the reset entry

    if (kind == Kind::lock)
    {
        if (firstModuleFunction.contains ("AudioProcessorParameter::sendValueChangedMessageToListeners"))
            return Source::parameterListenerLock;

        return callerInModule && isWrapperCall ? Source::wrapperCallbackLock : Source::other;
    }

    if (! callerInModule && caller.startsWith ("ld-linux") && firstModuleFunction.contains ("JuceVST3Component::process"))
        return Source::juceClientThreadStorage;

    if (! callerInModule && caller == juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFileName())
        return Source::host;

    return Source::other;
}

struct Tally
{
    int allocations = 0, locks = 0;
    std::map<Source, int> bySource;
    juce::StringArray lines;

    int operator[] (Source source) const
    {
        const auto found = bySource.find (source);
        return found == bySource.end() ? 0 : found->second;
    }
};

/** Takes the events recorded since the last call: who made each one, counted. */
Tally collect (const juce::String& modulePath, const juce::String& phase)
{
    Tally tally;
    const auto count = juce::jmin (numEvents.exchange (0), maximumEvents);

    for (int i = 0; i < count; ++i)
    {
        const auto& event = events[i];
        juce::StringArray where;
        juce::String caller, firstModuleFunction;
        auto callerInModule = false;

        for (int f = hookFrames; f < event.numFrames && where.size() < 3; ++f)
        {
            bool inModule = false;
            const auto function = locate (event.frames[f], modulePath, inModule);

            if (f == hookFrames)
            {
                caller = function;
                callerInModule = inModule;
            }

            if (inModule && firstModuleFunction.isEmpty())
                firstModuleFunction = function;

            if (f == hookFrames || inModule)
                where.add (function);
        }

        const auto source = classify (event.kind, caller, callerInModule, firstModuleFunction);
        tally.bySource[source] += 1;
        (event.kind == Kind::allocation ? tally.allocations : tally.locks) += 1;
        tally.lines.add (phase + ": " + (event.kind == Kind::allocation ? "allocation" : "lock") + " [" + describe (source) + "] from " + where.joinIntoString (" <- "));
    }

    return tally;
}

void print (std::initializer_list<const Tally*> tallies)
{
    for (const auto* tally : tallies)
        for (const auto& line : tally->lines)
            std::cout << line << std::endl;
}

void writeSettingsWithResetOn()
{
    // A host reset then clears the wet path, as a panic reset does.
    const auto settings = juce::File ("~/.config/Tervane/Nimbra Nimbra/settings.prefs");
    settings.getParentDirectory().createDirectory();
    settings.replaceWithText ("<NimbraNimbra_SETTINGS ZOOM=\"4\" RESET=\"1.0\"/>");
}

constexpr int blockSize = 512;
constexpr int longBlock = 4096;
constexpr int numBlocks = 400;

//==============================================================================
TEST (DeliverableRealtime, Vst3ModuleProcessesWithoutAllocatingOrLockingInOurCode)
{
    writeSettingsWithResetOn();
    AudioThread audio; // exists before the module is loaded

    const auto modulePath = juce::File (NIMBRA_VST3_BINARY_DIR).getChildFile ("Nimbra Nimbra.so").getFullPathName();
    tervane::test::RawVst3Plugin plugin { juce::File (modulePath) };
    ASSERT_TRUE (plugin.isLoaded()) << plugin.getError();
    ASSERT_EQ (plugin.setupProcessing (48000.0, longBlock), Steinberg::kResultOk);
    plugin.activateBus (Steinberg::Vst::kInput, true);
    plugin.activateBus (Steinberg::Vst::kOutput, true);
    ASSERT_EQ (plugin.setActive (true), Steinberg::kResultOk);

    juce::AudioBuffer<float> in (2, longBlock), out (2, longBlock);
    juce::Random random (3);
    tervane::test::FixedParameterChanges changes;
    const Steinberg::Vst::ParamID automated[] = { tervane::test::RawVst3Plugin::paramIdFor ("DECAY"), tervane::test::RawVst3Plugin::paramIdFor ("SHIMAMT"), tervane::test::RawVst3Plugin::paramIdFor ("CHAOS"), tervane::test::RawVst3Plugin::paramIdFor ("TONE") };
    int parameterChanges = 0;

    auto processBlocks = [&] (int count, int firstBlock)
    {
        for (int b = firstBlock; b < firstBlock + count; ++b)
        {
            const auto length = b % 100 == 50 ? longBlock : blockSize;

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < length; ++i)
                    in.setSample (ch, i, 0.3f * (2.0f * random.nextFloat() - 1.0f));

            changes.clear();

            if (b % 3 == 0)
            {
                changes.add (automated[b % 4], random.nextInt (length), random.nextDouble());
                ++parameterChanges;
            }

            counted ([&]
                     { plugin.process (in.getArrayOfWritePointers(), out.getArrayOfWritePointers(), length, &changes); });

            // Every 100 blocks the host stops and restarts processing: a reset with RESET on.
            if (b % 100 == 99)
                counted ([&]
                         {
                    plugin.setProcessing (false);
                    plugin.setProcessing (true); });
        }
    };

    audio.run ([&]
               { plugin.setProcessing (true); });
    audio.run ([&]
               { processBlocks (1, 0); });
    const auto first = collect (modulePath, "first call");
    audio.run ([&]
               { processBlocks (numBlocks, 1); });
    const auto rest = collect (modulePath, "later calls");

    // A second audio thread (hosts move processing between threads).
    AudioThread other;
    other.run ([&]
               { processBlocks (numBlocks / 4, numBlocks + 1); });
    const auto moved = collect (modulePath, "another thread");
    audio.run ([&]
               { plugin.setProcessing (false); });

    print ({ &first, &rest, &moved });
    std::cout << "VST3: first call " << first.allocations << " allocations, " << first.locks << " locks; then "
              << rest.allocations << " allocations and " << rest.locks << " locks in " << numBlocks << " calls with "
              << parameterChanges << " parameter changes; on another thread " << moved.allocations << " allocations, " << moved.locks << " locks" << std::endl;

    for (const auto* tally : { &first, &rest, &moved })
    {
        EXPECT_EQ ((*tally)[Source::other], 0);
        EXPECT_EQ ((*tally)[Source::host], 0);
    }

    // The client's thread-local flag is allocated at a thread's first call, once.
    EXPECT_LE (first[Source::juceClientThreadStorage], 1);
    EXPECT_LE (moved[Source::juceClientThreadStorage], 1);
    EXPECT_EQ (rest[Source::juceClientThreadStorage], 0);
    EXPECT_EQ (rest.allocations, 0);
    EXPECT_LE (moved.allocations, 1);

    // The client's locks: the callback lock once per call (and per reset), the listeners' lock
    // once per change it applies.
    EXPECT_LE (rest[Source::wrapperCallbackLock], numBlocks + numBlocks / 100);
    EXPECT_LE (rest[Source::parameterListenerLock], parameterChanges);
}

//==============================================================================
TEST (DeliverableRealtime, ClapModuleProcessesWithoutAllocatingOrLocking)
{
    writeSettingsWithResetOn();
    AudioThread audio; // exists before the module is loaded

    const juce::String modulePath (NIMBRA_CLAP_FILE);
    clapt::ClapModule module { modulePath.toStdString() };
    ASSERT_TRUE (module.isLoaded()) << module.error;
    clapt::TestHost host;
    clapt::Instance instance (module, host);
    ASSERT_TRUE (instance.isValid());
    ASSERT_TRUE (instance.activate (48000.0, longBlock)); // starts processing too

    juce::AudioBuffer<float> in (2, longBlock), out (2, longBlock);
    juce::Random random (4);
    const uint32_t automated[] = { clapt::expectedParamId ("DECAY"), clapt::expectedParamId ("SHIMAMT"), clapt::expectedParamId ("CHAOS"), clapt::expectedParamId ("TONE") };

    // Every event list is made before the calls: the host's own allocations are not counted.
    std::vector<clapt::EventList> changes ((size_t) numBlocks + 1);
    int parameterChanges = 0;

    for (int b = 0; b <= numBlocks; ++b)
    {
        if (b % 3 == 0)
        {
            changes[(size_t) b].addValue ((uint32_t) random.nextInt (blockSize), automated[b % 4], random.nextDouble());
            ++parameterChanges;
        }
    }

    clapt::EventSink sink;

    auto processBlocks = [&] (int count, int firstBlock)
    {
        for (int b = firstBlock; b < firstBlock + count; ++b)
        {
            const auto length = b % 100 == 50 ? longBlock : blockSize;

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < length; ++i)
                    in.setSample (ch, i, 0.3f * (2.0f * random.nextFloat() - 1.0f));

            counted ([&]
                     { instance.process (in.getArrayOfWritePointers(), 2, out.getArrayOfWritePointers(), 2, (uint32_t) length, &changes[(size_t) (b % (numBlocks + 1))], &sink); });

            // Every 100 blocks a reset from the audio thread, with RESET on.
            if (b % 100 == 99)
                counted ([&]
                         { instance.plugin->reset (instance.plugin); });
        }
    };

    audio.run ([&]
               { processBlocks (1, 0); });
    const auto first = collect (modulePath, "first call");
    audio.run ([&]
               { processBlocks (numBlocks, 1); });
    const auto rest = collect (modulePath, "later calls");

    AudioThread other;
    other.run ([&]
               { processBlocks (numBlocks / 4, 1); });
    const auto moved = collect (modulePath, "another thread");

    print ({ &first, &rest, &moved });
    std::cout << "CLAP: first call " << first.allocations << " allocations, " << first.locks << " locks; then "
              << rest.allocations << " allocations and " << rest.locks << " locks in " << numBlocks << " calls with "
              << parameterChanges << " parameter changes; on another thread " << moved.allocations << " allocations, " << moved.locks << " locks" << std::endl;

    for (const auto* tally : { &first, &rest, &moved })
    {
        EXPECT_EQ (tally->allocations, 0);
        EXPECT_EQ ((*tally)[Source::other], 0);
    }

    // Our layer's locks are those JUCE's VST3 client takes: the callback lock once per call
    // (and per reset) and the listeners' lock once per change it applies.
    EXPECT_LE (rest[Source::wrapperCallbackLock], numBlocks + numBlocks / 100);
    EXPECT_LE (rest[Source::parameterListenerLock], parameterChanges);
    instance.deactivate();
}

} // namespace
