/*
 * Google Test checks of the float vector operations against plain scalar loops. A table pairs each
 * operation, wrapped in a common four-argument call, with the per-element scalar rule it must
 * equal. The main test runs every entry over many lengths and pointer offsets inside guarded
 * buffers. A second test checks that sources and destination may be the same memory.
 */
#include <gtest/gtest.h>

#include <tervane_dsp/tervane_dsp.h>

#include <functional>

using namespace juce::kavo;
using Ops = FloatVectorOperationsBase<float, int>;

namespace
{

// One table entry: a label for failure messages, the vector call, and the per-element scalar rule;
// each lambda ignores the arguments it does not need.
struct VectorCase
{
    const char* name;
    std::function<void (float* dest, const float* a, const float* b, int n)> vectorised;
    std::function<float (float dest, float a, float b)> scalar;
};

const std::vector<VectorCase>& vectorCases()
{
    // A function-local static, built on first call and shared by every later call.
    static const std::vector<VectorCase> cases {
        { "clear", [] (float* d, const float*, const float*, int n)
          { Ops::clear (d, n); },
          [] (float, float, float)
          { return 0.0f; } },
        { "fill", [] (float* d, const float*, const float*, int n)
          { Ops::fill (d, 0.3f, n); },
          [] (float, float, float)
          { return 0.3f; } },
        { "copy", [] (float* d, const float* a, const float*, int n)
          { Ops::copy (d, a, n); },
          [] (float, float a, float)
          { return a; } },
        { "copyWithMultiply", [] (float* d, const float* a, const float*, int n)
          { Ops::copyWithMultiply (d, a, 0.7f, n); },
          [] (float, float a, float)
          { return a * 0.7f; } },
        { "addConstant", [] (float* d, const float*, const float*, int n)
          { Ops::add (d, 0.1f, n); },
          [] (float d, float, float)
          { return d + 0.1f; } },
        { "addInPlace", [] (float* d, const float* a, const float*, int n)
          { Ops::add (d, a, n); },
          [] (float d, float a, float)
          { return d + a; } },
        { "addTwoSources", [] (float* d, const float* a, const float* b, int n)
          { Ops::add (d, a, b, n); },
          [] (float, float a, float b)
          { return a + b; } },
        { "multiplyInPlace", [] (float* d, const float* a, const float*, int n)
          { Ops::multiply (d, a, n); },
          [] (float d, float a, float)
          { return d * a; } },
        { "multiplyTwoSources", [] (float* d, const float* a, const float* b, int n)
          { Ops::multiply (d, a, b, n); },
          [] (float, float a, float b)
          { return a * b; } },
        { "multiplyByFactor", [] (float* d, const float*, const float*, int n)
          { Ops::multiply (d, -1.3f, n); },
          [] (float d, float, float)
          { return d * -1.3f; } },
        { "multiplySourceByFactor", [] (float* d, const float* a, const float*, int n)
          { Ops::multiply (d, a, 0.9f, n); },
          [] (float, float a, float)
          { return a * 0.9f; } },
    };

    return cases;
}

// Every operation, on aligned and misaligned pointers and lengths around the four-float step,
// must give the plain scalar loop's result bit for bit and leave the neighbours alone.
TEST (FloatVectorOperations, EqualsScalarLoopForAnyAlignmentAndLength)
{
    // The lengths cover zero, below, at and beyond the four-float step, plus a long odd run.
    const int lengths[] = { 0, 1, 3, 4, 5, 7, 8, 17, 1023 };
    // Each triple offsets the destination, source a and source b, giving aligned, equally
    // misaligned and differently misaligned layouts.
    const int offsets[][3] = { { 0, 0, 0 }, { 1, 1, 1 }, { 0, 1, 2 }, { 3, 0, 1 }, { 2, 3, 0 } };
    // Guard floats around the range reveal any write outside it.
    constexpr int guard = 8;

    juce::Random random (42);

    for (const auto& vc : vectorCases())
    {
        for (auto n : lengths)
        {
            for (const auto& off : offsets)
            {
                // HeapBlock storage is 16-byte aligned, so the offsets pick the alignment.
                juce::HeapBlock<float> dest (n + guard * 2), expected (n + guard * 2), a (n + guard), b (n + guard);

                // dest and expected start identical, so in-place operations read the same old
                // values on both sides.
                for (int i = 0; i < n + guard * 2; ++i)
                    dest[i] = expected[i] = random.nextFloat() * 2.0f - 1.0f;

                for (int i = 0; i < n + guard; ++i)
                {
                    a[i] = random.nextFloat() * 2.0f - 1.0f;
                    b[i] = random.nextFloat() * 2.0f - 1.0f;
                }

                // The destination starts 4 + off[0] floats into the n + 16 block, leaving at least
                // four guard floats before it and nine after it.
                float* d = dest + guard + off[0] - 4;
                float* e = expected + guard + off[0] - 4;
                const float* srcA = a + off[1];
                const float* srcB = b + off[2];

                // The expected result applies the scalar rule at the same offsets.
                for (int i = 0; i < n; ++i)
                    e[i] = vc.scalar (e[i], srcA[i], srcB[i]);

                vc.vectorised (d, srcA, srcB, n);

                // The whole block, guards included, must match bit for bit.
                for (int i = 0; i < n + guard * 2; ++i)
                    ASSERT_EQ (dest[i], expected[i]) << vc.name << " length " << n << " offset " << off[0] << off[1] << off[2] << " index " << i;
            }
        }
    }
}

TEST (FloatVectorOperations, WorksInPlaceOnTheSameBuffer)
{
    std::vector<float> data (37), expected (37);

    for (size_t i = 0; i < data.size(); ++i)
        data[i] = expected[i] = 0.25f * (float) i - 3.0f;

    // Expected is (v/2)², computed with the same halving-then-squaring order as the calls below.
    for (auto& v : expected)
        v = (v * 0.5f) * (v * 0.5f);

    // Elements 1 to 36 are halved in place, then element 0 on its own, then every element is
    // squared with both sources pointing at the destination.
    Ops::multiply (data.data() + 1, data.data() + 1, 0.5f, 36);
    Ops::multiply (data.data(), 0.5f, 1);
    Ops::multiply (data.data(), data.data(), 37);

    for (size_t i = 0; i < data.size(); ++i)
        EXPECT_EQ (data[i], expected[i]) << i;
}

} // namespace
