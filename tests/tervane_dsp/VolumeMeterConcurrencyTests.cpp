/*
 * Stress test that runs the volume meter's producer calls and consumer calls on two threads at
 * once and checks that every level read stays finite and within the range of the pushed samples.
 */
#include <gtest/gtest.h>

#include <tervane_dsp/tervane_dsp.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace juce::kavo;

namespace
{

TEST (VolumeMeterConcurrency, PushResetAndPrepareRaceRefreshesSafely)
{
    // The audio thread pushes, clears and re-prepares (changing the channel count) while
    // the message thread refreshes and resets. Every sample pushed lies in [-0.5, 0.5], so
    // any level above that would come from memory the consumer should not have read.
    VolumeMeter meter (64);
    meter.prepare (48000.0, 2);

    constexpr int numBlocks = 20000;
    std::atomic<bool> done { false };

    std::thread audio ([&]
                       {
                           juce::Random random (1234);
                           juce::AudioBuffer<float> buffer (2, 97);

                           for (int i = 0; i < numBlocks; ++i)
                           {
                               for (int ch = 0; ch < 2; ++ch)
                                   for (int s = 0; s < buffer.getNumSamples(); ++s)
                                       buffer.setSample (ch, s, random.nextFloat() - 0.5f);

                               juce::dsp::AudioBlock<float> block (buffer);
                               meter.pushSamples (block);

                               // Every 97th block clears the levels from the audio thread.
                               if (i % 97 == 0)
                                   meter.reset (true, false, 0.0f);

                               // Every 1000th block re-prepares, alternating between mono and
                               // stereo, so channel counts change while the other thread reads.
                               if (i % 1000 == 999)
                                   meter.prepare (48000.0, (i / 1000) % 2 == 0 ? 1 : 2);
                           }

                           done.store (true); });

    int refreshes = 0;
    float largest = 0.0f;

    // The loop ends only once the audio thread is done and at least 100 refreshes have run, so
    // reads overlap the writes.
    while (! done.load() || refreshes < 100)
    {
        meter.refresh();

        for (int ch = 0; ch < 2; ++ch)
        {
            // Channel 1 is read even while the meter is mono.
            largest = juce::jmax (largest, meter.getDataCurrentMaximum (ch), meter.getDataToDisplay (ch));
            EXPECT_TRUE (std::isfinite (meter.getDataToDisplay (ch)));
        }

        // The reader also issues both kinds of reset, so resets come from both threads.
        if (refreshes % 7 == 0)
            meter.reset (false, true, 0.0f);

        if (refreshes % 31 == 0)
            meter.reset (true, false, 0.0f);

        ++refreshes;
    }

    audio.join();
    EXPECT_LE (largest, 0.5f);
    EXPECT_GT (refreshes, 0);
}

} // namespace
