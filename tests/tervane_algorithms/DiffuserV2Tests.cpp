/*
 * Tests a diffuser that chains all-pass sections inside a feedback loop, driving it through
 * process on stereo AudioBlocks. impulseResponse splits a buffer holding one impulse into
 * 512-sample blocks, so responses cross block boundaries. Tests check the exact impulse response
 * for several section counts, the zero-section case where only the loop remains, a ceiling of 1 on
 * loud output, that setters called after prepare take effect, and that reset clears all stored
 * state.
 */
#include <gtest/gtest.h>

#include <tervane_algorithms/tervane_algorithms.h>

using namespace juce::kavo;

namespace
{

constexpr double sampleRate = 44100.0;
// The chain tests expect each section to delay by exactly this many samples when the base delay is
// set to 0.5.
constexpr int sectionDelay = 22050; // 0.5 s

/** Runs an impulse through the diffuser and returns numSamples of the stereo output. */
juce::AudioBuffer<float> impulseResponse (DiffuserV2& diffuser, int numSamples, float amplitude = 1.0f)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();
    buffer.setSample (0, 0, amplitude);
    buffer.setSample (1, 0, amplitude);

    constexpr int blockSize = 512;

    for (int start = 0; start < numSamples; start += blockSize)
    {
        // std::min shortens the last block, so numSamples need not be a multiple of 512. For
        // example, 44200 samples end with a block of 168.
        auto block = juce::dsp::AudioBlock<float> (buffer).getSubBlock ((size_t) start, (size_t) std::min (blockSize, numSamples - start));
        diffuser.process (block);
    }

    return buffer;
}

struct ChainCase
{
    int sections;
    float direct, firstEcho, secondEcho;
};

class DiffuserChains : public ::testing::TestWithParam<ChainCase>
{
};

// A chain of n all-passes with coefficient g = 0.5 at a common delay D: the impulse passes at
// once as (-g)^n, then echoes at D as n (-g)^(n-1) (1 - g^2), and so on. The section delay does
// not depend on the number of sections (distribution factor 0).
TEST_P (DiffuserChains, ImpulseResponseOfTheChain)
{
    const auto& c = GetParam();

    DiffuserV2 diffuser;
    diffuser.setBaseDelayValue (0.5f);
    diffuser.setNumberAPFs (c.sections);
    diffuser.setFeedback (0.0f);
    diffuser.prepare (sampleRate, 512, 2);

    const auto out = impulseResponse (diffuser, 2 * sectionDelay + 100);

    for (int ch = 0; ch < 2; ++ch)
    {
        const auto* y = out.getReadPointer (ch);
        EXPECT_FLOAT_EQ (y[0], c.direct);
        EXPECT_FLOAT_EQ (y[sectionDelay], c.firstEcho);
        EXPECT_FLOAT_EQ (y[2 * sectionDelay], c.secondEcho);

        for (int i = 1; i < out.getNumSamples(); ++i)
        {
            if (i != sectionDelay && i != 2 * sectionDelay)
            {
                ASSERT_EQ (y[i], 0.0f) << "channel " << ch << " sample " << i;
            }
        }
    }
}

// For one section the response is -0.5 at once, 1 - 0.25 = 0.75 at D, then 0.75 × 0.5 = 0.375 at
// 2D. For three sections it is (-0.5)^3 = -0.125 at once and 3 × 0.25 × 0.75 = 0.5625 at D.
INSTANTIATE_TEST_SUITE_P (SectionCounts,
                          DiffuserChains,
                          ::testing::Values (ChainCase { 1, -0.5f, 0.75f, 0.375f },
                                             ChainCase { 3, -0.125f, 0.5625f, -0.5625f },
                                             ChainCase { 6, 0.015625f, -0.140625f, 0.45703125f }));

TEST (DiffuserV2, NoSectionsLeavesAOneSampleFeedbackLoop)
{
    DiffuserV2 diffuser;
    diffuser.setNumberAPFs (0);
    diffuser.setFeedback (0.5f);
    diffuser.prepare (sampleRate, 4, 2);

    // Two blocks of four: the loop carries over the block boundary.
    const auto out = impulseResponse (diffuser, 8);

    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ (out.getSample (1, i), std::pow (0.5f, (float) i)) << i;
}

TEST (DiffuserV2, LoudInputNeverLeavesAboveOne)
{
    DiffuserV2 diffuser;
    diffuser.setBaseDelayValue (0.01f);
    diffuser.setNumberAPFs (6);
    diffuser.setFeedback (0.95f);
    diffuser.prepare (sampleRate, 256, 2);

    juce::Random random (1234);
    juce::AudioBuffer<float> buffer (2, 256);
    float loudest = 0.0f;

    for (int block = 0; block < 100; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                buffer.setSample (ch, i, 4.0f * (random.nextFloat() * 2.0f - 1.0f) + (block % 2 == 0 ? 4.0f : -4.0f));

        diffuser.process (juce::dsp::AudioBlock<float> (buffer));
        loudest = std::max (loudest, buffer.getMagnitude (0, 256));
    }

    EXPECT_LE (loudest, 1.0f);
    EXPECT_GT (loudest, 0.5f);
}

TEST (DiffuserV2, SettingsChangedAfterPrepareApplyAtTheNextBlock)
{
    DiffuserV2 diffuser;
    diffuser.setBaseDelayValue (0.5f);
    diffuser.setNumberAPFs (6);
    diffuser.prepare (sampleRate, 512, 2);

    // The section count changes after prepare, and the output must match the one-section chain
    // case: -0.5, then 0.75.
    diffuser.setNumberAPFs (1);
    const auto out = impulseResponse (diffuser, sectionDelay + 1);

    EXPECT_FLOAT_EQ (out.getSample (0, 0), -0.5f);
    EXPECT_FLOAT_EQ (out.getSample (0, sectionDelay), 0.75f);
}

TEST (DiffuserV2, ResetClearsTheSectionsAndTheFeedback)
{
    DiffuserV2 diffuser;
    diffuser.setBaseDelayValue (0.001f);
    diffuser.setNumberAPFs (6);
    diffuser.setFeedback (0.5f);
    diffuser.prepare (sampleRate, 512, 2);

    impulseResponse (diffuser, 64);
    // The following block of silence must come out as exact zeros; any section delay line or
    // feedback path still holding the impulse would break this.
    diffuser.reset();

    juce::AudioBuffer<float> silence (2, 1024);
    silence.clear();
    diffuser.process (juce::dsp::AudioBlock<float> (silence));

    EXPECT_EQ (silence.getMagnitude (0, 1024), 0.0f);
}

} // namespace
