/*
 * Tests the IIR filter through its low-shelf type: coefficient gains at DC and Nyquist, the clamp
 * on low cutoffs, silence before prepare and for types without coefficients, and a gain change
 * that keeps the filter state. Coefficients are stored as b[0..2] and a[0..1], with the leading
 * denominator term fixed at 1.
 */
#include <gtest/gtest.h>

#include <tervane_dsp/tervane_dsp.h>

using namespace juce::kavo;

namespace
{

// The helper sets type, cutoff, Q of about 1/sqrt(2) and gain, but does not prepare, so callers
// must still call prepare.
IIRFilter<float> makeLowShelf (float cutoff, float gain)
{
    IIRFilter<float> filter;
    filter.setFilterType (IIRFilter<float>::lowShelf);
    filter.setCutoffFrequency (cutoff);
    filter.setQFactor (0.70710677f);
    filter.setGain (gain);
    return filter;
}

// +12 dB below 100 Hz, unity at Nyquist. Single-precision coefficients of so low a corner
// leave the DC gain about 0.01 dB short.
TEST (IIRFilter, LowShelfHasGainFourAtDCAndUnityAtNyquist)
{
    const auto c = IIRCoefficients<float>::makeLowShelf (48000.0, 100.0f, 0.70710677f, 4.0f);
    ASSERT_EQ (c.getFilterOrder(), 2);
    const auto& b = c.numeratorCoefficients;
    const auto& a = c.denominatorCoefficients;
    // This evaluates the transfer function at z = 1, giving sum b / (1 + a1 + a2), where a[0] is
    // a1. The next line evaluates it at z = -1 by flipping the signs of the odd terms.
    EXPECT_NEAR ((b[0] + b[1] + b[2]) / (1.0f + a[0] + a[1]), 4.0f, 5.0e-3f);
    EXPECT_NEAR ((b[0] - b[1] + b[2]) / (1.0f - a[0] + a[1]), 1.0f, 1.0e-5f);

    auto filter = makeLowShelf (100.0f, 4.0f);
    filter.prepare (48000.0, 64, 2);
    float dc = 0.0f, nyquist = 0.0f;

    // 20000 samples let the transient die out. Channel 0 takes DC and channel 1 an alternating
    // plus or minus 1, each with its own state.
    for (int i = 0; i < 20000; ++i)
    {
        dc = filter.processSample (0, 1.0f);
        nyquist = filter.processSample (1, (i & 1) ? -1.0f : 1.0f);
    }

    EXPECT_NEAR (dc, 4.0f, 5.0e-3f);
    EXPECT_NEAR (std::abs (nyquist), 1.0f, 1.0e-4f);
}

TEST (IIRFilter, CutoffsBelowTwoHertzBehaveAsTwoHertz)
{
    // Outputs must match bit for bit, not just approximately.
    auto low = makeLowShelf (0.5f, 3.0f);
    auto two = makeLowShelf (2.0f, 3.0f);
    low.prepare (44100.0, 64, 1);
    two.prepare (44100.0, 64, 1);

    juce::Random random (5);

    for (int i = 0; i < 2000; ++i)
    {
        const auto x = random.nextFloat() - 0.5f;
        ASSERT_EQ (low.processSample (0, x), two.processSample (0, x)) << i;
    }
}

TEST (IIRFilter, OutputsSilenceBeforePrepareAndForTypesWithoutCoefficients)
{
    auto filter = makeLowShelf (100.0f, 4.0f);
    // Before prepare, every input gives 0.
    EXPECT_EQ (filter.processSample (0, 1.0f), 0.0f);
    EXPECT_EQ (filter.processSample (0, -0.3f), 0.0f);

    const int silentTypes[] = { 0, 3, 8, 10, 11, 12, -1 };

    for (auto type : silentTypes)
    {
        IIRFilter<float> other;
        other.setFilterType (type);
        other.prepare (48000.0, 64, 1);
        EXPECT_EQ (other.getFilterOrder(), 0) << type;
        EXPECT_EQ (other.processSample (0, 1.0f), 0.0f) << type;
    }

    // A zero gain gives an all-zero numerator.
    auto silent = makeLowShelf (100.0f, 0.0f);
    silent.prepare (48000.0, 64, 1);

    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (silent.processSample (0, 1.0f), 0.0f);
}

// A gain change keeps the state and applies the new coefficients from the next sample on:
// the filter follows a transposed direct form II run by hand through the same change.
TEST (IIRFilter, GainChangeKeepsStateAndAppliesNextSample)
{
    auto filter = makeLowShelf (300.0f, 4.0f);
    filter.prepare (48000.0, 64, 1);

    auto coefficients = IIRCoefficients<float>::makeLowShelf (48000.0, 300.0f, 0.70710677f, 4.0f);
    // z0 and z1 are the two state variables of a hand-run transposed direct form II.
    float z0 = 0.0f, z1 = 0.0f;

    for (int i = 0; i < 400; ++i)
    {
        // Both the filter and the reference switch coefficients at sample 200 while keeping z0 and
        // z1.
        if (i == 200)
        {
            filter.setGain (0.5f);
            coefficients = IIRCoefficients<float>::makeLowShelf (48000.0, 300.0f, 0.70710677f, 0.5f);
        }

        const auto x = std::sin (0.05f * (float) i);
        const auto& b = coefficients.numeratorCoefficients;
        const auto& a = coefficients.denominatorCoefficients;
        // y = b0 x + z0, z0 = b1 x - a1 y + z1, z1 = b2 x - a2 y; exact equality needs this same
        // order of operations.
        const auto y = b[0] * x + z0;
        z0 = b[1] * x - a[0] * y + z1;
        z1 = b[2] * x - a[1] * y;

        ASSERT_EQ (filter.processSample (0, x), y) << i;
    }
}

} // namespace
