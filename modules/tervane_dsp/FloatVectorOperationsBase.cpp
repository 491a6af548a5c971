/*
 * Implements the float vector operations with one set of loops. At compile time, Vec and its load,
 * store, splat, add and multiply helpers come from SSE2 intrinsics when available, or from a plain
 * four-float struct otherwise. The run helpers walk a buffer four floats per step, choose aligned
 * or unaligned access once from the starting pointers, and finish the remainder one element at a
 * time. Small functors supply each operation as both a Vec and a float overload, so one object
 * serves the vector steps and the tail. Each public operation pairs a loop shape with a functor.
 */
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TERVANE_VECTOR_SSE 1
#else
#define TERVANE_VECTOR_SSE 0
#endif

namespace juce::kavo
{

namespace FloatVectorHelpers
{
#if TERVANE_VECTOR_SSE
using Vec = __m128;

// Aligned forms require 16-byte alignment; isAligned() is checked before the loops pick them.
inline Vec loadA (const float* p) noexcept { return _mm_load_ps (p); }
inline Vec loadU (const float* p) noexcept { return _mm_loadu_ps (p); }
inline void storeA (float* p, Vec v) noexcept { _mm_store_ps (p, v); }
inline void storeU (float* p, Vec v) noexcept { _mm_storeu_ps (p, v); }
inline Vec splat (float v) noexcept { return _mm_set1_ps (v); }
inline Vec addV (Vec a, Vec b) noexcept { return _mm_add_ps (a, b); }
inline Vec mulV (Vec a, Vec b) noexcept { return _mm_mul_ps (a, b); }
#else
// Portable stand-in with the same four-wide structure.
struct Vec
{
    float v[4];
};

// Element-wise copies need no alignment, so the aligned and unaligned variants are identical here.
inline Vec loadA (const float* p) noexcept { return { { p[0], p[1], p[2], p[3] } }; }
inline Vec loadU (const float* p) noexcept { return loadA (p); }
inline void storeA (float* p, Vec x) noexcept
{
    p[0] = x.v[0];
    p[1] = x.v[1];
    p[2] = x.v[2];
    p[3] = x.v[3];
}
inline void storeU (float* p, Vec x) noexcept { storeA (p, x); }
inline Vec splat (float x) noexcept { return { { x, x, x, x } }; }
inline Vec addV (Vec a, Vec b) noexcept { return { { a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2], a.v[3] + b.v[3] } }; }
inline Vec mulV (Vec a, Vec b) noexcept { return { { a.v[0] * b.v[0], a.v[1] * b.v[1], a.v[2] * b.v[2], a.v[3] * b.v[3] } }; }
#endif

/** dest[i] = op (dest[i]). Op has one overload for Vec and one for float. */
template <typename Op>
void runInPlace (float* dest, int num, Op op) noexcept
{
    // Example: num = 10 gives two vector steps over elements 0 to 7, then the tail handles
    // elements 8 and 9.
    const int numSteps = num / 4;

    // Alignment is checked once: each step moves 16 bytes, so an aligned start stays aligned for
    // every step.
    if (isAligned (dest))
    {
        for (int i = 0; i < numSteps; ++i, dest += 4)
            storeA (dest, op (loadA (dest)));
    }
    else
    {
        for (int i = 0; i < numSteps; ++i, dest += 4)
            storeU (dest, op (loadU (dest)));
    }

    // The tail counter starts at numSteps * 4, but dest has already been advanced past the vector
    // part. A num of 0 or below runs neither loop.
    for (int i = numSteps * 4; i < num; ++i, ++dest)
        *dest = op (*dest);
}

/** dest[i] = op (src[i]) */
template <typename Op>
void runFromSource (float* dest, const float* src, int num, Op op) noexcept
{
    const int numSteps = num / 4;

    // Every pointer must be aligned for the aligned loop; a single misaligned pointer sends the
    // whole run through unaligned access.
    if (isAligned (dest) && isAligned (src))
    {
        for (int i = 0; i < numSteps; ++i, dest += 4, src += 4)
            storeA (dest, op (loadA (src)));
    }
    else
    {
        for (int i = 0; i < numSteps; ++i, dest += 4, src += 4)
            storeU (dest, op (loadU (src)));
    }

    for (int i = numSteps * 4; i < num; ++i, ++dest, ++src)
        *dest = op (*src);
}

/** dest[i] = op (src1[i], src2[i]) */
template <typename Op>
void runFromTwoSources (float* dest, const float* src1, const float* src2, int num, Op op) noexcept
{
    const int numSteps = num / 4;

    // dest may equal src1, as the two-argument add and multiply pass it twice. Each step loads
    // both inputs before storing, so in-place use reads the original values.
    if (isAligned (dest) && isAligned (src1) && isAligned (src2))
    {
        for (int i = 0; i < numSteps; ++i, dest += 4, src1 += 4, src2 += 4)
            storeA (dest, op (loadA (src1), loadA (src2)));
    }
    else
    {
        for (int i = 0; i < numSteps; ++i, dest += 4, src1 += 4, src2 += 4)
            storeU (dest, op (loadU (src1), loadU (src2)));
    }

    for (int i = numSteps * 4; i < num; ++i, ++dest, ++src1, ++src2)
        *dest = op (*src1, *src2);
}

// Its Vec overload ignores the loaded operand, and the value is splatted once at construction
// rather than on each step.
struct Constant
{
    float value;
    Vec vec;
    explicit Constant (float v) noexcept :
        value (v), vec (splat (v)) {}
    Vec operator() (Vec) const noexcept { return vec; }
    float operator() (float) const noexcept { return value; }
};

// Used by copy, so copying shares the same aligned, unaligned and tail handling as the arithmetic
// operations.
struct Identity
{
    Vec operator() (Vec x) const noexcept { return x; }
    float operator() (float x) const noexcept { return x; }
};

struct AddConstant
{
    float value;
    Vec vec;
    explicit AddConstant (float v) noexcept :
        value (v), vec (splat (v)) {}
    Vec operator() (Vec x) const noexcept { return addV (x, vec); }
    float operator() (float x) const noexcept { return x + value; }
};

// Serves copyWithMultiply and both scaling multiply overloads.
struct MultiplyConstant
{
    float value;
    Vec vec;
    explicit MultiplyConstant (float v) noexcept :
        value (v), vec (splat (v)) {}
    Vec operator() (Vec x) const noexcept { return mulV (x, vec); }
    float operator() (float x) const noexcept { return x * value; }
};

// Sum and Product are the binary functors for runFromTwoSources; the element-wise overloads differ
// only in which pointers they pass.
struct Sum
{
    Vec operator() (Vec a, Vec b) const noexcept { return addV (a, b); }
    float operator() (float a, float b) const noexcept { return a + b; }
};

struct Product
{
    Vec operator() (Vec a, Vec b) const noexcept { return mulV (a, b); }
    float operator() (float a, float b) const noexcept { return a * b; }
};
} // namespace FloatVectorHelpers

