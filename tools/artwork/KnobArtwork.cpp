/*
 * Renders the knob and switch film strips: each strip is a transparent ARGB image of square frames
 * stacked vertically, each frame drawn into its own rectangle through a single Graphics.
 * createKnobStrip spreads the knob angle evenly over the sweep and calls drawKnob per frame, which
 * layers a shadow, skirt, knurling, rings, a turned-metal cap and the index line, in that order.
 * The toggle and colour selector strips both go through drawSwitch, differing only in lamp colour
 * and lit state. All placement uses ArtworkStyle::polar, so angles are radians clockwise from 12
 * o'clock.
 */
#include "KnobArtwork.h"
#include "ArtworkStyle.h"

float KnobArtwork::bodyRadiusFraction (Style style)
{
    // With a 100-pixel frame the body radius is 34.5 pixels for the large style and 40 for the
    // small one.
    return style == Style::large ? 0.345f : 0.40f;
}

juce::Image KnobArtwork::createKnobStrip (int frameSize, int frames, Style style)
{
    // Cleared to transparent so only the drawn parts show; frame i occupies rows i * frameSize up
    // to (i + 1) * frameSize.
    juce::Image strip (juce::Image::ARGB, frameSize, frameSize * frames, true);
    juce::Graphics g (strip);

    for (int i = 0; i < frames; ++i)
    {
        // Frame 0 maps to proportion 0 and the last frame to 1; a single-frame strip takes 0
        // instead of dividing by zero. With 101 frames, frame 50 gives 0.5 and angle 0, the index
        // pointing straight up.
        const auto proportion = frames > 1 ? (float) i / (float) (frames - 1) : 0.0f;
        // The sweep is centred on zero and converted to radians for polar.
        const auto angle = juce::degreesToRadians (-0.5f * sweepDegrees + sweepDegrees * proportion);
        drawKnob (g, juce::Rectangle<float> (0.0f, (float) (i * frameSize), (float) frameSize, (float) frameSize), angle, style);
    }

    return strip;
}

