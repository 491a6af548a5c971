/*
 * Gives text buttons the shared icon font at a size tied to their height.
 */
namespace juce::kavo
{

FontAwesomeLookAndFeel::FontAwesomeLookAndFeel() :
    iconFont (FontAwesomeIcons::getTypeface())
{
}

Font FontAwesomeLookAndFeel::getTextButtonFont (TextButton&, int buttonHeight)
{
    // Example: a 20-pixel button gets 12-pixel icons; from about 27 pixels on, the cap of 16
    // holds.
    return iconFont.withHeight (jmin (0.6f * (float) buttonHeight, 16.0f));
}

} // namespace juce::kavo
