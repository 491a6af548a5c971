#include <gtest/gtest.h>

#include "TankLevelLimiter.h"

namespace
{

constexpr double rate = 48000.0;

/** A limiter fed a constant tank amplitude (both halves) and input amplitude for a while. */
struct Fed
{
    Fed (float tankAmplitude, float inputAmplitude, double seconds)
    {
        limiter.prepare (rate);
        feed (tankAmplitude, inputAmplitude, seconds);
    }

    void feed (float tankAmplitude, float inputAmplitude, double seconds)
    {
        for (int i = 0; i < (int) (seconds * rate); ++i)
        {
            // Alternating signs: the levels are mean squares, the sign must not matter.
            const auto sign = (i % 2 == 0) ? 1.0f : -1.0f;
            limiter.push (sign * inputAmplitude, sign * tankAmplitude, -sign * tankAmplitude);
            lowestGain = std::min (lowestGain, limiter.getGain());
        }
    }

    TankLevelLimiter limiter;
    float lowestGain = 1.0f;
};

TEST (TankLevelLimiter, GainIsExactlyOneBelowTheSustainLevel)
{
    const auto belowSustain = 0.9f * std::sqrt (TankLevelLimiter::sustainLevel);

    for (const auto input : { 0.0f, 0.01f, 0.5f })
    {
        Fed fed (belowSustain, input, 2.0);
        EXPECT_EQ (fed.lowestGain, 1.0f) << input;
        EXPECT_EQ (fed.limiter.getNumLimitedSamples(), 0) << input;
    }
}

TEST (TankLevelLimiter, ALoudTankIsPulledBackAndReleasedExactly)
{
    // Twice the allowed amplitude: four times the mean square. The proportional part alone
    // gives a quarter; the integral part goes on lowering the gain while the level stays up
    // (a tank would have come down by then).
    const auto loud = 2.0f * std::sqrt (TankLevelLimiter::sustainLevel);
    Fed fed (loud, 0.0f, 2.0);
    EXPECT_LT (fed.limiter.getGain(), 0.25f);
    EXPECT_GT (fed.limiter.getGain(), 0.0f);
    EXPECT_GT (fed.limiter.getNumLimitedSamples(), 0);

    fed.feed (0.5f * std::sqrt (TankLevelLimiter::sustainLevel), 0.0f, 2.0);
    EXPECT_EQ (fed.limiter.getGain(), 1.0f);

    fed.limiter.reset();
    EXPECT_EQ (fed.limiter.getGain(), 1.0f);
    EXPECT_EQ (fed.limiter.getNumLimitedSamples(), 0);
}

TEST (TankLevelLimiter, PlayingLoudRaisesTheAllowanceWhichFallsBackWhenTheInputStops)
{
    // A tank a little below the headroom over a loud input is left alone while it plays...
    const auto input = 0.5f;
    const auto tank = 0.9f * input * std::sqrt (TankLevelLimiter::inputHeadroom);
    Fed fed (tank, input, 2.0);
    EXPECT_EQ (fed.lowestGain, 1.0f);

    // ...and brought down towards the sustain level once the input has been silent a while.
    fed.feed (tank, 0.0f, 10.0 * TankLevelLimiter::inputReleaseSeconds);
    EXPECT_LT (fed.limiter.getGain(), 0.1f);
}

} // namespace