void KnobArtwork::drawKnob (juce::Graphics& g, juce::Rectangle<float> frame, float angle, Style style)
{
    const auto centre = frame.getCentre();
    const auto radius = frame.getWidth() * bodyRadiusFraction (style);
    const auto isLarge = style == Style::large;

    ArtworkStyle::drawContactShadow (g, centre, radius, radius * 0.10f, 0.6f);

    // Skirt: dark, lit from above.
    const auto body = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);
    // Vertical gradient over exactly the body's height, lighter at its top edge.
    juce::ColourGradient skirt (juce::Colour (0xff3c3c3c), centre.x, centre.y - radius, juce::Colour (0xff0d0d0d), centre.x, centre.y + radius, false);
    g.setGradientFill (skirt);
    g.fillEllipse (body);

    // Knurling turns with the knob.
    const int ridges = isLarge ? 60 : 36;
    // Each ridge stroke covers 42 % of its share of the circumference: radius 40 with 36 ridges
    // gives about 2.9 pixels.
    const auto ridgeWidth = juce::MathConstants<float>::twoPi * radius / (float) ridges * 0.42f;

    for (int k = 0; k < ridges; ++k)
    {
        // Adding the knob angle rotates every ridge with the frame, so the knurling visibly turns
        // between frames.
        const auto a = angle + juce::MathConstants<float>::twoPi * (float) k / (float) ridges;
        // Ridges facing the light catch it; the others stay dark.
        const auto facing = 0.5f + 0.5f * std::cos (a + 0.6f);
        // facing peaks at a = -0.6, the same upper-left direction the caps use as lightAngle, so
        // ridge alpha ranges from 0.05 away from the light to 0.21 towards it.
        g.setColour (juce::Colours::white.withAlpha (0.05f + 0.16f * facing));
        // Ridges start further out on the large knob (0.86 radius), where its larger cap ends, and
        // stop just inside the rim.
        g.drawLine (juce::Line<float> (ArtworkStyle::polar (centre, radius * (isLarge ? 0.86f : 0.80f), a),
                                       ArtworkStyle::polar (centre, radius * 0.975f, a)),
                    ridgeWidth);
    }

    // Thickness floors at one pixel so the rim stays visible at small frame sizes.
    ArtworkStyle::drawLitRing (g, centre, radius, juce::jmax (1.0f, radius * 0.035f), 0.30f, 0.5f);

    // Cap.
    const auto capRadius = radius * (isLarge ? 0.80f : 0.70f);
    ArtworkStyle::drawContactShadow (g, centre, capRadius, capRadius * 0.06f, 0.45f);

    // Both caps use oversampling 1, the pixel-aligned texture path, and a fixed light angle, so
    // their highlights stay put while the knurling and index line turn.
    if (isLarge)
        ArtworkStyle::fillTurnedMetal (g, centre, capRadius, juce::Colour (0xffa6a6a6), 0.55f, -0.6f, 1.0f);
    else
        ArtworkStyle::fillTurnedMetal (g, centre, capRadius, juce::Colour (0xff4d4d4d), 0.9f, -0.6f, 1.0f);

    ArtworkStyle::drawLitRing (g, centre, capRadius, juce::jmax (1.0f, capRadius * 0.07f), 0.55f, 0.55f);

    // Index line: dark groove with a bright inlay, from near the centre out to the skirt.
    const auto inner = ArtworkStyle::polar (centre, capRadius * (isLarge ? 0.34f : 0.10f), angle);
    // On the small knob the line runs out over the skirt to 0.93 of the body radius, beyond its
    // 0.70 cap; on the large knob it stays on the cap and the notch below carries it onto the
    // skirt.
    const auto outer = ArtworkStyle::polar (centre, isLarge ? capRadius * 0.93f : radius * 0.93f, angle);
    const auto width = isLarge ? capRadius * 0.085f : radius * 0.16f;

    juce::Path line;
    line.startNewSubPath (inner);
    line.lineTo (outer);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    // The dark stroke, 1.7 times wider, goes first and the bright inlay over it, leaving a dark
    // outline on both sides.
    g.strokePath (line, juce::PathStrokeType (width * 1.7f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (juce::Colour (0xfff6f2e8));
    g.strokePath (line, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    if (isLarge)
    {
        // A notch in the skirt continues the index line so the position reads from afar.
        juce::Path notch;
        // Spans 0.86 to 0.98 radius, the same band as the large knob's knurling.
        notch.startNewSubPath (ArtworkStyle::polar (centre, radius * 0.86f, angle));
        notch.lineTo (ArtworkStyle::polar (centre, radius * 0.98f, angle));
        g.setColour (juce::Colour (0xfff6f2e8));
        g.strokePath (notch, juce::PathStrokeType (width * 0.9f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

juce::Array<juce::Colour> KnobArtwork::engineColours()
{
    // This order is the frame order of the colour selector strip: frame i uses colour i.
    return { juce::Colour (0xffffd21f), juce::Colour (0xff3fe07e), juce::Colour (0xff2f8bff), juce::Colour (0xffb24dff) };
}

juce::Image KnobArtwork::createToggleStrip (int frameSize)
{
    // Frame 0 is unlit and frame 1 lit, both with the same lamp colour.
    juce::Image strip (juce::Image::ARGB, frameSize, frameSize * 2, true);
    juce::Graphics g (strip);
    const auto lamp = juce::Colour (0xff27d3ff);

    for (int i = 0; i < 2; ++i)
        drawSwitch (g, juce::Rectangle<float> (0.0f, (float) (i * frameSize), (float) frameSize, (float) frameSize), lamp, i == 1);

    return strip;
}

juce::Image KnobArtwork::createColourSelectorStrip (int frameSize)
{
    const auto colours = engineColours();
    // The strip height follows the colour count, so each colour adds one frame.
    juce::Image strip (juce::Image::ARGB, frameSize, frameSize * colours.size(), true);
    juce::Graphics g (strip);

    for (int i = 0; i < colours.size(); ++i)
        drawSwitch (g, juce::Rectangle<float> (0.0f, (float) (i * frameSize), (float) frameSize, (float) frameSize), colours[i], true);

    return strip;
}

void KnobArtwork::drawSwitch (juce::Graphics& g, juce::Rectangle<float> frame, juce::Colour lamp, bool lit)
{
    const auto centre = frame.getCentre();
    // Switch geometry is fixed relative to the frame: bezel radius 0.4 of the side, lamp radius 58
    // % of that.
    const auto radius = frame.getWidth() * 0.40f;
    const auto lampRadius = radius * 0.58f;

    if (lit)
    {
        // Halo on the enclosure around a lit lamp.
        juce::ColourGradient halo (lamp.withAlpha (0.45f), centre.x, centre.y, lamp.withAlpha (0.0f), centre.x + frame.getWidth() * 0.5f, centre.y, true);
        g.setGradientFill (halo);
        g.fillEllipse (frame);
    }

    ArtworkStyle::drawContactShadow (g, centre, radius, radius * 0.10f, 0.55f);

    // Chrome bezel.
    ArtworkStyle::fillTurnedMetal (g, centre, radius, juce::Colour (0xffb8b8b8), 0.6f, -0.4f, 1.0f);
    ArtworkStyle::drawLitRing (g, centre, radius, juce::jmax (1.0f, radius * 0.06f), 0.5f, 0.6f);

    // Recess of the lamp.
    g.setColour (juce::Colour (0xff0b0b0c));
    // The recess is 1.15 lamp radius, leaving a thin dark ring around the lens.
    g.fillEllipse (juce::Rectangle<float> (lampRadius * 2.3f, lampRadius * 2.3f).withCentre (centre));

    const auto lens = juce::Rectangle<float> (lampRadius * 2.0f, lampRadius * 2.0f).withCentre (centre);

    if (lit)
    {
        // Lit lens: a brightened, desaturated centre, the lamp colour itself at 55 % of the radius
        // and a darkened lamp colour at the edge.
        juce::ColourGradient glow (lamp.brighter (0.9f).withSaturation (lamp.getSaturation() * 0.35f),
                                   centre.x,
                                   centre.y,
                                   lamp.darker (0.55f),
                                   centre.x + lampRadius,
                                   centre.y,
                                   true);
        glow.addColour (0.55, lamp);
        g.setGradientFill (glow);
    }
    else
    {
        // The unlit lens keeps a faint, less saturated tint of the lamp colour at its centre,
        // fading to a fixed dark colour at the rim.
        juce::ColourGradient dark (lamp.darker (2.6f).withMultipliedSaturation (0.6f), centre.x, centre.y, juce::Colour (0xff050607), centre.x + lampRadius, centre.y, true);
        g.setGradientFill (dark);
    }

    g.fillEllipse (lens);

    // Specular highlight on the lens.
    juce::ColourGradient specular (juce::Colours::white.withAlpha (lit ? 0.55f : 0.35f), centre.x - lampRadius * 0.3f, centre.y - lampRadius * 0.55f, juce::Colours::white.withAlpha (0.0f), centre.x - lampRadius * 0.3f, centre.y + lampRadius * 0.05f, false);
    // The highlight fades vertically from 0.55 lamp radius above the centre to just below it, and
    // a lit lamp gets the stronger one.
    g.setGradientFill (specular);
    // The highlight ellipse sits up and to the left of the lens centre.
    g.fillEllipse (juce::Rectangle<float> (lampRadius * 1.2f, lampRadius * 0.75f).withCentre (centre.translated (-lampRadius * 0.15f, -lampRadius * 0.45f)));
}
