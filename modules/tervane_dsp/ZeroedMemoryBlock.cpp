#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
#include <sys/mman.h>
#define TERVANE_ZEROED_MEMORY_MMAP 1
#else
#define TERVANE_ZEROED_MEMORY_MMAP 0
#endif

namespace juce::kavo
{

void ZeroedMemoryBlock::allocate (size_t numBytes)
{
    free();

    if (numBytes == 0)
        return;

#if TERVANE_ZEROED_MEMORY_MMAP
    // calloc would reuse (and clear, page by page) heap memory freed earlier; fresh anonymous
    // pages are zero and stay unbacked until written.
    if (numBytes >= directMappingThreshold)
    {
        auto* p = mmap (nullptr, numBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);

        if (p != MAP_FAILED)
        {
            data = p;
            size = numBytes;
            mapped = true;
            return;
        }
    }
#endif

    data = std::calloc (numBytes, 1);
    size = data != nullptr ? numBytes : 0;
    mapped = false;
}

void ZeroedMemoryBlock::free() noexcept
{
    if (data == nullptr)
        return;

#if TERVANE_ZEROED_MEMORY_MMAP
    if (mapped)
        munmap (data, size);
    else
#endif
        std::free (data);

    data = nullptr;
    size = 0;
    mapped = false;
}

} // namespace juce::kavo

#undef TERVANE_ZEROED_MEMORY_MMAP
