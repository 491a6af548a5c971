// Once the wet path has died away it is skipped while the input stays silent. Two processors
// get the same input and the same parameter changes, one allowed to skip and one not: their
// outputs must agree to below -140 dBFS throughout, sound returning included, and the first
// must really have skipped.

#include <gtest/gtest.h>

#include "PluginProcessor.h"

namespace
{

// The diffuser's long sections take about two minutes to fall below -140 dBFS: the lowest
// rate keeps the renders short.
constexpr double rate = 8000.0;
constexpr int preparedBlockSize = 512;

/** A stretch of the script: its input, and the parameter values set as it starts. */
struct Segment
{
    enum class Input
    {
        silence,
        noise,
        sine
    };

    double seconds;
    Input input;
    std::vector<std::pair<const char*, const char*>> changes {};
};

struct Scenario
{
    const char* name;
    std::vector<std::pair<const char*, const char*>> settings;
    std::vector<Segment> script;
};

void set (NimbraNimbraAudioProcessor& processor, const char* id, const char* text)
{
    auto* parameter = processor.getParameterForID (id, true);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->getValueForText (text));
}

class SilenceSkip : public ::testing::TestWithParam<Scenario>
{
};

TEST_P (SilenceSkip, SkippingTheDeadWetPathLeavesTheOutputAsItWas)
{
    const auto& scenario = GetParam();
    NimbraNimbraAudioProcessor skipping, processing;
    processing.setSilenceSkippingAllowed (false);

    for (auto* processor : { &skipping, &processing })
    {
        for (const auto& [id, text] : scenario.settings)
            set (*processor, id, text);

        set (*processor, "MIX", "100");
        processor->prepareToPlay (rate, preparedBlockSize);
    }

    // Uneven blocks, so that sound comes back in the middle of one.
    const int blockSizes[] = { 512, 300, 64, 1000, 17, 512, 512, 211 };
    juce::AudioBuffer<float> a (2, 1000), b (2, 1000);
    juce::MidiBuffer midi;
    juce::Random random (5);
    double worst = 0.0, sineTime = 0.0;
    auto blockIndex = 0;
    juce::int64 position = 0;

    for (const auto& segment : scenario.script)
    {
        for (const auto& [id, text] : segment.changes)
        {
            set (skipping, id, text);
            set (processing, id, text);
        }

        const auto end = position + (juce::int64) (segment.seconds * rate);

        while (position < end)
        {
            const auto n = (int) juce::jmin ((juce::int64) blockSizes[blockIndex++ % std::size (blockSizes)], end - position);
            a.setSize (2, n, false, false, true);
            b.setSize (2, n, false, false, true);

            for (int i = 0; i < n; ++i)
            {
                auto x = 0.0f;

                if (segment.input == Segment::Input::noise)
                    x = 0.25f * (2.0f * random.nextFloat() - 1.0f);
                else if (segment.input == Segment::Input::sine)
                    x = 0.25f * (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * (sineTime += 1.0 / rate));

                for (auto* buffer : { &a, &b })
                    for (int ch = 0; ch < 2; ++ch)
                        buffer->setSample (ch, i, x);
            }

            skipping.processBlock (a, midi);
            processing.processBlock (b, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    worst = std::max (worst, (double) std::abs (a.getSample (ch, i) - b.getSample (ch, i)));

            position += n;
        }
    }

    EXPECT_GT (skipping.getNumSkippedSlices(), 0) << "the wet path was never skipped";
    EXPECT_EQ (processing.getNumSkippedSlices(), 0);
    EXPECT_LT (worst, 1.0e-7) << "largest difference " << juce::Decibels::gainToDecibels (worst, -300.0) << " dBFS";
}

using Input = Segment::Input;

INSTANTIATE_TEST_SUITE_P (
    Scenarios,
    SilenceSkip,
    ::testing::Values (
        // Sound returns in the middle of a block into a shimmer whose pitch shifter kept its
        // phases turning while skipped.
        Scenario { "ShimmerAndSoundReturningMidBlock",
                   { { "DECAY", "10" }, { "SHIMAMT", "100" }, { "SHIMDLY", "200" } },
                   { { 0.5, Input::noise }, { 150.0, Input::silence }, { 3.0, Input::sine }, { 1.0, Input::silence } } },
        // The drone is switched on, and the tone and pitch move, while the path is skipped.
        Scenario { "DroneSwitchedOnWhileSkipping",
                   { { "DECAY", "10" }, { "SHIMAMT", "50" }, { "SHIMDLY", "200" } },
                   { { 0.5, Input::noise },
                     { 150.0, Input::silence },
                     { 1.0, Input::silence, { { "TONE", "60" }, { "SHIMP", "-12" } } },
                     { 3.0, Input::silence, { { "EXCIT", "-100" } } } } },
        // A 3 s shimmer delay still carries its echo when the input falls silent: the path is
        // not cleared under it.
        Scenario { "LongShimmerDelayStillCarryingItsEcho",
                   { { "DECAY", "10" }, { "SHIMAMT", "100" }, { "SHIMDLY", "3000" } },
                   { { 0.3, Input::noise }, { 150.0, Input::silence }, { 2.0, Input::sine } } }),
    [] (const ::testing::TestParamInfo<Scenario>& scenario)
    { return std::string (scenario.param.name); });

} // namespace
