#pragma once

#include <tervane_core/tervane_core.h>

/** The pedal's level meter: vertical bars on a piecewise-linear dB scale with an over-level
    box above each column. A click on it clears the peak memory and the over-level box.
*/
class NimbraNimbraVolumeMeter : public juce::kavo::VolumeMeter
{
public:
    using VolumeMeter::VolumeMeter;

    void paint (juce::Graphics& g) override;

    /** Lowest level shown, in dB: −30 on the inverted vertical scale, else −80. */
    static float getFloorDecibels (bool inverted, bool vertical) noexcept;

    /** Level in dB of a linear display level: −200 for 0 and below, floored at −200. */
    static float toDecibels (float displayLevel) noexcept;

    /** Filled fraction of the bar for a level in dB: four segments of a quarter each, with
        breakpoints −48, −18, −6 dB (inverted scale −18, −8, −3 dB) above the floor.
    */
    static float getFilledFraction (float levelDecibels, float floorDecibels, bool inverted) noexcept;

    static constexpr int barInset = 4;
    static constexpr int columnGap = 4;
    static constexpr int overLevelBoxHeight = 8;
    static constexpr int barTopOffset = 12;
    static constexpr int textStripHeight = 20;
};
