#pragma once

#include <juce_graphics/juce_graphics.h>

/** Film strips of the rotary knobs and the two push switches, frames stacked top to bottom. */
class KnobArtwork
{
public:
    enum class Style
    {
        large, // turned aluminium cap on a knurled black skirt
        small // compact black knob with a bright index line
    };

    /** Sweep of the knobs: frame 0 at -150 degrees, the last frame at +150. */
    static constexpr float sweepDegrees = 300.0f;

    /** Outer radius of the knob body as a fraction of the frame side. */
    static float bodyRadiusFraction (Style style);

    static juce::Image createKnobStrip (int frameSize, int frames, Style style);
    static void drawKnob (juce::Graphics& g, juce::Rectangle<float> frame, float angle, Style style);

    /** Two frames: unlit, lit. */
    static juce::Image createToggleStrip (int frameSize);

    /** Four frames lit in the engine colours Yellow, Green, Blue, Purple. */
    static juce::Image createColourSelectorStrip (int frameSize);

    static juce::Array<juce::Colour> engineColours();

private:
    static void drawSwitch (juce::Graphics& g, juce::Rectangle<float> frame, juce::Colour lamp, bool lit);
};
