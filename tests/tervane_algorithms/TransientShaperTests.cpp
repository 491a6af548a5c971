/*
 * Tests a transient shaper that processes stereo blocks with attack and sustain amounts, and
 * exposes its attack and sustain detector filters. makeShaper prepares it at 48 kHz for two
 * channels, and makeSine gives 440 Hz tones starting from zero. Tests check that silence stays
 * zero and that zero amounts only clamp to ±1. They also check that the attack detector falls back
 * to zero while the sustain detector stays positive, that attack lifts only the onset, that
 * sustain scales a decaying tail, and that channels share one gain.
 */
#include <gtest/gtest.h>

#include "TestSignals.h"

#include <tervane_algorithms/tervane_algorithms.h>

using namespace juce::kavo;

namespace
{

constexpr double sampleRate = 48000.0;

/** A 440 Hz sine of the given amplitude starting at silence, on numChannels identical channels. */
juce::AudioBuffer<float> makeSine (int numChannels, int numSamples, float amplitude)
{
    return tervane::test::makeSine (numChannels, numSamples, sampleRate, 440.0, amplitude);
}

TransientShaper makeShaper (float attack, float sustain)
{
    TransientShaper shaper;
    shaper.setAttack (attack);
    shaper.setSustain (sustain);
    shaper.prepare (sampleRate, 512, 2);
    return shaper;
}

float rms (const juce::AudioBuffer<float>& buffer, int start, int length)
{
    return buffer.getRMSLevel (0, start, length);
}

TEST (TransientShaper, SilenceStaysSilent)
{
    auto shaper = makeShaper (1.0f, 1.0f);
    juce::AudioBuffer<float> buffer (2, 4800);
    buffer.clear();

    shaper.process (juce::dsp::AudioBlock<float> (buffer));

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_EQ (buffer.getSample (ch, i), 0.0f);

    // With zero input both detectors also return exactly 0.
    EXPECT_EQ (shaper.attackFilter (0.0f), 0.0f);
    EXPECT_EQ (shaper.sustainFilter (0.0f), 0.0f);
}

TEST (TransientShaper, ZeroAmountsPassAudioButStillClamp)
{
    auto shaper = makeShaper (0.0f, 0.0f);
    auto buffer = makeSine (2, 9600, 3.0f);
    // Channel 1 is scaled to a peak of 0.3, inside ±1, while channel 0 peaks at 3 and must be
    // clipped, so both outcomes of the clamp are checked.
    buffer.applyGain (1, 0, 9600, 0.1f);
    const auto input = buffer;

    shaper.process (juce::dsp::AudioBlock<float> (buffer));

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_EQ (buffer.getSample (ch, i), juce::jlimit (-1.0f, 1.0f, input.getSample (ch, i))) << ch << " " << i;
}

TEST (TransientShaper, AttackDetectorFallsBackWhileSustainDetectorStaysPositive)
{
    auto shaper = makeShaper (0.0f, 0.0f);
    const auto sine = makeSine (1, 48000, 0.5f);

    float attackPeak = 0.0f, lastAttack = 0.0f, lastSustain = 0.0f;
    float minimumSustainLate = 1.0f;

    for (int i = 0; i < sine.getNumSamples(); ++i)
    {
        const auto level = 0.51814f * std::pow (std::abs (sine.getSample (0, i)), 0.1717f);
        lastAttack = shaper.attackFilter (level);
        lastSustain = shaper.sustainFilter (level);

        // The first 480 samples (10 ms) give the attack peak. From sample 24000, the second
        // half-second, the sustain minimum is taken.
        if (i < 480)
            attackPeak = std::max (attackPeak, lastAttack);

        if (i >= 24000)
            minimumSustainLate = std::min (minimumSustainLate, lastSustain);
    }

    EXPECT_GT (attackPeak, 0.01f);
    EXPECT_LE (attackPeak, 0.124f);
    EXPECT_NEAR (lastAttack, 0.0f, 1.0e-4f);
    EXPECT_GT (minimumSustainLate, 0.0f);
}

TEST (TransientShaper, AttackAmountBoostsOnlyTheOnset)
{
    constexpr int length = 24000;
    const auto reference = makeSine (2, length, 0.25f);

    auto boosted = reference;
    makeShaper (1.0f, 0.0f).process (juce::dsp::AudioBlock<float> (boosted));

    // The first 240 samples (5 ms) must be over 20 % louder in RMS. The last quarter second must
    // match the reference within 0.001.
    EXPECT_GT (rms (boosted, 0, 240), 1.2f * rms (reference, 0, 240));
    EXPECT_NEAR (rms (boosted, 12000, 12000), rms (reference, 12000, 12000), 1.0e-3f);
}

TEST (TransientShaper, SustainAmountShapesADecayingTail)
{
    // 50 ms of tone, then an exponential decay with a 100 ms time constant.
    constexpr int length = 24000;
    auto reference = makeSine (2, length, 0.5f);

    for (int i = 2400; i < length; ++i)
        for (int ch = 0; ch < 2; ++ch)
            reference.setSample (ch, i, reference.getSample (ch, i) * std::exp (-(float) (i - 2400) / 4800.0f));

    auto cut = reference;
    makeShaper (0.0f, -1.0f).process (juce::dsp::AudioBlock<float> (cut));

    auto lifted = reference;
    makeShaper (0.0f, 0.5f).process (juce::dsp::AudioBlock<float> (lifted));

    const auto tail = [] (const juce::AudioBuffer<float>& b)
    { return rms (b, 7200, 9600); };
    // Sustain -1 must bring the tail below 60 % of the reference RMS, and sustain 0.5 must lift it
    // above 140 %.
    EXPECT_LT (tail (cut), 0.6f * tail (reference)) << tail (cut) / tail (reference);
    EXPECT_GT (tail (lifted), 1.4f * tail (reference)) << tail (lifted) / tail (reference);
}

TEST (TransientShaper, LoudestChannelDrivesTheSharedGain)
{
    auto stereo = makeSine (2, 4800, 0.2f);
    stereo.applyGain (1, 0, 4800, 0.25f);
    auto mono = makeSine (1, 4800, 0.2f);

    makeShaper (0.3f, 0.3f).process (juce::dsp::AudioBlock<float> (stereo));
    makeShaper (0.3f, 0.3f).process (juce::dsp::AudioBlock<float> (mono));

    float largestGain = 0.0f;
    const auto input = makeSine (1, 4800, 0.2f);

    for (int i = 0; i < 4800; ++i)
    {
        // Channel 0 of the stereo run equals the mono run exactly, so the quieter channel 1 does
        // not change the gain. Channel 1 gets that same gain applied to its 0.25-scaled input.
        ASSERT_EQ (stereo.getSample (0, i), mono.getSample (0, i)) << i;
        ASSERT_NEAR (stereo.getSample (1, i), 0.25f * mono.getSample (0, i), 1.0e-6f) << i;

        if (std::abs (input.getSample (0, i)) > 0.01f)
            largestGain = std::max (largestGain, mono.getSample (0, i) / input.getSample (0, i));
    }

    EXPECT_GT (largestGain, 1.5f); // the onset was shaped, so the comparison means something
}

} // namespace
