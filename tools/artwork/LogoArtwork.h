#pragma once

#include <juce_graphics/juce_graphics.h>

/** The maker's, the contest's and the product's logos and the hand-made badge. */
class LogoArtwork
{
public:
    /** "TERVANE" with the vane emblem, right-aligned for the end of the bottom bar. */
    static juce::Image createMakerLogo (int width, int height);

    /** The Ardent Developer Challenge 26 mark; the wide form spells the name out. */
    static juce::Image createContestLogo (int width, int height, bool wide);

    /** "Nimbra Nimbra" with its shimmer sparkle, scaled to the image. */
    static juce::Image createProductLogo (int width, int height);

    /** The application's icon for desktop menus: a rounded tile with the "N" monogram, the
        reverb's rings and the shimmer sparkle. */
    static juce::Image createAppIcon (int size);

    /** Round "NO AI" badge. */
    static juce::Image createNoAIBadge (int size);

    /** The vane emblem in the given square. */
    static void drawVane (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);

private:
    static void drawFlame (juce::Graphics& g, juce::Rectangle<float> area);
    static void drawSparkle (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour);
};
