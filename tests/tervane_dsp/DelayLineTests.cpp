#include <gtest/gtest.h>

#include <tervane_dsp/tervane_dsp.h>

using namespace juce::kavo;
namespace Interp = DelayLineInterpolationTypes;

namespace
{

// Input sample number t, distinct for every tick.
float inputAt (int t) { return (float) ((t * 7919) % 1000) * 0.001f - 0.5f; }

template <typename Interpolation>
class DelayLineIntegerDelay : public ::testing::Test
{
};

using InterpolationTypes = ::testing::Types<Interp::None, Interp::Linear, Interp::Lagrange3rd, Interp::Thiran>;
TYPED_TEST_SUITE (DelayLineIntegerDelay, InterpolationTypes);

// Push then pop with an integer delay n returns exactly the input of n ticks earlier, for
// every interpolation (Lagrange and Thiran degenerate to a single tap), across the ring's wrap.
TYPED_TEST (DelayLineIntegerDelay, ReturnsTheExactSampleNTicksEarlier)
{
    constexpr int maximumDelay = 64;
    const int delays[] = { 0, 1, 2, 5, 37, maximumDelay, maximumDelay + 1 };

    for (auto n : delays)
    {
        DelayLine<float, TypeParam> line (maximumDelay);
        line.prepare (48000.0, 512, 2);
        line.setDelay ((float) n);

        for (int t = 0; t < 300; ++t)
        {
            for (int ch = 0; ch < 2; ++ch)
            {
                line.pushSample (ch, inputAt (t + ch * 13));
                const auto expected = t >= n ? inputAt (t - n + ch * 13) : 0.0f;
                ASSERT_EQ (line.popSample (ch), expected) << "delay " << n << " tick " << t << " channel " << ch;
            }
        }
    }
}

TEST (DelayLine, SetDelayClampsToTheRing)
{
    DelayLine<float, Interp::Linear> line (100); // ring of 102
    EXPECT_EQ (line.getTotalSize(), 102);

    line.setDelay (-3.0f);
    EXPECT_EQ (line.getDelay(), 0.0f);

    line.setDelay (112.0f);
    EXPECT_EQ (line.getDelay(), 101.0f);

    line.setDelay (12.75f);
    EXPECT_EQ (line.getDelay(), 12.75f);

    EXPECT_EQ (DelayLine<float> (0).getTotalSize(), 4);
}

TEST (DelayLine, ANewMaximumTakesEffectAtPrepareAndKeepsReadsExact)
{
    DelayLine<float, Interp::Lagrange3rd> line (100000);
    line.setDelay (50.5f);
    line.setMaximumDelayInSamples (60);
    EXPECT_EQ (line.getTotalSize(), 100002); // not before prepare, which allocates

    line.prepare (48000.0, 512, 1);
    EXPECT_EQ (line.getTotalSize(), 62);
    EXPECT_EQ (line.getDelay(), 50.5f);

    // The widest read window still fits: a ramp comes back exact at the fractional delay.
    for (int t = 0; t < 300; ++t)
    {
        line.pushSample (0, (float) t);
        const auto value = line.popSample (0);

        if (t >= 60)
        {
            ASSERT_NEAR (value, (float) t - 50.5f, 1.0e-3f) << t;
        }
    }

    line.setMaximumDelayInSamples (10);
    line.prepare (48000.0, 512, 1);
    EXPECT_EQ (line.getDelay(), 11.0f); // clamped to the shorter ring
}

struct FractionalCase
{
    float delay;
    float tolerance;
};

// Linear and Lagrange reads reproduce a straight-line input exactly at fractional delays.
TEST (DelayLine, FractionalReadsOfALinearRampMatchTheDelay)
{
    const FractionalCase cases[] = { { 0.5f, 1.0e-4f }, { 2.25f, 1.0e-4f }, { 7.9f, 1.0e-4f }, { 30.125f, 1.0e-4f } };

    for (const auto& c : cases)
    {
        DelayLine<float, Interp::Linear> linear (40);
        DelayLine<float, Interp::Lagrange3rd> lagrange (40);
        linear.prepare (48000.0, 64, 1);
        lagrange.prepare (48000.0, 64, 1);

        for (int t = 0; t < 200; ++t)
        {
            const auto x = 0.01f * (float) t;
            linear.pushSample (0, x);
            lagrange.pushSample (0, x);
            const auto yLinear = linear.popSample (0, c.delay);
            const auto yLagrange = lagrange.popSample (0, c.delay);

            if (t > 50)
            {
                ASSERT_NEAR (yLinear, 0.01f * ((float) t - c.delay), c.tolerance) << c.delay;
                ASSERT_NEAR (yLagrange, 0.01f * ((float) t - c.delay), c.tolerance) << c.delay;
            }
        }
    }
}

// The first-order Thiran all-pass has unit gain at DC and a low-frequency delay equal to the
// fractional delay.
TEST (DelayLine, ThiranDelaysALowSineByTheFractionalDelay)
{
    constexpr float delay = 3.3f;
    constexpr double w = 0.01;
    DelayLine<float, Interp::Thiran> line (16);
    line.prepare (48000.0, 64, 1);
    line.setDelay (delay);

    for (int t = 0; t < 4000; ++t)
    {
        line.pushSample (0, (float) std::sin (w * t));
        const auto y = line.popSample (0);

        if (t > 2000)
        {
            ASSERT_NEAR (y, std::sin (w * (t - delay)), 2.0e-4) << t;
        }
    }
}

struct FrozenLineFixture : public ::testing::Test
{
    static constexpr int maximumDelay = 20000;
    static constexpr int ringSize = maximumDelay + 2;
    DelayLine<float, Interp::None> line { maximumDelay };

