// What Steinberg's validator does to a module's audio processor, through the VST3 interfaces
// alone: every sample rate of its "Process Format" test, then the groups after it (empty and
// null buffers, buses switched off and on, silence flags, sample sizes, repeated activation).

#include <gtest/gtest.h>

#include "RawVst3Plugin.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <iostream>

using namespace Steinberg;
using tervane::test::FixedParameterChanges;
using tervane::test::RawVst3Plugin;

namespace
{

juce::File builtModule()
{
    return juce::File (NIMBRA_VST3_BINARY_DIR).getChildFile ("Nimbra Nimbra.so");
}

/** Stereo input and output buffers of one block. */
struct StereoBlock
{
    explicit StereoBlock (int numSamples) :
        in (2, numSamples), out (2, numSamples)
    {
        in.clear();
        out.clear();
    }

    void fillNoise (juce::Random& random, float level)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < in.getNumSamples(); ++i)
                in.setSample (ch, i, level * (2.0f * random.nextFloat() - 1.0f));
    }

    bool outputIsFinite() const
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < out.getNumSamples(); ++i)
                if (! std::isfinite (out.getSample (ch, i)))
                    return false;

        return true;
    }

    bool outputEqualsInput() const
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < out.getNumSamples(); ++i)
                if (out.getSample (ch, i) != in.getSample (ch, i))
                    return false;

        return true;
    }

    float* const* inputs() { return in.getArrayOfWritePointers(); }
    float* const* outputs() { return out.getArrayOfWritePointers(); }

    juce::AudioBuffer<float> in, out;
};

bool fail (const juce::String& message)
{
    std::cerr << message << std::endl;
    return false;
}

/** Prepares at the rate and processes about half a second in blocks of each size, with
    parameter changes at varying positions. At the rates the plug-in processes, its output
    must be finite and wet; elsewhere it passes the input through unchanged. */
bool prepareAndProcessAt (double rate, std::initializer_list<int> blockSizes)
{
    RawVst3Plugin plugin (builtModule());

    if (! plugin.isLoaded())
        return fail (plugin.getError());

    const auto processes = rate >= 8000.0 && rate <= 384000.0;
    juce::Random random (7);
    FixedParameterChanges changes;
    const Vst::ParamID automated[] = { RawVst3Plugin::paramIdFor ("DECAY"), RawVst3Plugin::paramIdFor ("SHIMAMT"), RawVst3Plugin::paramIdFor ("CHAOS"), RawVst3Plugin::paramIdFor ("TONE") };

    for (const auto blockSize : blockSizes)
    {
        if (plugin.setupProcessing (rate, blockSize) != kResultOk || plugin.activateBus (Vst::kInput, true) != kResultOk
            || plugin.activateBus (Vst::kOutput, true) != kResultOk || plugin.setActive (true) != kResultOk)
            return fail ("set-up refused at " + juce::String (rate) + " Hz");

        plugin.setProcessing (true);
        StereoBlock block (blockSize);
        auto sawWet = false;
        const auto numBlocks = juce::jmax (8, (int) (0.5 * juce::jmin (rate, 400000.0) / blockSize));

        for (int b = 0; b < numBlocks; ++b)
        {
            block.fillNoise (random, 0.3f);
            changes.clear();
            changes.add (automated[b % 4], random.nextInt (blockSize), random.nextDouble());

            if (plugin.process (block.inputs(), block.outputs(), blockSize, &changes) != kResultOk)
                return fail ("process refused");

            if (! block.outputIsFinite())
                return fail ("non-finite output at " + juce::String (rate) + " Hz, block " + juce::String (blockSize));

            if (! processes && ! block.outputEqualsInput())
                return fail ("not passed through at " + juce::String (rate) + " Hz");

            sawWet = sawWet || (! block.outputEqualsInput() && block.out.getRMSLevel (0, 0, blockSize) > 0.0f);
        }

        if (processes && ! sawWet)
            return fail ("no wet output at " + juce::String (rate) + " Hz");

        plugin.setProcessing (false);
        plugin.setActive (false);
    }

    return true;
}

class Vst3ProcessFormat : public ::testing::TestWithParam<double>
{
protected:
    void SetUp() override { GTEST_FLAG_SET (death_test_style, "threadsafe"); }
};

// Each rate runs in a child process: a crash fails its case, not the run.
TEST_P (Vst3ProcessFormat, PreparesAndProcessesAtTheValidatorsRate)
{
    const auto rate = GetParam();
    EXPECT_EXIT ({ std::exit (prepareAndProcessAt (rate, { 1, 512, 4096 }) ? 0 : 1); }, ::testing::ExitedWithCode (0), "") << rate;
}

INSTANTIATE_TEST_SUITE_P (Rates, Vst3ProcessFormat, ::testing::Values (22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0, 384000.0, 1234.5678, 12345.678, 123456.78, 1234567.8, 1000.0, 768000.0, 1600000.0), [] (const auto& parameterInfo)
                          { return juce::String (parameterInfo.param, 4).replaceCharacter ('.', '_').toStdString() + "Hz"; });

