// The checks a CLAP validator runs on a plug-in, done by our own host on the built module.

#include "ClapTestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace clapt;

namespace
{
// Each test gets its own module, host and generator, and the generator's fixed seed makes random
// block lengths, noise and parameter values repeat from run to run.
class ClapValidatorTest : public ::testing::Test
{
protected:
    ClapModule module { NIMBRA_CLAP_FILE };
    TestHost host;
    std::mt19937 rng { 20261213 };

    /** Values across the range of a parameter, ends included. */
    static std::vector<double> probeValues (const hostabi::ParamInfo& info)
    {
        std::vector<double> values;

        // A stepped parameter spanning at most 16 gets every step from min to max, e.g. min 0, max
        // 2 gives 0, 1, 2; anything else gets sampled evenly.
        if (info.maxValue - info.minValue <= 16.0 && (info.flags & hostabi::kStepped) != 0)
        {
            for (auto v = info.minValue; v <= info.maxValue; v += 1.0)
                values.push_back (v);
        }
        else
        {
            // Twenty-one points with both ends included, e.g. range 0 to 1 gives 0, 0.05, … 1.0,
            // then the default, which may repeat one of them.
            for (int i = 0; i <= 20; ++i)
                values.push_back (info.minValue + (info.maxValue - info.minValue) * i / 20.0);

            values.push_back (info.defaultValue);
        }

        return values;
    }

    /** Runs blocks of random length with noise in, checking every output sample. */
    void processRandomBlocks (Instance& instance, int numBlocks, uint32_t maxFrames)
    {
        // Lengths run from 1 to maxFrames inclusive, so every block fits the buffers sized
        // maxFrames.
        std::uniform_int_distribution<uint32_t> lengths (1, maxFrames);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
        std::vector<float> l (maxFrames), r (maxFrames);
        // The same pointers go in as input and output, so every block is processed in place.
        float* channels[] = { l.data(), r.data() };

        for (int block = 0; block < numBlocks; ++block)
        {
            const auto frames = lengths (rng);

            for (uint32_t i = 0; i < frames; ++i)
                l[i] = noise (rng), r[i] = noise (rng);

            // A zero result counts as refusal; being an ASSERT inside a helper, it ends only this
            // helper, and the calling test goes on.
            ASSERT_NE (instance.process (channels, 2, channels, 2, frames), 0);

            // Only the first frames samples, the ones this block wrote, are checked.
            for (uint32_t i = 0; i < frames; ++i)
                ASSERT_TRUE (std::isfinite (l[i]) && std::isfinite (r[i])) << "block " << block << " sample " << i;
        }
    }
};
} // namespace

TEST_F (ClapValidatorTest, ParameterTextsConvertBothWays)
{
    Instance instance (module, host);
    ASSERT_TRUE (instance.isValid());

    // Each parameter must keep its default and its current value in range, and each probe value
    // must turn into text, parse back into range and give the same text again.
    for (const auto& info : instance.getParamInfos())
    {
        SCOPED_TRACE (info.name);
        EXPECT_GE (info.defaultValue, info.minValue);
        EXPECT_LE (info.defaultValue, info.maxValue);

        const auto current = instance.getValue (info.id);
        EXPECT_GE (current, info.minValue);
        EXPECT_LE (current, info.maxValue);

        for (const auto value : probeValues (info))
        {
            const auto text = instance.valueToText (info.id, value);
            // A text of "<failed>" counts as a refused conversion.
            ASSERT_NE (text, "<failed>") << value;

            double back = -1.0;
            ASSERT_TRUE (instance.params->textToValue (instance.plugin, info.id, text.c_str(), &back)) << text;
            EXPECT_GE (back, info.minValue) << text;
            EXPECT_LE (back, info.maxValue) << text;
            // Text is compared rather than value: a display that rounds, say 0.123456 shown as
            // "0.12", parses to another value but must show the same text again.
            EXPECT_EQ (instance.valueToText (info.id, back), text) << value;
        }
    }
}

