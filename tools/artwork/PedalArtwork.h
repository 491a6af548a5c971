#pragma once

#include "KnobArtwork.h"

#include <vector>

/** The pedal that fills the editor's main area: enclosure, printed legends, the kick pad,
    the randomise button and the drone spots. Drawn in editor design pixels (the main
    area is 1000 by 510 at y 40) and stretched to the bitmap, as the editor stretches the
    bitmap back over the main area.
*/
class PedalArtwork
{
public:
    static constexpr int imageWidth = 1920;
    static constexpr int imageHeight = 980;

    /** The pedal body with everything on it, on transparency: also the overlay that
        shakes after a kick.
    */
    static juce::Image createPedal();

    /** The backdrop with the pedal on it. */
    static juce::Image createBackground (const juce::Image& pedal);

private:
    struct Control
    {
        float fx, fy; // centre as a fraction of the 860 by 510 centre area
        int side; // side of the control's square box
        int frameSize; // pixels of one strip frame
        float imageScale; // drawing scale of the strip
        bool enlarged; // slider grown by 20 pixels on every side
        bool bipolar; // range centred on zero: mark the middle
        KnobArtwork::Style style;
    };

    static std::vector<Control> knobs();
    static juce::Point<float> drawnCentre (const Control& control);
    static float drawnRadius (const Control& control);

    static void drawEnclosure (juce::Graphics& g);
    static void drawScale (juce::Graphics& g, const Control& control);
    static void drawKickPad (juce::Graphics& g, juce::Rectangle<float> area);
    static void drawPushButton (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour cap);
    static void drawDie (juce::Graphics& g, juce::Rectangle<float> area);
    static void drawDroneSpot (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour glass);
    static void addPowderCoat (juce::Image& image);
};
