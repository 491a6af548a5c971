/*
 * Checks MoonrakeLookAndFeel and its light variant. It covers the greys in the colour table, the
 * combo box and popup menu fonts with their size cap, the popup options given for a combo box, the
 * flat popup background and the shared embedded font. Each test builds the look-and-feel directly
 * and compares what it returns with fixed values, so no window or message loop is needed.
 */
#include <gtest/gtest.h>

#include "NimbraNimbraLookAndFeels.h"

namespace
{

TEST (MoonrakeLookAndFeel, ThemeGreysAreBlackBrightenedThenDarkened)
{
    struct Row
    {
        int colourId;
        float brightness;
        juce::uint32 argb;
    };

    // Each row is checked twice, against makeGrey at that brightness and against the colour stored
    // under the id, so the table must be filled from makeGrey with these brightnesses.
    const Row rows[] = {
        { juce::ResizableWindow::backgroundColourId, 0.2f, 0xff141414 },
        { juce::ComboBox::backgroundColourId, 0.2f, 0xff141414 },
        { juce::TextButton::buttonColourId, 0.2f, 0xff141414 },
        { juce::TextButton::buttonOnColourId, 0.4f, 0xff222222 },
        { juce::ComboBox::outlineColourId, 0.8f, 0xff353535 },
        { juce::PopupMenu::backgroundColourId, 0.2f, 0xff141414 },
        { juce::PopupMenu::highlightedBackgroundColourId, 0.05f, 0xff050505 },
    };

    MoonrakeLookAndFeel lf;

    for (const auto& row : rows)
    {
        // The trace shows the colour id in hex.
        SCOPED_TRACE (juce::String::toHexString (row.colourId).toStdString());
        EXPECT_EQ (MoonrakeLookAndFeel::makeGrey (row.brightness).getARGB(), row.argb);
        EXPECT_EQ (lf.findColour (row.colourId).getARGB(), row.argb);
    }

    // Everything else keeps V4's dark scheme, and labels stay on one line.
    juce::LookAndFeel_V4 v4;
    // Colours outside the table must still equal the values of a plain LookAndFeel_V4.
    EXPECT_EQ (lf.findColour (juce::Label::textColourId), v4.findColour (juce::Label::textColourId));
    EXPECT_EQ (lf.findColour (juce::Slider::thumbColourId), v4.findColour (juce::Slider::thumbColourId));
    EXPECT_FALSE (lf.multiLineLabels);
}

TEST (MoonrakeLookAndFeel, FontsFollowTheBoxHeightUpToSixteenPixels)
{
    struct Row
    {
        int boxHeight;
        float fontHeight;
    };

    // The font is 0.6 of the box height, capped at 16: 20 gives 12, 24 gives 14.4, 40 would give
    // 24 but is capped to 16, and 10 gives 6.
    const Row rows[] = { { 20, 12.0f }, { 24, 14.4f }, { 40, 16.0f }, { 10, 6.0f } };

    MoonrakeLookAndFeel dark;
    MoonrakeLookAndFeelLight light;
    juce::ComboBox box;

    for (const auto& row : rows)
    {
        box.setSize (200, row.boxHeight);
        EXPECT_FLOAT_EQ (dark.getComboBoxFont (box).getHeight(), row.fontHeight) << row.boxHeight;
        EXPECT_FLOAT_EQ (light.getComboBoxFont (box).getHeight(), row.fontHeight) << row.boxHeight;
    }

    EXPECT_FLOAT_EQ (dark.getPopupMenuFont().getHeight(), 16.0f);
    EXPECT_FLOAT_EQ (light.getPopupMenuFont().getHeight(), 16.0f);

    // The UI scale raises the cap and the menu font alike.
    dark.setUIScaleFactor (1.5f);
    // At scale 1.5 the cap becomes 24, so the 40 px box reaches 0.6 x 40 = 24; the menu font is 16
    // x 1.5 = 24.
    box.setSize (200, 40);
    EXPECT_FLOAT_EQ (dark.getComboBoxFont (box).getHeight(), 24.0f);
    EXPECT_FLOAT_EQ (dark.getPopupMenuFont().getHeight(), 24.0f);
}

TEST (MoonrakeLookAndFeel, PresetListOpensAtItsTopAsWideAsTheBox)
{
    MoonrakeLookAndFeel lf;
    juce::ComboBox box;
    juce::Label label;
    box.setSize (300, 24);
    box.addItem ("default preset", 1);
    box.addItem ("Pads", 1001);
    // The selection is Pads (1001), yet the options ask for item 1 to be visible and select
    // nothing, so the list opens at its top rather than at the current preset.
    box.setSelectedId (1001, juce::dontSendNotification);

    const auto options = lf.getOptionsForComboBoxPopupMenu (box, label);

    EXPECT_EQ (options.getTargetComponent(), &box);
    EXPECT_EQ (options.getItemThatMustBeVisible(), 1);
    EXPECT_EQ (options.getInitiallySelectedItemId(), 0);
    // The popup's minimum width equals the box's 300 px; zero columns and zero item height leave
    // those to the popup's defaults.
    EXPECT_EQ (options.getMinimumWidth(), 300);
    EXPECT_EQ (options.getMaximumNumColumns(), 0);
    EXPECT_EQ (options.getStandardItemHeight(), 0);
}

TEST (MoonrakeLookAndFeel, PopupBackgroundIsFlat)
{
    MoonrakeLookAndFeel lf;
    juce::Image image (juce::Image::ARGB, 40, 30, true);
    {
        juce::Graphics g (image);
        lf.drawPopupMenuBackground (g, 40, 30);
    }

    // The corners and the centre all carry the same grey, so there is neither a gradient nor a
    // border.
    for (auto [x, y] : { std::pair { 0, 0 }, { 39, 29 }, { 20, 15 }, { 0, 29 } })
        EXPECT_EQ (image.getPixelAt (x, y).getARGB(), 0xff141414u) << x << "," << y;
}

TEST (MoonrakeLookAndFeel, CustomFontSharesOneEmbeddedBoldTypeface)
{
    const auto first = MoonrakeLookAndFeel::getCustomFont();
    const auto second = MoonrakeLookAndFeel::getCustomFont();

    ASSERT_NE (first.getTypefacePtr(), nullptr);
    // Both calls return the same typeface object, so the embedded font is built only once and then
    // shared.
    EXPECT_EQ (first.getTypefacePtr().get(), second.getTypefacePtr().get());
    EXPECT_EQ (first.getTypefaceName(), "Noto Sans");
    EXPECT_TRUE (first.getTypefaceStyle().containsIgnoreCase ("Bold"));

    // The typeface has real outlines: a text has width.
    EXPECT_GT (first.withHeight (15.0f).getStringWidthFloat ("DECAY"), 20.0f);
}

} // namespace
