#pragma once

namespace juce::kavo
{

/** Draws button texts with the embedded icon font, so a button can show an icon by its code
    point (FontAwesomeIcons::caretLeft and caretRight for the preset arrows).
*/
class FontAwesomeLookAndFeel : public CustomLookAndFeel_V4
{
public:
    FontAwesomeLookAndFeel();
    ~FontAwesomeLookAndFeel() override = default;

    /** The icon font at min (0.6 × button height, 16). */
    Font getTextButtonFont (TextButton& button, int buttonHeight) override;

    const Font& getIconFont() const noexcept { return iconFont; }

private:
    Font iconFont;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FontAwesomeLookAndFeel)
};

} // namespace juce::kavo
