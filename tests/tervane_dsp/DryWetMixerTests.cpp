/*
 * Tests the dry/wet mixer. Each case pushes a dry stereo block with a gain, then mixes a wet block
 * in place, and checks what the wet block holds afterwards. Every cycle calls pushDrySamples
 * before mixWetSamples. The cases cover the settled gains of each mixing rule, the proportion ramp
 * across blocks, a zero dry gain, and wet latency delaying the dry path.
 */
#include <gtest/gtest.h>

#include <tervane_dsp/tervane_dsp.h>

using namespace juce::kavo;

namespace
{

using Mixer = DryWetMixer<float>;

// Used for the sine-law gains, sin (pi/2 * (1 - p)) for dry and sin (pi/2 * p) for wet, and for
// their powers.
constexpr double halfPi = 1.5707963267948966;

/** Runs one cycle with constant dry and wet inputs on a stereo block and returns the block. */
juce::AudioBuffer<float> mixConstant (Mixer& mixer, float dry, float wet, int numSamples, float dryGain = 1.0f)
{
    // Both buffers are made fresh on every call, and the mixed result is read back from wetBuffer
    // because mixWetSamples writes into it in place.
    juce::AudioBuffer<float> dryBuffer (2, numSamples), wetBuffer (2, numSamples);

    for (int ch = 0; ch < 2; ++ch)
    {
        juce::FloatVectorOperations::fill (dryBuffer.getWritePointer (ch), dry, numSamples);
        juce::FloatVectorOperations::fill (wetBuffer.getWritePointer (ch), wet, numSamples);
    }

    // The dry block goes in first, scaled by dryGain, so that the following mix has a dry signal
    // to combine with the wet one.
    mixer.pushDrySamples (juce::dsp::AudioBlock<const float> (dryBuffer), dryGain);
    mixer.mixWetSamples (juce::dsp::AudioBlock<float> (wetBuffer));
    return wetBuffer;
}

// The rule is cast straight to the mixer's rule enum; dryGain and wetGain are the gains expected
// once settled.
struct LawCase
{
    int rule;
    float proportion;
    double dryGain, wetGain;
};

class DryWetMixingLaws : public ::testing::TestWithParam<LawCase>
{
};

// The proportion is set before prepare, unlike the ramp test where it changes after prepare, so
// the last sample (63) of each block is expected to show the target gain.
TEST_P (DryWetMixingLaws, SettledGains)
{
    const auto& c = GetParam();

    Mixer mixer;
    mixer.setMixingRule ((Mixer::DryWetMixingRule) c.rule);
    mixer.setMixProportion (c.proportion);
    mixer.prepare (48000.0, 64, 2);

    // A dry-only cycle (dry 1, wet 0) measures the dry gain alone, and a wet-only cycle measures
    // the wet gain alone.
    const auto dryOnly = mixConstant (mixer, 1.0f, 0.0f, 64);
    const auto wetOnly = mixConstant (mixer, 0.0f, 1.0f, 64);

    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_FLOAT_EQ (dryOnly.getSample (ch, 63), (float) c.dryGain) << "rule " << c.rule << " p " << c.proportion;
        EXPECT_FLOAT_EQ (wetOnly.getSample (ch, 63), (float) c.wetGain) << "rule " << c.rule << " p " << c.proportion;
    }
}

