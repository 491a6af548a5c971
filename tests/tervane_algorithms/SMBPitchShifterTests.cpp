/*
 * Tests a pitch shifter that processes one sample at a time per channel through processSample.
 * Helpers prepare it before setting frame size, quality and semitones. They also build a
 * 0.5-amplitude sine or seeded noise, run a vector through one channel, and measure frequency from
 * rising zero crossings. Tests cover silence before prepare, setter clamping and rounding, the
 * one-frame latency and gain at zero shift, the accuracy of shifted sines, and exact zeros after
 * silence and reset. They also check separate channel state and that skipSilence leaves the same
 * state as processing zeros.
 */
#include <gtest/gtest.h>

#include <tervane_algorithms/tervane_algorithms.h>

using namespace juce::kavo;

namespace
{

constexpr double sampleRate = 48000.0;

void setUp (SMBPitchShifter& shifter, int frameSize, int quality, float semitones, int numChannels = 1)
{
    // Prepared first, so that the frame size and quality changes go through the resize path.
    shifter.prepare (sampleRate, 512, numChannels);
    shifter.setFrameSize (frameSize);
    shifter.setQuality (quality);
    shifter.setSemitones (semitones);
}

std::vector<float> sine (double frequency, int numSamples)
{
    std::vector<float> x ((size_t) numSamples);

    for (int n = 0; n < numSamples; ++n)
        x[(size_t) n] = 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * n / sampleRate);

    return x;
}

std::vector<float> noise (int numSamples, int seed)
{
    juce::Random random (seed);
    std::vector<float> x ((size_t) numSamples);

    for (auto& v : x)
        v = random.nextFloat() - 0.5f;

    return x;
}

std::vector<float> process (SMBPitchShifter& shifter, const std::vector<float>& input, int channel = 0)
{
    std::vector<float> output;
    output.reserve (input.size());

    for (auto x : input)
        output.push_back (shifter.processSample (channel, x));

    return output;
}

/** Mean frequency from the first to the last rising zero crossing, interpolated between samples. */
double measureFrequency (const std::vector<float>& x, size_t start)
{
    double first = -1.0, last = -1.0;
    // Starting at -1 makes the first crossing only mark the start; k crossings span k - 1 whole
    // periods.
    int cycles = -1;

    for (size_t n = start + 1; n < x.size(); ++n)
    {
        if (x[n - 1] < 0.0f && x[n] >= 0.0f)
        {
            // The crossing lies a fraction x[n-1] / (x[n-1] - x[n]) past sample n - 1. For
            // example, -0.2 then 0.6 gives 0.25, so t = n - 0.75.
            const double t = (double) (n - 1) + (double) x[n - 1] / ((double) x[n - 1] - (double) x[n]);

            if (first < 0.0)
                first = t;

            last = t;
            ++cycles;
        }
    }

    // With fewer than two crossings there is no whole period, so 0 is returned.
    return cycles > 0 ? cycles * sampleRate / (last - first) : 0.0;
}

TEST (SMBPitchShifter, ReturnsSilenceUntilPrepared)
{
    SMBPitchShifter shifter;

    // Before prepare every output is exactly 0, over a stretch longer than the default 1024-sample
    // frame.
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ (shifter.processSample (0, 1.0f), 0.0f);
}

TEST (SMBPitchShifter, SettersClampAndRoundUp)
{
    SMBPitchShifter shifter;
    EXPECT_EQ (shifter.getQuality(), 4);
    EXPECT_EQ (shifter.getFrameSize(), 1024);

    // Semitones are limited to ±24, and values inside the range, such as 7.5, are kept as given.
    for (const auto& [in, expected] : { std::pair { 30.0f, 24.0f }, { -30.0f, -24.0f }, { 7.5f, 7.5f } })
    {
        shifter.setSemitones (in);
        EXPECT_EQ (shifter.getSemitones(), expected) << in;
    }

    for (const auto& [in, expected] : { std::pair { 1.5f, 1.0f }, { -0.5f, 0.0f }, { 0.25f, 0.25f } })
    {
        shifter.setRobotEffect (in);
        EXPECT_EQ (shifter.getRobotEffect(), expected) << in;
    }

    // Quality rounds up to a power of two and 0 becomes 1: 3 gives 4, and 6 gives 8.
    for (const auto& [in, expected] : { std::pair { 6, 8 }, { 8, 8 }, { 3, 4 }, { 0, 1 } })
    {
        shifter.setQuality (in);
        EXPECT_EQ (shifter.getQuality(), expected) << in;
    }

    // Frame size also rounds up to a power of two: 3000 gives 4096, and 20000 gives 32768. The
    // delay test shows that the 20000 request actually runs at 8192.
    for (const auto& [in, expected] : { std::pair { 3000, 4096 }, { 2048, 2048 }, { 20000, 32768 } })
    {
        shifter.setFrameSize (in);
        EXPECT_EQ (shifter.getFrameSize(), expected) << in;
    }
}

