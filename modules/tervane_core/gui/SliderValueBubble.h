#pragma once

namespace juce::kavo
{

/** A small always-on-top window just below a slider that shows its parameter's value while
    the slider is dragged. It reaches the desktop only when first shown, so an editor that
    never shows it opens no window.
*/
class SliderValueBubble
{
public:
    static constexpr int displayMilliseconds = 1000;
    static constexpr float fontHeight = 14.0f;

    SliderValueBubble();

    void showBelow (Slider& slider, const String& text, Colour textColour);

private:
    BubbleMessageComponent bubble;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderValueBubble)
};

} // namespace juce::kavo
