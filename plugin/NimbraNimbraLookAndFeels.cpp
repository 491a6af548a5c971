/*
 * Implements the dark editor theme and its light variant. Both classes take their popup-menu and
 * combo-box fonts from the same two helpers, so their text sizes match at any UI scale. The dark
 * theme's colours are greys from makeGrey, its popup menus get a flat filled background, and its
 * label typeface is created once from embedded font data.
 */
#include "NimbraNimbraLookAndFeels.h"

#include "BinaryData.h"

namespace
{

juce::Font makePopupMenuFont (float scale)
{
    return juce::Font (16.0f * scale, juce::Font::plain);
}

juce::Font makeComboBoxFont (const juce::ComboBox& box, float scale)
{
    // The font fits the box but never exceeds 16 times the scale: a 30 px box at scale 1 gets
    // min(18, 16) = 16, a 20 px box gets 12.
    return juce::Font (juce::jmin (0.6f * (float) box.getHeight(), 16.0f * scale), juce::Font::plain);
}

} // namespace

//==============================================================================
MoonrakeLookAndFeel::MoonrakeLookAndFeel()
{
    multiLineLabels = false;

    setColour (juce::ResizableWindow::backgroundColourId, makeGrey (0.2f));
    setColour (juce::ComboBox::backgroundColourId, makeGrey (0.2f));
    setColour (juce::TextButton::buttonColourId, makeGrey (0.2f));
    setColour (juce::TextButton::buttonOnColourId, makeGrey (0.4f));
    setColour (juce::ComboBox::outlineColourId, makeGrey (0.8f));
    setColour (juce::PopupMenu::backgroundColourId, makeGrey (0.2f));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, makeGrey (0.05f));
}

juce::Colour MoonrakeLookAndFeel::makeGrey (float brightness)
{
    return juce::Colours::black.brighter (brightness).darker (1.1f);
}

void MoonrakeLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.setColour (findColour (juce::PopupMenu::backgroundColourId));
    g.fillRect (0, 0, width, height);
}

juce::Font MoonrakeLookAndFeel::getPopupMenuFont()
{
    return makePopupMenuFont (uiScaleFactor);
}

juce::Font MoonrakeLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    return makeComboBoxFont (box, uiScaleFactor);
}

juce::PopupMenu::Options MoonrakeLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label&)
{
    return juce::PopupMenu::Options()
        .withTargetComponent (&box)
        .withItemThatMustBeVisible (1)
        .withMinimumWidth (box.getWidth())
        .withMaximumNumColumns (0)
        .withStandardItemHeight (0);
}

juce::Font MoonrakeLookAndFeel::getCustomFont()
{
    // Made on first use (thread-safe static initialisation) and kept until unload.
    static const juce::Typeface::Ptr typeface =
        juce::Typeface::createSystemTypefaceFor (BinaryData::NotoSansBold_ttf, (size_t) BinaryData::NotoSansBold_ttfSize);

    return juce::Font (typeface);
}

//==============================================================================
juce::Font MoonrakeLookAndFeelLight::getPopupMenuFont()
{
    return makePopupMenuFont (uiScaleFactor);
}

juce::Font MoonrakeLookAndFeelLight::getComboBoxFont (juce::ComboBox& box)
{
    return makeComboBoxFont (box, uiScaleFactor);
}
