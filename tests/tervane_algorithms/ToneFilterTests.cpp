/*
 * Tests a tone control that drives a state-variable filter set as a tilt, low or high shelf.
 * edgeGain resets the filter and feeds 20000 samples of either a constant or an alternating
 * signal, returning the settled gain at 0 Hz or at Nyquist. Tests check that the middle position
 * passes audio within 2e-6 in both modes, the shelf gains at several positions in tilt and boost
 * modes, and which inner type, gain and cutoff the setters choose.
 */
#include <gtest/gtest.h>

#include <tervane_algorithms/tervane_algorithms.h>

using namespace juce::kavo;

namespace
{

/** Settled gain of the filter for a constant (0 Hz) or alternating (Nyquist) input. */
float edgeGain (ToneFilterZovirazad& filter, bool nyquist)
{
    filter.reset();
    float y = 0.0f;

    for (int i = 0; i < 20000; ++i)
        y = filter.processSample (0, nyquist && (i & 1) ? -1.0f : 1.0f);

    return std::abs (y);
}

TEST (ToneFilterZovirazad, MiddlePositionPassesAudioUnchangedInBothModes)
{
    for (auto boost : { false, true })
    {
        ToneFilterZovirazad filter;
        filter.setBoostModeEnabled (boost);
        filter.setToneValue (0.5f);
        filter.prepare (48000.0, 64, 2);

        juce::Random random (1);

        for (int i = 0; i < 5000; ++i)
        {
            for (int ch = 0; ch < 2; ++ch)
            {
                const auto x = random.nextFloat() * 2.0f - 1.0f;
                ASSERT_NEAR (filter.processSample (ch, x), x, 2.0e-6f) << "boost " << boost << " sample " << i;
            }
        }
    }
}

struct ToneCase
{
    bool boost;
    float tone;
    float lowGaindB;
    float highGaindB;
};

class ToneFilterZovirazadMapping : public ::testing::TestWithParam<ToneCase>
{
};

// Tilt mode: tone 0 lifts the lows by the maximum and cuts the highs as much, tone 1 the
// opposite. Boost mode: each half of the travel lifts one side only.
TEST_P (ToneFilterZovirazadMapping, SetsTheShelfGains)
{
    const auto c = GetParam();
    ToneFilterZovirazad filter;
    filter.setBoostModeEnabled (c.boost);
    filter.setToneValue (c.tone);
    filter.prepare (48000.0, 64, 1);

    // Each result must be within 0.02 dB of the listed gains. For example, tilt at 0.25 gives +6
    // dB at 0 Hz and -6 dB at Nyquist, halfway from the middle to the 12 dB maximum.
    EXPECT_NEAR (juce::Decibels::gainToDecibels (edgeGain (filter, false)), c.lowGaindB, 0.02f);
    EXPECT_NEAR (juce::Decibels::gainToDecibels (edgeGain (filter, true)), c.highGaindB, 0.02f);
}

INSTANTIATE_TEST_SUITE_P (Positions,
                          ToneFilterZovirazadMapping,
                          ::testing::Values (ToneCase { false, 0.0f, 12.0f, -12.0f },
                                             ToneCase { false, 0.25f, 6.0f, -6.0f },
                                             ToneCase { false, 1.0f, -12.0f, 12.0f },
                                             ToneCase { true, 0.25f, 6.0f, 0.0f },
                                             ToneCase { true, 0.0f, 12.0f, 0.0f },
                                             ToneCase { true, 0.75f, 0.0f, 6.0f },
                                             ToneCase { true, 1.0f, 0.0f, 12.0f }));

TEST (ToneFilterZovirazad, ChoosesTheInnerShelfAndFrequency)
{
    ToneFilterZovirazad filter;
    EXPECT_EQ (filter.getFilter().getType(), TPTFilterSVFPlus<float>::tiltShelf);
    EXPECT_EQ (filter.getFilter().getCutoffFrequency(), 800.0f);
    EXPECT_EQ (filter.getFilter().getResonance(), 0.70710677f);

    filter.setBoostModeEnabled (true);
    filter.setToneValue (0.25f);
    filter.setCenterFrequency (1200.0);
    EXPECT_EQ (filter.getFilter().getType(), TPTFilterSVFPlus<float>::lowShelf);
    // In boost mode, tone 0.25 selects the low shelf with gain 10^0.3, which is +6 dB, and the
    // cutoff follows setCenterFrequency.
    EXPECT_NEAR (filter.getFilter().getGain(), std::pow (10.0f, 0.3f), 1.0e-6f);
    EXPECT_EQ (filter.getFilter().getCutoffFrequency(), 1200.0f);

    filter.setMaximumGaindB (6.0f);
    filter.setToneValue (0.5f);
    EXPECT_EQ (filter.getFilter().getType(), TPTFilterSVFPlus<float>::highShelf);
    // With the maximum lowered to 6 dB, tone 0.5 in boost mode selects the high shelf at unity
    // gain.
    EXPECT_EQ (filter.getFilter().getGain(), 1.0f);
}

} // namespace
