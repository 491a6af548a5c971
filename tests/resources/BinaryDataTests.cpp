/*
 * Checks the resources compiled into the plug-in: the generated name list, the lookups by name and
 * by original filename, and the contents themselves. A table of expected entries drives the
 * listing test. Each later test decodes the raw bytes with JUCE and checks sizes, keys and text:
 * PNG images, an XML help document, a Markdown tutorial, a TrueType font and, only when its
 * generated header can be included, an icon font. Knob and switch images are vertical strips of
 * equal frames. renderFrame cuts one frame out, and pointerAngle and lampColour measure that
 * frame's pointer direction and lamp colour.
 */
#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include "BinaryData.h"

#if __has_include(<FontAwesomeData.h>)
#include <FontAwesomeData.h>
// Tested with #if further down, so the icon font checks compile only when the header exists.
#define NIMBRA_HAS_ICON_FONT 1
#endif

#include <cstring>

namespace
{

// One expected entry of the generated resource list, pairing the lookup key with its original
// filename and the generated data pointer and byte size.
struct Resource
{
    const char* name;
    const char* fileName;
    const char* data;
    int size;
};

// Entries must stay in the same order as BinaryData::namedResourceList, since the first test
// compares them index by index; there are 17 of them.
const Resource resources[] = {
    { "Background_png", "Background.png", BinaryData::Background_png, BinaryData::Background_pngSize },
    { "BackgroundPedal_png", "BackgroundPedal.png", BinaryData::BackgroundPedal_png, BinaryData::BackgroundPedal_pngSize },
    { "Knob128x128128_png", "Knob-128x128-128.png", BinaryData::Knob128x128128_png, BinaryData::Knob128x128128_pngSize },
    { "Knob160x160128_png", "Knob-160x160-128.png", BinaryData::Knob160x160128_png, BinaryData::Knob160x160128_pngSize },
    { "Knob256x256128_png", "Knob-256x256-128.png", BinaryData::Knob256x256128_png, BinaryData::Knob256x256128_pngSize },
    { "Logo_png", "Logo.png", BinaryData::Logo_png, BinaryData::Logo_pngSize },
    { "LogoArdentDC262_png", "LogoArdentDC26-2.png", BinaryData::LogoArdentDC262_png, BinaryData::LogoArdentDC262_pngSize },
    { "LogoArdentDC26_png", "LogoArdentDC26.png", BinaryData::LogoArdentDC26_png, BinaryData::LogoArdentDC26_pngSize },
    { "LogoNimbraNimbra_png", "LogoNimbraNimbra.png", BinaryData::LogoNimbraNimbra_png, BinaryData::LogoNimbraNimbra_pngSize },
    { "LogoNimbraNimbra2_png", "LogoNimbraNimbra2.png", BinaryData::LogoNimbraNimbra2_png, BinaryData::LogoNimbraNimbra2_pngSize },
    { "NoAI_png", "NoAI.png", BinaryData::NoAI_png, BinaryData::NoAI_pngSize },
    { "NotoSansBold_ttf", "NotoSans-Bold.ttf", BinaryData::NotoSansBold_ttf, BinaryData::NotoSansBold_ttfSize },
    { "SmallKnob364x64128_png", "SmallKnob3-64x64-128.png", BinaryData::SmallKnob364x64128_png, BinaryData::SmallKnob364x64128_pngSize },
    { "switchs_colour_metal64_png", "switchs_colour_metal-64.png", BinaryData::switchs_colour_metal64_png, BinaryData::switchs_colour_metal64_pngSize },
    { "switchs_metal64_png", "switchs_metal-64.png", BinaryData::switchs_metal64_png, BinaryData::switchs_metal64_pngSize },
    { "Tutorial_md", "Tutorial.md", BinaryData::Tutorial_md, BinaryData::Tutorial_mdSize },
    { "NimbraNimbraHelp_xml", "NimbraNimbraHelp.xml", BinaryData::NimbraNimbraHelp_xml, BinaryData::NimbraNimbraHelp_xmlSize },
};

TEST (BinaryData, ListsEveryResourceInOrderAndFindsItByName)
{
    // ASSERT rather than EXPECT, so a shorter generated list stops the test before the loop
    // indexes past its end.
    ASSERT_EQ (BinaryData::namedResourceListSize, 17);

    // The loop bound is fixed at 17 and must match both the table above and the assertion.
    for (int i = 0; i < 17; ++i)
    {
        const auto& expected = resources[i];
        SCOPED_TRACE (expected.name);

        EXPECT_STREQ (BinaryData::namedResourceList[i], expected.name);
        EXPECT_STREQ (BinaryData::originalFilenames[i], expected.fileName);
        EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename (expected.name), expected.fileName);

        // Starting at -1 shows that getNamedResource really writes the size instead of leaving a
        // value that happens to match.
        int size = -1;
        // A hit must return the same pointer as the generated symbol, not merely equal bytes.
        EXPECT_EQ (BinaryData::getNamedResource (expected.name, size), expected.data);
        EXPECT_EQ (size, expected.size);
        EXPECT_GT (size, 0);
    }
}