TEST_F (ClapValidatorTest, EmptyOrRandomStateIsRejectedWithoutHarm)
{
    Instance instance (module, host);
    ASSERT_TRUE (instance.isValid());

    // The state before any load is the reference every later save must match byte for byte.
    std::vector<uint8_t> before;
    ASSERT_TRUE (instance.saveState (before));

    EXPECT_FALSE (instance.loadState ({}));

    std::uniform_int_distribution<int> bytes (0, 255);

    for (const auto size : { 1, 8, 100, 5000 })
    {
        std::vector<uint8_t> garbage ((size_t) size);

        for (auto& b : garbage)
            b = (uint8_t) bytes (rng);

        // Whether the load is accepted is not checked; only the unchanged state that follows
        // matters.
        instance.loadState (garbage, 3);

        std::vector<uint8_t> after;
        ASSERT_TRUE (instance.saveState (after));
        EXPECT_EQ (after, before) << "random bytes must change nothing (" << size << " bytes)";
    }

    // After all the garbage loads the instance must still activate and give finite audio.
    ASSERT_TRUE (instance.activate (44100.0, 256));
    processRandomBlocks (instance, 4, 256);
}

TEST_F (ClapValidatorTest, StateIsReproducible)
{
    Instance first (module, host);
    Instance second (module, host);
    ASSERT_TRUE (first.isValid() && second.isValid());

    // Move every parameter to a random value first.
    EventList changes;
    std::uniform_real_distribution<double> unit (0.0, 1.0);

    for (const auto& info : first.getParamInfos())
    {
        // Uniform in the range; stepped parameters are rounded to the nearest whole value.
        auto v = info.minValue + unit (rng) * (info.maxValue - info.minValue);

        if ((info.flags & hostabi::kStepped) != 0)
            v = std::round (v);

        // All changes sit at sample time 0 in one list.
        changes.addValue (0, info.id, v);
    }

    EventSink ignored;
    // Flush applies the changes without processing audio, and any events the plug-in sends back
    // are dropped.
    first.params->flush (first.plugin, changes.get(), ignored.get());

    std::vector<uint8_t> saved, reloaded;
    ASSERT_TRUE (first.saveState (saved));
    ASSERT_TRUE (second.loadState (saved));
    ASSERT_TRUE (second.saveState (reloaded));
    // Loading then saving must reproduce the bytes exactly, so the saved state depends only on
    // what was loaded.
    EXPECT_EQ (saved, reloaded);
}

TEST_F (ClapValidatorTest, ProcessesRandomBlockSizesAtManyRates)
{
    // Each rate gets a fresh instance allowing blocks of up to 4096 frames, then 24 blocks of
    // random length.
    for (const auto rate : { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        Instance instance (module, host);
        ASSERT_TRUE (instance.activate (rate, 4096));
        processRandomBlocks (instance, 24, 4096);
    }
}

TEST_F (ClapValidatorTest, ResetAndReactivateKeepWorking)
{
    Instance instance (module, host);
    ASSERT_TRUE (instance.activate (48000.0, 512));
    processRandomBlocks (instance, 8, 512);

    // Reset happens while active, and processing must carry on without a new activation.
    instance.plugin->reset (instance.plugin);
    processRandomBlocks (instance, 4, 512);

    // The instance sees the rate and the maximum block size first raised, to 96 kHz and 1024, then
    // lowered, to 44.1 kHz and 64, each after a deactivate.
    instance.deactivate();
    ASSERT_TRUE (instance.activate (96000.0, 1024));
    processRandomBlocks (instance, 8, 1024);

    instance.deactivate();
    ASSERT_TRUE (instance.activate (44100.0, 64));
    processRandomBlocks (instance, 8, 64);
}

TEST_F (ClapValidatorTest, InPlaceAndOutOfPlaceBuffersBothWork)
{
    Instance instance (module, host);
    ASSERT_TRUE (instance.activate (44100.0, 256));

    // Outputs start as NaN, so any sample the plug-in leaves unwritten fails the finite check.
    std::vector<float> in0 (256, 0.5f), in1 (256, -0.5f), out0 (256, NAN), out1 (256, NAN);
    float* inputs[] = { in0.data(), in1.data() };
    float* outputs[] = { out0.data(), out1.data() };

    for (int block = 0; block < 4; ++block)
    {
        ASSERT_NE (instance.process (inputs, 2, outputs, 2, 256), 0);

        for (size_t i = 0; i < 256; ++i)
            ASSERT_TRUE (std::isfinite (out0[i]) && std::isfinite (out1[i])) << "the output is always written";

        // Only the first input sample is checked.
        EXPECT_EQ (in0[0], 0.5f) << "the input stays untouched";
    }

    // The same instance then processes in place, after the separate buffers.
    processRandomBlocks (instance, 8, 256);
}
