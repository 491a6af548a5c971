/*
 * Checks the volume meter's level-to-height law and how it draws. A parameterised table pins
 * getFilledFraction at the ends and midpoints of four segments that are straight in decibels. It
 * does so for the normal -80 dB floor and for the inverted -30 dB floor, and a plain test pins the
 * floors and toDecibels. The drawing fixture feeds one sample per channel through pushSamples and
 * refresh, then snapshots the component. It judges bar heights, over-level boxes, the mouse reset,
 * degenerate bounds and the text strip purely from the rendered pixels.
 */
#include <gtest/gtest.h>

#include "NimbraNimbraMeter.h"

namespace
{

struct LawCase
{
    // Level handed to the law; values outside the meter's range, such as 6 and -200, check that
    // the fraction clamps to 0 and 1.
    float decibels;
    bool inverted;
    float fraction;
};

class MeterLaw : public ::testing::TestWithParam<LawCase>
{
};

// Each segment is linear in decibels, so a midpoint gives an eighth. With the normal floor, -64 dB
// lies halfway between -80 (0) and -48 (0.25) and maps to 0.125. Likewise -3 dB, halfway between
// -6 (0.75) and 0 (1), maps to 0.875.
TEST_P (MeterLaw, QuarterSegmentsPiecewiseLinearInDecibels)
{
    const auto& c = GetParam();
    // The second argument is held true here; the plain test below shows that with it false, an
    // inverted meter falls back to the -80 dB floor.
    const auto floor = NimbraNimbraVolumeMeter::getFloorDecibels (c.inverted, true);
    EXPECT_NEAR (NimbraNimbraVolumeMeter::getFilledFraction (c.decibels, floor, c.inverted), c.fraction, 1.0e-6f) << c.decibels << " dB";
}

INSTANTIATE_TEST_SUITE_P (Table,
                          MeterLaw,
                          ::testing::Values (
                              LawCase { -80.0f, false, 0.0f },
                              LawCase { -64.0f, false, 0.125f },
                              LawCase { -48.0f, false, 0.25f },
                              LawCase { -33.0f, false, 0.375f },
                              LawCase { -18.0f, false, 0.5f },
                              LawCase { -12.0f, false, 0.625f },
                              LawCase { -6.0f, false, 0.75f },
                              LawCase { -3.0f, false, 0.875f },
                              LawCase { 0.0f, false, 1.0f },
                              LawCase { 6.0f, false, 1.0f },
                              LawCase { -200.0f, false, 0.0f },
                              LawCase { -30.0f, true, 0.0f },
                              LawCase { -24.0f, true, 0.125f },
                              LawCase { -18.0f, true, 0.25f },
                              LawCase { -8.0f, true, 0.5f },
                              LawCase { -3.0f, true, 0.75f },
                              LawCase { 0.0f, true, 1.0f }));

TEST (MeterLaw, FloorAndDecibels)
{
    EXPECT_EQ (NimbraNimbraVolumeMeter::getFloorDecibels (false, true), -80.0f);
    EXPECT_EQ (NimbraNimbraVolumeMeter::getFloorDecibels (true, true), -30.0f);
    EXPECT_EQ (NimbraNimbraVolumeMeter::getFloorDecibels (true, false), -80.0f);
    // Zero and tiny levels both bottom out at -200 dB rather than minus infinity; 0.5 gives
    // 20·log10(0.5), about -6.02 dB.
    EXPECT_EQ (NimbraNimbraVolumeMeter::toDecibels (0.0f), -200.0f);
    EXPECT_EQ (NimbraNimbraVolumeMeter::toDecibels (1.0e-20f), -200.0f);
    EXPECT_NEAR (NimbraNimbraVolumeMeter::toDecibels (0.5f), -6.0206f, 1.0e-3f);
}

//==============================================================================
const juce::Colour bar (0xff00cf00);
// Both colours are compared with snapshot pixels by exact equality.
const juce::Colour over (0xffff0000);

/** A 2-channel meter 40 by 120: columns at x 4…17 and 22…35, over-level boxes at y 4…11,
    bars from y 16 to 116 (100 pixels). */
class MeterDrawing : public ::testing::Test
{
protected:
    MeterDrawing()
    {
        meter.prepare (48000.0, 2);
        meter.setColours (bar, over, juce::Colours::transparentBlack);
        meter.setBounds (0, 0, 40, 120);
    }

    // Resets the meter, then pushes a 32-sample block that is silent except for one sample per
    // channel, so the levels shown come from those two samples alone.
    void show (float left, float right)
    {
        juce::AudioBuffer<float> buffer (2, 32);
        buffer.clear();
        buffer.setSample (0, 3, left);
        buffer.setSample (1, 3, right);
        juce::dsp::AudioBlock<float> block (buffer);
        meter.reset (true, true, 0.0f);
        meter.pushSamples (block);
        meter.refresh();
    }

    juce::Image render()
    {
        return meter.createComponentSnapshot (meter.getLocalBounds(), false, 1.0f);
    }

