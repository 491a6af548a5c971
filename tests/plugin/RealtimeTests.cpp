/*
 * Replaces the process's malloc family, operator new and delete, and pthread_mutex_lock with
 * wrappers that count calls only while the calling thread has counting switched on, then runs the
 * processor and the reverb under counting and expects zero allocations and zero locks. The
 * counters are shared atomics, while the on/off flag is thread_local, so allocations by other
 * threads never add to the counts. The first test proves the wrappers fire before it trusts a
 * count of zero. The counters are never cleared between tests, so each test resets them itself
 * before counting.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "PluginProcessor.h"

#include <dlfcn.h>
#include <pthread.h>

// Counts heap allocations and mutex locks made by the thread that enables counting.
namespace
{
// Each thread has its own flag; only the thread inside a CountingScope counts.
thread_local bool countingOnThisThread = false;
std::atomic<int> allocations { 0 };
std::atomic<int> locks { 0 };

// Called at the top of each allocation wrapper; it counts only while this thread's flag is set.
void noteAllocation()
{
    if (countingOnThisThread)
        allocations.fetch_add (1);
}

// Switches counting on for the enclosing block and off again when the block ends, including on an
// early return.
struct CountingScope
{
    CountingScope() { countingOnThisThread = true; }
    ~CountingScope() { countingOnThisThread = false; }
};
} // namespace

// Defining these C symbols in the test binary makes them take the place of the C library's, so
// calls from any linked code go through them; each one forwards to glibc's internal __libc_ entry
// point.
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);

    void* malloc (size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size)
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* pointer, size_t size)
    {
        noteAllocation();
        return __libc_realloc (pointer, size);
    }

    // Aligned allocations go through these; FFTW's transforms may call them while executing.
    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        noteAllocation();
        *result = __libc_memalign (alignment, size);
        // Follows the posix_memalign convention: 0 on success, ENOMEM when no memory was returned.
        return *result != nullptr ? 0 : ENOMEM;
    }

    void* aligned_alloc (size_t alignment, size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    void* memalign (size_t alignment, size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    // Counts lock calls, then forwards to the next definition of the symbol found with RTLD_NEXT,
    // which is the real one further down the link order.
    int pthread_mutex_lock (pthread_mutex_t* mutex)
    {
        using LockFunction = int (*) (pthread_mutex_t*);
        // The static local does the dlsym lookup once, on the first call.
        static auto real = (LockFunction) dlsym (RTLD_NEXT, "pthread_mutex_lock");

        if (countingOnThisThread)
            locks.fetch_add (1);

        return real (mutex);
    }
}

// Size 0 is raised to 1 so every call yields a distinct non-null pointer; a null from malloc
// becomes std::bad_alloc.
void* operator new (size_t size)
{
    noteAllocation();
    if (auto* p = __libc_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (size_t size)
{
    // Array new forwards to scalar new, so each array allocation counts once.
    return operator new (size);
}

// Every delete form goes to free, which is not wrapped, so releases are never counted.
void operator delete (void* p) noexcept { free (p); }
void operator delete[] (void* p) noexcept { free (p); }
void operator delete (void* p, size_t) noexcept { free (p); }
void operator delete[] (void* p, size_t) noexcept { free (p); }

namespace
{

TEST (Realtime, ProcessBlockNeitherAllocatesNorLocks)
{
    // Make sure the interposed functions work before relying on a zero count.
    {
        CountingScope scope;
        // The volatile pointer keeps the compiler from removing the new/delete pair, which would
        // leave the probe count at 0.
        void* volatile probe = ::operator new (16);
        ::operator delete (probe);
        std::mutex m;
        m.lock();
        m.unlock();
    }
    ASSERT_GT (allocations.load(), 0);
    ASSERT_GT (locks.load(), 0);
    // Zeroing after the probe leaves only processing calls in the final counts.
    allocations.store (0);
    locks.store (0);

    NimbraNimbraAudioProcessor processor;
    processor.paramExciter->setValueNotifyingHost (0.2f); // drone on
    processor.paramChaos->setValueNotifyingHost (0.7f);
    processor.prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;
    juce::Random rng (5);

    for (int blockIndex = 0; blockIndex < 300; ++blockIndex) // about three seconds
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                audio.setSample (ch, i, rng.nextFloat() - 0.5f);

        // Host-side changes between blocks, as automation and the editor make them.
        if (blockIndex % 10 == 0)
        {
            processor.paramDecay->setValueNotifyingHost (rng.nextFloat());
            processor.paramEngine->setValueNotifyingHost (rng.nextFloat());
            processor.paramShimmerPitch->setValueNotifyingHost (rng.nextFloat());
            processor.paramShimmerDelay->setValueNotifyingHost (rng.nextFloat());
            // Chaos at full every 50th block, and bypass on every 20th, make the processor switch
            // the freeze and the bypass path while counting.
            processor.paramChaos->setValueNotifyingHost (blockIndex % 50 == 0 ? 1.0f : rng.nextFloat());
            processor.paramLowCut->setValueNotifyingHost (rng.nextFloat());
            processor.paramMix->setValueNotifyingHost (rng.nextFloat());
            processor.paramBypass->setValueNotifyingHost (blockIndex % 20 == 0 ? 1.0f : 0.0f);
        }

        // These flags are set on the test thread and consumed inside processBlock, so the panic
        // reset and the impulse paths run under counting too.
        if (blockIndex % 37 == 0)
            processor.panicResetRequested.store (true);

        if (blockIndex % 23 == 0)
            processor.impulseRequested.store (true);

        {
            CountingScope scope;
            processor.processBlock (audio, midi);
        }
    }

    EXPECT_EQ (allocations.load(), 0);
    EXPECT_EQ (locks.load(), 0);

    // A block longer than the prepared size is sliced, not reallocated.
    juce::AudioBuffer<float> longBlock (2, 2000);
    longBlock.clear();
    {
        CountingScope scope;
        processor.processBlock (longBlock, midi);
    }
    // Counters carry over from the loop, so this also needs them still at zero; only allocations
    // are checked for the long block.
    EXPECT_EQ (allocations.load(), 0);
}

// Drives the reverb directly, with no processor around it, changing pitch, decay, engine (0 to 3)
// and freeze between blocks; freeze is on only when i % 50 is 49.
TEST (Realtime, ReverbProcessingAllocatesNothing)
{
    NimbraReverbV1 reverb;
    reverb.prepare (48000.0, 512, 2);
    reverb.setShimmerAmount (1.0f);
    reverb.setChaosAmount (0.5f);
    reverb.setModulationAmount (0.5f);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::Random random (17);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            buffer.setSample (ch, i, random.nextFloat() - 0.5f);

    juce::dsp::AudioBlock<float> block (buffer);
    // Clears counts left from the previous test, since the counters are shared by every test in
    // the binary.
    allocations.store (0);

    {
        CountingScope scope;

        for (int i = 0; i < 200; ++i)
        {
            reverb.setShimmerPitch (i % 2 == 0 ? 12.0f : -12.0f);
            reverb.setDecay ((float) (i % 10) * 0.1f);
            reverb.setFreezeEnabled (i % 50 == 49);
            reverb.setEngine (i % 4);
            reverb.process (block);
        }
    }

    EXPECT_EQ (allocations.load(), 0);
}

} // namespace
