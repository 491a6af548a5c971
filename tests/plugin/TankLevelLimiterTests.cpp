#include <gtest/gtest.h>

#include "TankLevelLimiter.h"

namespace
{

constexpr double rate = 48000.0;

/** A limiter fed a constant output amplitude and input amplitude for a while; the tank's
    own signals sit 6 dB below the output, as they do in the reverb. */
struct Fed
{
    Fed (float outputAmplitude, float inputAmplitude, double seconds)
    {
        limiter.prepare (rate);
        feed (outputAmplitude, inputAmplitude, seconds);
    }

    void feed (float outputAmplitude, float inputAmplitude, double seconds, float tankAmplitude = -1.0f)
    {
        if (tankAmplitude < 0.0f)
            tankAmplitude = 0.5f * outputAmplitude;

        for (int i = 0; i < (int) (seconds * rate); ++i)
        {
            // Alternating signs: the levels are mean squares, the sign must not matter.
            const auto sign = (i % 2 == 0) ? 1.0f : -1.0f;
            limiter.push (sign * inputAmplitude, outputAmplitude * outputAmplitude, sign * tankAmplitude, -sign * tankAmplitude);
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
    // An output a little below the headroom over a loud input is left alone while it plays...
    const auto input = 0.15f;
    ASSERT_LT (TankLevelLimiter::inputHeadroom * input * input, TankLevelLimiter::maximumLevel);
    const auto output = 0.9f * input * std::sqrt (TankLevelLimiter::inputHeadroom);
    Fed fed (output, input, 2.0);
    EXPECT_EQ (fed.lowestGain, 1.0f);

    // ...and brought down towards the sustain level once the input has been silent a while.
    fed.feed (output, 0.0f, 10.0 * TankLevelLimiter::inputReleaseSeconds);
    EXPECT_LT (fed.limiter.getGain(), 0.1f);
}

TEST (TankLevelLimiter, TheAllowanceStopsNearFullScaleHoweverLoudTheInput)
{
    // A full-scale input would allow 12 dB more; the ceiling holds the output below it...
    const auto input = 1.0f;
    Fed loud (1.5f, input, 2.0);
    EXPECT_LT (loud.limiter.getGain(), 0.9f);

    // ...and leaves an output just under the ceiling alone.
    Fed belowCeiling (0.95f * std::sqrt (TankLevelLimiter::maximumLevel), input, 2.0);
    EXPECT_EQ (belowCeiling.lowestGain, 1.0f);
}

TEST (TankLevelLimiter, AToneTheOutputTapsCancelIsStillCaught)
{
    // The output shows nothing, the tank's own signals are loud: they count at their weight.
    const auto tank = 2.0f * std::sqrt (TankLevelLimiter::sustainLevel / TankLevelLimiter::tankWeight);
    Fed fed (0.0f, 0.0f, 0.0);
    fed.feed (0.0f, 0.0f, 2.0, tank);
    EXPECT_LT (fed.limiter.getGain(), 0.25f);
}

} // namespace
