/*
 * Tests a comb filter that makeComb builds with a 96000-sample buffer and a fixed delay, prepared
 * at 48 kHz. Each test feeds samples one at a time to processSample with a feedback amount and
 * checks exact outputs. The cases are a pure delay when there is no feedback, the settled level
 * input / (1 - feedback) with feedback, and the echoes of an impulse shaped by the feedback
 * low-pass.
 */
#include <gtest/gtest.h>

#include <tervane_algorithms/tervane_algorithms.h>

using namespace juce::kavo;

namespace
{

CombFilter makeComb (float delay, int numChannels = 1)
{
    CombFilter comb (96000);
    comb.setDelay (delay);
    comb.prepare (48000.0, 512, numChannels); // settles the glide on the delay
    return comb;
}

TEST (CombFilter, WithoutFeedbackIsAPlainDelay)
{
    auto comb = makeComb (10.0f, 2);

    for (int i = 0; i < 40; ++i)
    {
        const auto input = (float) (i + 1);
        // With delay 10, sample i = 10 returns the input written at i = 0, which is 1, hence i -
        // 9. Channel 1 gets the negated input, so shared state between channels would show.
        EXPECT_EQ (comb.processSample (0, input, 0.0f), i >= 10 ? (float) (i - 9) : 0.0f) << i;
        EXPECT_EQ (comb.processSample (1, -input, 0.0f), i >= 10 ? (float) (9 - i) : 0.0f) << i;
    }
}

class CombSteadyState : public ::testing::TestWithParam<float>
{
};

TEST_P (CombSteadyState, SettlesAtInputOverOneMinusFeedback)
{
    const auto feedback = GetParam();
    auto comb = makeComb (10.0f);
    constexpr float input = 0.3f;

    float output = 0.0f;

    for (int i = 0; i < 20000; ++i)
        output = comb.processSample (0, input, feedback);

    // Each pass round the 10-sample loop scales by the feedback. With 0.9 the output nears 0.3 /
    // 0.1 = 3, and the 2000 passes in 20000 samples leave no visible remainder.
    EXPECT_NEAR (output, input / (1.0f - feedback), 1.0e-5f);
}

INSTANTIATE_TEST_SUITE_P (Feedbacks, CombSteadyState, ::testing::Values (0.5f, -0.5f, 0.9f));

TEST (CombFilter, FeedbackPassesTheOnePoleLowPass)
{
    auto comb = makeComb (4.0f);

    // An impulse: the first echo is written as 0.5 x (0.8 x 1), then the low-pass leaks
    // 0.5 x 0.2 x 0.8 = 0.08 into the next write.
    std::vector<float> out;

    for (int i = 0; i < 10; ++i)
        out.push_back (comb.processSample (0, i == 0 ? 1.0f : 0.0f, 0.5f));

    EXPECT_FLOAT_EQ (out[4], 1.0f);
    EXPECT_FLOAT_EQ (out[8], 0.4f);
    EXPECT_FLOAT_EQ (out[9], 0.08f);

    comb.reset();
    EXPECT_EQ (comb.processSample (0, 0.0f, 0.5f), 0.0f);
}

} // namespace
