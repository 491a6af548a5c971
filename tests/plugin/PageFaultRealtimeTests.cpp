// Memory first touched inside processBlock costs a page fault on the audio thread: every ring
// and buffer processing uses must be committed by prepareToPlay.

#include <gtest/gtest.h>

#include "PluginProcessor.h"

#include <sys/resource.h>

namespace
{

long minorFaultsOfThisThread()
{
    rusage usage {};
    getrusage (RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

struct FaultCase
{
    double rate;
    int blockSize;
};

class PageFaults : public ::testing::TestWithParam<FaultCase>
{
};

TEST_P (PageFaults, HeavyProcessingTakesNoneAfterTheFirstBlock)
{
    const auto [rate, blockSize] = GetParam();

    // Every delay line in use: full decay and shimmer, the chaos comb and diffuser, noise.
    NimbraNimbraAudioProcessor processor;

    for (const auto& [id, text] : { std::pair { "DECAY", "100" }, { "SHIMAMT", "100" }, { "CHAOS", "50" }, { "EXCIT", "100" }, { "SHIMDLY", "3000" } })
    {
        auto* parameter = processor.getParameterForID (id, true);
        parameter->setValueNotifyingHost (parameter->getValueForText (text));
    }

    processor.prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random (5);
    long faults = 0;
    const auto numBlocks = (int) (40.0 * rate / blockSize);

    for (int b = 0; b < numBlocks; ++b)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, 0.3f * (2.0f * random.nextFloat() - 1.0f));

        const auto before = minorFaultsOfThisThread();
        processor.processBlock (buffer, midi);
        const auto after = minorFaultsOfThisThread();

        // The first block may fault on code and on symbols bound at their first call.
        if (b > 0)
            faults += after - before;
    }

    EXPECT_EQ (faults, 0) << "over " << numBlocks << " blocks";
}

INSTANTIATE_TEST_SUITE_P (Rates, PageFaults, ::testing::Values (FaultCase { 48000.0, 512 }, FaultCase { 96000.0, 64 }), [] (const auto& parameterInfo)
                          { return std::to_string ((int) parameterInfo.param.rate) + "Hz_block" + std::to_string (parameterInfo.param.blockSize); });

} // namespace
