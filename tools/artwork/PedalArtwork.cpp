/*
 * Draws the pedal bitmap in editor design coordinates (the 1000 by 510 main area starting at y 40)
 * and scales it to the 1920 by 980 image. createPedal paints the enclosure first, ends that
 * Graphics, and adds grain to the opaque pixels. A second Graphics with the same transform then
 * paints the scales, rings, selector dots, kick pad, buttons, drone spots, legends and screws, so
 * none of these get grain. The knobs() table feeds drawnCentre and drawnRadius, which reproduce
 * where the editor places each knob strip frame, so the printed scales ring knobs that are drawn
 * elsewhere. createBackground lays the finished pedal over an opaque bench gradient.
 */
#include "PedalArtwork.h"
#include "ArtworkStyle.h"
#include "LogoArtwork.h"

namespace
{
// Editor design geometry: the main area spans y 40 to 550; the centre area is the main
// area less 70-pixel strips at both sides.
constexpr float mainTop = 40.0f;
// The centre area starts at x 70 and is 860 wide, ending at 930, which leaves a 70-pixel strip on
// each side of the 1000-wide main area.
constexpr float mainWidth = 1000.0f;
constexpr float mainHeight = 510.0f;
constexpr float centreX = 70.0f;
constexpr float centreWidth = 860.0f;

// Light print colour for legends and ticks; faintInk is the same colour at 62% alpha, used for
// secondary text and minor ticks.
const juce::Colour ink (0xffe9e3d6);
const juce::Colour faintInk = ink.withAlpha (0.62f);

/** Click areas of the main editor, bounds inclusive. */
juce::Rectangle<float> area (int x1, int x2, int y1, int y2)
{
    // Both ends are inclusive, so width is x2 - x1 + 1. For example, area (350, 639, 305, 379) is
    // 290 by 75 at (350, 305). These boxes are the editor's click areas, so the artwork drawn from
    // them lands under the clickable spots.
    return { (float) x1, (float) y1, (float) (x2 - x1 + 1), (float) (y2 - y1 + 1) };
}

// The body spans x 76 to 924 and y 45 to 545, inside both the centre area and the main area.
const juce::Rectangle<float> enclosure (76.0f, 45.0f, 848.0f, 500.0f);
} // namespace

// Each field follows Control's order: fx, fy, side, frameSize, imageScale, enlarged, bipolar,
// style. Entry 0 must stay the pitch knob, because createPedal reads knobs()[0] to place the
// rings.
std::vector<PedalArtwork::Control> PedalArtwork::knobs()
{
    using S = KnobArtwork::Style;
    return {
        { 0.5f, 0.4f, 130, 256, 0.65f, true, true, S::large }, // pitch
        { 0.233f, 0.415f, 100, 160, 0.75f, true, false, S::large }, // shimmer amount
        { 0.767f, 0.415f, 100, 160, 0.75f, true, false, S::large }, // shimmer delay
        { 0.233f, 0.777f, 100, 160, 0.75f, true, false, S::large }, // decay
        { 0.767f, 0.777f, 100, 160, 0.75f, true, false, S::large }, // chaos
        { 0.377f, 0.777f, 80, 128, 0.65f, true, true, S::large }, // tone
        { 0.5f, 0.777f, 80, 128, 0.65f, true, false, S::large }, // mix
        { 0.623f, 0.777f, 80, 128, 0.65f, true, true, S::large }, // exciter
        { 0.233f, 0.22f, 50, 64, 0.65f, false, false, S::small }, // input
        { 0.377f, 0.22f, 50, 64, 0.65f, false, false, S::small }, // low cut
        { 0.623f, 0.22f, 50, 64, 0.65f, false, false, S::small }, // high cut
        { 0.767f, 0.22f, 50, 64, 0.65f, false, false, S::small }, // output
    };
}

