/*
 * Maps a render's time, frequency, sample value and level to pixels in a fixed-size picture. Each
 * channel gets a waveform row above a log-frequency spectrogram; both share columns 84 to 1086 so
 * they read on one time axis, and a level legend sits to the right. The constructor fixes the top
 * frequency at half the sample rate and a minimum duration. Every converter and label box is
 * derived from the area getters, so labels follow exactly the mapping the plots use.
 */
#include "PictureLayout.h"

namespace
{
// Columns shared by the waveforms and the spectrogram, so both read on one time axis.
constexpr int plotLeft = 84;
constexpr int plotRight = 1086;

constexpr int titleTop = 8;
constexpr int titleHeight = 24;
constexpr int waveformTop = 44;
constexpr int waveformHeight = 116;
constexpr int waveformGap = 12;
constexpr int spectrogramTop = 316;
constexpr int spectrogramBottom = 740;

constexpr int legendLeft = 1112;
constexpr int legendWidth = 18;

// Ticks stand outside the one-pixel frame around each plot; labels sit beyond them.
constexpr int labelGap = 3;
constexpr int labelHeight = 16;
constexpr int leftLabelWidth = 44;
constexpr int timeLabelWidth = 60;
constexpr int levelLabelWidth = 48;
constexpr int sideTitleLeft = 4;
constexpr int sideTitleWidth = 22;
constexpr int axisTitleHeight = 20;
constexpr int levelTitleWidth = 60;

constexpr int maxTimeIntervals = 10;

// One pixel for the frame, then the tick, then the gap: labels end this far left of the plot.
int leftLabelRight() { return plotLeft - 1 - PictureLayout::tickLength - labelGap; }

juce::Rectangle<int> labelBoxCentredOn (int x, float y, int boxWidth)
{
    // Rounds y and subtracts half of the 16-pixel height, centring the box on the value.
    return { x, juce::roundToInt (y) - labelHeight / 2, boxWidth, labelHeight };
}
} // namespace

// Duration is at least one sample period (for example 1/48000 s), so the time mapping never
// divides by zero and the tick-step logarithm stays finite.
PictureLayout::PictureLayout (double sampleRate, double durationSeconds) :
    highestFrequency (sampleRate / 2.0),
    duration (juce::jmax (durationSeconds, 1.0 / sampleRate))
{
}

juce::Rectangle<int> PictureLayout::getTitleArea() const
{
    // Spans from the plot's left edge to the legend's right edge at 1130.
    return { plotLeft, titleTop, legendLeft + legendWidth - plotLeft, titleHeight };
}

juce::Rectangle<int> PictureLayout::getWaveformArea (int channel) const
{
    // Rows are 128 apart: channel 0 at y 44 and channel 1 at y 172, ending at 288, above the
    // spectrogram at 316.
    return { plotLeft, waveformTop + channel * (waveformHeight + waveformGap), plotRight - plotLeft, waveformHeight };
}

juce::Rectangle<int> PictureLayout::getSpectrogramArea() const
{
    return { plotLeft, spectrogramTop, plotRight - plotLeft, spectrogramBottom - spectrogramTop };
}

juce::Rectangle<int> PictureLayout::getLegendArea() const
{
    return { legendLeft, spectrogramTop, legendWidth, spectrogramBottom - spectrogramTop };
}

float PictureLayout::yForFrequency (double hz) const
{
    const auto area = getSpectrogramArea().toFloat();
    // Logarithmic and not clamped: lowestFrequency maps to the bottom and the top frequency to the
    // top, while lower frequencies fall below the plot.
    const auto position = std::log (hz / lowestFrequency) / std::log (highestFrequency / lowestFrequency);
    return area.getBottom() - (float) position * area.getHeight();
}

