#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where each part of a render picture sits, and how time, frequency, sample values and
    levels map to pixels and colours. The drawing code and its tests share it, so a test
    can find a frequency's row or a label's box without reading text from the image. */
class PictureLayout
{
public:
    static constexpr int width = 1200;
    static constexpr int height = 800;

    static constexpr double lowestFrequency = 20.0;
    static constexpr float floorDecibels = -120.0f;
    static constexpr float ceilingDecibels = 0.0f;
    static constexpr float levelTickStep = 20.0f;
    static constexpr int tickLength = 5;

    // Flat colours, so that tests can tell the parts of the picture apart.
    static constexpr juce::uint32 backgroundColour = 0xff1c2026;
    static constexpr juce::uint32 plotBackgroundColour = 0xff0d1014;
    static constexpr juce::uint32 frameColour = 0xff5c6470;
    static constexpr juce::uint32 centreLineColour = 0xff343a44;
    static constexpr juce::uint32 textColour = 0xffd4d8de;
    static constexpr juce::uint32 leftTraceColour = 0xff7fd1ff;
    static constexpr juce::uint32 rightTraceColour = 0xffffb36b;

    /** A picture of audio at this rate lasting this long (a zero length counts as one sample). */
    PictureLayout (double sampleRate, double durationSeconds);

    double getHighestFrequency() const { return highestFrequency; }
    double getDuration() const { return duration; }

    juce::Rectangle<int> getTitleArea() const;
    juce::Rectangle<int> getWaveformArea (int channel) const;
    juce::Rectangle<int> getSpectrogramArea() const;
    juce::Rectangle<int> getLegendArea() const;

    /** Continuous pixel positions: row r of the image covers y from r to r + 1. */
    float yForFrequency (double hz) const;
    double frequencyForY (float y) const;
    float xForTime (double seconds) const;
    double timeForX (float x) const;
    float yForSample (int channel, float value) const;
    float yForLevel (float decibels) const;

    /** Round values worth a labelled tick on each axis, in ascending order. */
    juce::Array<double> getFrequencyTicks() const;
    juce::Array<double> getTimeTicks() const;
    static juce::Array<float> getLevelTicks();

    /** The boxes that hold each tick's label. */
    juce::Rectangle<int> getFrequencyLabelBox (double hz) const;
    juce::Rectangle<int> getTimeLabelBox (double seconds) const;
    juce::Rectangle<int> getLevelLabelBox (float decibels) const;
    juce::Rectangle<int> getSampleLabelBox (int channel, float value) const;

    /** Boxes of the axis titles; the frequency title is drawn turned a quarter left. */
    juce::Rectangle<int> getFrequencyTitleBox() const;
    juce::Rectangle<int> getTimeTitleBox() const;
    juce::Rectangle<int> getLevelTitleBox() const;
    juce::Rectangle<int> getChannelTitleBox (int channel) const;

    static juce::String frequencyLabel (double hz);
    juce::String timeLabel (double seconds) const;

    /** Dark at the floor, bright at the ceiling, brighter for every louder level. */
    static juce::Colour colourForLevel (float decibels);

private:
    double getTimeTickStep() const;

    double highestFrequency;
    double duration;
};
