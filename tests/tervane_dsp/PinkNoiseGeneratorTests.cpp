/*
 * Tests that the pink noise generator is deterministic: its exact output from the initial seed and
 * at the 2^24 counter wrap, identical sequences across threads and across generators, channels
 * drawing successive samples, and a level glide added onto existing input. Most draws run a newly
 * prepared and reset generator on a thread of its own, and each thread is joined before the
 * results are read. Samples are added into the block rather than written over it.
 */
#include <gtest/gtest.h>

#include <tervane_dsp/tervane_dsp.h>

#include <thread>

using namespace juce::kavo;

namespace
{

/** Runs a function on a new thread. */
template <typename Function>
void runOnFreshThread (Function&& function)
{
    // Joining at once means the function has finished before this returns, so references it
    // captured are still in scope.
    std::thread thread (std::forward<Function> (function));
    thread.join();
}

/** Draws numSamples successive samples of a fresh one-channel generator at the given level. */
std::vector<float> drawSamples (PinkNoiseGenerator<float>& generator, size_t numSamples)
{
    // The buffer starts at zero because the generator adds its samples into it.
    std::vector<float> out (numSamples, 0.0f);
    constexpr size_t blockSize = 4096;

    // Blocks of 4096 samples, the last one cut down to what remains.
    for (size_t start = 0; start < numSamples; start += blockSize)
    {
        float* channels[] = { out.data() + start };
        generator.addRandomSamplesToAudioBlock (juce::dsp::AudioBlock<float> (channels, 1, std::min (blockSize, numSamples - start)));
    }

    return out;
}

std::vector<float> drawFromFreshThread (size_t numSamples)
{
    std::vector<float> out;

    runOnFreshThread ([&]
                      {
                          PinkNoiseGenerator<float> generator;
                          generator.prepare (48000.0, 512, 1);
                          generator.reset();
                          out = drawSamples (generator, numSamples); });

    return out;
}

TEST (PinkNoiseGenerator, SequenceFromTheInitialSeedIsExact)
{
    // Computed independently from the row-summing recurrence with seed 22222.
    const float expectedStart[] = { 0.0348991714f, -0.0223214813f, -0.00285935402f, 0.0410210229f, -0.0169409886f, 0.00593259791f };

    // Around the 2^24 counter wrap: sample 2^24 renews no row, only the white addend.
    const float expectedAtWrap[] = { 0.0598295443f, 0.065635033f, 0.0159782935f, 0.0258338116f };

    // 2^24 is 16777216. Drawing wrap + 2 samples makes indices wrap - 2 to wrap + 1 available, and
    // index i is sample i + 1 in the messages.
    const auto wrap = (size_t) 1 << 24;
    const auto out = drawFromFreshThread (wrap + 2);

    for (size_t i = 0; i < std::size (expectedStart); ++i)
        EXPECT_EQ (out[i], expectedStart[i]) << "sample " << i + 1;

    for (size_t i = 0; i < std::size (expectedAtWrap); ++i)
        EXPECT_EQ (out[wrap - 2 + i], expectedAtWrap[i]) << "sample " << wrap - 1 + i;
}

TEST (PinkNoiseGenerator, ParallelThreadsProduceTheSameSequence)
{
    // The two generators run at the same time on separate threads and must still give equal
    // sequences.
    constexpr size_t numSamples = 200000;
    std::vector<float> first (numSamples), second (numSamples);

    const auto run = [] (std::vector<float>& out)
    {
        PinkNoiseGenerator<float> generator;
        generator.prepare (44100.0, 512, 1);
        generator.reset();
        out = drawSamples (generator, numSamples);
    };

    std::thread a (run, std::ref (first));
    std::thread b (run, std::ref (second));
    a.join();
    b.join();

    EXPECT_EQ (first, second);

    // Peak of the absolute value, expected to lie between 0.2 and 1.
    const auto peak = std::abs (*std::max_element (first.begin(), first.end(), [] (float x, float y)
                                                   { return std::abs (x) < std::abs (y); }));
    EXPECT_GT (peak, 0.2f);
    EXPECT_LT (peak, 1.0f);
}

TEST (PinkNoiseGenerator, EveryGeneratorStartsFromTheSeedWhateverRanBeforeOnItsThread)
{
    constexpr size_t numSamples = 1000;
    const auto fresh = drawFromFreshThread (numSamples);
    std::vector<float> first, second;

    runOnFreshThread ([&]
                      {
                          // Two generators on one thread, prepared but not reset, must each give
                          // the fresh sequence, so the second does not carry on from the first.
                          PinkNoiseGenerator<float> a, b;
                          a.prepare (48000.0, 512, 1);
                          b.prepare (48000.0, 512, 1);
                          first = drawSamples (a, numSamples);
                          second = drawSamples (b, numSamples); });

    EXPECT_EQ (first, fresh);
    EXPECT_EQ (second, fresh); // the state belongs to the generator, not to the thread
}

TEST (PinkNoiseGenerator, ChannelsDrawSuccessiveSamplesAtTheirLevel)
{
    constexpr size_t numSamples = 300;
    // The mono reference has 600 samples: the left channel must match the first 300 and the right
    // channel the next 300.
    const auto mono = drawFromFreshThread (2 * numSamples);

    std::vector<float> left (numSamples, 0.0f), right (numSamples, 0.0f);

    runOnFreshThread ([&]
                      {
                          PinkNoiseGenerator<float> generator;
                          // The level is set before prepare, and the asserts expect exactly 0.5
                          // from the first sample, with no glide; halving a float is exact.
                          generator.setVolume (0.5f);
                          generator.prepare (48000.0, 512, 2);
                          generator.reset();
                          float* channels[] = { left.data(), right.data() };
                          generator.addRandomSamplesToAudioBlock (juce::dsp::AudioBlock<float> (channels, 2, numSamples)); });

    for (size_t i = 0; i < numSamples; ++i)
    {
        ASSERT_EQ (left[i], 0.5f * mono[i]) << i;
        ASSERT_EQ (right[i], 0.5f * mono[numSamples + i]) << i;
    }
}

TEST (PinkNoiseGenerator, LevelChangeGlidesAndAddsToTheInput)
{
    constexpr size_t numSamples = 3000;
    const auto reference = drawFromFreshThread (numSamples);

    // The buffer is pre-filled with 0.25 to show that the noise is added to the input.
    std::vector<float> out (numSamples, 0.25f);

    runOnFreshThread ([&]
                      {
                          PinkNoiseGenerator<float> generator;
                          generator.prepare (48000.0, 512, 1);
                          generator.reset();
                          // The level is set after prepare and reset, so it glides from 1 to 0
                          // over 2400 samples, 50 ms at 48 kHz.
                          generator.setVolume (0.0f);
                          float* channels[] = { out.data() };
                          generator.addRandomSamplesToAudioBlock (juce::dsp::AudioBlock<float> (channels, 1, numSamples)); });

    // The first sample already carries one step, 1 - 1/2400.
    EXPECT_NEAR (out[0], 0.25f + (1.0f - 1.0f / 2400.0f) * reference[0], 1.0e-6f);
    // Sample 1199 is the 1200th step, 1 - 1200/2400 = 0.5.
    EXPECT_NEAR (out[1199], 0.25f + 0.5f * reference[1199], 1.0e-5f);

    // The ramp ends on its 2400th step; from then on the level is exactly 0.
    EXPECT_NEAR (out[2399], 0.25f, 1.0e-4f);

    for (size_t i = 2400; i < numSamples; ++i)
        ASSERT_EQ (out[i], 0.25f) << i;
}

} // namespace
