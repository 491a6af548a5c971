/*
 * Google Test checks of the linear and logarithmic smoothers. Each test calls reset with a sample
 * rate, ramp time and channel count, sets a target, then steps the smoother with getNextValue or
 * applyGain. The values are compared against ramp lengths worked out as rate times time. The tests
 * show that a target set before any reset is reached at once, since there is no ramp length yet.
 * They also show that a one-channel smoother driving a multi-channel block advances once per
 * sample across all the block's channels.
 */
#include <gtest/gtest.h>

#include <tervane_dsp/tervane_dsp.h>

using namespace juce::kavo;

namespace
{

TEST (LinearSmoothedValue, RampsEveryChannelInStraightSteps)
{
    LinearSmoothedValue<float> smoother;
    // 48 kHz times 0.05 s gives 2400 steps, so each step adds 1/2400 on both channels.
    smoother.reset (48000.0, 0.05, 2);
    // Channel -1 sets the target on every channel, as the loop over both channels then checks.
    smoother.setTargetValue (1.0f, -1);

    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_TRUE (smoother.isSmoothing (ch));
        float previous = 0.0f;

        for (int i = 1; i <= 2400; ++i)
        {
            const auto value = smoother.getNextValue (ch);
            ASSERT_NEAR (value - previous, 1.0f / 2400.0f, 1.0e-6f) << "channel " << ch << " step " << i;
            previous = value;
        }

        EXPECT_NEAR (previous, 1.0f, 1.0e-4f);
        EXPECT_FALSE (smoother.isSmoothing (ch));
        // Once the ramp is done, further calls return the target exactly.
        EXPECT_EQ (smoother.getNextValue (ch), 1.0f);
    }
}

TEST (LinearSmoothedValue, SameTargetContinuesAndNewTargetRestartsFullRamp)
{
    LinearSmoothedValue<float> smoother;
    smoother.reset (1000.0, 0.1, 1); // 100 steps
    smoother.setTargetValue (1.0f);

    for (int i = 0; i < 40; ++i)
        smoother.getNextValue();

    // After 40 of 100 steps the value is 0.40; the same target keeps the countdown, so the next
    // step gives 0.41 instead of restarting a 100-step ramp.
    smoother.setTargetValue (1.0f); // same target: the ramp goes on
    EXPECT_NEAR (smoother.getNextValue(), 0.41f, 1.0e-5f);

    const auto from = smoother.getCurrentValue();
    // The new ramp covers -1 - 0.41 = -1.41 in a full 100 steps, which the checks after the loop
    // confirm.
    smoother.setTargetValue (-1.0f); // new target: 100 steps from the current value

    float value = 0.0f;

    for (int i = 0; i < 100; ++i)
    {
        EXPECT_TRUE (smoother.isSmoothing (0));
        value = smoother.getNextValue();
    }

    EXPECT_NEAR (value, -1.0f, 1.0e-5f);
    EXPECT_NEAR (smoother.getCurrentValue() - from, -1.41f, 1.0e-4f);
    EXPECT_FALSE (smoother.isSmoothing (0));
}

TEST (LinearSmoothedValue, ResetEndsRampsAndSpreadsTheFirstTargetToNewChannels)
{
    LinearSmoothedValue<float> smoother;
    smoother.setTargetValue (0.5f); // no ramp length yet: jumps
    EXPECT_EQ (smoother.getNextValue(), 0.5f);
    EXPECT_FALSE (smoother.isSmoothing());

    // Growing to three channels gives each new channel the value channel 0 already holds, 0.5.
    smoother.reset (48000.0, 0.01, 3);
    EXPECT_EQ (smoother.getNumChannels(), 3);

    for (int ch = 0; ch < 3; ++ch)
        EXPECT_EQ (smoother.getNextValue (ch), 0.5f);

    // Only channel 1 ramps, so isSmoothing with no argument reports true while channel 0 alone
    // reports false.
    smoother.setTargetValue (2.0f, 1);
    EXPECT_TRUE (smoother.isSmoothing());
    EXPECT_FALSE (smoother.isSmoothing (0));
    // A second reset ends the running ramp by jumping channel 1 to its target 2.0.
    smoother.reset (48000.0, 0.01, 3);
    EXPECT_FALSE (smoother.isSmoothing());
    EXPECT_EQ (smoother.getNextValue (1), 2.0f);
}

// One ramp driving a stereo block must advance once per sample, not once per channel.
TEST (LinearSmoothedValue, MonoSmootherDrivesStereoBlockOncePerSample)
{
    LinearSmoothedValue<float> smoother;
    // 100 Hz times 1 s gives 100 steps of 0.01, so ten samples reach 0.1.
    smoother.reset (100.0, 1.0, 1); // 100 steps
    smoother.setTargetValue (1.0f);

    juce::AudioBuffer<float> buffer (2, 10);

    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 1.0f, 10);

    // Both buffer channels get the same gain at each sample index, so the ramp moves ten steps,
    // not twenty.
    smoother.applyGain (juce::dsp::AudioBlock<float> (buffer));

    for (int i = 0; i < 10; ++i)
    {
        EXPECT_NEAR (buffer.getSample (0, i), 0.01f * (float) (i + 1), 1.0e-6f);
        EXPECT_EQ (buffer.getSample (1, i), buffer.getSample (0, i));
    }

    EXPECT_NEAR (smoother.getCurrentValue(), 0.1f, 1.0e-6f);
}