void FloatVectorOperationsBase<float, int>::clear (float* dest, int numValues) noexcept
{
    // Constant ignores what is loaded from dest, so clear and fill write the value into every
    // element through the in-place loop.
    FloatVectorHelpers::runInPlace (dest, numValues, FloatVectorHelpers::Constant (0.0f));
}

void FloatVectorOperationsBase<float, int>::fill (float* dest, float valueToFill, int numValues) noexcept
{
    FloatVectorHelpers::runInPlace (dest, numValues, FloatVectorHelpers::Constant (valueToFill));
}

void FloatVectorOperationsBase<float, int>::copy (float* dest, const float* src, int numValues) noexcept
{
    // Copying a buffer onto itself is skipped, since the result would be unchanged.
    if (dest != src)
        FloatVectorHelpers::runFromSource (dest, src, numValues, FloatVectorHelpers::Identity());
}

void FloatVectorOperationsBase<float, int>::copyWithMultiply (float* dest, const float* src, float multiplier, int numValues) noexcept
{
    FloatVectorHelpers::runFromSource (dest, src, numValues, FloatVectorHelpers::MultiplyConstant (multiplier));
}

void FloatVectorOperationsBase<float, int>::add (float* dest, float amountToAdd, int numValues) noexcept
{
    FloatVectorHelpers::runInPlace (dest, numValues, FloatVectorHelpers::AddConstant (amountToAdd));
}

void FloatVectorOperationsBase<float, int>::add (float* dest, const float* src, int numValues) noexcept
{
    // dest is passed as both destination and first source, giving dest[i] = dest[i] + src[i].
    FloatVectorHelpers::runFromTwoSources (dest, dest, src, numValues, FloatVectorHelpers::Sum());
}

void FloatVectorOperationsBase<float, int>::add (float* dest, const float* src1, const float* src2, int numValues) noexcept
{
    FloatVectorHelpers::runFromTwoSources (dest, src1, src2, numValues, FloatVectorHelpers::Sum());
}

void FloatVectorOperationsBase<float, int>::multiply (float* dest, const float* src, int numValues) noexcept
{
    FloatVectorHelpers::runFromTwoSources (dest, dest, src, numValues, FloatVectorHelpers::Product());
}

void FloatVectorOperationsBase<float, int>::multiply (float* dest, const float* src1, const float* src2, int numValues) noexcept
{
    FloatVectorHelpers::runFromTwoSources (dest, src1, src2, numValues, FloatVectorHelpers::Product());
}

void FloatVectorOperationsBase<float, int>::multiply (float* dest, float multiplier, int numValues) noexcept
{
    FloatVectorHelpers::runInPlace (dest, numValues, FloatVectorHelpers::MultiplyConstant (multiplier));
}

// Gives the same result as copyWithMultiply; both route to the same loop and functor.
void FloatVectorOperationsBase<float, int>::multiply (float* dest, const float* src, float multiplier, int numValues) noexcept
{
    FloatVectorHelpers::runFromSource (dest, src, numValues, FloatVectorHelpers::MultiplyConstant (multiplier));
}

} // namespace juce::kavo

#undef TERVANE_VECTOR_SSE