// Worked rows: rule 1 at p = 0.25 expects dry 1 and wet 2 * 0.25 = 0.5, and at p = 0.75 dry 2 *
// 0.25 = 0.5 and wet 1; rule 5 at p = 0.36 expects sqrt (0.64) = 0.8 and sqrt (0.36) = 0.6.
INSTANTIATE_TEST_SUITE_P (
    AllRules,
    DryWetMixingLaws,
    ::testing::Values (
        LawCase { 0, 0.3f, 1.0 - 0.3f, 0.3f },
        LawCase { 1, 0.25f, 1.0, 0.5 },
        LawCase { 1, 0.5f, 1.0, 1.0 },
        LawCase { 1, 0.75f, 0.5, 1.0 },
        LawCase { 1, 1.7f, 0.0, 1.0 }, // clamped to 1
        LawCase { 1, -2.0f, 1.0, 0.0 }, // clamped to 0
        LawCase { 2, 0.25f, std::sin (halfPi * 0.75), std::sin (halfPi * 0.25) },
        LawCase { 3, 0.25f, std::pow (std::sin (halfPi * 0.75), 1.5), std::pow (std::sin (halfPi * 0.25), 1.5) },
        LawCase { 4, 0.25f, std::pow (std::sin (halfPi * 0.75), 2.0), std::pow (std::sin (halfPi * 0.25), 2.0) },
        LawCase { 5, 0.36f, 0.8, 0.6 },
        LawCase { 6, 0.36f, std::pow (0.8, 1.5), std::pow (0.6, 1.5) },
        LawCase { 7, 0.25f, std::pow (std::sin (halfPi * 0.75), 1.2), std::pow (std::sin (halfPi * 0.25), 1.2) },
        LawCase { 8, 0.2f, 0.5, 0.2f }, // rules above 7 cap both gains at 0.5
        LawCase { 12, 0.5f, 0.5, 0.5 }));

// At 48 kHz, 50 ms is 2400 samples, and five blocks of 512 give 2560, so the ramp runs across
// block boundaries before settling.
TEST (DryWetMixer, ProportionChangeRampsOverFiftyMillisecondsAcrossBlocks)
{
    Mixer mixer; // linear rule, all wet
    mixer.prepare (48000.0, 512, 2);
    mixer.setMixProportion (0.0f);

    std::vector<float> left, right;

    for (int block = 0; block < 5; ++block)
    {
        const auto out = mixConstant (mixer, 1.0f, 0.0f, 512);
        left.insert (left.end(), out.getReadPointer (0), out.getReadPointer (0) + 512);
        right.insert (right.end(), out.getReadPointer (1), out.getReadPointer (1) + 512);
    }

    // Dry gain goes 0 -> 1 by 1/2400 per sample, one step per sample for both channels.
    EXPECT_NEAR (left[0], 1.0f / 2400.0f, 1.0e-6f);
    // Sample 1199 is the 1200th step, 1200 / 2400 = 0.5, and sample 2399 is the 2400th and last
    // step.
    EXPECT_NEAR (left[1199], 0.5f, 1.0e-4f);
    EXPECT_NEAR (left[2399], 1.0f, 1.0e-4f);
    EXPECT_EQ (left, right);

    // From sample 2400 on, the gain must hold exactly at its target, with no drift left over from
    // the ramp.
    for (size_t i = 2400; i < left.size(); ++i)
        ASSERT_EQ (left[i], 1.0f) << i;
}

// The balanced rule at p = 0.5 gives both gains as 1, so with a dry gain of 0 the output is
// exactly the wet value 0.3.
TEST (DryWetMixer, DryGainZeroRemovesTheDrySignal)
{
    Mixer mixer;
    mixer.setMixingRule (Mixer::balanced);
    mixer.setMixProportion (0.5f);
    mixer.prepare (44100.0, 128, 2);

    const auto out = mixConstant (mixer, 0.8f, 0.3f, 128, 0.0f);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 128; ++i)
            ASSERT_EQ (out.getSample (ch, i), 0.3f);
}

// The latency is set after prepare. The dry impulse at sample 0 is expected at sample 3, scaled by
// the push gain 0.5 and the balanced dry gain 1, with zeros everywhere else.
TEST (DryWetMixer, WetLatencyDelaysTheDryPath)
{
    Mixer mixer (16);
    mixer.setMixingRule (Mixer::balanced);
    mixer.setMixProportion (0.5f);
    mixer.prepare (48000.0, 32, 1);
    mixer.setWetLatency (3.0f);

    juce::AudioBuffer<float> dry (1, 32), wet (1, 32);
    dry.clear();
    wet.clear();
    dry.setSample (0, 0, 1.0f);

    mixer.pushDrySamples (juce::dsp::AudioBlock<const float> (dry), 0.5f);
    mixer.mixWetSamples (juce::dsp::AudioBlock<float> (wet));

    for (int i = 0; i < 32; ++i)
        EXPECT_FLOAT_EQ (wet.getSample (0, i), i == 3 ? 0.5f : 0.0f) << i;
}

} // namespace