//==============================================================================
/** A plug-in set up, active and processing at 48 kHz with blocks of up to 512. */
class Vst3Processing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (plugin.isLoaded()) << plugin.getError();
        start();
    }

    void TearDown() override { stop(); }

    void start()
    {
        ASSERT_EQ (plugin.setupProcessing (48000.0, 512), kResultOk);
        // Hosts activate the buses they use; until then a JUCE module sees neither.
        ASSERT_EQ (plugin.activateBus (Vst::kInput, true), kResultOk);
        ASSERT_EQ (plugin.activateBus (Vst::kOutput, true), kResultOk);
        ASSERT_EQ (plugin.setActive (true), kResultOk);
        plugin.setProcessing (true);
    }

    void stop()
    {
        // The buses stay as the test left them.
        plugin.setProcessing (false);
        plugin.setActive (false);
    }

    /** Processes noise blocks; false at the first non-finite output. */
    bool processNoise (int numBlocks, int numSamples = 512)
    {
        StereoBlock block (numSamples);

        for (int b = 0; b < numBlocks; ++b)
        {
            block.fillNoise (random, 0.2f);

            if (plugin.process (block.inputs(), block.outputs(), numSamples) != kResultOk || ! block.outputIsFinite())
                return false;
        }

        return true;
    }

    RawVst3Plugin plugin { builtModule() };
    juce::Random random { 11 };
};

TEST_F (Vst3Processing, EmptyBlocksNullBuffersAndParameterFlushesAreHarmless)
{
    StereoBlock block (512);
    EXPECT_EQ (plugin.process (block.inputs(), block.outputs(), 0), kResultOk);
    EXPECT_EQ (plugin.process (nullptr, nullptr, 512), kResultOk);
    EXPECT_EQ (plugin.process (block.inputs(), nullptr, 512), kResultOk);

    // A flush with no audio still applies the value: DECAY 0 then MIX 0 leaves the dry input.
    FixedParameterChanges changes;
    changes.add (RawVst3Plugin::paramIdFor ("MIX"), 0, 0.0);
    EXPECT_EQ (plugin.processWithoutBuses (&changes), kResultOk);

    ASSERT_TRUE (processNoise (20)); // past the mixer's ramp
    block.fillNoise (random, 0.2f);
    ASSERT_EQ (plugin.process (block.inputs(), block.outputs(), 512), kResultOk);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            ASSERT_NEAR (block.out.getSample (ch, i), block.in.getSample (ch, i), 1.0e-6f) << ch << ", " << i;
}

TEST_F (Vst3Processing, BusesSwitchedOffAndOnAgain)
{
    ASSERT_TRUE (processNoise (10));

    for (const auto direction : { Vst::kInput, Vst::kOutput })
    {
        stop();
        EXPECT_EQ (plugin.activateBus (direction, false), kResultOk);
        start();
        EXPECT_TRUE (processNoise (10)) << direction;

        stop();
        EXPECT_EQ (plugin.activateBus (direction, true), kResultOk);
        start();
        EXPECT_TRUE (processNoise (10)) << direction;
    }
}

TEST_F (Vst3Processing, SilenceFlagsOnTheInput)
{
    ASSERT_TRUE (processNoise (10));
    StereoBlock silent (512);

    for (int b = 0; b < 50; ++b)
    {
        ASSERT_EQ (plugin.process (silent.inputs(), silent.outputs(), 512, nullptr, 0x3), kResultOk);
        ASSERT_TRUE (silent.outputIsFinite());
    }
}

TEST_F (Vst3Processing, ProcessesThirtyTwoBitsAndDeclinesSixtyFour)
{
    EXPECT_EQ (plugin.canProcessSampleSize (Vst::kSample32), kResultTrue);
    EXPECT_NE (plugin.canProcessSampleSize (Vst::kSample64), kResultTrue);

    stop();
    EXPECT_NE (plugin.setupProcessing (48000.0, 512, Vst::kSample64), kResultOk);
    start();
    EXPECT_TRUE (processNoise (10));
}

TEST_F (Vst3Processing, RepeatedActivationAtChangingRatesAndBlockSizes)
{
    const std::pair<double, int> setups[] = { { 44100.0, 64 }, { 96000.0, 4096 }, { 22050.0, 1 }, { 1234.5678, 512 }, { 48000.0, 333 }, { 192000.0, 256 } };

    for (int round = 0; round < 3; ++round)
    {
        for (const auto& [rate, blockSize] : setups)
        {
            stop();
            ASSERT_EQ (plugin.setupProcessing (rate, blockSize), kResultOk);
            ASSERT_EQ (plugin.setActive (true), kResultOk);
            plugin.setProcessing (true);

            // Blocks shorter than announced too.
            EXPECT_TRUE (processNoise (4, blockSize)) << rate;
            EXPECT_TRUE (processNoise (4, juce::jmax (1, blockSize / 3))) << rate;
        }
    }
}

TEST_F (Vst3Processing, StateLoadsWhileProcessing)
{
    ASSERT_TRUE (processNoise (10));
    const auto state = plugin.getState();
    ASSERT_GT (state.getSize(), 0u);

    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ (plugin.setState (state), kResultOk);
        EXPECT_TRUE (processNoise (3));
    }
}

} // namespace