    /** Filled height of a column's bar, counted upward from the bottom of the bar. */
    static int filledPixels (const juce::Image& image, int x)
    {
        int count = 0;

        // Rows 115 down to 16 are the 100 bar rows, so the count is the bar height in pixels and a
        // full-scale bar gives 100.
        for (int y = 115; y >= 16; --y)
            if (image.getPixelAt (x, y) == bar)
                ++count;

        return count;
    }

    NimbraNimbraVolumeMeter meter { 1000 };
};

TEST_F (MeterDrawing, BarHeightsFollowTheLaw)
{
    // -18 dB maps to 0.5 and -6 dB to 0.75 of the 100-pixel bar, giving 50 and 75 pixels; with 50
    // filled, the bar covers rows 66 to 115 and leaves row 65 empty.
    show (std::pow (10.0f, -18.0f / 20.0f), std::pow (10.0f, -6.0f / 20.0f));
    auto image = render();
    EXPECT_EQ (filledPixels (image, 10), 50);
    EXPECT_EQ (filledPixels (image, 28), 75);
    EXPECT_EQ (image.getPixelAt (10, 115), bar) << "bars grow from the bottom";
    EXPECT_NE (image.getPixelAt (10, 65), bar);

    // -48 dB is a quarter, or 25 pixels, and 1.0 is 0 dB, the full 100.
    show (std::pow (10.0f, -48.0f / 20.0f), 1.0f);
    image = render();
    EXPECT_EQ (filledPixels (image, 10), 25);
    EXPECT_EQ (filledPixels (image, 28), 100);
    EXPECT_NE (image.getPixelAt (19, 100), bar) << "the gap between the columns stays empty";
}

TEST_F (MeterDrawing, ZeroLevelDrawsNoBar)
{
    show (0.0f, 0.0f);
    const auto image = render();
    EXPECT_EQ (filledPixels (image, 10), 0);
    EXPECT_EQ (filledPixels (image, 28), 0);
}

TEST_F (MeterDrawing, OneClippedChannelLightsEveryOverLevelBoxUntilAClick)
{
    // Only the right channel reaches 1.0, yet both boxes light at row 6; rows 12 to 15 separate
    // box and bar, and row 13 checks that gap.
    show (0.2f, 1.0f);
    auto image = render();
    EXPECT_EQ (image.getPixelAt (10, 6), over);
    EXPECT_EQ (image.getPixelAt (28, 6), over);
    EXPECT_NE (image.getPixelAt (10, 13), over) << "4 pixels between box and bar";

    auto source = juce::Desktop::getInstance().getMainMouseSource();
    // A press inside the meter at (10, 60), delivered straight to mouseDown, must clear both
    // boxes.
    const juce::MouseEvent click (source, { 10.0f, 60.0f }, {}, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &meter, &meter, juce::Time::getCurrentTime(), { 10.0f, 60.0f }, juce::Time::getCurrentTime(), 1, false);
    meter.mouseDown (click);

    image = render();
    EXPECT_NE (image.getPixelAt (10, 6), over);
    EXPECT_NE (image.getPixelAt (28, 6), over);
}

TEST_F (MeterDrawing, TooNarrowOrUnpreparedMetersDrawOnlyTheBackground)
{
    const juce::Colour background (0x80102030);
    show (1.0f, 1.0f);

    meter.setColours (bar, over, background);
    // At 7 pixels wide, with full-scale levels already shown, every sampled pixel must still equal
    // the background colour.
    meter.setBounds (0, 0, 7, 120);
    auto image = render();

    const auto drawnBackground = image.getPixelAt (0, 0);
    // The half-transparent background keeps alpha near 0x80, which shows it was painted; the grid
    // then compares every fifth row with that one pixel.
    EXPECT_NEAR (drawnBackground.getAlpha(), 0x80, 1);

    for (int y = 0; y < image.getHeight(); y += 5)
        for (int x = 0; x < image.getWidth(); ++x)
            EXPECT_EQ (image.getPixelAt (x, y), drawnBackground) << x << ", " << y;

    // Never prepared, so no bar may appear where a 40 by 120 meter would otherwise draw one.
    NimbraNimbraVolumeMeter unprepared (100);
    unprepared.setColours (bar, over, background);
    unprepared.setBounds (0, 0, 40, 120);
    image = unprepared.createComponentSnapshot (unprepared.getLocalBounds(), false, 1.0f);
    EXPECT_EQ (image.getPixelAt (10, 100), image.getPixelAt (0, 0));
}

TEST_F (MeterDrawing, TextShowsTheLastChannelsPeak)
{
    // Only the second channel's peak, 0.5 or -6.02 dB, is expected in the strip; more than ten
    // near-white pixels in the top 20 rows count as drawn text.
    meter.setDisplayText (true);
    meter.setBounds (0, 0, 120, 140);
    show (0.1f, 0.5f);
    const auto image = render();

    int white = 0;

    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            white += image.getPixelAt (x, y).getBrightness() > 0.9f ? 1 : 0;

    EXPECT_GT (white, 10) << "the strip holds \"-6.02 dB\"";
}

} // namespace