// Worked example for pitch (0.5, 0.4, side 130, frame 256, scale 0.65, enlarged). boxX is 435 and
// boxY is 179. The label is 20 and the gap 5. The slider is 170 by 145 at (415, 159), and the
// drawn frame is round(166.4) = 166. x = 415 + 4/2 + 83 = 500. y = 159 + (-21)/2 + 83 = 232. Here
// integer division truncates toward zero when the frame is larger than the slider.
juce::Point<float> PedalArtwork::drawnCentre (const Control& control)
{
    // The editor's box of the control, its name label below, and the strip frame centred
    // in the (possibly enlarged) slider with integer halving.
    const auto half = (float) control.side / 2.0f;
    const auto boxX = juce::roundToInt (centreX + control.fx * centreWidth - half);
    const auto boxY = juce::roundToInt (mainTop + control.fy * mainHeight - half);
    const auto labelHeight = juce::roundToInt (0.15f * (float) control.side);
    const auto gap = juce::roundToInt (0.04f * (float) control.side);
    const auto grow = control.enlarged ? 20 : 0;

    const auto sliderX = boxX - grow;
    const auto sliderY = boxY - grow;
    const auto sliderW = control.side + 2 * grow;
    const auto sliderH = control.side - labelHeight - gap + 2 * grow;
    const auto drawn = juce::roundToInt ((float) control.frameSize * control.imageScale);

    return { (float) (sliderX + (sliderW - drawn) / 2) + (float) drawn * 0.5f,
             (float) (sliderY + (sliderH - drawn) / 2) + (float) drawn * 0.5f };
}

float PedalArtwork::drawnRadius (const Control& control)
{
    // Uses the same rounded frame size as drawnCentre, so centre and radius agree. For pitch this
    // is 166 times the body fraction of the large style.
    return (float) juce::roundToInt ((float) control.frameSize * control.imageScale) * KnobArtwork::bodyRadiusFraction (control.style);
}