TEST (BinaryData, UnknownEmptyAndNullNamesFindNothing)
{
    // Lookups are exact: a null or empty name, a name without its suffix, a wrong case, a trailing
    // space and an original filename must all miss, as must the icon font, whose data lives
    // outside BinaryData.
    const char* const names[] = { nullptr, "", "Background", "Background.png", "background_png", "Background_png ", "NotoSans-Bold.ttf", "FontAwesome_otf" };

    for (const auto* name : names)
    {
        SCOPED_TRACE (name == nullptr ? "(null)" : name);
        int size = -1;
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr);
        // A miss must also set the size to 0, not leave the -1 sentinel.
        EXPECT_EQ (size, 0);
        EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename (name), nullptr);
    }
}

juce::Image decode (const char* data, int size)
{
    // The int size from the generated data is cast to size_t; ImageFileFormat picks the decoder
    // from the bytes themselves.
    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

TEST (BinaryData, ImagesArePngsOfTheirStatedSizes)
{
    struct Expected
    {
        const char* data;
        int size, width, height;
    };

    // Strip heights are the frame height times the frame count: the knobs have 128 square frames,
    // the colour selector 4 and the toggle 2, e.g. 160 × 128 = 20480 rows for the 160-pixel knob.
    const Expected images[] = {
        { BinaryData::Background_png, BinaryData::Background_pngSize, 1920, 980 },
        { BinaryData::BackgroundPedal_png, BinaryData::BackgroundPedal_pngSize, 1920, 980 },
        { BinaryData::Knob128x128128_png, BinaryData::Knob128x128128_pngSize, 128, 128 * 128 },
        { BinaryData::Knob160x160128_png, BinaryData::Knob160x160128_pngSize, 160, 160 * 128 },
        { BinaryData::Knob256x256128_png, BinaryData::Knob256x256128_pngSize, 256, 256 * 128 },
        { BinaryData::Logo_png, BinaryData::Logo_pngSize, 229, 32 },
        { BinaryData::LogoArdentDC262_png, BinaryData::LogoArdentDC262_pngSize, 120, 40 },
        { BinaryData::LogoArdentDC26_png, BinaryData::LogoArdentDC26_pngSize, 74, 40 },
        { BinaryData::LogoNimbraNimbra_png, BinaryData::LogoNimbraNimbra_pngSize, 520, 120 },
        { BinaryData::LogoNimbraNimbra2_png, BinaryData::LogoNimbraNimbra2_pngSize, 300, 70 },
        { BinaryData::NoAI_png, BinaryData::NoAI_pngSize, 50, 50 },
        { BinaryData::SmallKnob364x64128_png, BinaryData::SmallKnob364x64128_pngSize, 64, 64 * 128 },
        { BinaryData::switchs_colour_metal64_png, BinaryData::switchs_colour_metal64_pngSize, 64, 64 * 4 },
        { BinaryData::switchs_metal64_png, BinaryData::switchs_metal64_pngSize, 64, 64 * 2 },
    };

    juce::PNGImageFormat png;

    for (const auto& expected : images)
    {
        // The false flag makes the stream read the embedded bytes in place rather than copying
        // them.
        juce::MemoryInputStream stream (expected.data, (size_t) expected.size, false);
        // canUnderstand checks the PNG signature, so an image that only decodes through another
        // format still fails here.
        EXPECT_TRUE (png.canUnderstand (stream));

        const auto image = decode (expected.data, expected.size);
        // ASSERT stops this test on a failed decode, before the width and height checks run on an
        // invalid image.
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), expected.width);
        EXPECT_EQ (image.getHeight(), expected.height);
    }

    // The editor's height follows the background's aspect: 1000 wide plus two 40-pixel bars.
    const auto background = decode (BinaryData::Background_png, BinaryData::Background_pngSize);
    // With the 1920 × 980 background: 1000 × 980 / 1920 = 510.42, rounded to 510, plus 80 gives
    // 590.
    EXPECT_EQ (juce::roundToInt (1000.0 * background.getHeight() / background.getWidth()) + 80, 590);
}

