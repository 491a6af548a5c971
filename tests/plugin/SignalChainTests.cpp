/*
 * Feeds prepared signals through the processor's whole chain and checks the output: exact
 * pass-through at mix 0 and in bypass, exact silence with INPUT or OUTPUT OFF, the sample where
 * the first wet output appears, the drone's pitch, the impulse burst, host reset, the engine
 * table, freeze at full chaos, mono to stereo, and finite output across rates, block sizes and
 * non-finite input. The SignalChain fixture remembers the rate and block size given to prepare, so
 * the generated signals and the block slicing in run match what the processor was prepared for.
 * Most tests set parameters before preparing.
 */
#include <gtest/gtest.h>

#include "TestSignals.h"

#include "PluginProcessor.h"

namespace
{
using tervane::test::peak;

/** A prepared processor with helpers to feed it blocks. */
class SignalChain : public ::testing::Test
{
protected:
    // Stores the rate and block size that silence, noise and run use afterwards. Calling it again
    // re-prepares the same processor, which clears its state.
    void prepare (double sampleRate = 44100.0, int blockSize = 256)
    {
        rate = sampleRate;
        block = blockSize;
        processor.prepareToPlay (sampleRate, blockSize);
    }

    void set (juce::AudioProcessorParameter* param, float normalised)
    {
        param->setValueNotifyingHost (normalised);
    }

    /** Processes the signal in host-sized blocks, in place. */
    void run (juce::AudioBuffer<float>& audio)
    {
        juce::MidiBuffer midi;

        // Slices the buffer into host blocks with a shorter last one: 0.5 s at 44100 Hz is 22050
        // samples, so 86 blocks of 256 and one of 34.
        for (int start = 0; start < audio.getNumSamples(); start += block)
        {
            const auto length = juce::jmin (block, audio.getNumSamples() - start);
            // This AudioBuffer refers to audio's own channel memory from start on, so processing
            // the view writes into audio in place.
            juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), audio.getNumChannels(), start, length);
            processor.processBlock (view, midi);
        }
    }

    juce::AudioBuffer<float> silence (double seconds, int channels = 2)
    {
        // Length is truncated to whole samples: 0.05 s at 44100 Hz gives 2205.
        juce::AudioBuffer<float> audio (channels, (int) (seconds * rate));
        audio.clear();
        return audio;
    }

    juce::AudioBuffer<float> noise (double seconds, float level)
    {
        return tervane::test::makeNoise (2, (int) (seconds * rate), level, 1);
    }

    NimbraNimbraAudioProcessor processor;
    double rate = 44100.0;
    int block = 256;
};

TEST_F (SignalChain, MixAtZeroPassesTheInputUnchanged)
{
    set (processor.paramMix, 0.0f);
    prepare();

    auto audio = noise (0.5, 0.5f);
    const auto original = audio;
    run (audio);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            ASSERT_NEAR (audio.getSample (ch, i), original.getSample (ch, i), 1.0e-6f) << ch << " " << i;
}

TEST_F (SignalChain, BypassPassesTheRawInputExceptTheClip)
{
    set (processor.paramBypass, 1.0f);
    // INPUT at +80 dB and OUTPUT OFF would change the output if bypass applied them; the only
    // change allowed is the clamp to -2..2.
    set (processor.paramInput, 1.0f); // +80 dB must not matter
    set (processor.paramOutput, 0.0f); // OFF must not matter
    prepare();

    auto audio = noise (0.5, 3.0f);
    const auto original = audio;
    run (audio);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            ASSERT_EQ (audio.getSample (ch, i), juce::jlimit (-2.0f, 2.0f, original.getSample (ch, i))) << ch << " " << i;
}

