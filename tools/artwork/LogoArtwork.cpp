/*
 * Draws the logo, badge and icon images: each create function makes a transparent ARGB image,
 * draws into it and returns it, taking its text fonts from ArtworkStyle::font. Shapes are paths
 * placed by fractions of a size, so the drawings scale with the requested dimensions. drawVane,
 * drawFlame and drawSparkle supply the marks; the product logo and app icon draw on a fixed design
 * canvas mapped onto the image by a scale transform. Their text is turned into a glyph path so it
 * can be centred on its ink and given a shadow and gradient fill.
 */
#include "LogoArtwork.h"
#include "ArtworkStyle.h"

void LogoArtwork::drawVane (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    // A weather vane's arrow over a circle: the maker's mark.
    const auto s = juce::jmin (area.getWidth(), area.getHeight());
    // Works in the largest centred square of the area, so a non-square area still gives an
    // undistorted mark; every coordinate below is a fraction of its side s.
    const auto box = area.withSizeKeepingCentre (s, s);
    const auto c = box.getCentre();

    g.setColour (colour.withMultipliedAlpha (0.55f));
    // The circle is inset 0.06 s and stroked 0.07 s wide, so its outer edge stays inside the
    // square; it is drawn at 55 % of the colour's alpha, behind the arrow.
    g.drawEllipse (box.reduced (s * 0.06f), s * 0.07f);

    juce::Path arrow;
    // The shaft rises from lower left to upper right, its ends 0.58 s apart horizontally.
    arrow.startNewSubPath (c.x - s * 0.36f, c.y + s * 0.10f);
    arrow.lineTo (c.x + s * 0.22f, c.y - s * 0.10f);
    g.setColour (colour);
    g.strokePath (arrow, juce::PathStrokeType (s * 0.09f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    juce::Path head;
    // The head's tip at 0.40 s lies beyond the shaft end at 0.22 s, so the head covers the shaft's
    // rounded cap.
    head.addTriangle (c.x + s * 0.40f, c.y - s * 0.165f, c.x + s * 0.14f, c.y - s * 0.23f, c.x + s * 0.24f, c.y + s * 0.02f);
    g.fillPath (head);

    juce::Path tail;
    // The two triangles share the points at (-0.40, 0.12) and (-0.24, 0.07) and form the tail, one
    // above the shaft and one below.
    tail.addTriangle (c.x - s * 0.40f, c.y + s * 0.12f, c.x - s * 0.30f, c.y - s * 0.06f, c.x - s * 0.24f, c.y + s * 0.07f);
    tail.addTriangle (c.x - s * 0.40f, c.y + s * 0.12f, c.x - s * 0.22f, c.y + s * 0.26f, c.x - s * 0.24f, c.y + s * 0.07f);
    g.fillPath (tail);
}

juce::Image LogoArtwork::createMakerLogo (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    const auto h = (float) height;
    const auto colour = juce::Colour (0xffd9d6cf);

    // Font size, like every size below, scales with the image height, so the logo keeps its
    // proportions at any height.
    const auto textFont = ArtworkStyle::font (h * 0.66f, 0.28f);
    const juce::String name ("TERVANE");
    const auto textWidth = textFont.getStringWidthFloat (name);
    // The text box's right edge is the image's right edge, with 2 pixels of slack, and the mark is
    // placed from it, so the whole logo is right-aligned.
    const auto textArea = juce::Rectangle<float> ((float) width - textWidth - 2.0f, 0.0f, textWidth + 2.0f, h);

    g.setFont (textFont);
    g.setColour (colour);
    g.drawText (name, textArea, juce::Justification::centredLeft, false);

    // The mark's square of side h ends 0.15 h before the text and is inset by 0.06 h: for height
    // 40 it is a 35.2-pixel square ending 8.4 pixels before the text.
    drawVane (g, juce::Rectangle<float> (textArea.getX() - h * 1.15f, 0.0f, h, h).reduced (h * 0.06f), juce::Colour (0xff29c9f2));
    return image;
}

void LogoArtwork::drawFlame (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto w = area.getWidth();
    const auto h = area.getHeight();
    const auto x = area.getX();
    const auto y = area.getY();

    juce::Path outer;
    // The outline starts at the top centre, sweeps down the right side and along the bottom, up
    // the left, then turns in to a notch at (0.44, 0.42) before returning to the tip.
    outer.startNewSubPath (x + w * 0.5f, y);
    outer.cubicTo (x + w * 0.62f, y + h * 0.25f, x + w * 1.02f, y + h * 0.42f, x + w * 0.98f, y + h * 0.70f);
    outer.cubicTo (x + w * 0.95f, y + h * 0.90f, x + w * 0.75f, y + h, x + w * 0.5f, y + h);
    outer.cubicTo (x + w * 0.25f, y + h, x + w * 0.03f, y + h * 0.88f, x + w * 0.02f, y + h * 0.68f);
    outer.cubicTo (x, y + h * 0.48f, x + w * 0.2f, y + h * 0.38f, x + w * 0.28f, y + h * 0.22f);
    outer.cubicTo (x + w * 0.33f, y + h * 0.35f, x + w * 0.42f, y + h * 0.40f, x + w * 0.44f, y + h * 0.42f);
    outer.cubicTo (x + w * 0.40f, y + h * 0.25f, x + w * 0.45f, y + h * 0.10f, x + w * 0.5f, y);
    outer.closeSubPath();

    // The gradient runs upward from the bottom edge to the top, with a middle stop at 0.45 of that
    // distance.
    juce::ColourGradient fire (juce::Colour (0xffffd45a), x + w * 0.5f, y + h, juce::Colour (0xffe2362b), x + w * 0.5f, y, false);
    fire.addColour (0.45, juce::Colour (0xffff8a2a));
    g.setGradientFill (fire);
    g.fillPath (outer);

    juce::Path core;
    // The core sits in the lower part of the flame, from 0.60 to 0.94 of its height, drawn over
    // the gradient at 90 % alpha.
    core.addEllipse (x + w * 0.32f, y + h * 0.60f, w * 0.36f, h * 0.34f);
    g.setColour (juce::Colour (0xfffff2c4).withAlpha (0.9f));
    g.fillPath (core);
}

juce::Image LogoArtwork::createContestLogo (int width, int height, bool wide)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    const auto h = (float) height;

    // Sized from height alone: 0.72 h tall with 0.14 h above and below, so it is vertically
    // centred, and 0.46 h wide starting at x = 0.08 h.
    const auto flame = juce::Rectangle<float> (h * 0.08f, h * 0.14f, h * 0.46f, h * 0.72f);
    drawFlame (g, flame);

    // Text starts 0.12 h right of the flame, at 0.66 h, and runs to one pixel short of the right
    // edge.
    const auto textX = flame.getRight() + h * 0.12f;
    const auto textArea = juce::Rectangle<float> (textX, 0.0f, (float) width - textX - 1.0f, h);

    g.setColour (juce::Colour (0xffe8e4dc));

    // The wide layout uses the longer two-line wording; the narrow one shortens both lines and
    // uses larger fonts.
    if (wide)
    {
        g.setFont (ArtworkStyle::font (h * 0.24f, 0.06f));
        // The first line is bottom-justified in a box ending at 0.58 h and the second
        // top-justified in one starting at 0.52 h, so the two lines meet near the middle.
        g.drawText ("ARDENT DEVELOPER", textArea.withHeight (h * 0.5f).withY (h * 0.08f), juce::Justification::bottomLeft, false);
        g.setColour (juce::Colour (0xffff9a3c));
        g.setFont (ArtworkStyle::font (h * 0.34f, 0.04f));
        g.drawText ("CHALLENGE 26", textArea.withHeight (h * 0.44f).withY (h * 0.52f), juce::Justification::topLeft, false);
    }
    else
    {
        g.setFont (ArtworkStyle::font (h * 0.27f, 0.04f));
        g.drawText ("ARDENT", textArea.withHeight (h * 0.5f).withY (h * 0.04f), juce::Justification::bottomLeft, false);
        g.setColour (juce::Colour (0xffff9a3c));
        g.setFont (ArtworkStyle::font (h * 0.40f, 0.02f));
        g.drawText ("DC26", textArea.withHeight (h * 0.48f).withY (h * 0.50f), juce::Justification::topLeft, false);
    }

    return image;
}

void LogoArtwork::drawSparkle (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour)
{
    juce::Path star;
    const auto waist = radius * 0.16f;
    // Four quadratic curves join the points at the radius on each axis; their control points sit
    // only 0.16 radius from the centre, pinching the sides into narrow points.
    star.startNewSubPath (centre.x, centre.y - radius);
    star.quadraticTo (centre.x + waist, centre.y - waist, centre.x + radius, centre.y);
    star.quadraticTo (centre.x + waist, centre.y + waist, centre.x, centre.y + radius);
    star.quadraticTo (centre.x - waist, centre.y + waist, centre.x - radius, centre.y);
    star.quadraticTo (centre.x - waist, centre.y - waist, centre.x, centre.y - radius);
    star.closeSubPath();

    // The glow fades to transparent at 0.7 radius, exactly the edge of the 1.4-radius ellipse
    // filled next, so it has no hard rim.
    juce::ColourGradient glow (colour.withAlpha (0.55f), centre.x, centre.y, colour.withAlpha (0.0f), centre.x + radius * 0.7f, centre.y, true);
    g.setGradientFill (glow);
    g.fillEllipse (juce::Rectangle<float> (radius * 1.4f, radius * 1.4f).withCentre (centre));
    g.setColour (colour);
    g.fillPath (star);
}

juce::Image LogoArtwork::createProductLogo (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);

    // Designed on a 520 by 120 canvas and scaled to the requested size.
    const auto scale = juce::jmin ((float) width / 520.0f, (float) height / 120.0f);
    // The scale fits the canvas inside the image without distortion and the offsets centre it:
    // 1040 by 120 gives scale 1 and x offset 260, while 1040 by 240 gives scale 2 and offset 0.
    g.addTransform (juce::AffineTransform::scale (scale).translated (((float) width - 520.0f * scale) * 0.5f,
                                                                     ((float) height - 120.0f * scale) * 0.5f));

    const auto titleFont = ArtworkStyle::font (70.0f, 0.02f);
    juce::GlyphArrangement glyphs;
    // Laying the title out as a path lets it be centred on its actual ink bounds and given a
    // gradient and shadow like any shape.
    glyphs.addLineOfText (titleFont, "Nimbra Nimbra", 0.0f, 0.0f);
    juce::Path text;
    glyphs.createPath (text);

    const auto bounds = text.getBounds();
    // Moves the title's ink centre to (260, 56) of the canvas, leaving the space below for the
    // tagline drawn later.
    text.applyTransform (juce::AffineTransform::translation (260.0f - bounds.getCentreX(), 56.0f - bounds.getCentreY()));
    // placed is the title's bounds after the move and anchors the gradient, sparkles and tagline.
    const auto placed = text.getBounds();

    // The empty offset puts the shadow directly under the text, spread by the 14-unit radius into
    // a glow.
    juce::DropShadow (juce::Colour (0xff8a4dff).withAlpha (0.55f), 14, {}).drawForPath (g, text);

    // The gradient spans the title's own ink height, from its top to its bottom.
    juce::ColourGradient fill (juce::Colour (0xffffffff), placed.getX(), placed.getY(), juce::Colour (0xffb9a6ff), placed.getX(), placed.getBottom(), false);
    fill.addColour (0.55, juce::Colour (0xffd6f4ff));
    g.setGradientFill (fill);
    g.fillPath (text);

    // Both sparkles hang off the title's top right corner, the larger one just outside it.
    drawSparkle (g, { placed.getRight() + 10.0f, placed.getY() - 2.0f }, 14.0f, juce::Colour (0xfff2fbff));
    drawSparkle (g, { placed.getRight() - 8.0f, placed.getY() - 12.0f }, 6.0f, juce::Colour (0xffdcd0ff));

    g.setColour (juce::Colour (0xff9fd8ff).withAlpha (0.85f));
    g.setFont (ArtworkStyle::font (15.0f, 0.3f));
    // fromUTF8 makes the escaped bytes decode as UTF-8; the line spans the full 520-unit canvas
    // width, 6 units below the title.
    g.drawText (juce::String::fromUTF8 ("SHIMMER REVERB  \xc2\xb7  TEXTURE GENERATOR"), juce::Rectangle<float> (0.0f, placed.getBottom() + 6.0f, 520.0f, 16.0f), juce::Justification::centred, false);
    return image;
}