TEST (BinaryData, HelpDocumentHoldsEveryKeyWithItsText)
{
    // parseXML returns null when the text is not well-formed XML, which the next assertion
    // catches.
    const auto document = juce::parseXML (juce::String::fromUTF8 (BinaryData::NimbraNimbraHelp_xml, BinaryData::NimbraNimbraHelp_xmlSize));
    ASSERT_NE (document, nullptr);
    EXPECT_EQ (document->getTagName(), "NimbraNimbraHelp");

    const auto* parameters = document->getChildByName ("Parameters");
    ASSERT_NE (parameters, nullptr);

    const juce::StringArray keys { "INPUT", "OUTPUT", "MIX", "FEED", "ENGINE", "LC", "HC", "SHIMAMT", "SHIMDLY", "SHIMP", "DECAY", "TONE", "EXCIT", "CHAOS", "BYPASS", "SETTINGS", "PRESETS", "TUTORIAL" };
    // Equal counts plus the in-order name check below mean the element has exactly these
    // attributes, in this order, with none extra.
    ASSERT_EQ (parameters->getNumAttributes(), keys.size());

    for (int i = 0; i < keys.size(); ++i)
    {
        SCOPED_TRACE (keys[i].toStdString());
        EXPECT_EQ (parameters->getAttributeName (i), keys[i]);

        const auto text = parameters->getAttributeValue (i);
        // Each help text must end in exactly one space: one trailing space is required and two
        // fail.
        EXPECT_TRUE (text.endsWith (" "));
        EXPECT_FALSE (text.endsWith ("  "));
    }

    EXPECT_EQ (parameters->getStringAttribute ("INPUT"), "sets the input volume of the plug-in, before the delay lines, in decibels. ");
    EXPECT_EQ (parameters->getStringAttribute ("SHIMP"), "sets the pitch shifting amount in semitones of Nimbra Nimbra Shimmer effect, from the ocean depth to the realms of space. ");
    EXPECT_EQ (parameters->getStringAttribute ("CHAOS"), "this knob does a lot of more or less random things inside the algorithm, adding more lushiness, modulation, diffusion, filtering, freezing the processing, and other interesting stuff. ");
    EXPECT_EQ (parameters->getStringAttribute ("TUTORIAL"), "Displays an embedded tutorial to help understanding the features of Nimbra Nimbra. ");
}

TEST (BinaryData, EmbeddedFontsLoad)
{
    // Builds a typeface straight from the embedded bytes; a null result means the font data could
    // not be parsed.
    const auto noto = juce::Typeface::createSystemTypefaceFor (BinaryData::NotoSansBold_ttf, (size_t) BinaryData::NotoSansBold_ttfSize);
    ASSERT_NE (noto, nullptr);
    juce::Font font (noto);
    // A positive width shows that the typeface maps ordinary letters to glyphs with advances.
    EXPECT_GT (font.getStringWidthFloat ("DECAY"), 0.0f);

#if NIMBRA_HAS_ICON_FONT
    const auto icons = juce::Typeface::createSystemTypefaceFor (FontAwesomeData::FontAwesome_otf, (size_t) FontAwesomeData::FontAwesome_otfSize);
    ASSERT_NE (icons, nullptr);
    // The preset buttons' carets: real glyphs (not the missing-glyph box) with outlines.
    for (const juce::juce_wchar code : { (juce::juce_wchar) 0xf0d9, (juce::juce_wchar) 0xf0da })
    {
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        icons->getGlyphPositions (juce::String::charToString (code), glyphs, offsets);
        // Each code point must map to exactly one glyph, and glyph number 0 counts as missing.
        ASSERT_EQ (glyphs.size(), 1);
        EXPECT_NE (glyphs[0], 0);

        juce::Path outline;
        icons->getOutlineForGlyph (glyphs[0], outline);
        EXPECT_FALSE (outline.isEmpty());
    }
#endif
}