    void SetUp() override
    {
        line.prepare (48000.0, 512, 1);

        for (int t = 0; t < ringSize; ++t)
        {
            line.pushSample (0, 1.0f);
            line.popSample (0, 0.0f);
        }

        line.enableFreezing (true);
    }

    float tick (float input)
    {
        line.pushSample (0, input);
        return line.popSample (0, 0.0f);
    }
};

// While frozen the whole ring loops; the seam (the next write position) is silent and its 99
// neighbours on either side fade in steps of 1/100.
TEST_F (FrozenLineFixture, FreezingLoopsTheRingWithAFadedSeam)
{
    std::vector<float> loop;

    for (int t = 0; t < ringSize * 2; ++t)
        loop.push_back (tick (5.0f)); // frozen: the input is ignored

    for (int k = 0; k < ringSize; ++k)
    {
        float expected = 1.0f;

        if (k < 100)
            expected = (float) k / 100.0f;
        else if (ringSize - k < 100)
            expected = (float) (ringSize - k) / 100.0f;

        ASSERT_FLOAT_EQ (loop[(size_t) k], expected) << k;
        ASSERT_EQ (loop[(size_t) (k + ringSize)], loop[(size_t) k]) << k;
    }
}

// After unfreezing, the first write keeps the stored sample, the 5001st writes the mean of the
// stored sample and the input, and from the 10001st on the input is written unchanged.
TEST_F (FrozenLineFixture, UnfreezingCrossFadesInputBackInOverTenThousandWrites)
{
    for (int t = 0; t < 200; ++t)
        tick (3.0f); // move away from the faded seam

    line.enableFreezing (false);
    EXPECT_FALSE (line.isFrozen());

    std::vector<float> written;

    for (int k = 1; k <= 10002; ++k)
    {
        written.push_back (tick (3.0f));

        if (k == 100)
            line.enableFreezing (false); // already unfrozen: must not restart the fade
    }

    EXPECT_EQ (written[0], 1.0f);
    EXPECT_FLOAT_EQ (written[1], 1.0f + 2.0f / 10000.0f);
    EXPECT_EQ (written[5000], 2.0f);
    EXPECT_FLOAT_EQ (written[9999], 3.0f - 2.0f / 10000.0f);
    EXPECT_EQ (written[10000], 3.0f);
    EXPECT_EQ (written[10001], 3.0f);
}

TEST (DelayLine, ResetSilencesTheRingAndKeepsDelayAndFreeze)
{
    DelayLine<float, Interp::Linear> line (10);
    line.prepare (44100.0, 64, 2);
    line.setDelay (3.0f);

    for (int t = 0; t < 20; ++t)
        for (int ch = 0; ch < 2; ++ch)
            line.pushSample (ch, 1.0f);

    line.enableFreezing (true);
    line.reset();

    EXPECT_EQ (line.getDelay(), 3.0f);
    EXPECT_TRUE (line.isFrozen());
    line.enableFreezing (false);

    for (int i = 0; i < line.getTotalSize(); ++i)
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ (line.popSample (ch, (float) i, false), 0.0f) << i;

    // Preparing again with the same layout also starts from silence.
    line.pushSample (0, 1.0f);
    line.prepare (44100.0, 64, 2);
    EXPECT_EQ (line.popSample (0, 0.0f), 0.0f);
}

// After a reset the slewed line reads at its target at once; a new target is approached with
// the glide's time constant instead of a jump.
TEST (DelayLineSlew, ReadsAtTargetAfterResetThenGlidesToNewTarget)
{
    DelayLineSlew<float, Interp::Lagrange3rd> line (400);
    line.setSlewTime (10.0); // 63.2 Hz corner: time constant of about 120 samples at 48 kHz
    EXPECT_EQ (line.getSlewTime(), 10.0);
    line.setDelay (50.0f);
    line.prepare (48000.0, 512, 1);

    int t = 0;
    auto readDelay = [&line, &t] (float target)
    {
        line.pushSample (0, (float) t);
        const auto y = line.popSample (0, target);
        return (float) t++ - y;
    };

    for (int i = 0; i < 100; ++i)
        readDelay (-1.0f);

    EXPECT_NEAR (readDelay (-1.0f), 50.0f, 1.0e-3f);

    const auto first = readDelay (100.0f);
    EXPECT_GT (first, 50.0f);
    EXPECT_LT (first, 52.0f);

    float previous = first;

    for (int i = 0; i < 120; ++i)
    {
        const auto d = readDelay (-1.0f);
        ASSERT_GE (d, previous - 1.0e-3f);
        previous = d;
    }

    EXPECT_NEAR (previous, 100.0f - 50.0f * std::exp (-1.0f), 2.0f); // about one time constant

    for (int i = 0; i < 3000; ++i)
        previous = readDelay (-1.0f);

    EXPECT_NEAR (previous, 100.0f, 1.0e-2f);

    line.setDelay (20.0f);
    line.reset();
    t = 0;

    for (int i = 0; i < 30; ++i)
        previous = readDelay (-1.0f);

    EXPECT_NEAR (previous, 20.0f, 1.0e-3f);
}

} // namespace