double PictureLayout::frequencyForY (float y) const
{
    const auto area = getSpectrogramArea().toFloat();
    const auto position = (double) ((area.getBottom() - y) / area.getHeight());
    // The inverse of yForFrequency, so a pixel row maps back to the frequency drawn there.
    return lowestFrequency * std::pow (highestFrequency / lowestFrequency, position);
}

float PictureLayout::xForTime (double seconds) const
{
    const auto area = getSpectrogramArea().toFloat();
    return area.getX() + (float) (seconds / duration) * area.getWidth();
}

double PictureLayout::timeForX (float x) const
{
    const auto area = getSpectrogramArea().toFloat();
    return (double) ((x - area.getX()) / area.getWidth()) * duration;
}

float PictureLayout::yForSample (int channel, float value) const
{
    const auto area = getWaveformArea (channel).toFloat();
    // Samples are clamped to ±1, so clipped peaks stay inside their own row, with +1 at the top.
    return area.getCentreY() - juce::jlimit (-1.0f, 1.0f, value) * area.getHeight() * 0.5f;
}

float PictureLayout::yForLevel (float decibels) const
{
    const auto area = getLegendArea().toFloat();
    const auto clamped = juce::jlimit (floorDecibels, ceilingDecibels, decibels);
    // The ceiling maps to the legend's top and the floor to its bottom; levels beyond these are
    // clamped.
    return area.getY() + (ceilingDecibels - clamped) / (ceilingDecibels - floorDecibels) * area.getHeight();
}

juce::Array<double> PictureLayout::getFrequencyTicks() const
{
    juce::Array<double> ticks;

    // Ticks at 1, 2 and 5 times each decade from 10 up to the top frequency, keeping only those
    // within range. At 48 kHz the last ticks are 10k and 20k, while 50k is dropped.
    for (double decade = 10.0; decade <= highestFrequency; decade *= 10.0)
        for (auto multiple : { 1.0, 2.0, 5.0 })
            if (const auto hz = multiple * decade; hz >= lowestFrequency && hz <= highestFrequency)
                ticks.add (hz);

    return ticks;
}

double PictureLayout::getTimeTickStep() const
{
    // The smallest step of 1, 2 or 5 times a power of ten that keeps the ticks few.
    for (auto power = std::floor (std::log10 (duration / maxTimeIntervals));; power += 1.0)
        for (auto multiple : { 1.0, 2.0, 5.0 })
            if (const auto step = multiple * std::pow (10.0, power); duration / step <= maxTimeIntervals)
                return step;
}

juce::Array<double> PictureLayout::getTimeTicks() const
{
    const auto step = getTimeTickStep();
    juce::Array<double> ticks;

    // Multiplied rather than summed, so that a long axis gathers no rounding drift.
    for (int i = 0; (double) i * step <= duration * (1.0 + 1.0e-9); ++i)
        ticks.add ((double) i * step);

    return ticks;
}

juce::Array<float> PictureLayout::getLevelTicks()
{
    juce::Array<float> ticks;

    for (auto level = floorDecibels; level <= ceilingDecibels; level += levelTickStep)
        ticks.add (level);

    return ticks;
}

juce::Rectangle<int> PictureLayout::getFrequencyLabelBox (double hz) const
{
    return labelBoxCentredOn (leftLabelRight() - leftLabelWidth, yForFrequency (hz), leftLabelWidth);
}

juce::Rectangle<int> PictureLayout::getTimeLabelBox (double seconds) const
{
    // Below the spectrogram's bottom edge, past the one-pixel frame, the tick and the gap.
    const auto top = getSpectrogramArea().getBottom() + 1 + tickLength + labelGap;
    return { juce::roundToInt (xForTime (seconds)) - timeLabelWidth / 2, top, timeLabelWidth, labelHeight };
}

juce::Rectangle<int> PictureLayout::getLevelLabelBox (float decibels) const
{
    return labelBoxCentredOn (getLegendArea().getRight() + 1 + tickLength + labelGap, yForLevel (decibels), levelLabelWidth);
}

