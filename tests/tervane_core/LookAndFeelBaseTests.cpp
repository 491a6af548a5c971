/*
 * Checks the module's drawing helpers by rendering into transparent ARGB images and reading pixels
 * back. Frame selection for strip-image sliders is tested first as a pure function over a table,
 * then through real sliders painted with strips whose frame i is filled with grey level i, so a
 * pixel's red channel gives the frame number. Label drawing in the V4 look and feel is judged by
 * its strongest alpha and its outline pixels. Multi-line text placement is judged by the first and
 * last inked rows, and the icon font by drawing its carets. Each test that installs a look and
 * feel on a component removes it again before the test ends.
 */
#include <gtest/gtest.h>

#include <tervane_core/tervane_core.h>

using namespace juce::kavo;

namespace
{

//==============================================================================
struct FrameCase
{
    // One table row: strip frame count, slider range, the value itself, the slider's proportional
    // position, and the frame index the function must return.
    int numFrames;
    double minimum, maximum, value, position;
    int expectedFrame;
};

class StripFrameSelection : public ::testing::TestWithParam<FrameCase>
{
};

// The table expects the position scaled by numFrames − 1, rounded to nearest with exact halves
// going to the even frame, except on endless ranges, where the fractional part of the value is
// used instead of the position.
TEST_P (StripFrameSelection, PicksTheNearestFrameWithHalvesToEven)
{
    const auto& c = GetParam();
    EXPECT_EQ (StripSliderLookAndFeel::getFrameIndex (c.numFrames, c.minimum, c.maximum, c.value, c.position), c.expectedFrame);
}

INSTANTIATE_TEST_SUITE_P (Table,
                          StripFrameSelection,
                          ::testing::Values (
                              // 128-frame knobs
                              FrameCase { 128, 0.0, 1.0, 0.0, 0.0, 0 },
                              FrameCase { 128, 0.0, 1.0, 0.5, 0.5, 64 }, // 63.5 goes to the even 64
                              FrameCase { 128, 0.0, 1.0, 1.0, 1.0, 127 },
                              FrameCase { 128, 0.0, 1.0, 0.0, 0.25, 32 }, // 31.75
                              // four-position selector
                              FrameCase { 4, 0.0, 1.0, 0.0, 0.0, 0 },
                              FrameCase { 4, 0.0, 1.0, 0.0, 1.0 / 3.0, 1 },
                              FrameCase { 4, 0.0, 1.0, 0.0, 2.0 / 3.0, 2 },
                              FrameCase { 4, 0.0, 1.0, 0.0, 1.0, 3 },
                              // two-position switch: the middle goes to the even frame 0
                              FrameCase { 2, 0.0, 1.0, 0.0, 0.0, 0 },
                              FrameCase { 2, 0.0, 1.0, 0.0, 0.5, 0 },
                              FrameCase { 2, 0.0, 1.0, 0.0, 1.0, 1 },
                              // endless controls follow the fractional part of the value
                              FrameCase { 128, -1.0, 2.0, 1.5, 0.0, 64 },
                              FrameCase { 128, -1.0, 2.0, -0.25, 0.9, 95 }, // 0.75 × 127 = 95.25
                              FrameCase { 128, -1.0, 2.0, 2.0, 0.3, 0 },
                              // a range touching 0 or 1 is not endless
                              FrameCase { 128, 0.0, 2.0, 1.5, 0.75, 95 }));

//==============================================================================
/** A strip whose frame i is filled with the grey level i, so the drawn frame can be read
    back from a pixel. */
juce::Image makeNumberedStrip (int numFrames, int frameWidth, int frameHeight, bool vertical)
{
    // Frames are stacked downward for a vertical strip and side by side otherwise, so 128 frames
    // of 20 by 10 make a 20 by 1280 or a 2560 by 10 image. The last argument clears it to
    // transparent, so any pixel the slider does not draw keeps alpha 0.
    juce::Image strip (juce::Image::ARGB, vertical ? frameWidth : frameWidth * numFrames, vertical ? frameHeight * numFrames : frameHeight, true);
    juce::Graphics g (strip);

    for (int i = 0; i < numFrames; ++i)
    {
        // Every channel gets the same level i, so the red channel alone identifies the frame.
        // Levels stay distinct only up to 256 frames, since the cast keeps the low byte.
        g.setColour (juce::Colour ((juce::uint8) i, (juce::uint8) i, (juce::uint8) i));
        g.fillRect (vertical ? juce::Rectangle<int> (0, i * frameHeight, frameWidth, frameHeight)
                             : juce::Rectangle<int> (i * frameWidth, 0, frameWidth, frameHeight));
    }

    return strip;
}

juce::Image renderSlider (juce::Slider& slider, int width, int height)
{
    // Bounds are set before painting so the slider lays itself out in the same width and height as
    // the target image.
    slider.setBounds (0, 0, width, height);
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    slider.paintEntireComponent (g, false);
    return image;
}

// The frame size must come from dividing the strip along its direction only: 1280 / 128 = 10 high
// for the vertical strip, and 80 / 4 = 20 wide for the horizontal one.
TEST (StripSliderLookAndFeel, FrameSizeFollowsTheStripDirection)
{
    StripSliderLookAndFeel vertical (makeNumberedStrip (128, 20, 10, true), 128, true);
    EXPECT_EQ (vertical.getFrameWidth(), 20);
    EXPECT_EQ (vertical.getFrameHeight(), 10);

    StripSliderLookAndFeel horizontal (makeNumberedStrip (4, 20, 10, false), 4, false);
    EXPECT_EQ (horizontal.getFrameWidth(), 20);
    EXPECT_EQ (horizontal.getFrameHeight(), 10);
}

TEST (StripSliderLookAndFeel, MemoryAndImageConstructorsAgree)
{
    // A 16 by 64 strip of four frames, encoded as PNG in memory and handed over as a pointer and
    // byte count.
    const auto strip = makeNumberedStrip (4, 16, 16, true);
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (strip, png);

    // The same layout arguments as the image constructor, plus a scale of 1, must give back 16 by
    // 16 frames and the frame count.
    StripSliderLookAndFeel fromMemory (png.getData(), (int) png.getDataSize(), 4, true, 1.0f);
    EXPECT_EQ (fromMemory.getFrameWidth(), 16);
    EXPECT_EQ (fromMemory.getFrameHeight(), 16);
    EXPECT_EQ (fromMemory.getNumFrames(), 4);
}

TEST (StripSliderLookAndFeel, DrawsTheChosenFrameCentredAtItsOwnSize)
{
    for (const bool vertical : { true, false })
    {
        // The last argument scales drawing: the 20 by 10 frame is drawn twice as large. Centring
        // it in 100 by 60 leaves (100 − 40) / 2 = 30 and (60 − 20) / 2 = 20 at the sides.
        StripSliderLookAndFeel lookAndFeel (makeNumberedStrip (128, 20, 10, vertical), 128, vertical, 2.0f);
        juce::Slider slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
        slider.setLookAndFeel (&lookAndFeel);
        slider.setRange (0.0, 1.0);
        slider.setValue (0.5, juce::dontSendNotification);

        // Drawn 40 by 20 in a 100 by 60 slider: at (30, 20) to (70, 40).
        const auto image = renderSlider (slider, 100, 60);
        // Value 0.5 on a 0..1 range selects frame 64, the same half-to-even case as in the table.
        EXPECT_EQ (image.getPixelAt (50, 30).getRed(), 64) << "vertical " << vertical;
        // Pixels just inside opposite corners must also show frame 64, so the whole scaled frame
        // is filled.
        EXPECT_EQ (image.getPixelAt (31, 21).getRed(), 64);
        EXPECT_EQ (image.getPixelAt (69, 39).getRed(), 64);
        // Two pixels outside the left and top edges confirm that the frame is neither stretched
        // nor offset.
        EXPECT_EQ (image.getPixelAt (28, 30).getAlpha(), 0) << "left of the frame stays empty";
        EXPECT_EQ (image.getPixelAt (50, 18).getAlpha(), 0) << "above the frame stays empty";

        slider.setValue (1.0, juce::dontSendNotification);
        // The maximum value selects the last frame, 127.
        EXPECT_EQ (renderSlider (slider, 100, 60).getPixelAt (50, 30).getRed(), 127);

        // Detaches the look and feel so the slider holds no reference to it when the loop body
        // ends.
        slider.setLookAndFeel (nullptr);
    }
}

//==============================================================================
float largestAlpha (const juce::Image& image)
{
    // Tracks the highest alpha over every pixel, then scales it to 0..1, so full ink returns 1.0.
    int largest = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            largest = juce::jmax (largest, (int) image.getPixelAt (x, y).getAlpha());

    return (float) largest / 255.0f;
}

juce::Image renderLabel (juce::Label& label)
{
    // The image takes the label's current bounds, so setBounds must be called before rendering.
    juce::Image image (juce::Image::ARGB, label.getWidth(), label.getHeight(), true);
    juce::Graphics g (image);
    label.paintEntireComponent (g, false);
    return image;
}

// Background and outline are made transparent so only the text's ink counts. Enabled text must
// reach full alpha and disabled text half of it, each within 0.02 (about 5 of 255).
TEST (CustomLookAndFeel_V4, DisabledLabelDrawsAtHalfAlpha)
{
    CustomLookAndFeel_V4 lookAndFeel;
    juce::Label label ({}, "DECAY");
    label.setLookAndFeel (&lookAndFeel);
    label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setFont (juce::Font (30.0f));
    label.setBounds (0, 0, 120, 40);

    EXPECT_NEAR (largestAlpha (renderLabel (label)), 1.0f, 0.02f);

    label.setEnabled (false);
    EXPECT_NEAR (largestAlpha (renderLabel (label)), 0.5f, 0.02f);

    label.setLookAndFeel (nullptr);
}

// The text is empty, so the only ink is the outline: the left edge pixel and the bottom-right
// corner are red, while the centre stays transparent.
TEST (CustomLookAndFeel_V4, OutlineIsDrawnAroundTheLabel)
{
    CustomLookAndFeel_V4 lookAndFeel;
    juce::Label label ({}, {});
    label.setLookAndFeel (&lookAndFeel);
    label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label.setColour (juce::Label::outlineColourId, juce::Colours::red);
    label.setBounds (0, 0, 50, 20);

    const auto image = renderLabel (label);
    EXPECT_EQ (image.getPixelAt (0, 10), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (49, 19), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (25, 10).getAlpha(), 0);

    label.setLookAndFeel (nullptr);
}

//==============================================================================
/** First and last rows holding any ink. */
juce::Range<int> inkRows (const juce::Image& image)
{
    // −1 means no inked row yet. With no ink the result is {−1, 0}, so callers test getStart()
    // against −1.
    int first = -1, last = -1;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
            {
                if (first < 0)
                    first = y;

                // The end becomes last + 1, so the returned range is exclusive at its end.
                last = y;
                // One inked pixel settles the row, so the scan skips to the next row.
                break;
            }

    return { first, last + 1 };
}

// Every call draws on a fixed 200 by 120 canvas in white at 16 pixels, so an area outside that
// canvas cannot show ink.
juce::Image drawText (const juce::String& text, juce::Rectangle<int> area, juce::Justification justification)
{
    juce::Image image (juce::Image::ARGB, 200, 120, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (16.0f));
    GraphicsFunctions::drawMultiLineTextIntoRectangle (g, text, area, justification);
    return image;
}

// The area spans rows 10 to 110. Top-justified text must start inside it and end before row 32.
// Centred text must lie strictly between the top and bottom results. Bottom-justified text must
// end between rows 96 and 110.
TEST (GraphicsFunctions, MultiLineTextIsPlacedByTheVerticalJustification)
{
    const juce::Rectangle<int> area (0, 10, 200, 100);

    const auto top = inkRows (drawText ("Hello", area, juce::Justification::topLeft));
    const auto centre = inkRows (drawText ("Hello", area, juce::Justification::centredLeft));
    const auto bottom = inkRows (drawText ("Hello", area, juce::Justification::bottomLeft));

    EXPECT_GE (top.getStart(), 10);
    EXPECT_LT (top.getEnd(), 32);
    EXPECT_GT (centre.getStart(), top.getEnd());
    EXPECT_LT (centre.getEnd(), bottom.getStart());
    EXPECT_LE (bottom.getEnd(), 110);
    EXPECT_GT (bottom.getEnd(), 95);
}

TEST (GraphicsFunctions, LinesStartingBelowTheAreaAreDropped)
{
    juce::String longText;

    // Sixty words is far more than two lines of the 200-pixel width can hold, so wrapping runs
    // well past the area.
    for (int i = 0; i < 60; ++i)
        longText << "word" << i << " ";

    // Forty pixels hold two lines of a 16-pixel font; nothing may start far below.
    const auto rows = inkRows (drawText (longText, { 0, 0, 200, 40 }, juce::Justification::topLeft));
    EXPECT_EQ (rows.getStart() >= 0, true);
    // Allowing ink up to 20 pixels past the area's bottom leaves room for a line that starts
    // inside it but descends past its edge.
    EXPECT_LT (rows.getEnd(), 40 + 20);
}

TEST (GraphicsFunctions, EmptyTextOrAreaDrawsNothing)
{
    // Three empty cases: no text, a zero-width area, and an area lying wholly outside the 200 by
    // 120 canvas. None may leave any ink.
    EXPECT_EQ (inkRows (drawText ({}, { 0, 0, 200, 100 }, juce::Justification::centred)).getStart(), -1);
    EXPECT_EQ (inkRows (drawText ("Hello", { 0, 0, 0, 100 }, juce::Justification::centred)).getStart(), -1);
    EXPECT_EQ (inkRows (drawText ("Hello", { 300, 300, 50, 50 }, juce::Justification::centred)).getStart(), -1);
}

//==============================================================================
TEST (FontAwesome, TypefaceIsSharedAndHoldsTheCarets)
{
    // Two calls must return the same typeface object, which is checked by comparing the raw
    // pointers of the two results.
    const auto typeface = FontAwesomeIcons::getTypeface();
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface.get(), FontAwesomeIcons::getTypeface().get());

