#pragma once

namespace juce::kavo
{

/** Text-drawing helpers shared by the library's look-and-feels and components. */
struct GraphicsFunctions
{
    /** Draws word-wrapped text with the context's current font inside area: lines that
        would start below the area are dropped, and the block is placed vertically by the
        justification (top, centred or bottom).
    */
    static void drawMultiLineTextIntoRectangle (Graphics& g,
                                                const String& text,
                                                const Rectangle<int>& area,
                                                Justification justification);
};

} // namespace juce::kavo
