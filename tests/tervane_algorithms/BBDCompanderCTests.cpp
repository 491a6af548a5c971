#include <gtest/gtest.h>

#include <tervane_algorithms/tervane_algorithms.h>

namespace
{

/** Peak of the last half of one second of a 1 kHz sine at 48 kHz, after the processing. */
float settledPeak (float amplitude, const std::function<float (float)>& process)
{
    auto peak = 0.0f;

    for (int i = 0; i < 48000; ++i)
    {
        const auto y = process (amplitude * std::sin (juce::MathConstants<float>::twoPi * 1000.0f * (float) i / 48000.0f));

        if (i >= 24000)
            peak = juce::jmax (peak, std::abs (y));
    }

    return peak;
}

TEST (BBDCompanderC, CompressionHalvesTheLevelInDecibelsAndExpansionRestoresIt)
{
    for (const auto amplitude : { 0.01f, 0.1f, 0.5f })
    {
        SCOPED_TRACE (amplitude);
        juce::kavo::BBDCompanderC compressor, expander;

        for (auto* c : { &compressor, &expander })
        {
            c->setAttackTime (0.02);
            c->setReleaseTime (0.05);
            c->prepare (48000.0, 512, 1);
        }

        compressor.setSlewTime (0.05);
        expander.setSlewTime (0.001);

        auto compressedPeak = 0.0f;
        const auto roundTripPeak = settledPeak (amplitude, [&] (float x)
                                                {
            const auto compressed = compressor.compressSample (0, x);
            compressedPeak = juce::jmax (compressedPeak, std::abs (compressed));
            return expander.expandSample (0, compressed); });

        // Half the level in decibels: 20 dB below full scale comes out about 10 dB below.
        const auto inputDb = juce::Decibels::gainToDecibels (amplitude);
        EXPECT_NEAR (juce::Decibels::gainToDecibels (compressedPeak), inputDb / 2.0f, 3.0f);
        EXPECT_NEAR (juce::Decibels::gainToDecibels (roundTripPeak), inputDb, 1.0f);
    }
}

} // namespace
