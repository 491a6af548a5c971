#pragma once

#include <tervane_core/tervane_core.h>

/** The look-and-feel of the editor, its preset selector and menus, and the tutorial:
    a near-black theme with flat popup menus and a bold embedded typeface for labels.
*/
class MoonrakeLookAndFeel : public juce::kavo::CustomLookAndFeel_V4
{
public:
    MoonrakeLookAndFeel();
    ~MoonrakeLookAndFeel() override = default;

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    juce::Font getPopupMenuFont() override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;

    /** The preset list opens at its top (the default preset), whatever is selected. */
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label) override;

    void setUIScaleFactor (float newScaleFactor) noexcept { uiScaleFactor = newScaleFactor; }
    float getUIScaleFactor() const noexcept { return uiScaleFactor; }

    /** A font on the embedded Noto Sans Bold; the typeface is made once per process. */
    static juce::Font getCustomFont();

    /** Black brightened by the amount, then darkened by 1.1: how the theme's greys are made. */
    static juce::Colour makeGrey (float brightness);

private:
    float uiScaleFactor = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MoonrakeLookAndFeel)
};

//==============================================================================
/** A light variant on JUCE's V3 look-and-feel with the same fonts; the tutorial holds it
    while it is being built.
*/
class MoonrakeLookAndFeelLight : public juce::LookAndFeel_V3
{
public:
    MoonrakeLookAndFeelLight() = default;
    ~MoonrakeLookAndFeelLight() override = default;

    juce::Font getPopupMenuFont() override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;

    void setUIScaleFactor (float newScaleFactor) noexcept { uiScaleFactor = newScaleFactor; }
    float getUIScaleFactor() const noexcept { return uiScaleFactor; }

private:
    float uiScaleFactor = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MoonrakeLookAndFeelLight)
};