juce::Image LogoArtwork::createAppIcon (int size)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);

    // Designed on a 256 by 256 canvas and scaled to the requested size.
    constexpr float canvas = 256.0f;
    // A uniform scale maps the 256-unit canvas onto the image, so for size 512 every unit below is
    // 2 pixels.
    g.addTransform (juce::AffineTransform::scale ((float) size / canvas));

    // The tile is inset 12 units on every side, leaving it 232 units square.
    const auto tile = juce::Rectangle<float> (0.0f, 0.0f, canvas, canvas).reduced (12.0f);
    juce::ColourGradient night (juce::Colour (0xff3b2a7a), tile.getX(), tile.getY(), juce::Colour (0xff0d0f24), tile.getRight(), tile.getBottom(), false);
    g.setGradientFill (night);
    g.fillRoundedRectangle (tile, 44.0f);

    // The reverb's rings spreading from the lower left, fading as they widen.
    const auto source = juce::Point<float> (tile.getX() + 40.0f, tile.getBottom() - 40.0f);
    // The clip is in canvas units because the transform is already applied, and matches the tile's
    // rectangle, so the rings stop at the tile; its rounded corners are not part of the clip.
    g.reduceClipRegion (juce::Rectangle<int> (12, 12, 232, 232));

    for (int ring = 0; ring < 5; ++ring)
    {
        // Radii run 60, 98, 136, 174 and 212 while alpha drops from 0.30 to 0.10, so wider rings
        // are fainter.
        const auto radius = 60.0f + 38.0f * (float) ring;
        g.setColour (juce::Colour (0xff9fd8ff).withAlpha (0.30f - 0.05f * (float) ring));
        g.drawEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (source), 5.0f);
    }

    const auto monogramFont = ArtworkStyle::font (176.0f);
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (monogramFont, "N", 0.0f, 0.0f);
    juce::Path letter;
    glyphs.createPath (letter);
    const auto bounds = letter.getBounds();
    // Centres the letter's ink at (128, 136), slightly below the canvas middle.
    letter.applyTransform (juce::AffineTransform::translation (128.0f - bounds.getCentreX(), 136.0f - bounds.getCentreY()));
    const auto placed = letter.getBounds();

    // Same shadow and gradient treatment as the product logo title, with a larger shadow radius.
    juce::DropShadow (juce::Colour (0xff8a4dff).withAlpha (0.7f), 18, {}).drawForPath (g, letter);
    juce::ColourGradient fill (juce::Colour (0xffffffff), placed.getX(), placed.getY(), juce::Colour (0xffb9a6ff), placed.getX(), placed.getBottom(), false);
    fill.addColour (0.55, juce::Colour (0xffd6f4ff));
    g.setGradientFill (fill);
    g.fillPath (letter);

    // Sparkles at the letter's top right, scaled up from the title's 14 and 6 to 26 and 11.
    drawSparkle (g, { placed.getRight() + 8.0f, placed.getY() - 4.0f }, 26.0f, juce::Colour (0xfff2fbff));
    drawSparkle (g, { placed.getRight() - 22.0f, placed.getY() - 20.0f }, 11.0f, juce::Colour (0xffdcd0ff));
    return image;
}

