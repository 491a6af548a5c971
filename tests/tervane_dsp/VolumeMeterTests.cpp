/*
 * Google Test checks of the volume meter's single-threaded behaviour. Pushed samples wait in a
 * ring whose capacity is eight times the constructor argument. refresh drains them into current
 * peaks, all-time peaks, a clip flag and a display level shaped by attack and release. The tests
 * show that nothing is kept before prepare, that a full ring drops the excess, and when reset or
 * prepare discard samples still waiting.
 */
#include <gtest/gtest.h>

#include <tervane_dsp/tervane_dsp.h>

#include <atomic>
#include <thread>

using namespace juce::kavo;

namespace
{

/** A stereo block of the given length whose channels peak at the given values (the peak
    sits in the middle, with a negative sign on the first channel). */
struct TestBlock
{
    // Every sample is set to a tenth of the peak before the middle one, so that middle sample sets
    // the maximum; channels after the listed peaks stay cleared, and extra peaks are ignored.
    TestBlock (int numChannels, int numSamples, std::initializer_list<float> peaks) :
        buffer (numChannels, numSamples)
    {
        buffer.clear();
        int ch = 0;

        for (const auto peak : peaks)
        {
            if (ch >= numChannels)
                break;

            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (ch, i, 0.1f * peak);

            buffer.setSample (ch, numSamples / 2, ch == 0 ? -peak : peak);
            ++ch;
        }
    }

    juce::dsp::AudioBlock<float> block() { return juce::dsp::AudioBlock<float> (buffer); }

