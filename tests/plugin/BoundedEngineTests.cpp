// The tank and the shimmer loop at settings that used to run away to the clip: what sustains
// settles at a bounded level, what is played stays untouched. The long grid (ten minutes per
// cell) is bench/plugin's nimbra-runaway; these are a few cells of it at a low rate.

#include <gtest/gtest.h>

#include "TestSignals.h"

#include "PluginProcessor.h"

namespace
{
using tervane::test::peak;
using tervane::test::rmsDecibels;

constexpr double rate = 22050.0;
constexpr int blockSize = 512;

struct Cell
{
    const char* name;
    std::vector<std::pair<const char*, const char*>> values;
};

/** A processor at MIX 100 % with the cell's settings, fed white noise for a while, then silence. */
class BoundedEngine : public ::testing::Test
{
protected:
    void start (const Cell& cell)
    {
        processor = std::make_unique<NimbraNimbraAudioProcessor>();

        for (const auto& [id, text] : cell.values)
        {
            auto* parameter = processor->getParameterForID (id, true);
            parameter->setValueNotifyingHost (parameter->getValueForText (text));
        }

        processor->getParameterForID ("MIX", true)->setValueNotifyingHost (1.0f);
        processor->prepareToPlay (rate, blockSize);
    }

    /** Renders and returns the output of the last `keepSeconds`; the input plays (uniform
        noise of the given RMS) for the first `inputSeconds`. */
    juce::AudioBuffer<float> run (double seconds, double inputSeconds, float inputRms, double keepSeconds)
    {
        const auto total = (int) (seconds * rate);
        const auto playing = (int) (inputSeconds * rate);
        const auto keepFrom = total - (int) (keepSeconds * rate);
        juce::AudioBuffer<float> kept (2, total - keepFrom), buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (3);
        const auto amplitude = inputRms * std::sqrt (3.0f);

        for (int start = 0; start < total; start += blockSize)
        {
            const auto n = juce::jmin (blockSize, total - start);
            buffer.setSize (2, n, false, false, true);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    buffer.setSample (ch, i, start + i < playing ? amplitude * (2.0f * random.nextFloat() - 1.0f) : 0.0f);

            processor->processBlock (buffer, midi);

            for (int i = 0; i < n; ++i)
                if (start + i >= keepFrom)
                    for (int ch = 0; ch < 2; ++ch)
                        kept.setSample (ch, start + i - keepFrom, buffer.getSample (ch, i));
        }

        return kept;
    }

    std::unique_ptr<NimbraNimbraAudioProcessor> processor;
};

constexpr float inputRms = 0.125893f; // -18 dBFS

TEST_F (BoundedEngine, SettingsThatRanAwaySettleBelowTheLevelRules)
{
    // Each of these reached full scale within 20 s before the loops were bounded.
    const Cell cells[] = {
        { "bright tank", { { "ENGINE", "Yellow" }, { "TONE", "100" }, { "DECAY", "90" }, { "SHIMAMT", "0" } } },
        { "shimmer loop", { { "ENGINE", "Green" }, { "TONE", "0" }, { "DECAY", "100" }, { "SHIMAMT", "100" } } },
        { "both, odd engine", { { "ENGINE", "Purple" }, { "TONE", "50" }, { "DECAY", "100" }, { "SHIMAMT", "100" } } },
        { "chaos comb", { { "ENGINE", "Yellow" }, { "CHAOS", "90" }, { "TONE", "100" }, { "DECAY", "100" }, { "SHIMAMT", "100" } } },
    };

    for (const auto& cell : cells)
    {
        SCOPED_TRACE (cell.name);
        start (cell);
        const auto settled = run (45.0, 1.0, inputRms, 5.0);

        EXPECT_LT (peak (settled), 0.9f);
        EXPECT_LE (rmsDecibels (settled, 0, settled.getNumSamples()), -12.0f);
        EXPECT_GT (rmsDecibels (settled, 0, settled.getNumSamples()), -40.0f); // still a drone
        EXPECT_EQ (processor->getNumWetPathRecoveries(), 0);
        EXPECT_GT (processor->reverb.getLevelLimiter().getNumLimitedSamples(), 0);
    }
}

TEST_F (BoundedEngine, ALosslessTankStillSustains)
{
    start ({ "sustain", { { "TONE", "0" }, { "DECAY", "100" }, { "SHIMAMT", "0" } } });
    const auto last = run (65.0, 1.0, inputRms, 5.0);
    EXPECT_GE (rmsDecibels (last, 0, last.getNumSamples()), -40.0f);
    EXPECT_LT (peak (last), 0.9f);
}

TEST_F (BoundedEngine, EndlessExcitationIsLoudButDoesNotGrow)
{
    start ({ "noise", { { "EXCIT", "100" }, { "TONE", "100" }, { "DECAY", "100" }, { "SHIMAMT", "100" } } });
    const auto tail = run (60.0, 0.0, 0.0f, 40.0);
    const auto tenSeconds = (int) (10.0 * rate);

    const auto early = rmsDecibels (tail, 0, tenSeconds); // seconds 20 to 30
    const auto late = rmsDecibels (tail, tail.getNumSamples() - tenSeconds, tenSeconds); // 50 to 60
    EXPECT_NEAR (late, early, 1.0f);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < tail.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (tail.getSample (ch, i)));
}

TEST_F (BoundedEngine, AFullStrengthDroneResonatingInTheLoopStaysOffTheClip)
{
    // The exciter's drone at full strength is a hot source; at DECAY 100 % the loop rings with
    // it. Loud, but neither on the output's clip nor near full scale for long.
    start ({ "drone", { { "EXCIT", "-100" }, { "TONE", "100" }, { "DECAY", "100" }, { "SHIMAMT", "100" } } });
    const auto settled = run (40.0, 0.0, 0.0f, 10.0);
    EXPECT_LT (peak (settled), 1.9f);
    EXPECT_LE (rmsDecibels (settled, 0, settled.getNumSamples()), -2.0f);
}

TEST_F (BoundedEngine, OrdinarySettingsNeverReachTheLimiter)
{
    // Loud playing (-12 dBFS RMS) and its tail at ordinary settings: the loop gain is never
    // touched, so the sound is exactly that of the unbounded tank.
    const Cell cells[] = {
        { "initial", {} },
        { "long", { { "DECAY", "90" }, { "SHIMAMT", "30" } } },
        { "dark octave down", { { "DECAY", "80" }, { "TONE", "-50" }, { "SHIMAMT", "60" }, { "SHIMP", "-12" }, { "ENGINE", "Green" } } },
        { "chaotic", { { "DECAY", "70" }, { "CHAOS", "80" }, { "SHIMAMT", "50" }, { "ENGINE", "Purple" } } },
        { "bright", { { "DECAY", "60" }, { "TONE", "100" }, { "SHIMAMT", "20" }, { "ENGINE", "Yellow" } } },
    };

    for (const auto& cell : cells)
    {
        SCOPED_TRACE (cell.name);
        start (cell);
        run (60.0, 5.0, 0.25f, 1.0);
        EXPECT_EQ (processor->reverb.getLevelLimiter().getNumLimitedSamples(), 0);
    }
}

} // namespace