TEST (SMBPitchShifter, FirstStepAfterResetIsExactlySilent)
{
    SMBPitchShifter shifter;
    setUp (shifter, 2048, 8, 12.0f);

    const auto input = noise (8192, 1);
    process (shifter, input);
    shifter.reset();
    const auto output = process (shifter, input);

    // The first 256 outputs (2048 / 8, the first step at this frame size and quality) must be
    // exact zeros, not just small. Output one frame plus 100 samples later shows that sound
    // returns.
    for (size_t n = 0; n < 256; ++n)
        ASSERT_EQ (output[n], 0.0f) << n;

    EXPECT_NE (output[2048 + 100], 0.0f);
}

// The frame size in use can differ from the one requested: 200 runs at 256, 16 at 64, and 20000 at
// 8192. In those smaller cases the expected gain is below 1.5.
struct DelayCase
{
    int requestedFrameSize;
    int quality;
    int expectedDelay; // the frame size the channel state actually uses
    float expectedGain;
};

std::ostream& operator<< (std::ostream& os, const DelayCase& c)
{
    return os << "frame size " << c.requestedFrameSize << ", quality " << c.quality;
}

class SMBPitchShifterDelay : public ::testing::TestWithParam<DelayCase>
{
};

TEST_P (SMBPitchShifterDelay, ImpulseAtZeroSemitonesComesOutOneFrameLater)
{
    const auto& param = GetParam();
    SMBPitchShifter shifter;
    setUp (shifter, param.requestedFrameSize, param.quality, 0.0f);

    // Three used frames of input leave room for the peak one frame after the impulse and for the
    // residue after it.
    std::vector<float> input ((size_t) (3 * param.expectedDelay), 0.0f);
    input[0] = 1.0f;
    const auto output = process (shifter, input);

    // The comparison is by magnitude, so a negative peak would be found as well.
    const auto louder = [] (float a, float b)
    { return std::abs (a) < std::abs (b); };
    const auto peak = (size_t) (std::max_element (output.begin(), output.end(), louder) - output.begin());
    // The loudest sample must sit exactly one used frame after the impulse, with the listed gain.
    EXPECT_EQ (peak, (size_t) param.expectedDelay);
    EXPECT_NEAR (output[peak], param.expectedGain, 1.0e-3f);

    // Everything else is rounding noise of the analysis and resynthesis.
    for (size_t n = 0; n < output.size(); ++n)
    {
        if (n != peak)
        {
            ASSERT_LT (std::abs (output[n]), 1.0e-3f) << n;
        }
    }
}

// Overlapping periodic Hann windows applied twice sum to 3Q/8; with the doubled analysis
// magnitude and the 2/Q output gain an unshifted signal comes out 1.5 times louder.
INSTANTIATE_TEST_SUITE_P (FrameSizes,
                          SMBPitchShifterDelay,
                          ::testing::Values (DelayCase { 2048, 8, 2048, 1.5f },
                                             DelayCase { 1024, 4, 1024, 1.5f },
                                             DelayCase { 200, 8, 256, 1.5f / 1.6788042f },
                                             DelayCase { 16, 4, 64, 1.5f / 4.4157047f },
                                             DelayCase { 20000, 8, 8192, 1.5f }));

struct ShiftCase
{
    float semitones;
    double inputFrequency;
};

std::ostream& operator<< (std::ostream& os, const ShiftCase& c)
{
    return os << c.semitones << " semitones at " << c.inputFrequency << " Hz";
}

class SMBPitchShifterShift : public ::testing::TestWithParam<ShiftCase>
{
};

TEST_P (SMBPitchShifterShift, SineComesOutAtTheShiftedFrequency)
{
    const auto& param = GetParam();
    SMBPitchShifter shifter;
    setUp (shifter, 2048, 8, param.semitones);

    const auto output = process (shifter, sine (param.inputFrequency, 4 * 2048 + 24000));

    const double expectedRatio = std::pow (2.0, param.semitones / 12.0);
    // Measuring starts after 4 × 2048 samples, which excludes latency and start-up. The ratio must
    // come within 0.01 % of 2^(s/12): 2 for +12, 0.5 for -12, and about 1.4983 for +7.
    const double ratio = measureFrequency (output, 4 * 2048) / param.inputFrequency;
    EXPECT_NEAR (ratio, expectedRatio, 1.0e-4 * expectedRatio) << "measured ratio " << ratio;

    double sumOfSquares = 0.0;

    for (size_t n = 4 * 2048; n < output.size(); ++n)
        sumOfSquares += (double) output[n] * output[n];

    const double rms = std::sqrt (sumOfSquares / (double) (output.size() - 4 * 2048));
    // The threshold is half the input sine's RMS, about 0.177.
    EXPECT_GT (rms, 0.5 * 0.5 / std::sqrt (2.0)) << "the shifted tone keeps most of its level";
}

INSTANTIATE_TEST_SUITE_P (Shifts,
                          SMBPitchShifterShift,
                          ::testing::Values (ShiftCase { 12.0f, 440.0 },
                                             ShiftCase { 12.0f, 1234.5 },
                                             ShiftCase { -12.0f, 440.0 },
                                             ShiftCase { 7.0f, 440.0 },
                                             ShiftCase { 0.0f, 440.0 }));