juce::Image PedalArtwork::createPedal()
{
    // The image starts cleared to transparent, so everything outside the enclosure and its shadow
    // stays see-through for the overlay.
    juce::Image image (juce::Image::ARGB, imageWidth, imageHeight, true);

    {
        juce::Graphics g (image);
        // Shifts design y 40 to the image top, then scales by 1.92 horizontally and about 1.92
        // vertically. After this, every coordinate below is in design pixels.
        g.addTransform (juce::AffineTransform::translation (0.0f, -mainTop)
                            .scaled ((float) imageWidth / mainWidth, (float) imageHeight / mainHeight));
        drawEnclosure (g);
    }

    // Runs between the two drawing passes, so only the enclosure gets grain. Scales, text and
    // controls drawn afterwards stay smooth.
    addPowderCoat (image);

    // A new Graphics starts with no transform, so the same mapping has to be applied again.
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::translation (0.0f, -mainTop)
                        .scaled ((float) imageWidth / mainWidth, (float) imageHeight / mainHeight));

    // Knob scales. The knobs themselves are drawn by the strips.
    for (const auto& knob : knobs())
        drawScale (g, knob);

    // Faint rings behind the pitch knob: the shimmer rising.
    {
        // With the example above, the rings centre at (500, 232) and start 17 pixels outside the
        // knob body.
        const auto pitch = knobs()[0];
        const auto c = drawnCentre (pitch);
        for (int ring = 0; ring < 4; ++ring)
        {
            // Alpha steps down 0.055, 0.044, 0.033, 0.022 as the rings grow by 9 pixels each. A 2
            // by 2 square expanded by r gives a circle of radius r + 1.
            g.setColour (ink.withAlpha (0.055f - 0.011f * (float) ring));
            g.drawEllipse (juce::Rectangle<float> (2.0f, 2.0f).withCentre (c).expanded (drawnRadius (pitch) + 17.0f + 9.0f * (float) ring), 1.0f);
        }
    }

    // Engine selector: the four colours it steps through, around the switch.
    {
        // x is 70 + 0.767 * 860, about 729.6, the same column as the right-hand shimmer delay and
        // chaos knobs. y is 40 + 298.35 - 5, about 333.4.
        const auto centre = juce::Point<float> (centreX + 0.767f * centreWidth, mainTop + 0.585f * mainHeight - 5.0f);
        const auto colours = KnobArtwork::engineColours();
        for (int i = 0; i < colours.size(); ++i)
        {
            // The dots are spaced 42 degrees apart, starting at -63. With four colours this gives
            // -63, -21, 21 and 63, symmetric about 0.
            const auto angle = juce::degreesToRadians (-63.0f + 42.0f * (float) i);
            const auto p = ArtworkStyle::polar (centre, 25.0f, angle);
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            // A 6-pixel black dot, nudged 0.6 down, acts as a shadow under the 5-pixel coloured
            // dot.
            g.fillEllipse (juce::Rectangle<float> (6.0f, 6.0f).withCentre (p.translated (0.0f, 0.6f)));
            g.setColour (colours[i]);
            g.fillEllipse (juce::Rectangle<float> (5.0f, 5.0f).withCentre (p));
        }
    }

    // Kick areas: the footswitch pad and a small red button beside the pitch knob.
    drawKickPad (g, area (350, 639, 305, 379));
    {
        // A 30 by 30 click box, so the 9.5-radius button centres at (569.5, 169.5).
        const auto kick = area (555, 584, 155, 184);
        drawPushButton (g, kick.getCentre(), 9.5f, juce::Colour (0xffc8322b));
    }

    // Randomise: a die.
    {
        const auto randomise = area (180, 204, 335, 364);
        // The die is lifted 3 pixels so its "RANDOM" label, 4 pixels below the click box, stays
        // close to it.
        drawDie (g, juce::Rectangle<float> (22.0f, 22.0f).withCentre (randomise.getCentre().translated (0.0f, -3.0f)));
        ArtworkStyle::drawCentredText (g, "RANDOM", { randomise.getCentreX(), randomise.getBottom() + 4.0f }, ArtworkStyle::font (8.5f, 0.1f), faintInk);
    }

    // Drone presets and the random drone: glass domes with their frequencies.
    struct Spot
    {
        // Click box of the spot, bezel radius and legend text printed below it.
        juce::Rectangle<float> bounds;
        float radius;
        const char* legend;
    };

    const Spot spots[] = { { area (190, 229, 155, 224), 10.5f, "41 Hz" },
                           { area (340, 404, 225, 284), 12.0f, "50 Hz" },
                           { area (580, 654, 225, 284), 12.0f, "60 Hz" },
                           { area (800, 824, 170, 199), 9.0f, "73 Hz" } };

    for (const auto& spot : spots)
    {
        // The dome is lifted by 0.45 of its radius so the dome and its legend, radius + 9 below,
        // fit the box. For 41 Hz the box centre (210, 190) becomes y 185.3, and the legend sits at
        // about 204.8.
        const auto c = spot.bounds.getCentre().translated (0.0f, -spot.radius * 0.45f);
        drawDroneSpot (g, c, spot.radius, juce::Colour (0xffffa43a));
        ArtworkStyle::drawCentredText (g, spot.legend, c.translated (0.0f, spot.radius + 9.0f), ArtworkStyle::font (9.5f, 0.06f), faintInk);
    }

    {
        const auto randomDrone = area (840, 919, 300, 389);
        const auto c = randomDrone.getCentre().translated (0.0f, -9.0f);
        drawDroneSpot (g, c, 17.0f, juce::Colour (0xffb870ff));
        ArtworkStyle::drawCentredText (g, "RANDOM", c.translated (0.0f, 30.0f), ArtworkStyle::font (9.0f, 0.1f), faintInk);
        ArtworkStyle::drawCentredText (g, "DRONE", c.translated (0.0f, 41.0f), ArtworkStyle::font (9.0f, 0.1f), faintInk);
    }

    {
        // Uses the first drone spot's box, so the "DRONES" heading sits 33 pixels above that
        // spot's centre.
        const auto c = area (190, 229, 155, 224).getCentre();
        ArtworkStyle::drawCentredText (g, "DRONES", { c.x, c.y - 33.0f }, ArtworkStyle::font (8.5f, 0.12f), faintInk);
    }

    // Name plate.
    ArtworkStyle::drawCentredText (g, "NIMBRA NIMBRA", { 500.0f, 512.0f }, ArtworkStyle::font (25.0f, 0.32f), ink);
    ArtworkStyle::drawCentredText (g, juce::String::fromUTF8 ("SHIMMER REVERB  \xc2\xb7  TEXTURE GENERATOR"), { 500.0f, 533.0f }, ArtworkStyle::font (9.0f, 0.3f), faintInk);

    {
        const auto makerFont = ArtworkStyle::font (11.0f, 0.35f);
        const auto textWidth = makerFont.getStringWidthFloat ("TERVANE");
        // The vane (12 wide) plus a 4-pixel gap plus the text is centred as one unit on x 500, the
        // middle of the main area.
        const auto left = 500.0f - (textWidth + 16.0f) * 0.5f;
        LogoArtwork::drawVane (g, juce::Rectangle<float> (left, 64.0f, 12.0f, 12.0f), juce::Colour (0xff29c9f2).withAlpha (0.85f));
        g.setFont (makerFont);
        g.setColour (ink.withAlpha (0.8f));
        g.drawText ("TERVANE", juce::Rectangle<float> (left + 16.0f, 62.0f, textWidth + 6.0f, 16.0f), juce::Justification::centredLeft, false);
    }

    // Corner screws.
    const auto inset = enclosure.reduced (18.0f, 19.0f);
    // The enclosure reduced by 18 and 19 puts the screws at (94, 64), (906, 64), (94, 526) and
    // (906, 526).
    const juce::Point<float> screws[] = { inset.getTopLeft(), inset.getTopRight(), inset.getBottomLeft(), inset.getBottomRight() };
    // Each screw gets a different slot value: 0.3, 0.77, 1.24 and 1.71.
    float slot = 0.3f;
    for (auto p : screws)
    {
        ArtworkStyle::drawScrew (g, p, 6.5f, slot);
        slot += 0.47f;
    }

    return image;
}

