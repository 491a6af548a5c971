/*
 * Checks BBDDelayLineV1 against the timing its test cases expect: a hold period and a band-limit
 * cutoff derived from the clock rate, a delay of the stage count over twice the clock, clock
 * changes that act only when smoothDelayValue next runs, optional delay gliding, and a
 * soft-limited output. makeLine sets stages, clock and resampling factor, then calls prepare.
 * Every test calls smoothDelayValue once per sample before reading state or popping, and pushes
 * only after popping.
 */
#include <gtest/gtest.h>

#include <tervane_BBD/tervane_BBD.h>

namespace
{

struct ClockCase
{
    double sampleRate;
    double clockRate;
    float resamplingFactor;
    int holdPeriod;
    float cutoff;
};

std::unique_ptr<BBDDelayLineV1> makeLine (double sampleRate, int stages, double clockRate, float resamplingFactor)
{
    auto line = std::make_unique<BBDDelayLineV1> (200000);
    line->setNumStages (stages);
    line->setClockRate (clockRate);
    line->setResamplingFactor (resamplingFactor);
    line->prepare (sampleRate, 512, 1);
    return line;
}

TEST (BBDDelayLineV1, HoldPeriodAndBandLimitFollowTheClock)
{
    // The cases expect the hold period to be the sample rate over the clock, rounded down and kept
    // between 1 and 100 (44100 / 8192 = 5.38 gives 5; 44100 / 100 = 441 gives 100). They expect
    // the cutoff to be the clock times half the resampling factor, kept between 20 Hz and 0.49 of
    // the sample rate (8192 × 0.55 = 4505.6; 30 × 0.55 = 16.5 gives 20; 50000 × 0.55 = 27500 gives
    // 21609).
    const ClockCase cases[] = {
        { 44100.0, 8192.0, 1.1f, 5, 4505.6f }, // a 2 s delay with 32768 stages
        { 44100.0, 441.0, 1.1f, 100, 242.55f },
        { 44100.0, 100.0, 1.1f, 100, 55.0f }, // lower clocks stay at 100
        { 44100.0, 30.0, 1.1f, 100, 20.0f }, // the band limit never goes below 20 Hz
        { 44100.0, 50000.0, 1.1f, 1, 21609.0f }, // clock above the rate: no hold, cap at 0.49 fs
        { 48000.0, 44100.0, 0.0f, 1, 23520.0f }, // no resampling: 0.49 fs
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.clockRate);
        const auto line = makeLine (c.sampleRate, 32768, c.clockRate, c.resamplingFactor);
        // The values are read only after one smoothDelayValue call, since the clock takes effect
        // there.
        line->smoothDelayValue (0);
        EXPECT_EQ (line->getHoldPeriod(), c.holdPeriod);
        EXPECT_FLOAT_EQ (line->getBandLimitCutoff(), c.cutoff);
    }
}

TEST (BBDDelayLineV1, ClockChangeOnlyActsAtTheNextSample)
{
    const auto line = makeLine (44100.0, 32768, 8192.0, 1.1f);
    line->smoothDelayValue (0);
    line->setClockRate (441.0);
    // Right after setClockRate the hold period still belongs to the old clock.
    EXPECT_EQ (line->getHoldPeriod(), 5);
    line->smoothDelayValue (0);
    EXPECT_EQ (line->getHoldPeriod(), 100);
}

TEST (BBDDelayLineV1, ImpulseComesOutAfterStagesOverTwiceTheClock)
{
    // 1000 stages at 220.5 kHz: 100 samples at 44.1 kHz, no hold.
    const auto line = makeLine (44100.0, 1000, 220500.0, 1.1f);
    std::vector<float> output;

    for (int i = 0; i < 300; ++i)
    {
        line->smoothDelayValue (0);
        output.push_back (line->popSample (0));
        // The impulse is pushed after the first pop, so with a 100-sample delay it first shows in
        // output 100, and outputs 0 to 99 must be exactly zero.
        line->pushSample (0, i == 0 ? 1.0f : 0.0f);
    }

    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (output[(size_t) i], 0.0f) << i;

    EXPECT_NE (output[100], 0.0f);
}

TEST (BBDDelayLineV1, DelayJumpsWithoutSmoothingAndGlidesWithIt)
{
    for (const auto smoothing : { false, true })
    {
        SCOPED_TRACE (smoothing);
        const auto line = makeLine (44100.0, 1000, 10000.0, 1.1f); // 0.05 s = 2205 samples
        // With a 1000 ms smoothing time, one step moves the delay less than 5 samples from 2205,
        // and after 44100 steps, one second at this rate, it must be within 10 samples of 4410.
        line->setSmoothingTime (smoothing, 1000.0f);
        line->smoothDelayValue (0);
        EXPECT_FLOAT_EQ (line->getDelayInSamples(), 2205.0f);

        line->setClockRate (5000.0); // 0.1 s = 4410 samples
        line->smoothDelayValue (0);

        if (! smoothing)
        {
            EXPECT_FLOAT_EQ (line->getDelayInSamples(), 4410.0f);
            continue;
        }

        EXPECT_GT (line->getDelayInSamples(), 2205.0f);
        EXPECT_LT (line->getDelayInSamples(), 2210.0f);

        for (int i = 0; i < 44100; ++i)
            line->smoothDelayValue (0);

        EXPECT_NEAR (line->getDelayInSamples(), 4410.0f, 10.0f);
    }
}

TEST (BBDDelayLineV1, OutputIsSoftLimitedBelowOne)
{
    // 0.1 at 1 kHz comes out near (2/pi) atan (0.1 pi/2); 10 never reaches 1.
    struct LevelCase
    {
        // (2/pi) atan (0.1 pi/2) is about 0.0992, inside the 0.097 to 0.1 band for the small
        // input.
        float amplitude, lowestPeak, highestPeak;
    };

    for (const auto& c : { LevelCase { 0.1f, 0.097f, 0.1f }, LevelCase { 10.0f, 0.9f, 1.0f } })
    {
        SCOPED_TRACE (c.amplitude);
        const auto line = makeLine (44100.0, 1000, 220500.0, 1.1f);
        auto peak = 0.0f;

        for (int i = 0; i < 44100; ++i)
        {
            line->smoothDelayValue (0);
            const auto y = line->popSample (0);
            line->pushSample (0, c.amplitude * std::sin (juce::MathConstants<float>::twoPi * 1000.0f * (float) i / 44100.0f));

            // The peak is taken only after the first half second, skipping the start of the
            // output.
            if (i > 22050)
                peak = juce::jmax (peak, std::abs (y));
        }

        EXPECT_GT (peak, c.lowestPeak);
        EXPECT_LT (peak, c.highestPeak);
    }
}

} // namespace
