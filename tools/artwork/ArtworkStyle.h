#pragma once

#include <juce_graphics/juce_graphics.h>

/** Drawing helpers shared by the artwork painters: the label typeface, machined metal,
    screws and PNG output.
*/
class ArtworkStyle
{
public:
    /** The bold sans typeface the plug-in ships, at the given height and letter spacing. */
    static juce::Font font (float height, float extraKerning = 0.0f);

    /** Concentric brushed metal: the light stays fixed while the part turns, so only the
        brightness per direction matters. Two opposite highlights, as on a turned cap.
    */
    static void fillTurnedMetal (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour base, float contrast, float lightAngle = -0.6f, float oversampling = 2.0f);

    /** A chamfered ring lit from the top left. */
    static void drawLitRing (juce::Graphics& g, juce::Point<float> centre, float radius, float thickness, float highlight, float shadow);

    /** Soft round shadow under a part, offset downwards. */
    static void drawContactShadow (juce::Graphics& g, juce::Point<float> centre, float radius, float offset, float opacity);

    /** A cross-head screw with its countersink. */
    static void drawScrew (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle);

    /** Text drawn centred on a point, with an optional one-pixel emboss shadow. */
    static void drawCentredText (juce::Graphics& g, const juce::String& text, juce::Point<float> centre, const juce::Font& textFont, juce::Colour colour, bool emboss = true);

    /** Writes the image as PNG, replacing the file. */
    static bool writePng (const juce::Image& image, const juce::File& file);

    /** A point at the given distance and angle (radians, clockwise from 12 o'clock). */
    static juce::Point<float> polar (juce::Point<float> centre, float radius, float angle);
};