juce::Image PedalArtwork::createBackground (const juce::Image& pedal)
{
    // An RGB image is opaque, so the transparent parts of the pedal show the bench. The pedal has
    // the same size and is drawn at 0,0, so the two align pixel for pixel.
    juce::Image image (juce::Image::RGB, imageWidth, imageHeight, true);
    juce::Graphics g (image);

    // A dark bench under the pedal, lit from above.
    juce::ColourGradient bench (juce::Colour (0xff1e1f23), (float) imageWidth * 0.5f, (float) imageHeight * 0.3f, juce::Colour (0xff0a0a0c), 0.0f, (float) imageHeight, true);
    // The radial gradient centres at (960, 294) and reaches its dark colour at the bottom-left
    // corner, making the area above the pedal the brightest.
    g.setGradientFill (bench);
    g.fillAll();

    g.drawImageAt (pedal, 0, 0);
    return image;
}

void PedalArtwork::drawEnclosure (juce::Graphics& g)
{
    const auto corner = 22.0f;

    // Soft shadow of the body on the bench.
    for (int i = 14; i > 0; --i)
    {
        // Fourteen passes of 4.5% black, each one smaller (expansion from 12.6 down to 0.9) and
        // shifted 5 down. The overlaps add up, so the shadow is darkest next to the body and fades
        // outward.
        g.setColour (juce::Colours::black.withAlpha (0.045f));
        g.fillRoundedRectangle (enclosure.expanded ((float) i * 0.9f).translated (0.0f, 5.0f), corner + (float) i);
    }

    // Rounded die-cast edge.
    juce::ColourGradient edge (juce::Colour (0xff565a63), 0.0f, enclosure.getY(), juce::Colour (0xff0d0e10), 0.0f, enclosure.getBottom(), false);
    // Extra stops put a quick falloff near the top and a dark band near the bottom, which reads as
    // a rounded edge.
    edge.addColour (0.08, juce::Colour (0xff3a3d44));
    edge.addColour (0.9, juce::Colour (0xff17181b));
    g.setGradientFill (edge);
    g.fillRoundedRectangle (enclosure, corner);

    // Face.
    const auto face = enclosure.reduced (5.0f);
    juce::ColourGradient paint (juce::Colour (0xff2c2f36), 0.0f, face.getY(), juce::Colour (0xff1a1b20), 0.0f, face.getBottom(), false);
    g.setGradientFill (paint);
    g.fillRoundedRectangle (face, corner - 4.0f);

    // Broad sheen across the face from the upper left.
    juce::ColourGradient sheen (juce::Colours::white.withAlpha (0.06f), face.getX(), face.getY(), juce::Colours::white.withAlpha (0.0f), face.getX() + face.getWidth() * 0.55f, face.getBottom(), false);
    g.setGradientFill (sheen);
    g.fillRoundedRectangle (face, corner - 4.0f);

    // Edge of the face: dark crease and a lit lip on the top.
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    // The crease sits half a pixel outside the face, on the boundary between face and rim.
    g.drawRoundedRectangle (face.expanded (0.5f), corner - 3.5f, 1.0f);
    // The lip gradient fades to clear 60 pixels below the top, so only the upper part of the
    // outline looks lit.
    juce::ColourGradient lip (juce::Colours::white.withAlpha (0.22f), 0.0f, enclosure.getY(), juce::Colours::white.withAlpha (0.0f), 0.0f, enclosure.getY() + 60.0f, false);
    g.setGradientFill (lip);
    g.drawRoundedRectangle (enclosure.reduced (0.6f), corner, 1.2f);

    // Printed frame around the controls.
    g.setColour (ink.withAlpha (0.07f));
    // Drawn last so it lies on top of the sheen. Inset 10 pixels from the face, with its corner
    // reduced to match.
    g.drawRoundedRectangle (face.reduced (10.0f), corner - 10.0f, 1.0f);
}

