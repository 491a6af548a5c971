/*
 * Places a reused bubble under a slider, adding it to the desktop only on first use.
 */
namespace juce::kavo
{

SliderValueBubble::SliderValueBubble()
{
    bubble.setAlwaysOnTop (true);
}

void SliderValueBubble::showBelow (Slider& slider, const String& text, Colour textColour)
{
    if (! bubble.isOnDesktop())
        bubble.addToDesktop (0);

    AttributedString attributed;
    attributed.append (text, Font (fontHeight), textColour);
    attributed.setJustification (Justification::centred);

    // In screen coordinates, since the bubble is a desktop window.
    const auto area = slider.getScreenBounds();
    // A one-pixel-high target along the slider's bottom edge; the bubble hides on a click and is
    // kept, not deleted.
    bubble.showAt (Rectangle<int> (area.getX(), area.getBottom(), area.getWidth(), 1), attributed, displayMilliseconds, true, false);
}

} // namespace juce::kavo