//==============================================================================
/** Draws one frame of a vertical strip the way the knob look-and-feel does. */
juce::Image renderFrame (const juce::Image& strip, int frames, int index)
{
    // Integer division: a 20480-row strip with 128 frames gives 160-row frames, and frame 64 then
    // starts at row 64 × 160 = 10240.
    const auto frameHeight = strip.getHeight() / frames;
    // Cleared to transparent first, so pixels the strip leaves transparent stay at alpha 0 for the
    // counts below.
    juce::Image frame (juce::Image::ARGB, strip.getWidth(), frameHeight, true);
    juce::Graphics g (frame);
    // Copies the source rectangle of the chosen frame one to one onto the new image, without
    // scaling.
    g.drawImage (strip, 0, 0, strip.getWidth(), frameHeight, 0, index * frameHeight, strip.getWidth(), frameHeight);
    return frame;
}

TEST (BinaryData, KnobFrameRendersAVisibleKnob)
{
    const auto strip = decode (BinaryData::Knob160x160128_png, BinaryData::Knob160x160128_pngSize);
    const auto frame = renderFrame (strip, 128, 64);

    // Only fully opaque pixels take part in the level range, and green stands in for brightness;
    // partly transparent edge pixels are counted nowhere.
    juce::uint8 minLevel = 255, maxLevel = 0;
    int opaque = 0, transparent = 0;

    for (int y = 0; y < frame.getHeight(); ++y)
    {
        for (int x = 0; x < frame.getWidth(); ++x)
        {
            const auto c = frame.getPixelAt (x, y);
            if (c.getAlpha() == 255)
            {
                ++opaque;
                minLevel = juce::jmin (minLevel, c.getGreen());
                maxLevel = juce::jmax (maxLevel, c.getGreen());
            }
            else if (c.getAlpha() == 0)
            {
                ++transparent;
            }
        }
    }

    // A round knob on transparency, with dark and bright parts.
    EXPECT_GT (opaque, frame.getWidth() * frame.getHeight() / 5);
    // For a 160 × 160 frame this needs more than 5120 opaque and more than 2560 transparent
    // pixels, and a green spread above 150 out of 255.
    EXPECT_GT (transparent, frame.getWidth() * frame.getHeight() / 10);
    EXPECT_GT ((int) maxLevel - (int) minLevel, 150);
}

/** Direction (radians clockwise from 12 o'clock) of the index line: the centroid of its
    warm white inlay, told apart from the neutral grey metal, relative to the frame centre.
*/
float pointerAngle (const juce::Image& frame)
{
    double sx = 0.0, sy = 0.0;
    int count = 0;

    for (int y = 0; y < frame.getHeight(); ++y)
    {
        for (int x = 0; x < frame.getWidth(); ++x)
        {
            const auto c = frame.getPixelAt (x, y);
            // The pointer inlay is told apart by being opaque, with red above 200 and at least 8
            // more red than blue; neutral grey metal has red close to blue.
            if (c.getAlpha() == 255 && c.getRed() > 200 && (int) c.getRed() - (int) c.getBlue() >= 8)
            {
                // Pixel centres are measured from the frame centre, so sx and sy sum to zero when
                // the matching pixels are balanced around it.
                sx += x + 0.5 - frame.getWidth() * 0.5;
                sy += y + 0.5 - frame.getHeight() * 0.5;
                ++count;
            }
        }
    }

    // Image y grows downward, so -sy points up: straight up gives 0 and right gives +pi/2,
    // clockwise. With no matching pixel, 1000 lies far from every expected angle, so the
    // comparison fails instead of passing by chance.
    return count == 0 ? 1000.0f : (float) std::atan2 (sx, -sy);
}

