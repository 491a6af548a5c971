/*
 * Draws one bar per channel: each display level is converted to decibels, clamped between a floor
 * and 0 dB, and mapped through four quarter-height segments onto a bar filled from the bottom.
 * paint() first takes an optional text strip off the top and then lays out equal-width columns.
 * Once the data has clipped, it draws an over-level box at the top of every column, and it writes
 * the last channel's all-time peak as text.
 */
#include "NimbraNimbraMeter.h"

float NimbraNimbraVolumeMeter::getFloorDecibels (bool inverted, bool vertical) noexcept
{
    // Both flags must be set for the −30 dB floor, so a scale that is inverted but horizontal
    // still gets −80.
    return inverted && vertical ? -30.0f : -80.0f;
}

float NimbraNimbraVolumeMeter::toDecibels (float displayLevel) noexcept
{
    if (displayLevel > 0.0f)
        return juce::jmax (-200.0f, 20.0f * std::log10 (displayLevel));

    return -200.0f;
}

float NimbraNimbraVolumeMeter::getFilledFraction (float levelDecibels, float floorDecibels, bool inverted) noexcept
{
    const auto level = levelDecibels < floorDecibels ? floorDecibels : juce::jmin (levelDecibels, 0.0f);

    const auto first = inverted ? -18.0f : -48.0f;
    const auto second = inverted ? -8.0f : -18.0f;
    const auto third = inverted ? -3.0f : -6.0f;

    if (level >= 0.0f)
        return 1.0f;

    if (level >= third)
        return 0.75f + 0.25f * (level - third) / (0.0f - third);

    if (level >= second)
        return 0.5f + 0.25f * (level - second) / (third - second);

    if (level >= first)
        return 0.25f + 0.25f * (level - first) / (second - first);

    if (first <= floorDecibels)
        return 0.0f;

    // This is reached only below the first breakpoint and is a straight ramp up from the floor:
    // with floor −80, −64 dB on the normal scale gives 0.25 × 16 / 32 = 0.125.
    return juce::jmax (0.0f, 0.25f * (level - floorDecibels) / (first - floorDecibels));
}

void NimbraNimbraVolumeMeter::paint (juce::Graphics& g)
{
    const auto floorDecibels = getFloorDecibels (invertedMode, verticalMode);

    g.fillAll (backgroundColour);

    const auto channels = getNumChannels();
    auto barArea = getLocalBounds();

    if (channels <= 0 || getWidth() < 2 * barInset)
        return;

    juce::Rectangle<int> textArea;

    if (displayText)
        textArea = barArea.removeFromTop (juce::jmin (textStripHeight, barArea.getHeight()));

    barArea = barArea.reduced (barInset);

    // Gaps go only between columns, so 92 pixels shared by two channels gives (92 − 4) / 2 = 44
    // each.
    const auto columnWidth = (barArea.getWidth() - (channels - 1) * columnGap) / channels;

    if (columnWidth <= 0 || barArea.getHeight() <= 0)
        return;

    const auto overLevel = getDataHasClipped();

    for (int ch = 0; ch < channels; ++ch)
    {
        const juce::Rectangle<int> column (barArea.getX() + ch * (columnWidth + columnGap), barArea.getY(), columnWidth, barArea.getHeight());

        if (overLevel)
        {
            g.setColour (overLevelColour);
            g.fillRect (column.withHeight (juce::jmin (overLevelBoxHeight, column.getHeight())));
        }

        const auto level = toDecibels (getDataToDisplay (ch));
        const auto clamped = level < floorDecibels ? floorDecibels : juce::jmin (level, 0.0f);

        if (clamped <= floorDecibels)
            continue;

        // The bar starts barTopOffset below the column top, which keeps it below the taller
        // over-level box.
        const auto bar = column.withTrimmedTop (juce::jmin (barTopOffset, column.getHeight())).toFloat();
        const auto filled = bar.getHeight() * getFilledFraction (clamped, floorDecibels, invertedMode);

        g.setColour (barColour);
        g.fillRect (bar.withTop (bar.getBottom() - filled));
    }

    if (displayText && ! invertedMode && ! textArea.isEmpty())
    {
        const auto peak = toDecibels (getDataMaximumAllTime (channels - 1));

        if (peak > -100.0f)
        {
            g.setColour (juce::Colours::white);
            g.drawText (juce::String (peak, 2) + " dB", textArea, juce::Justification::centred, false);
        }
    }
}