TEST_F (SignalChain, InputOffAndOutputOffGiveExactSilence)
{
    for (auto* param : { processor.paramInput, processor.paramOutput })
    {
        // Restoring defaults first makes the second pass start with INPUT back at 0 dB, so only
        // the parameter under test is OFF.
        processor.loadDefaultPreset();
        set (processor.paramMix, 0.5f);
        set (param, 0.0f);
        prepare();

        auto audio = noise (0.3, 0.5f);
        run (audio);
        EXPECT_EQ (peak (audio), 0.0f) << param->getName (100);
    }
}

TEST_F (SignalChain, FirstWetOutputOfAnImpulseArrivesAtSample392)
{
    // MIX starts at 100 %, so the output is wet only and the dry impulse at sample 0 does not
    // show.
    prepare (44100.0, 512);

    auto audio = silence (0.05);
    audio.setSample (0, 0, 1.0f);
    audio.setSample (1, 0, 1.0f);
    run (audio);

    // Each of the first 392 samples on the left must be exactly zero; at 44100 Hz that is about
    // 8.9 ms.
    for (int i = 0; i < 392; ++i)
        ASSERT_EQ (audio.getSample (0, i), 0.0f) << i;

    EXPECT_NE (audio.getSample (0, 392), 0.0f);
}

TEST_F (SignalChain, FeedOffWithoutExciterIsSilentAndTheDroneSoundsAtItsFrequency)
{
    // With FEED off the input never reaches the reverb, so after the first half-second the output
    // must be silent.
    set (processor.paramFeed, 0.0f);
    prepare (48000.0, 512);

    auto audio = noise (1.0, 0.5f);
    run (audio);
    EXPECT_EQ (peak (audio, audio.getNumSamples() / 2), 0.0f);

    // EXCIT below 0 % brings in the drone at DRONEF (no input needed).
    set (processor.paramExciter, 0.0f); // -100 %: +12 dB drone
    set (processor.paramShimmerAmount, 0.0f);
    set (processor.paramMix, 0.5f);
    // getValueForText converts 55 Hz into the normalised value on DRONEF's log range.
    set (processor.paramDroneFrequency, processor.paramDroneFrequency->getValueForText ("55"));

    auto drone = silence (6.0);
    run (drone);

    // Skips the first 2 s, 96000 samples at 48 kHz, leaving a 4 s window for the pitch check.
    const auto start = (int) (2.0 * rate);
    EXPECT_GT (peak (drone, start), 0.01f);

    // The strongest component between 40 and 80 Hz is the drone's fundamental.
    auto magnitudeAt = [&] (double hz)
    {
        double re = 0.0, im = 0.0;
        for (int i = start; i < drone.getNumSamples(); ++i)
        {
            const auto phase = juce::MathConstants<double>::twoPi * hz * (double) i / rate;
            re += drone.getSample (0, i) * std::cos (phase);
            im -= drone.getSample (0, i) * std::sin (phase);
        }
        return std::hypot (re, im);
    };

    double frequency = 0.0, best = 0.0;
    // 161 trial frequencies in 0.25 Hz steps; a 4 s window resolves about 0.25 Hz, so the 0.5 Hz
    // tolerance allows two steps.
    for (double hz = 40.0; hz <= 80.0; hz += 0.25)
    {
        const auto m = magnitudeAt (hz);
        if (m > best)
        {
            best = m;
            frequency = hz;
        }
    }

    EXPECT_NEAR (frequency, 55.0, 0.5);
}