void PedalArtwork::drawScale (juce::Graphics& g, const Control& control)
{
    // Uses the same centre and radius the editor's strip frame produces, so the ticks ring the
    // drawn knob body.
    const auto c = drawnCentre (control);
    const auto r = drawnRadius (control);
    const auto isSmall = control.style == KnobArtwork::Style::small;
    const int ticks = 11;
    const auto from = r + (isSmall ? 2.5f : 4.0f);

    for (int i = 0; i < ticks; ++i)
    {
        // Eleven ticks from -150 to +150 degrees in 30-degree steps.
        const auto angle = juce::degreesToRadians (-150.0f + 30.0f * (float) i);
        // Both ends are always major. Bipolar controls also get a major mark at index 5, the
        // 0-degree middle.
        const auto major = i == 0 || i == ticks - 1 || (control.bipolar && i == ticks / 2);
        const auto length = (isSmall ? 3.0f : 5.0f) + (major ? 2.5f : 0.0f);
        g.setColour (major ? ink.withAlpha (0.8f) : faintInk);
        g.drawLine (juce::Line<float> (ArtworkStyle::polar (c, from, angle), ArtworkStyle::polar (c, from + length, angle)),
                    major ? 1.4f : 1.0f);
    }
}

void PedalArtwork::drawKickPad (juce::Graphics& g, juce::Rectangle<float> bounds)
{
    // For the kick click box of 290 by 75, the pad is 280 by 63.
    const auto pad = bounds.reduced (5.0f, 6.0f);
    const auto corner = 9.0f;

    // Recess in the enclosure.
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillRoundedRectangle (pad.expanded (2.0f), corner + 2.0f);
    juce::ColourGradient rim (juce::Colours::black.withAlpha (0.0f), 0.0f, pad.getY(), juce::Colours::white.withAlpha (0.12f), 0.0f, pad.getBottom() + 2.0f, false);
    g.setGradientFill (rim);
    g.drawRoundedRectangle (pad.expanded (2.0f), corner + 2.0f, 1.0f);

    // Rubber with ribs.
    juce::ColourGradient rubber (juce::Colour (0xff26272a), 0.0f, pad.getY(), juce::Colour (0xff131416), 0.0f, pad.getBottom(), false);
    g.setGradientFill (rubber);
    g.fillRoundedRectangle (pad, corner);

    {
        // The saved state restores the clip after the ribs, so the plates and footswitch drawn
        // next are not clipped to the pad.
        juce::Graphics::ScopedSaveState state (g);
        juce::Path clip;
        clip.addRoundedRectangle (pad.reduced (3.0f), corner - 3.0f);
        g.reduceClipRegion (clip);

        // Ribs every 5 pixels, starting 6 below the top and stopping 3 above the bottom. Each is a
        // dark 1.4-pixel band with a 1-pixel highlight under it. The clip keeps them inside the
        // rounded corners.
        for (auto y = pad.getY() + 6.0f; y < pad.getBottom() - 3.0f; y += 5.0f)
        {
            g.setColour (juce::Colours::black.withAlpha (0.55f));
            g.fillRect (pad.getX(), y, pad.getWidth(), 1.4f);
            g.setColour (juce::Colours::white.withAlpha (0.07f));
            g.fillRect (pad.getX(), y + 1.4f, pad.getWidth(), 1.0f);
        }
    }

    // Smooth plates carrying the legend, and the footswitch in the middle.
    const auto centre = pad.getCentre();
    for (auto side : { -1.0f, 1.0f })
    {
        // The plates are 62 wide and centred 82 pixels either side, so they span 51 to 113 pixels
        // from the centre and clear the 24-radius nut.
        const auto plate = juce::Rectangle<float> (62.0f, 20.0f).withCentre (centre.translated (side * 82.0f, 0.0f));
        g.setColour (juce::Colour (0xff1c1d20));
        g.fillRoundedRectangle (plate, 4.0f);
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        g.drawRoundedRectangle (plate.translated (0.0f, 0.5f), 4.0f, 1.0f);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.drawRoundedRectangle (plate.translated (0.0f, -0.5f), 4.0f, 1.0f);
        ArtworkStyle::drawCentredText (g, "KICK", plate.getCentre(), ArtworkStyle::font (11.0f, 0.45f), ink.withAlpha (0.85f));
    }

    // Chrome footswitch on its hex nut.
    juce::Path nut;
    // A hexagon of radius 24 around the centre. The footswitch bezel (16) and its inner cap (10)
    // are stacked on it.
    nut.addPolygon (centre, 6, 24.0f, 0.0f);
    ArtworkStyle::drawContactShadow (g, centre, 22.0f, 2.5f, 0.6f);
    juce::ColourGradient nutShade (juce::Colour (0xffc2c6cc), centre.x - 18.0f, centre.y - 18.0f, juce::Colour (0xff4c4f55), centre.x + 18.0f, centre.y + 18.0f, false);
    g.setGradientFill (nutShade);
    g.fillPath (nut);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.strokePath (nut, juce::PathStrokeType (0.8f));

    ArtworkStyle::drawContactShadow (g, centre, 16.0f, 1.5f, 0.6f);
    ArtworkStyle::fillTurnedMetal (g, centre, 16.0f, juce::Colour (0xffb7bbc2), 0.6f);
    ArtworkStyle::drawLitRing (g, centre, 16.0f, 1.2f, 0.6f, 0.6f);
    ArtworkStyle::fillTurnedMetal (g, centre, 10.0f, juce::Colour (0xffc9ccd2), 0.45f, 2.2f);
    ArtworkStyle::drawLitRing (g, centre, 10.0f, 1.0f, 0.2f, 0.5f);
}