TEST (LinearSmoothedValue, ExtraBlockChannelsAreLeftAlone)
{
    LinearSmoothedValue<float> smoother;
    smoother.reset (100.0, 1.0, 2);
    // Channel 0 holds 0.5 without ramping while channel 1 ramps from 0 to 1 in steps of 0.01.
    smoother.setCurrentAndTargetValue (0.5f, 0);
    smoother.setTargetValue (1.0f, 1);

    juce::AudioBuffer<float> buffer (3, 4);

    for (int ch = 0; ch < 3; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 2.0f, 4);

    smoother.applyGain (juce::dsp::AudioBlock<float> (buffer));

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (buffer.getSample (0, i), 1.0f);
        EXPECT_NEAR (buffer.getSample (1, i), 2.0f * 0.01f * (float) (i + 1), 1.0e-6f); // from 0 towards 1
        // The third block channel has no smoother channel, so its 2.0 stays untouched.
        EXPECT_EQ (buffer.getSample (2, i), 2.0f);
    }
}

// One table row: which shape to use, how many steps to take, and the value expected after them.
struct LogRampCase
{
    bool slowStart;
    int step;
    float expectedProgress;
};

class LogSmoothedValueRamp : public ::testing::TestWithParam<LogRampCase>
{
};

// With the default -80/-40 dB shape the slow-start ramp rises linearly in dB, the other one
// is its mirror image.
TEST_P (LogSmoothedValueRamp, FollowsTheShapeOverAThousandSamples)
{
    const auto param = GetParam();
    LogSmoothedValue<float> smoother;
    // 1000 Hz times 1 s gives a 1000-step ramp, and the bool picks the slow-start shape.
    smoother.reset (1000.0, 1.0, param.slowStart, 1);
    smoother.setTargetValue (1.0f);

    float value = 0.0f;

    for (int i = 0; i < param.step; ++i)
        value = smoother.getNextValue();

    // The tolerance is 0.1 % relative plus a small floor, because the expected values span three
    // decades.
    EXPECT_NEAR (value, param.expectedProgress, std::abs (param.expectedProgress) * 1.0e-3f + 1.0e-6f);
}

// Slow start reaches 0.001, 0.01 and 0.1 at the quarter points, one decade per 250 steps; the
// other shape reaches 0.9 and 0.99, which are 1 minus those values.
INSTANTIATE_TEST_SUITE_P (Shapes,
                          LogSmoothedValueRamp,
                          ::testing::Values (LogRampCase { true, 250, 0.001f },
                                             LogRampCase { true, 500, 0.01f },
                                             LogRampCase { true, 750, 0.1f },
                                             LogRampCase { true, 1000, 1.0f },
                                             LogRampCase { false, 250, 0.9f },
                                             LogRampCase { false, 500, 0.99f },
                                             LogRampCase { false, 1000, 1.0f }));

TEST (LogSmoothedValue, FallingRampMovesFromStartAndSettlesExactlyOnTarget)
{
    LogSmoothedValue<float> smoother;
    smoother.reset (1000.0, 1.0, true, 2);
    // Both channels hold 2.0, then only channel 1 falls towards 1.0 over 1000 steps.
    smoother.setCurrentAndTargetValue (2.0f, -1);
    smoother.setTargetValue (1.0f, 1);

    float value = 0.0f;

    for (int i = 0; i < 500; ++i)
        value = smoother.getNextValue (1);

    // Halfway along the slow-start shape the progress is 0.01 of the 1.0 drop, giving 1.99.
    EXPECT_NEAR (value, 2.0f - 0.01f, 1.0e-4f);

    for (int i = 0; i < 500; ++i)
        smoother.getNextValue (1);

    EXPECT_FALSE (smoother.isSmoothing());
    EXPECT_EQ (smoother.getNextValue (1), 1.0f);
    // Channel 0 never ramped, so it still returns 2.0.
    EXPECT_EQ (smoother.getNextValue (0), 2.0f);
}

TEST (LogSmoothedValue, JumpsBeforeResetAndDrivesStereoBlockOncePerSample)
{
    LogSmoothedValue<float> smoother;
    smoother.setTargetValue (0.25f);
    EXPECT_EQ (smoother.getNextValue(), 0.25f);
    EXPECT_FALSE (smoother.isSmoothing());

    smoother.reset (1000.0, 1.0, true, 1);
    smoother.setCurrentAndTargetValue (0.0f);
    smoother.setTargetValue (1.0f);

    juce::AudioBuffer<float> buffer (2, 500);

    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 1.0f, 500);

    smoother.applyGain (juce::dsp::AudioBlock<float> (buffer));

    // 500 of 1000 slow-start steps give 0.01 on both channels, so the shared ramp advanced 500
    // times, not 1000.
    EXPECT_NEAR (buffer.getSample (0, 499), 0.01f, 1.0e-5f);
    EXPECT_EQ (buffer.getSample (1, 499), buffer.getSample (0, 499));
}

} // namespace