juce::Rectangle<int> PictureLayout::getSampleLabelBox (int channel, float value) const
{
    // Kept within the plot's height, so that the labels of the two waveforms never meet.
    const auto box = labelBoxCentredOn (leftLabelRight() - leftLabelWidth, yForSample (channel, value), leftLabelWidth);
    const auto area = getWaveformArea (channel);
    // The vertical clamp keeps a ±1 label inside its row instead of letting it hang half a label
    // over the edge.
    return box.constrainedWithin ({ box.getX(), area.getY(), box.getWidth(), area.getHeight() });
}

juce::Rectangle<int> PictureLayout::getFrequencyTitleBox() const
{
    const auto area = getSpectrogramArea();
    return { sideTitleLeft, area.getY(), sideTitleWidth, area.getHeight() };
}

juce::Rectangle<int> PictureLayout::getTimeTitleBox() const
{
    const auto area = getSpectrogramArea();
    return { area.getX(), getTimeLabelBox (0.0).getBottom() + labelGap, area.getWidth(), axisTitleHeight };
}

juce::Rectangle<int> PictureLayout::getLevelTitleBox() const
{
    const auto legend = getLegendArea();
    // Above the top tick's label, which reaches half a label above the legend.
    const auto bottom = legend.getY() - labelHeight / 2 - 1;
    return { legend.getCentreX() - levelTitleWidth / 2, bottom - axisTitleHeight, levelTitleWidth, axisTitleHeight };
}

juce::Rectangle<int> PictureLayout::getChannelTitleBox (int channel) const
{
    const auto area = getWaveformArea (channel);
    return { sideTitleLeft, area.getCentreY() - axisTitleHeight / 2, sideTitleWidth, axisTitleHeight };
}

juce::String PictureLayout::frequencyLabel (double hz)
{
    // Below 1 kHz the label is whole hertz. Above, kilohertz: 2000 gives "2k" and 1500 gives
    // "1.5k".
    if (hz < 1000.0)
        return juce::String (juce::roundToInt (hz));

    const auto kilohertz = hz / 1000.0;
    const auto whole = std::abs (kilohertz - std::round (kilohertz)) < 1.0e-9;
    return (whole ? juce::String (juce::roundToInt (kilohertz)) : juce::String (kilohertz, 1)) + "k";
}

juce::String PictureLayout::timeLabel (double seconds) const
{
    // As many decimals as the tick step needs, and no more.
    const auto decimals = juce::jmax (0, (int) std::ceil (-std::log10 (getTimeTickStep()) - 1.0e-9));
    return decimals == 0 ? juce::String ((juce::int64) std::llround (seconds)) : juce::String (seconds, decimals);
}

juce::Colour PictureLayout::colourForLevel (float decibels)
{
    // Samples of a perceptually ordered dark-to-bright map, evenly spaced.
    static const juce::Colour stops[] = { juce::Colour (0xff000004), juce::Colour (0xff1f0c48), juce::Colour (0xff550f6d), juce::Colour (0xff88226a), juce::Colour (0xffba3655), juce::Colour (0xffe35933), juce::Colour (0xfff98e09), juce::Colour (0xfffcffa4) };
    constexpr auto segments = (int) std::size (stops) - 1;

    // The negated comparison is also false-safe for NaN, so NaN and anything at or below the floor
    // both get the darkest colour.
    if (! (decibels > floorDecibels)) // NaN reads as silence
        return stops[0];

    // There are 8 stops and therefore 7 segments. At the ceiling, position is 7, the index is
    // capped at 6, and the blend fraction of 1 yields exactly the last stop.
    const auto position = juce::jmin (1.0f, (decibels - floorDecibels) / (ceilingDecibels - floorDecibels)) * (float) segments;
    const auto index = juce::jmin (segments - 1, (int) position);
    return stops[index].interpolatedWith (stops[index + 1], position - (float) index);
}
