/*
 * Checks a per-channel envelope follower. Attack and release times in milliseconds are clamped to
 * fixed ranges and turned into one-pole coefficients exp(-2π·1000/rate/time). With a near-instant
 * attack, the output jumps to a rising input and then decays by the release coefficient on each
 * sample.
 */
#include <gtest/gtest.h>

#include <tervane_dsp/tervane_dsp.h>

using namespace juce::kavo;

namespace
{

// At 1000 Hz, 1000/rate is 1, so a 20 ms time gives exp(-2π/20), about 0.730.
constexpr double rate = 1000.0;

/** Coefficient exp(-2 pi 1000 / rate / time) of a time in milliseconds. */
float coefficientFor (double timeMs)
{
    return (float) std::exp (-juce::MathConstants<double>::twoPi * 1000.0 / rate / timeMs);
}

struct TimeCase
{
    bool attack;
    float requestedMs, effectiveMs;
};

class BallisticsTimes : public ::testing::TestWithParam<TimeCase>
{
};

// The times are set before prepare. Requested times outside the ranges resolve to the clamped
// values in the cases: attack runs from 0.001 to 10000 ms, and release from 10 to 500000 ms.
TEST_P (BallisticsTimes, AreClampedToTheirRanges)
{
    const auto& c = GetParam();
    BallisticsFilter<float> filter;

    if (c.attack)
        filter.setAttackTime (c.requestedMs);
    else
        filter.setReleaseTime (c.requestedMs);

    filter.prepare (rate, 64, 1);

    // Attack: rise from 0 to 1; release: fall from 1 to 0. One step moves by 1 - coefficient.
    filter.reset (c.attack ? 0.0f : 1.0f);
    // A single sample taken from the reset state measures the coefficient directly.
    const auto step = filter.processSample (0, c.attack ? 1.0f : 0.0f);
    const auto expected = coefficientFor (c.effectiveMs);

    if (c.attack)
        EXPECT_FLOAT_EQ (step, 1.0f - expected);
    else
        EXPECT_FLOAT_EQ (step, expected);
}

INSTANTIATE_TEST_SUITE_P (Limits,
                          BallisticsTimes,
                          ::testing::Values (TimeCase { true, 0.0f, 0.001f },
                                             TimeCase { true, 50000.0f, 10000.0f },
                                             TimeCase { true, 20.0f, 20.0f },
                                             TimeCase { false, 5.0f, 10.0f },
                                             TimeCase { false, 1.0e6f, 500000.0f },
                                             TimeCase { false, 300.0f, 300.0f }));

TEST (BallisticsFilter, RisesAtOnceAndFallsWithTheRelease)
{
    BallisticsFilter<float> filter;
    filter.setAttackTime (1.0f);
    filter.setReleaseTime (1000.0f);
    // At 30 Hz, the 1 ms attack coefficient is exp(-2π·1000/30), far below float precision, so the
    // first sample reaches 0.8.
    filter.prepare (30.0, 1, 2);

    EXPECT_NEAR (filter.processSample (0, 0.8f), 0.8f, 1.0e-6f);
    EXPECT_EQ (filter.processSample (1, 0.0f), 0.0f); // channels are independent

    const auto release = (float) std::exp (-juce::MathConstants<double>::twoPi * 1000.0 / 30.0 / 1000.0);
    // A second input of 0.8 holds the output at 0.8, which starts the decay traced below.
    auto expected = filter.processSample (0, 0.8f);

    for (int i = 0; i < 5; ++i)
    {
        expected = expected * release;
        EXPECT_NEAR (filter.processSample (0, 0.0f), expected, 1.0e-6f) << i;
    }

    // Resets channel 1, which last held 0, to 0.25, so its next zero input gives 0.25 times the
    // release coefficient.
    filter.reset (0.25f);
    EXPECT_NEAR (filter.processSample (1, 0.0f), 0.25f * release, 1.0e-7f);
}

} // namespace