TEST (SMBPitchShifter, SilenceAfterASignalComesOutAsExactZeros)
{
    SMBPitchShifter shifter;
    setUp (shifter, 2048, 8, 12.0f);

    auto input = noise (3000, 2);
    input.resize (3000 + 3 * 2048, 0.0f);
    const auto output = process (shifter, input);

    // A nonzero sample here proves the burst got through, so the zeros checked below are not
    // trivially silent output.
    EXPECT_NE (output[3000], 0.0f);

    // Frames of zeros have zero magnitude and zero phase in every bin, so once the burst has
    // left the input frame and the accumulator nothing but exact zeros remains.
    for (size_t n = 3000 + 2 * 2048; n < output.size(); ++n)
        ASSERT_EQ (output[n], 0.0f) << n;
}

TEST (SMBPitchShifter, ChannelsKeepSeparateStates)
{
    SMBPitchShifter stereo, mono;
    setUp (stereo, 2048, 8, 12.0f, 2);
    setUp (mono, 2048, 8, 12.0f, 1);

    const auto left = noise (10000, 3);
    const auto right = sine (300.0, 10000);

    for (size_t n = 0; n < left.size(); ++n)
    {
        stereo.processSample (0, left[n]);
        // Channel 0 gets noise while channel 1 gets the same sine as the mono shifter. Bit-equal
        // results show that channel 1 is unaffected by channel 0.
        ASSERT_EQ (stereo.processSample (1, right[n]), mono.processSample (0, right[n])) << n;
    }
}

//==============================================================================
struct SkipCase
{
    int gap; // silent samples, processed by one shifter and skipped by the other
    float robotEffect;
    float semitonesDuringGap; // set half-way through the gap; NaN keeps +12
};

class SMBPitchShifterSkip : public ::testing::TestWithParam<SkipCase>
{
};

TEST_P (SMBPitchShifterSkip, SkippingSilenceLeavesTheSameStateAsProcessingIt)
{
    const auto& c = GetParam();
    SMBPitchShifter processed, skipped;

    for (auto* shifter : { &processed, &skipped })
    {
        setUp (*shifter, 2048, 8, 12.0f);
        shifter->setRobotEffect (c.robotEffect);
    }

    // A burst, then zeros until it has left every buffer.
    auto burst = noise (3000, 7);
    // The zeros run past two frames after the burst, and both shifters must report isSilent, so
    // the gap starts from equal, silent states.
    burst.resize (3000 + 2 * 2048 + 123, 0.0f);
    process (processed, burst);
    process (skipped, burst);
    ASSERT_TRUE (processed.isSilent (0));
    ASSERT_TRUE (skipped.isSilent (0));

    // The gap, in uneven pieces so that frames fall inside and at the ends of them.
    const auto half = c.gap / 2;
    const std::vector<float> firstHalf ((size_t) half, 0.0f), secondHalf ((size_t) (c.gap - half), 0.0f);
    // NaN means no pitch change. Otherwise both shifters get the new semitones at the same point,
    // halfway through the gap.
    const auto setGapPitch = [&]
    {
        if (! std::isnan (c.semitonesDuringGap))
            for (auto* shifter : { &processed, &skipped })
                shifter->setSemitones (c.semitonesDuringGap);
    };

    for (auto x : process (processed, firstHalf))
        ASSERT_EQ (x, 0.0f);

    // Piece lengths follow 1, 4, 13, 40, 121, each 3n + 1, and the last is cut to what remains.
    // For a gap of 255, the first half of 127 is skipped as 1, 4, 13, 40 and 69.
    for (int done = 0, piece = 1; done < half; piece = piece * 3 + 1)
    {
        const auto length = juce::jmin (piece, half - done);
        skipped.skipSilence (0, length);
        done += length;
    }

    setGapPitch();
    process (processed, secondHalf);
    // The second half is skipped in a single call, after the pitch change, so one long skip is
    // checked too.
    skipped.skipSilence (0, c.gap - half);
    ASSERT_TRUE (skipped.isSilent (0));

    // Sound again: the outputs agree to the bit, phases included.
    const auto input = noise (3 * 2048, 8);
    const auto expected = process (processed, input);
    const auto actual = process (skipped, input);
    auto differences = 0;

    for (size_t n = 0; n < input.size(); ++n)
        differences += expected[n] != actual[n] ? 1 : 0;

    EXPECT_EQ (differences, 0);
    // A nonzero last sample shows the match is not just two silent outputs.
    EXPECT_NE (expected.back(), 0.0f);
}

// Gaps run from one sample to one second at 48 kHz, including nine times 256 plus 77. One case
// adds robot effect, and one changes to -7 semitones mid-gap.
INSTANTIATE_TEST_SUITE_P (Gaps,
                          SMBPitchShifterSkip,
                          ::testing::Values (SkipCase { 1, 0.0f, NAN },
                                             SkipCase { 255, 0.0f, NAN },
                                             SkipCase { 256 * 9 + 77, 0.0f, NAN },
                                             SkipCase { 48000, 0.0f, NAN },
                                             SkipCase { 48000, 0.5f, NAN },
                                             SkipCase { 20000, 0.0f, -7.0f }));

} // namespace
