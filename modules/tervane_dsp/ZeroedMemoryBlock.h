#pragma once

namespace juce::kavo
{

/** Owns a block of memory that starts out all zero. Large blocks come straight from the
    system as anonymous pages, which take no resident memory until written, however often
    blocks are freed and allocated again; small ones come from calloc. Move-only. */
class ZeroedMemoryBlock
{
public:
    ZeroedMemoryBlock() = default;
    explicit ZeroedMemoryBlock (size_t numBytes) { allocate (numBytes); }
    ~ZeroedMemoryBlock() { free(); }

    ZeroedMemoryBlock (ZeroedMemoryBlock&& other) noexcept :
        data (std::exchange (other.data, nullptr)),
        size (std::exchange (other.size, 0)),
        mapped (std::exchange (other.mapped, false))
    {
    }

    ZeroedMemoryBlock& operator= (ZeroedMemoryBlock&& other) noexcept
    {
        if (this != &other)
        {
            free();
            data = std::exchange (other.data, nullptr);
            size = std::exchange (other.size, 0);
            mapped = std::exchange (other.mapped, false);
        }

        return *this;
    }

    /** Frees any previous block, then allocates a zeroed one (null on failure). */
    void allocate (size_t numBytes);
    void free() noexcept;

    void* get() const noexcept { return data; }
    size_t getSize() const noexcept { return size; }

    /** Blocks from this size on are mapped directly from the system. */
    static constexpr size_t directMappingThreshold = 64 * 1024;

private:
    void* data = nullptr;
    size_t size = 0;
    bool mapped = false;

    JUCE_DECLARE_NON_COPYABLE (ZeroedMemoryBlock)
};

} // namespace juce::kavo