TEST_F (SignalChain, BurstFillsAtMostTheBlockAndIsNotCarriedOver)
{
    set (processor.paramFeed, 0.0f);
    // FEED off keeps the input out of droneBuffer, so it holds only the burst; the 4-sample host
    // block is shorter than the 64 prepared.
    prepare (48000.0, 64);

    juce::AudioBuffer<float> audio (2, 4);
    juce::MidiBuffer midi;
    audio.clear();

    processor.impulseRequested.store (true);
    processor.processBlock (audio, midi);
    // processBlock clears the request flag once it has taken it.
    EXPECT_FALSE (processor.impulseRequested.load());

    // Each channel gets a burst of 1 to 10 samples at 0.25 to 2, cut to the 4-sample block.
    for (int ch = 0; ch < 2; ++ch)
    {
        const auto level = processor.droneBuffer.getSample (ch, 0);
        EXPECT_GE (level, 0.25f);
        EXPECT_LE (level, 2.0f);

        // Samples after the first are either zero or the same level as the first, so the burst has
        // constant height.
        for (int i = 1; i < 4; ++i)
            EXPECT_TRUE (processor.droneBuffer.getSample (ch, i) == 0.0f || processor.droneBuffer.getSample (ch, i) == level);

        // Past the host block, the rest of the prepared 64 samples stay untouched at zero.
        for (int i = 4; i < 64; ++i)
            EXPECT_EQ (processor.droneBuffer.getSample (ch, i), 0.0f);
    }

    audio.clear();
    // A second block with no new request must not continue a burst cut short by the previous
    // block.
    processor.processBlock (audio, midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (processor.droneBuffer.getSample (ch, i), 0.0f);
}

TEST_F (SignalChain, HostResetKeepsTheTailUnlessResetIsOn)
{
    for (const bool resetAlways : { false, true })
    {
        // With RESET on, a host reset clears the tail; with it off, a tail above 1e-3 must remain
        // after 0.5 s of silence.
        set (processor.paramReset, resetAlways ? 1.0f : 0.0f);
        prepare (44100.0, 256);

        auto excitation = noise (0.5, 0.5f);
        run (excitation);

        processor.reset();
        auto tail = silence (0.5);
        run (tail);

        if (resetAlways)
            EXPECT_EQ (peak (tail), 0.0f);
        else
            EXPECT_GT (peak (tail), 1.0e-3f);

        // prepareToPlay always clears.
        prepare (44100.0, 256);
        auto afterPrepare = silence (0.5);
        run (afterPrepare);
        EXPECT_EQ (peak (afterPrepare), 0.0f);
    }
}

TEST_F (SignalChain, EngineTableReachesTheShelvesAndTheExciter)
{
    struct Row
    {
        int index;
        float low, high, attack;
    };

    // Expected low-shelf gain, high-shelf gain and exciter attack per ENGINE index. Rows 0 and 1
    // write the gains as 10^x, that is 20x dB: -6.75 and +1.8 dB for row 0.
    const Row rows[] = {
        { 0, std::pow (10.0f, -0.3375f), std::pow (10.0f, 0.09f), 0.0f },
        { 1, std::pow (10.0f, -0.45f), std::pow (10.0f, 0.12f), 0.0f },
        { 2, 0.64938164f, 1.1220185f, -0.5f },
        { 3, 0.54638654f, 1.1748976f, -0.5f },
    };

    prepare();

    for (const auto& row : rows)
    {
        // indexToNormalised maps the choice index onto the parameter's normalised value.
        set (processor.paramEngine, processor.paramEngine->indexToNormalised (row.index));
        auto audio = silence (0.01);
        // A short block of 441 samples is processed so the new engine is applied before the gains
        // are read.
        run (audio);

        EXPECT_FLOAT_EQ (processor.lowShelfFilter.getGain(), row.low) << row.index;
        EXPECT_FLOAT_EQ (processor.highShelfFilter.getGain(), row.high) << row.index;
        EXPECT_EQ (processor.exciter.getAttack(), row.attack) << row.index;
    }
}

TEST_F (SignalChain, ChaosAtExactlyFullFreezes)
{
    prepare();

    // 0.999 must not freeze: only exactly full chaos does.
    set (processor.paramChaos, 0.999f);
    auto audio = silence (0.01);
    run (audio);
    EXPECT_FALSE (processor.isReverbFrozen());

    set (processor.paramChaos, 1.0f);
    run (audio);
    EXPECT_TRUE (processor.isReverbFrozen());

    // Automating other reverb controls while frozen leaves the freeze as it is.
    set (processor.paramDecay, 0.3f);
    run (audio);
    EXPECT_TRUE (processor.isReverbFrozen());

    // Dropping chaos below full releases the freeze.
    set (processor.paramChaos, 0.5f);
    run (audio);
    EXPECT_FALSE (processor.isReverbFrozen());
}

TEST_F (SignalChain, MonoInStereoOutProcessesChannelZeroAndClearsChannelOne)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    ASSERT_TRUE (processor.setBusesLayout (layout));
    prepare();

    juce::AudioBuffer<float> audio (2, 256);
    juce::MidiBuffer midi;
    for (int i = 0; i < 256; ++i)
    {
        audio.setSample (0, i, 0.1f);
        // Channel 1 starts with junk to show the processor clears it, rather than relying on the
        // host.
        audio.setSample (1, i, 123.0f); // whatever the host left there
    }

    processor.processBlock (audio, midi);

    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (audio.getSample (1, i), 0.0f);
}