    // Each caret drawn at 30 pixels in a 40 by 40 image must leave pixels above half alpha, so the
    // glyph exists in the typeface.
    for (const auto code : { FontAwesomeIcons::caretLeft, FontAwesomeIcons::caretRight })
    {
        juce::Image image (juce::Image::ARGB, 40, 40, true);
        {
            juce::Graphics g (image);
            g.setColour (juce::Colours::white);
            g.setFont (juce::Font (typeface).withHeight (30.0f));
            g.drawText (juce::String::charToString (code), image.getBounds(), juce::Justification::centred);
        }
        EXPECT_GT (largestAlpha (image), 0.5f) << "code point " << (int) code;
    }
}

TEST (FontAwesome, LeftAndRightCaretsPointOppositeWays)
{
    // Returns the x of the column with the most pixels above alpha 128. On a tie the leftmost
    // column wins, since only a strictly larger count replaces it.
    auto inkCentreX = [] (juce::juce_wchar code)
    {
        juce::Image image (juce::Image::ARGB, 60, 60, true);
        {
            juce::Graphics g (image);
            g.setColour (juce::Colours::white);
            g.setFont (juce::Font (FontAwesomeIcons::getTypeface()).withHeight (50.0f));
            g.drawText (juce::String::charToString (code), image.getBounds(), juce::Justification::centred);
        }

        // Carets are triangles: their widest column is on the side the base sits on.
        int bestX = 0, bestCount = 0;

        for (int x = 0; x < image.getWidth(); ++x)
        {
            int count = 0;

            for (int y = 0; y < image.getHeight(); ++y)
                count += image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;

            if (count > bestCount)
            {
                bestCount = count;
                bestX = x;
            }
        }

        return bestX;
    };

    // The left caret's base is on its right, so its widest column must lie right of the right
    // caret's widest column.
    EXPECT_GT (inkCentreX (FontAwesomeIcons::caretLeft), inkCentreX (FontAwesomeIcons::caretRight));
}

TEST (FontAwesomeLookAndFeel, ButtonFontIsCappedAt16)
{
    FontAwesomeLookAndFeel lookAndFeel;
    juce::TextButton button;

    // A height of 10 must give a 6-pixel font and a height of 100 must give 16, and the font must
    // use the shared icon typeface.
    EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (button, 10).getHeight(), 6.0f);
    EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (button, 100).getHeight(), 16.0f);
    EXPECT_EQ (lookAndFeel.getTextButtonFont (button, 20).getTypefacePtr().get(), FontAwesomeIcons::getTypeface().get());
}

} // namespace