TEST (BinaryData, KnobStripsSweepTheirPointerOver300Degrees)
{
    struct Strip
    {
        const char* data;
        int size;
    };

    const Strip strips[] = { { BinaryData::Knob128x128128_png, BinaryData::Knob128x128128_pngSize },
                             { BinaryData::Knob160x160128_png, BinaryData::Knob160x160128_pngSize },
                             { BinaryData::Knob256x256128_png, BinaryData::Knob256x256128_pngSize },
                             { BinaryData::SmallKnob364x64128_png, BinaryData::SmallKnob364x64128_pngSize } };

    for (const auto& s : strips)
    {
        const auto strip = decode (s.data, s.size);
        // The strip width tells the four strips apart in failure messages.
        SCOPED_TRACE (strip.getWidth());

        for (const int index : { 0, 32, 64, 96, 127 })
        {
            // Frames spread evenly from -150 to +150 degrees: frame 0 gives -150, frame 127 gives
            // +150, and frame 64 gives -150 + 300 × 64 / 127 = 1.18 degrees. The 0.12 rad
            // tolerance is about 6.9 degrees.
            const auto expected = juce::degreesToRadians (-150.0f + 300.0f * (float) index / 127.0f);
            EXPECT_NEAR (pointerAngle (renderFrame (strip, 128, index)), expected, 0.12f) << "frame " << index;
        }
    }
}

// The returned colour is the plain average of red, green and blue over the ring, with alpha
// ignored and set opaque.
juce::Colour lampColour (const juce::Image& frame)
{
    // Average over a ring of the lamp, between its white-hot centre and its rim.
    float r = 0.0f, g = 0.0f, b = 0.0f;
    int count = 0;
    const auto c = frame.getBounds().getCentre().toFloat();

    for (int y = 0; y < frame.getHeight(); ++y)
        for (int x = 0; x < frame.getWidth(); ++x)
        {
            const auto d = juce::Point<float> ((float) x + 0.5f, (float) y + 0.5f).getDistanceFrom (c);
            // For a 64-pixel-wide frame the ring runs from 3.84 to 11.52 pixels from the centre.
            if (d > frame.getWidth() * 0.06f && d < frame.getWidth() * 0.18f)
            {
                const auto p = frame.getPixelAt (x, y);
                r += p.getFloatRed();
                g += p.getFloatGreen();
                b += p.getFloatBlue();
                ++count;
            }
        }

    return juce::Colour::fromFloatRGBA (r / (float) count, g / (float) count, b / (float) count, 1.0f);
}

TEST (BinaryData, SwitchStripsShowOffOnAndTheFourEngineColours)
{
    const auto toggle = decode (BinaryData::switchs_metal64_png, BinaryData::switchs_metal64_pngSize);
    // Frame 1 (on) must be brighter than frame 0 (off) by more than 0.4 on JUCE's 0 to 1
    // brightness scale.
    EXPECT_GT (lampColour (renderFrame (toggle, 2, 1)).getBrightness(), lampColour (renderFrame (toggle, 2, 0)).getBrightness() + 0.4f);

    const auto selector = decode (BinaryData::switchs_colour_metal64_png, BinaryData::switchs_colour_metal64_pngSize);
    const float hues[] = { 50.0f / 360.0f, 140.0f / 360.0f, 215.0f / 360.0f, 275.0f / 360.0f }; // yellow, green, blue, purple

    for (int i = 0; i < 4; ++i)
    {
        const auto hue = lampColour (renderFrame (selector, 4, i)).getHue();
        const auto distance = std::abs (hue - hues[i]);
        // Hue wraps around at 1, so the shorter way round the circle is used: hues 0.95 and 0.05
        // give a distance of 0.9, which becomes 0.1.
        EXPECT_LT (juce::jmin (distance, 1.0f - distance), 25.0f / 360.0f) << "frame " << i;
    }
}

TEST (BinaryData, TutorialDocumentOpensWithAPageTitle)
{
    // Lines before the first "# " title belong to no page; the document must have one.
    const auto lines = juce::StringArray::fromLines (juce::String::fromUTF8 (BinaryData::Tutorial_md, BinaryData::Tutorial_mdSize));
    // Finds the first line that starts with the page-title marker; lines before it are not
    // checked.
    const auto firstTitle = std::find_if (lines.begin(), lines.end(), [] (const juce::String& line)
                                          { return line.startsWith ("# "); });
    ASSERT_NE (firstTitle, lines.end());
    // The title text after "# " must hold more than whitespace.
    EXPECT_TRUE (firstTitle->substring (2).trim().isNotEmpty());
}

} // namespace