// Sample rate, block size given to prepareToPlay, and block size the host then sends, which may
// differ.
struct RateAndBlock
{
    double rate;
    int prepared;
    int hostBlock;
};

class SignalChainRates : public ::testing::TestWithParam<RateAndBlock>
{
};

TEST_P (SignalChainRates, HeavySettingsStayFiniteAtEveryRateAndBlockSize)
{
    const auto c = GetParam();
    NimbraNimbraAudioProcessor processor;
    processor.paramChaos->setValueNotifyingHost (0.9f);
    processor.paramShimmerAmount->setValueNotifyingHost (1.0f);
    processor.paramDecay->setValueNotifyingHost (0.95f);
    processor.paramHighCut->setValueNotifyingHost (1.0f);
    processor.paramExciter->setValueNotifyingHost (0.8f);
    processor.prepareToPlay (c.rate, c.prepared);

    juce::Random rng (3);
    juce::AudioBuffer<float> audio (2, c.hostBlock);
    juce::MidiBuffer midi;
    // One second of audio; the loop rounds up to whole blocks, e.g. 48000 / 4096 gives 12 blocks.
    const auto total = (int) (c.rate * 1.0);

    for (int done = 0; done < total; done += c.hostBlock)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < c.hostBlock; ++i)
                audio.setSample (ch, i, rng.nextFloat() - 0.5f);

        processor.processBlock (audio, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < c.hostBlock; ++i)
                ASSERT_TRUE (std::isfinite (audio.getSample (ch, i)) && std::abs (audio.getSample (ch, i)) <= 2.0f);
    }
}

// Includes 1-sample blocks at 32 kHz, host blocks shorter than prepared (100 of 512) and longer
// (4096 of 256).
INSTANTIATE_TEST_SUITE_P (Table, SignalChainRates, ::testing::Values (RateAndBlock { 22050.0, 512, 512 }, RateAndBlock { 32000.0, 1, 1 }, RateAndBlock { 44100.0, 4096, 4096 }, RateAndBlock { 48000.0, 512, 100 }, RateAndBlock { 48000.0, 256, 4096 }, // longer than prepared
                                                                      RateAndBlock { 96000.0, 64, 64 },
                                                                      RateAndBlock { 192000.0, 1024, 1024 }));

TEST_F (SignalChain, NonFiniteInputNeverReachesTheOutputOrTheState)
{
    set (processor.paramMix, 0.5f);
    prepare (48000.0, 256);

    auto audio = noise (0.2, 0.5f);
    // 0.2 s at 48 kHz is 9600 samples: a NaN on the left at sample 100 and an infinity on the
    // right at 3000.
    audio.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
    audio.setSample (1, 3000, std::numeric_limits<float>::infinity());
    run (audio);

    auto after = noise (1.0, 0.5f);
    run (after);

    for (auto* buffer : { &audio, &after })
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer->getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (buffer->getSample (ch, i)));

    // A non-zero peak after a further second of noise shows the chain still produces sound once
    // the bad samples have gone.
    EXPECT_GT (peak (after), 0.0f);
}

} // namespace