    juce::AudioBuffer<float> buffer;
};

TEST (VolumeMeter, RefreshTurnsPushedSamplesIntoPeaks)
{
    VolumeMeter meter (1000);
    meter.prepare (48000.0, 2);
    // Capacity is eight times the constructor argument: 1000 gives 8000.
    EXPECT_EQ (meter.getCapacity(), 8000);
    EXPECT_EQ (meter.getNumChannels(), 2);

    TestBlock first (2, 256, { 0.5f, 0.25f });
    meter.pushSamples (first.block());
    meter.refresh();

    // Channel 0's peak is negative, so the meter reports the magnitude.
    EXPECT_FLOAT_EQ (meter.getDataCurrentMaximum (0), 0.5f);
    EXPECT_FLOAT_EQ (meter.getDataCurrentMaximum (1), 0.25f);
    EXPECT_FLOAT_EQ (meter.getDataMaximumAllTime (0), 0.5f);
    // A 1 ms attack at 60 refreshes per second follows a rise at once.
    EXPECT_NEAR (meter.getDataToDisplay (0), 0.5f, 1.0e-6f);
    EXPECT_NEAR (meter.getDataToDisplay (1), 0.25f, 1.0e-6f);
    EXPECT_FALSE (meter.getDataHasClipped());

    TestBlock second (2, 100, { 0.125f, 0.75f });
    meter.pushSamples (second.block());
    meter.refresh();

    // The current maximum covers only the samples since the last refresh.
    EXPECT_FLOAT_EQ (meter.getDataCurrentMaximum (0), 0.125f);
    EXPECT_FLOAT_EQ (meter.getDataMaximumAllTime (0), 0.5f) << "the all-time peak holds";
    EXPECT_FLOAT_EQ (meter.getDataMaximumAllTime (1), 0.75f);
    // An out-of-range channel reads as 0.
    EXPECT_EQ (meter.getDataToDisplay (16), 0.0f);
}

TEST (VolumeMeter, WithoutNewSamplesTheLevelsFreeze)
{
    VolumeMeter meter (1000);
    meter.prepare (48000.0, 2);
    TestBlock block (2, 64, { 0.5f, 0.5f });
    meter.pushSamples (block.block());
    meter.refresh();
    const auto level = meter.getDataToDisplay (0);

    for (int i = 0; i < 10; ++i)
        meter.refresh();

    // With no new samples, refresh leaves the display level where it was instead of releasing it.
    EXPECT_EQ (meter.getDataToDisplay (0), level);
}

TEST (VolumeMeter, FallsWithTheReleaseTimeAtTheRefreshRate)
{
    VolumeMeter meter (1000);
    meter.prepare (48000.0, 2);
    // 62.5 refreshes per second means 16 ms between refreshes.
    meter.setRefreshRate (62.5);

    TestBlock loud (2, 64, { 1.0f, 1.0f });
    meter.pushSamples (loud.block());
    meter.refresh();
    ASSERT_NEAR (meter.getDataToDisplay (0), 1.0f, 1.0e-6f);

    // An empty peak list gives an all-zero block.
    TestBlock silent (2, 64, {});
    meter.pushSamples (silent.block());
    meter.refresh();

    // Release 1000 ms at 62.5 Hz: exp (-2π · 1000 / 62.5 / 1000).
    EXPECT_NEAR (meter.getDataToDisplay (0), std::exp (-juce::MathConstants<double>::twoPi / 62.5), 1.0e-5);

    // A 100 ms release falls ten times faster.
    const auto before = meter.getDataToDisplay (0);
    // The second silent push is needed because refresh with no new samples freezes the levels.
    meter.setBallistics (0.001, 0.1);
    meter.pushSamples (silent.block());
    meter.refresh();
    EXPECT_NEAR (meter.getDataToDisplay (0), before * std::exp (-juce::MathConstants<double>::twoPi * 10.0 / 62.5), 1.0e-5);
}

TEST (VolumeMeter, OneClippedSampleSetsTheFlagUntilAReset)
{
    VolumeMeter meter (1000);
    meter.prepare (48000.0, 2);

    // Channel 1 reaches exactly 1.0, which already counts as clipping.
    TestBlock clipping (2, 64, { 0.5f, 1.0f });
    meter.pushSamples (clipping.block());
    meter.refresh();
    EXPECT_TRUE (meter.getDataHasClipped());

    TestBlock quiet (2, 64, { 0.1f, 0.1f });
    meter.pushSamples (quiet.block());
    meter.refresh();
    EXPECT_TRUE (meter.getDataHasClipped()) << "the indicator holds";

    // The click's reset: peak memory and indicator cleared, ballistics restart from 0.
    meter.reset (false, true, 0.0f);
    EXPECT_FALSE (meter.getDataHasClipped());
    EXPECT_EQ (meter.getDataMaximumAllTime (1), 0.0f);

    meter.pushSamples (quiet.block());
    meter.refresh();
    // The display restarts from 0, and the 1 ms attack takes it straight up to 0.1.
    EXPECT_NEAR (meter.getDataToDisplay (0), 0.1f, 1.0e-6f);
}

TEST (VolumeMeter, MonoBlockFeedsOnlyTheFirstChannel)
{
    VolumeMeter meter (1000);
    meter.prepare (48000.0, 2);

    TestBlock stereo (2, 64, { 0.5f, 0.5f });
    meter.pushSamples (stereo.block());
    meter.refresh();

    TestBlock mono (1, 64, { 0.25f });
    // The mono block writes channel 0 only, so channel 1 must not show the previous 0.5.
    meter.pushSamples (mono.block());
    meter.refresh();

    EXPECT_FLOAT_EQ (meter.getDataCurrentMaximum (0), 0.25f);
    EXPECT_FLOAT_EQ (meter.getDataCurrentMaximum (1), 0.0f) << "old ring content is never read as new samples";
}

TEST (VolumeMeter, FullFifoDropsTheRest)
{
    VolumeMeter meter (100); // 800 samples, 799 usable
    meter.prepare (48000.0, 1);

    juce::AudioBuffer<float> buffer (1, 2000);
    buffer.clear();
    // Sample 500 fits within the 799 usable slots.
    buffer.setSample (0, 500, 0.25f);
    buffer.setSample (0, 1500, 0.75f); // beyond the free space: dropped
    juce::dsp::AudioBlock<float> block (buffer);
    meter.pushSamples (block);
    meter.refresh();

    EXPECT_FLOAT_EQ (meter.getDataCurrentMaximum (0), 0.25f);
}

TEST (VolumeMeter, NothingIsReadBeforePrepare)
{
    // Without prepare, pushSamples keeps nothing and the meter reports zero channels.
    VolumeMeter meter (100);
    TestBlock block (2, 64, { 0.5f, 0.5f });
    meter.pushSamples (block.block());
    meter.refresh();
    EXPECT_EQ (meter.getDataCurrentMaximum (0), 0.0f);
    EXPECT_EQ (meter.getNumChannels(), 0);
}

TEST (VolumeMeter, ClearingResetsLevelsAndDropsWaitingSamples)
{
    VolumeMeter meter (1000);
    meter.prepare (48000.0, 2);
    TestBlock loud (2, 64, { 1.0f, 0.5f });
    meter.pushSamples (loud.block());
    meter.refresh();
    meter.pushSamples (loud.block());

    // This reset clears the levels, the all-time peaks and the clip flag, and drops samples still
    // waiting.
    meter.reset (true, false, 0.0f);
    EXPECT_EQ (meter.getDataToDisplay (0), 0.0f);
    EXPECT_EQ (meter.getDataCurrentMaximum (1), 0.0f);
    EXPECT_EQ (meter.getDataMaximumAllTime (0), 0.0f);
    EXPECT_FALSE (meter.getDataHasClipped());

    meter.refresh();
    EXPECT_EQ (meter.getDataCurrentMaximum (0), 0.0f) << "samples waiting before the clear are gone";
}

TEST (VolumeMeter, AClearFromTheAudioThreadDropsOnlyWhatCameBeforeIt)
{
    VolumeMeter meter (1000);
    meter.prepare (48000.0, 2);

    TestBlock before (2, 64, { 0.9f, 0.9f });
    TestBlock after (2, 64, { 0.1f, 0.2f });

    std::thread audio ([&]
                       {
                           meter.pushSamples (before.block());
                           // The clear falls between two pushes on the producer thread, so only
                           // the second block survives, all-time peak included.
                           meter.reset (true, false, 0.0f);
                           meter.pushSamples (after.block()); });
    audio.join();

    meter.refresh();
    EXPECT_FLOAT_EQ (meter.getDataCurrentMaximum (0), 0.1f);
    EXPECT_FLOAT_EQ (meter.getDataCurrentMaximum (1), 0.2f);
    EXPECT_FLOAT_EQ (meter.getDataMaximumAllTime (0), 0.1f);
}

TEST (VolumeMeter, ReallocationIsSkippedWhenNothingChanges)
{
    VolumeMeter meter (1000);
    meter.prepare (44100.0, 2);
    TestBlock block (2, 64, { 0.5f, 0.5f });
    meter.pushSamples (block.block());

    meter.prepare (48000.0, 2); // same channels and capacity: waiting samples stay
    meter.refresh();
    EXPECT_FLOAT_EQ (meter.getDataCurrentMaximum (0), 0.5f);
    // The sample rate is still updated even though no reallocation happened.
    EXPECT_EQ (meter.getSampleRate(), 48000.0);

    meter.pushSamples (block.block());
    meter.prepare (48000.0, 1); // a new ring starts empty
    meter.refresh();
    // The 0.5 is left from the previous refresh, since the new empty ring gives refresh nothing to
    // read.
    EXPECT_FLOAT_EQ (meter.getDataCurrentMaximum (0), 0.5f) << "no new read happened";
    EXPECT_EQ (meter.getNumChannels(), 1);
}

} // namespace