juce::Image LogoArtwork::createNoAIBadge (int size)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    const auto s = (float) size;
    // All sizes are fractions of s; the dark disc is inset 0.05 s.
    const auto ring = juce::Rectangle<float> (s, s).reduced (s * 0.05f);

    g.setColour (juce::Colour (0xff1b1c20));
    g.fillEllipse (ring);
    g.setColour (juce::Colour (0xffe8e4dc));
    // The rim is inset a further 0.03 s and stroked 0.05 s wide.
    g.drawEllipse (ring.reduced (s * 0.03f), s * 0.05f);

    g.setFont (ArtworkStyle::font (s * 0.25f, 0.05f));
    // The top word is bottom-justified in the upper 52 % of the disc and nudged down 0.04 s; the
    // bottom word is top-justified in the lower half and nudged up 0.02 s, so the two sit close
    // around the middle.
    g.drawText ("NO", ring.withTrimmedBottom (ring.getHeight() * 0.48f).translated (0.0f, s * 0.04f), juce::Justification::centredBottom, false);
    g.setColour (juce::Colour (0xffff9a3c));
    g.setFont (ArtworkStyle::font (s * 0.30f, 0.05f));
    g.drawText ("AI", ring.withTrimmedTop (ring.getHeight() * 0.50f).translated (0.0f, -s * 0.02f), juce::Justification::centredTop, false);
    return image;
}
