/*
 * Checks that ZeroedMemoryBlock hands out zero-filled memory on both sides of
 * directMappingThreshold, that a move empties the source but keeps the bytes, and that allocating
 * again over written bytes zeroes them.
 */
#include <gtest/gtest.h>

#include <tervane_dsp/tervane_dsp.h>

using namespace juce::kavo;

namespace
{

// std::all_of is true on an empty range, so a zero-size block counts as all zero.
bool allZero (const ZeroedMemoryBlock& block)
{
    const auto* bytes = static_cast<const unsigned char*> (block.get());
    return std::all_of (bytes, bytes + block.getSize(), [] (unsigned char b)
                        { return b == 0; });
}

// Small (calloc) and large (directly mapped) blocks start zeroed, also when reallocated
// after being written, and survive a move.
TEST (ZeroedMemoryBlock, StartsZeroedEvenAfterReuse)
{
    const size_t sizes[] = { 16, ZeroedMemoryBlock::directMappingThreshold - 1, ZeroedMemoryBlock::directMappingThreshold, 3 * 1024 * 1024 };

    for (auto size : sizes)
    {
        // Three rounds per size let later blocks land on memory an earlier one filled with 0x5a.
        for (int round = 0; round < 3; ++round)
        {
            ZeroedMemoryBlock block (size);
            ASSERT_NE (block.get(), nullptr);
            ASSERT_EQ (block.getSize(), size);
            ASSERT_TRUE (allZero (block)) << size;
            std::memset (block.get(), 0x5a, size);

            ZeroedMemoryBlock moved (std::move (block));
            EXPECT_EQ (block.get(), nullptr);
            EXPECT_EQ (static_cast<unsigned char*> (moved.get())[size - 1], 0x5a);

            moved.allocate (size);
            EXPECT_TRUE (allZero (moved)) << size;
        }
    }
}

} // namespace
