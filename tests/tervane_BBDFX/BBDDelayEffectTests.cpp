#include <gtest/gtest.h>

#include <tervane_BBDFX/tervane_BBDFX.h>

namespace
{

/** Configured as the reverb's shimmer branch uses it. */
std::unique_ptr<BBDDelayEffect> makeEffect (double sampleRate, double delaySeconds)
{
    auto effect = std::make_unique<BBDDelayEffect> (5.0, 192000.0);
    effect->setBBDModel (true);
    effect->setCompanderEnabled (false);
    effect->setFeedbackValue (0.0f);
    effect->setNumStages (32768);
    effect->setNoiseVolume (0.0f);
    effect->setHighPassCutoffFrequency (20.0, true);
    effect->setLowPassCutoffFrequency (14000.0, true);
    effect->setDelayTime (delaySeconds);
    effect->prepare (sampleRate, 512, 1);
    return effect;
}

/** Runs the effect over the input; pop first, then push, as its user does. */
std::vector<float> run (BBDDelayEffect& effect, const std::function<float (int)>& input, int numSamples)
{
    std::vector<float> output ((size_t) numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        output[(size_t) i] = effect.popSample (0);
        effect.pushSample (0, input (i));
    }

    return output;
}

int firstAbove (const std::vector<float>& signal, float threshold)
{
    for (size_t i = 0; i < signal.size(); ++i)
        if (std::abs (signal[i]) > threshold)
            return (int) i;

    return -1;
}

TEST (BBDDelayEffect, StepArrivesAfterTheDelayTime)
{
    struct Case
    {
        double sampleRate, delaySeconds;
    };

    // 0.05 s and 0.5 s are clocked faster than the rate; 2 s holds every clock sample 5 times.
    for (const auto& c : { Case { 48000.0, 0.05 }, Case { 48000.0, 0.5 }, Case { 44100.0, 2.0 } })
    {
        SCOPED_TRACE (c.delaySeconds);
        const auto effect = makeEffect (c.sampleRate, c.delaySeconds);
        const auto delay = (int) std::lround (c.delaySeconds * c.sampleRate);
        const auto output = run (
            *effect, [] (int)
            { return 1.0f; },
            delay + 400);

        for (int i = 0; i < delay - 2; ++i)
            ASSERT_EQ (output[(size_t) i], 0.0f) << i;

        const auto arrival = firstAbove (output, 0.01f);
        EXPECT_GE (arrival, delay - 1);
        EXPECT_LE (arrival, delay + 10);

        for (auto y : output)
            ASSERT_LE (std::abs (y), 1.0f);
    }
}

TEST (BBDDelayEffect, OutputNeverLeavesUnity)
{
    const auto effect = makeEffect (48000.0, 0.05);
    const auto output = run (
        *effect, [] (int i)
        { return (i / 300) % 2 == 0 ? 10.0f : -10.0f; },
        48000);
    auto peak = 0.0f;

    for (auto y : output)
        peak = juce::jmax (peak, std::abs (y));

    EXPECT_LE (peak, 1.0f);
    EXPECT_GT (peak, 0.9f);
}

TEST (BBDDelayEffect, StageCountKeepsTheClockUntilTheDelayTimeIsSetAgain)
{
    const auto effect = makeEffect (48000.0, 0.05);
    const auto settle = [&]
    { run (
          *effect, [] (int)
          { return 0.0f; },
          3 * 48000); };
    const auto arrival = [&]
    {
        return firstAbove (run (
                               *effect, [] (int i)
                               { return i == 0 ? 1.0f : 0.0f; },
                               6000),
                           0.01f);
    };

    EXPECT_NEAR (arrival(), 2400, 3);

    // Twice the stages at the same clock: twice the delay, reached through the delay glide.
    effect->setNumStages (65536);
    settle();
    EXPECT_NEAR (arrival(), 4800, 3);

    // The delay time sets the clock from the new stage count.
    effect->setDelayTime (0.05);
    settle();
    EXPECT_NEAR (arrival(), 2400, 3);
}

} // namespace