void PedalArtwork::drawPushButton (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour cap)
{
    ArtworkStyle::drawContactShadow (g, centre, radius, 1.5f, 0.6f);
    ArtworkStyle::fillTurnedMetal (g, centre, radius, juce::Colour (0xffb0b4bb), 0.6f);
    ArtworkStyle::drawLitRing (g, centre, radius, 1.0f, 0.5f, 0.6f);

    // The coloured cap covers 68% of the bezel, leaving a metal ring. The white ellipse above-left
    // of centre is its highlight.
    const auto capRadius = radius * 0.68f;
    juce::ColourGradient shade (cap.brighter (0.5f), centre.x - capRadius * 0.5f, centre.y - capRadius * 0.6f, cap.darker (0.8f), centre.x + capRadius * 0.5f, centre.y + capRadius * 0.8f, false);
    g.setGradientFill (shade);
    g.fillEllipse (juce::Rectangle<float> (capRadius * 2.0f, capRadius * 2.0f).withCentre (centre));
    g.setColour (juce::Colours::white.withAlpha (0.35f));
    g.fillEllipse (juce::Rectangle<float> (capRadius * 0.9f, capRadius * 0.5f).withCentre (centre.translated (-capRadius * 0.2f, -capRadius * 0.45f)));
}

void PedalArtwork::drawDie (juce::Graphics& g, juce::Rectangle<float> bounds)
{
    const auto corner = bounds.getWidth() * 0.22f;
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRoundedRectangle (bounds.translated (0.0f, 1.5f).expanded (1.0f), corner);

    juce::ColourGradient body (juce::Colour (0xffeeeae2), bounds.getX(), bounds.getY(), juce::Colour (0xffa19d95), bounds.getRight(), bounds.getBottom(), false);
    g.setGradientFill (body);
    g.fillRoundedRectangle (bounds, corner);
    g.setColour (juce::Colours::white.withAlpha (0.6f));
    g.drawRoundedRectangle (bounds.reduced (0.8f), corner, 0.8f);

    const auto c = bounds.getCentre();
    // Pips are offset 26% of the side on both axes, forming the five face. For the 22-pixel die,
    // that is 5.72 pixels with pips 3.74 wide.
    const auto d = bounds.getWidth() * 0.26f;
    const juce::Point<float> pips[] = { c, c.translated (-d, -d), c.translated (d, d), c.translated (d, -d), c.translated (-d, d) };
    g.setColour (juce::Colour (0xff1d1e22));
    for (auto p : pips)
        g.fillEllipse (juce::Rectangle<float> (bounds.getWidth() * 0.17f, bounds.getWidth() * 0.17f).withCentre (p));
}

