/*
 * Tests the low-frequency oscillator: its waveform values over one period, the rise/fall
 * reshaping, phase clamping, independent per-channel phases, and the 50 ms volume glide.
 * makePrepared sets type and frequency, prepares, and resets to phase 0, so each test starts at
 * the same point. A 120 Hz rate at 48 kHz gives a 400-sample period, so eighths of a period land
 * on whole samples.
 */
#include <gtest/gtest.h>

#include <tervane_dsp/tervane_dsp.h>

using namespace juce::kavo;

namespace
{

using LFO = LowFrequencyOscillator<float>;

constexpr double sampleRate = 48000.0;
// 48000 / 120 = 400.
constexpr float frequency = 120.0f; // 400 samples per period
constexpr int period = 400;
constexpr double twoPi = juce::MathConstants<double>::twoPi;
constexpr float halfRoot2 = 0.70710678f;

LFO makePrepared (LFO::TypeLFO type, int numChannels = 1)
{
    LFO lfo;
    lfo.setType (type);
    lfo.setFrequency (frequency);
    lfo.prepare (sampleRate, 512, numChannels);
    lfo.reset (0.0);
    return lfo;
}

// The fields are the values expected at samples 0, 50, 150, 250 and 350.
struct WaveformCase
{
    LFO::TypeLFO type;
    float atStart, atOneEighth, atThreeEighths, atFiveEighths, atSevenEighths;
};

class LfoWaveforms : public ::testing::TestWithParam<WaveformCase>
{
};

TEST_P (LfoWaveforms, ValuesAcrossOnePeriod)
{
    const auto& c = GetParam();
    auto lfo = makePrepared (c.type);

    std::vector<float> out;

    for (int i = 0; i < period; ++i)
        out.push_back (lfo.getNextSample (0));

    EXPECT_NEAR (out[0], c.atStart, 1.0e-6f);
    EXPECT_NEAR (out[period / 8], c.atOneEighth, 1.0e-5f);
    EXPECT_NEAR (out[3 * period / 8], c.atThreeEighths, 1.0e-5f);
    EXPECT_NEAR (out[5 * period / 8], c.atFiveEighths, 1.0e-5f);
    EXPECT_NEAR (out[7 * period / 8], c.atSevenEighths, 1.0e-5f);
}

// Sample 50 is a phase of pi/4: the sine starts at -1 and reads -cos (pi/4) = -0.7071 there, and
// the sawtooth reads -1 + 2 / 8 = -0.75. Type 7 is expected to give zeros.
INSTANTIATE_TEST_SUITE_P (AllTypes,
                          LfoWaveforms,
                          ::testing::Values (WaveformCase { LFO::sine, -1.0f, -halfRoot2, halfRoot2, halfRoot2, -halfRoot2 },
                                             WaveformCase { LFO::triangle, -1.0f, -0.5f, 0.5f, 0.5f, -0.5f },
                                             WaveformCase { LFO::sawtooth, -1.0f, -0.75f, -0.25f, 0.25f, 0.75f },
                                             WaveformCase { LFO::square, 1.0f, 1.0f, 1.0f, -1.0f, -1.0f },
                                             WaveformCase { (LFO::TypeLFO) 7, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f }));

TEST (LowFrequencyOscillator, SineStartsAtMinusVolume)
{
    LFO lfo;
    lfo.setVolume (0.4f);
    lfo.prepare (sampleRate, 512, 2);
    lfo.reset (0.0);

    EXPECT_FLOAT_EQ (lfo.getNextSample (0), -0.4f);
    EXPECT_FLOAT_EQ (lfo.getNextSample (1), -0.4f);
}

// With a factor of 0.25, the rise is expected to take the first 100 samples, putting the peak at
// sample 100.
TEST (LowFrequencyOscillator, RiseFallFactorMovesThePeak)
{
    auto lfo = makePrepared (LFO::sine);
    lfo.setRiseFallTransformFactor (0.25f);

    std::vector<float> out;

    for (int i = 0; i < period; ++i)
        out.push_back (lfo.getNextSample (0));

    const auto peak = std::max_element (out.begin(), out.end()) - out.begin();
    EXPECT_EQ (peak, period / 4);
    EXPECT_NEAR (out[(size_t) period / 4], 1.0f, 1.0e-6f);

    // The fall takes the remaining three quarters: half-way down at 5/8 of the period.
    EXPECT_NEAR (out[(size_t) period * 5 / 8], 0.0f, 1.0e-5f);
    // Sample 50 is half-way up the 100-sample rise, so the value there is 0.
    EXPECT_NEAR (out[(size_t) period / 8], 0.0f, 1.0e-5f);
}

TEST (LowFrequencyOscillator, SetPhaseClampsToOnePeriod)
{
    auto lfo = makePrepared (LFO::sawtooth);

    // A phase of 7 is clamped to 2 pi, giving 1. The next sample advances by 2 pi * 120 / 48000 =
    // pi / 200 after wrapping, giving 1/200 - 1 = -0.995.
    lfo.setPhase (0, 7.0);
    EXPECT_FLOAT_EQ (lfo.getNextSample (0), 1.0f); // 2 pi
    EXPECT_NEAR (lfo.getNextSample (0), (float) (twoPi * frequency / sampleRate / juce::MathConstants<double>::pi - 1.0), 1.0e-6f);

    // A negative phase is clamped to 0, the sawtooth's minimum of -1.
    lfo.setPhase (0, -1.0);
    EXPECT_FLOAT_EQ (lfo.getNextSample (0), -1.0f);
}

TEST (LowFrequencyOscillator, ChannelsKeepIndependentPhases)
{
    auto lfo = makePrepared (LFO::sawtooth, 2);
    // A pi offset is half a period, and the sawtooth spans 2 per period, so the right channel
    // stays 1 above the left.
    lfo.setPhase (1, juce::MathConstants<double>::pi);

    for (int i = 0; i < 10; ++i)
    {
        const auto left = lfo.getNextSample (0);
        const auto right = lfo.getNextSample (1);
        EXPECT_NEAR (right - left, 1.0f, 1.0e-5f) << i;
    }
}

TEST (LowFrequencyOscillator, VolumeGlidesOverFiftyMilliseconds)
{
    auto lfo = makePrepared (LFO::square);
    // At 0.1 Hz a half period is 240000 samples, far more than the 2401 read.
    lfo.setFrequency (0.1f); // stays in the positive half for the whole test
    lfo.setVolume (0.5f);

    std::vector<float> out;

    for (int i = 0; i < 2401; ++i)
        out.push_back (lfo.getNextSample (0));

    // The volume glides from 1 to 0.5 in 2400 steps of 0.5 / 2400, and the first sample already
    // carries one step.
    EXPECT_NEAR (out[0], 1.0f - 0.5f / 2400.0f, 1.0e-6f);
    EXPECT_NEAR (out[1199], 0.75f, 1.0e-4f);
    EXPECT_NEAR (out[2399], 0.5f, 1.0e-4f);
    EXPECT_FLOAT_EQ (out[2400], 0.5f);
}

} // namespace
