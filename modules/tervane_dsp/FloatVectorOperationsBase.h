#pragma once

namespace juce::kavo
{

/** Low-level loops behind FloatVectorOperationsBase: four floats per step, with separate
    aligned and unaligned loops and a scalar tail. */
namespace FloatVectorHelpers
{
/** True when the pointer sits on a 16-byte boundary, so aligned loads and stores can be used. */
inline bool isAligned (const void* p) noexcept
{
    return (reinterpret_cast<pointer_sized_int> (p) & 15) == 0;
}
} // namespace FloatVectorHelpers

template <typename FloatType, typename CountType>
struct FloatVectorOperationsBase;

/** Vector operations on float buffers. Every result equals the plain scalar loop bit for bit,
    whatever the alignment or the length; source and destination may be the same buffer. */
template <>
struct FloatVectorOperationsBase<float, int>
{
    /** dest[i] = 0 */
    static void clear (float* dest, int numValues) noexcept;

    /** dest[i] = valueToFill */
    static void fill (float* dest, float valueToFill, int numValues) noexcept;

    /** dest[i] = src[i] */
    static void copy (float* dest, const float* src, int numValues) noexcept;

    /** dest[i] = src[i] * multiplier */
    static void copyWithMultiply (float* dest, const float* src, float multiplier, int numValues) noexcept;

    /** dest[i] += amountToAdd */
    static void add (float* dest, float amountToAdd, int numValues) noexcept;

    /** dest[i] += src[i] */
    static void add (float* dest, const float* src, int numValues) noexcept;

    /** dest[i] = src1[i] + src2[i] */
    static void add (float* dest, const float* src1, const float* src2, int numValues) noexcept;

    /** dest[i] *= src[i] */
    static void multiply (float* dest, const float* src, int numValues) noexcept;

    /** dest[i] = src1[i] * src2[i] */
    static void multiply (float* dest, const float* src1, const float* src2, int numValues) noexcept;

    /** dest[i] *= multiplier */
    static void multiply (float* dest, float multiplier, int numValues) noexcept;

    /** dest[i] = src[i] * multiplier */
    static void multiply (float* dest, const float* src, float multiplier, int numValues) noexcept;
};

} // namespace juce::kavo