void PedalArtwork::drawDroneSpot (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour glass)
{
    // Chrome bezel with a glass dome, unlit: a spot to press.
    ArtworkStyle::drawContactShadow (g, centre, radius, 1.5f, 0.55f);
    ArtworkStyle::fillTurnedMetal (g, centre, radius, juce::Colour (0xffa9adb4), 0.55f);
    ArtworkStyle::drawLitRing (g, centre, radius, 1.0f, 0.45f, 0.6f);

    const auto dome = radius * 0.66f;
    g.setColour (juce::Colour (0xff0a0a0b));
    // A dark disc 2.25 dome radii across sits under the 2.0-wide lens, leaving a black rim between
    // bezel and glass.
    g.fillEllipse (juce::Rectangle<float> (dome * 2.25f, dome * 2.25f).withCentre (centre));

    // Radial gradient centred 0.3 dome radii below the centre, reaching its darkest at the dome's
    // edge.
    juce::ColourGradient lens (glass.withAlpha (0.85f), centre.x, centre.y + dome * 0.3f, glass.darker (1.8f), centre.x + dome, centre.y, true);
    lens.addColour (0.5, glass.darker (0.9f));
    g.setGradientFill (lens);
    g.fillEllipse (juce::Rectangle<float> (dome * 2.0f, dome * 2.0f).withCentre (centre));

    juce::ColourGradient specular (juce::Colours::white.withAlpha (0.6f), centre.x, centre.y - dome * 0.7f, juce::Colours::white.withAlpha (0.0f), centre.x, centre.y, false);
    g.setGradientFill (specular);
    g.fillEllipse (juce::Rectangle<float> (dome * 1.2f, dome * 0.8f).withCentre (centre.translated (-dome * 0.1f, -dome * 0.45f)));
}

void PedalArtwork::addPowderCoat (juce::Image& image)
{
    // A fine grain on the opaque body; a fixed seed keeps the output reproducible.
    juce::Random random (0x4e696d62);
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < data.height; ++y)
    {
        for (int x = 0; x < data.width; ++x)
        {
            // Reading pixels as PixelARGB requires an ARGB image, which createPedal provides.
            auto* pixel = reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x, y));

            // Only fully opaque pixels are grained. In JUCE's premultiplied ARGB, raising a
            // channel of a partly transparent pixel could push it above its alpha. Skipping them
            // also leaves the transparent surround and the soft shadow untouched.
            if (pixel->getAlpha() != 255)
                continue;

            // nextInt (5) returns 0 to 4, so the grain is -2 to +2. The same offset is applied to
            // all three channels, changing brightness but not hue, and each channel is clamped to
            // 0..255.
            const auto grain = random.nextInt (5) - 2;
            pixel->setARGB (255,
                            (juce::uint8) juce::jlimit (0, 255, (int) pixel->getRed() + grain),
                            (juce::uint8) juce::jlimit (0, 255, (int) pixel->getGreen() + grain),
                            (juce::uint8) juce::jlimit (0, 255, (int) pixel->getBlue() + grain));
        }
    }
}
