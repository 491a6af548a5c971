/*
 * Unit tests for PictureLayout, which places the plots, labels and colours of a rendered picture,
 * and for Spectrogram, which reads a level in decibels at a time and frequency of a multichannel
 * buffer. The layout tests sweep rates from 8 kHz to 384 kHz and lengths from 50 ms to an hour.
 * They check that every box fits and none overlap, that the frequency axis is logarithmic, that
 * time steps are round and that the colour map rises with level. The spectrogram tests feed sines
 * built by makeSine and check the level, how channels combine and where frames are centred.
 */
#include <gtest/gtest.h>

#include "PictureLayout.h"
#include "Spectrogram.h"

namespace
{

// Rec. 709 luma weights on 0 to 255 channels, scaled to 0..1; alpha plays no part.
float luminance (juce::Colour colour)
{
    return (0.2126f * colour.getRed() + 0.7152f * colour.getGreen() + 0.0722f * colour.getBlue()) / 255.0f;
}

/** A sine in each channel with its own amplitude, sounding from one time to another (or the end). */
juce::AudioBuffer<float> makeSine (double rate, double seconds, double hz, std::initializer_list<float> amplitudes, double from = 0.0, double to = -1.0)
{
    juce::AudioBuffer<float> buffer ((int) amplitudes.size(), (int) (seconds * rate));
    // Cleared first so samples outside [from, end) stay silent.
    buffer.clear();
    // A negative to runs the sine to the buffer's end; otherwise it stops before sample to * rate,
    // e.g. sample 96000 for to = 2.0 at 48000 Hz.
    const auto end = to < 0.0 ? buffer.getNumSamples() : (int) (to * rate);
    int channel = 0;

    for (auto amplitude : amplitudes)
    {
        // Phase counts from sample 0, not from from, so a late start continues the same sine.
        for (int i = (int) (from * rate); i < end; ++i)
            buffer.setSample (channel, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / rate));

        ++channel;
    }

    return buffer;
}

TEST (PictureLayout, LabelsAndPlotsStayInsideThePictureAndNeverOverlap)
{
    struct Case
    {
        double rate, seconds;
    };

    // The extremes change tick counts and label widths a lot, which is where boxes would collide.
    const Case cases[] = { { 8000.0, 0.05 }, { 22050.0, 1.0 }, { 44100.0, 3.5 }, { 48000.0, 12.0 }, { 96000.0, 95.0 }, { 384000.0, 3600.0 } };

    for (const auto& c : cases)
    {
        const PictureLayout layout (c.rate, c.seconds);
        const juce::Rectangle<int> picture (PictureLayout::width, PictureLayout::height);
        juce::Array<juce::Rectangle<int>> boxes;

        // Plots count with their one-pixel frames.
        for (auto area : { layout.getWaveformArea (0), layout.getWaveformArea (1), layout.getSpectrogramArea(), layout.getLegendArea() })
            boxes.add (area.expanded (1));

        for (auto hz : layout.getFrequencyTicks())
            boxes.add (layout.getFrequencyLabelBox (hz));

        for (auto seconds : layout.getTimeTicks())
            boxes.add (layout.getTimeLabelBox (seconds));

        for (auto level : PictureLayout::getLevelTicks())
            boxes.add (layout.getLevelLabelBox (level));

        for (int channel = 0; channel < 2; ++channel)
        {
            for (auto value : { 1.0f, 0.0f, -1.0f })
                boxes.add (layout.getSampleLabelBox (channel, value));

            boxes.add (layout.getChannelTitleBox (channel));
        }

        boxes.addArray ({ layout.getTitleArea(), layout.getFrequencyTitleBox(), layout.getTimeTitleBox(), layout.getLevelTitleBox() });

        // Each pair is compared once, since j starts past i, and no box is compared with itself.
        for (int i = 0; i < boxes.size(); ++i)
        {
            EXPECT_TRUE (picture.contains (boxes[i])) << c.rate << " Hz, " << c.seconds << " s: box " << i << " " << boxes[i].toString();

            for (int j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE (boxes[i].intersects (boxes[j])) << c.rate << " Hz, " << c.seconds << " s: boxes " << boxes[i].toString() << " and " << boxes[j].toString();
        }

        // The waveforms, left above right, stand over the spectrogram on the same time axis.
        const auto left = layout.getWaveformArea (0), right = layout.getWaveformArea (1), spectrogram = layout.getSpectrogramArea();
        // getBottom is one past the last row, so a strict less-than leaves at least one row
        // between the plots.
        EXPECT_LT (left.getBottom(), right.getY());
        EXPECT_LT (right.getBottom(), spectrogram.getY());
        // Equal horizontal ranges make a given time fall on the same x in every plot.
        EXPECT_EQ (left.getHorizontalRange(), spectrogram.getHorizontalRange());
        EXPECT_EQ (right.getHorizontalRange(), spectrogram.getHorizontalRange());
    }
}

TEST (PictureLayout, FrequencyAxisIsLogarithmicFrom20HzToHalfTheRate)
{
    for (auto rate : { 8000.0, 44100.0, 48000.0, 192000.0 })
    {
        const PictureLayout layout (rate, 1.0);
        const auto area = layout.getSpectrogramArea().toFloat();
        const auto nyquist = rate / 2.0;

        // y grows downwards, so 20 Hz sits on the bottom edge and Nyquist on the top.
        EXPECT_FLOAT_EQ (layout.yForFrequency (20.0), area.getBottom()) << rate;
        EXPECT_FLOAT_EQ (layout.yForFrequency (nyquist), area.getY()) << rate;

        // Every octave is equally tall, and the mapping inverts.
        const auto octave = layout.yForFrequency (20.0) - layout.yForFrequency (40.0);

        // Steps of two octaves while the octave above stays under Nyquist; at an 8000 Hz rate this
        // checks 40, 160 and 640 Hz.
        for (double hz = 40.0; hz * 2.0 <= nyquist; hz *= 4.0)
        {
            EXPECT_NEAR (layout.yForFrequency (hz) - layout.yForFrequency (hz * 2.0), octave, 1.0e-3) << rate << " Hz rate, " << hz << " Hz";
            EXPECT_NEAR (layout.frequencyForY (layout.yForFrequency (hz)), hz, hz * 1.0e-4) << rate << " Hz rate";
        }

        const auto ticks = layout.getFrequencyTicks();
        ASSERT_FALSE (ticks.isEmpty());
        EXPECT_GE (ticks.getFirst(), 20.0);
        EXPECT_LE (ticks.getLast(), nyquist);

        for (int i = 1; i < ticks.size(); ++i)
            EXPECT_GT (ticks[i], ticks[i - 1]);

        // A decade is a tick exactly when it is at or below Nyquist: at an 8000 Hz rate 10000 Hz
        // is absent, at 44100 it is present.
        for (auto decade : { 100.0, 1000.0, 10000.0 })
            EXPECT_EQ (ticks.contains (decade), decade <= nyquist) << rate << " Hz rate, " << decade << " Hz";
    }

    EXPECT_EQ (PictureLayout::frequencyLabel (100.0), "100");
    EXPECT_EQ (PictureLayout::frequencyLabel (1000.0), "1k");
    EXPECT_EQ (PictureLayout::frequencyLabel (20000.0), "20k");
}

TEST (PictureLayout, TimeTicksAreAFewRoundStepsFromZero)
{
    for (auto seconds : { 0.05, 0.3, 3.5, 12.0, 95.0, 3600.0 })
    {
        const PictureLayout layout (48000.0, seconds);
        const auto ticks = layout.getTimeTicks();
        const auto area = layout.getSpectrogramArea().toFloat();

        ASSERT_GE (ticks.size(), 5) << seconds;
        EXPECT_LE (ticks.size(), 11) << seconds;
        EXPECT_EQ (ticks.getFirst(), 0.0);

        // The first tick is 0, so the second one is the step.
        const auto step = ticks[1];
        // Dividing by the largest power of ten at or below the step leaves its leading digit, e.g.
        // 0.2 gives 2. The 1e-9 keeps an exact power such as 1000 from flooring one decade low.
        const auto mantissa = step / std::pow (10.0, std::floor (std::log10 (step) + 1.0e-9));
        EXPECT_TRUE (std::abs (mantissa - 1.0) < 1.0e-6 || std::abs (mantissa - 2.0) < 1.0e-6 || std::abs (mantissa - 5.0) < 1.0e-6) << seconds << " s: step " << step;
        // The last tick may not pass the end, but one more step must, so ticks reach close to it:
        // a 0.5 s step over 3.5 s would end at 3.5.
        EXPECT_LE (ticks.getLast(), seconds * (1.0 + 1.0e-9));
        EXPECT_GT (ticks.getLast() + step, seconds);

        // Each label reads back as its own tick's time: none rounds onto a neighbour.
        for (auto tick : ticks)
            EXPECT_NEAR (layout.timeLabel (tick).getDoubleValue(), tick, step * 1.0e-6) << seconds << " s: " << layout.timeLabel (tick);

        EXPECT_FLOAT_EQ (layout.xForTime (0.0), area.getX());
        EXPECT_FLOAT_EQ (layout.xForTime (seconds), area.getRight());
    }
}

TEST (PictureLayout, ColoursBrightenWithLevelFromADarkFloorToABrightCeiling)
{
    const auto floor = PictureLayout::colourForLevel (PictureLayout::floorDecibels);
    const auto ceiling = PictureLayout::colourForLevel (PictureLayout::ceilingDecibels);

    // The floor is near black and the ceiling near white by luma.
    EXPECT_LT (luminance (floor), 0.05f);
    EXPECT_GT (luminance (ceiling), 0.9f);

    // The brightest pixel is then the loudest one.
    for (auto level = PictureLayout::floorDecibels; level < PictureLayout::ceilingDecibels; level += 0.5f)
        EXPECT_LE (luminance (PictureLayout::colourForLevel (level)), luminance (PictureLayout::colourForLevel (level + 0.5f))) << level;

    for (auto level = PictureLayout::floorDecibels; level < PictureLayout::ceilingDecibels; level += 10.0f)
        EXPECT_LT (luminance (PictureLayout::colourForLevel (level)), luminance (PictureLayout::colourForLevel (level + 10.0f))) << level;

    // Levels below the floor, NaN, and levels above the ceiling all give the end colours.
    EXPECT_EQ (PictureLayout::colourForLevel (-300.0f), floor);
    EXPECT_EQ (PictureLayout::colourForLevel (std::numeric_limits<float>::quiet_NaN()), floor);
    EXPECT_EQ (PictureLayout::colourForLevel (6.0f), ceiling);
}

TEST (Spectrogram, ReadsASineAtItsFrequencyAsTheMeanPowerOfTheChannels)
{
    struct Case
    {
        double rate, hz;
        float left, right, decibels;
    };

    // Expected levels are 10·log10 of the channels' mean squared amplitude, 0 dB for amplitude 1:
    // 0.5 and 0 give (0.25 + 0) / 2 = 0.125, which is -9.03 dB.
    const Case cases[] = {
        { 48000.0, 1000.0, 0.5f, 0.5f, -6.02f },
        { 44100.0, 110.0, 1.0f, 1.0f, 0.0f },
        { 22050.0, 5000.0, 0.1f, 0.1f, -20.0f },
        { 48000.0, 1000.0, 0.5f, 0.0f, -9.03f }, // one channel silent: half the mean power
        { 48000.0, 3000.0, 0.5f, -0.5f, -6.02f }, // opposite phase must not cancel
    };

    for (const auto& c : cases)
    {
        const auto audio = makeSine (c.rate, 1.0, c.hz, { c.left, c.right });
        Spectrogram spectrogram (audio, c.rate);

        // Hann windows read a sine between two bins up to 1.42 dB low.
        EXPECT_NEAR (spectrogram.levelAt (0.5, c.hz), c.decibels, 1.5f) << c.hz << " Hz at " << c.rate;

        // Two octaves off must read 80 dB lower; a probe at or above Nyquist is skipped, as with
        // 20000 Hz at a 22050 Hz rate.
        for (auto far : { c.hz / 4.0, c.hz * 4.0 })
        {
            if (far < c.rate / 2.0)
            {
                EXPECT_LT (spectrogram.levelAt (0.5, far), c.decibels - 80.0f) << c.hz << " Hz read at " << far << " Hz";
            }
        }
    }
}

TEST (Spectrogram, FramesAreCentredOnTheirTime)
{
    constexpr double rate = 48000.0, hz = 2000.0;
    // The sine sounds from 1.0 s to 2.0 s of a 3 s buffer.
    const auto audio = makeSine (rate, 3.0, hz, { 0.5f, 0.5f }, 1.0, 2.0);
    Spectrogram spectrogram (audio, rate);
    // Half a frame, in seconds.
    const auto halfFrame = 0.5 * spectrogram.getFftSize() / rate;

    struct Case
    {
        double seconds;
        bool sounding;
    };

    // A frame centred more than half a frame plus 10 ms outside the sine holds none of it. One
    // centred half a frame inside lies wholly within it.
    const Case cases[] = { { 0.5, false }, { 1.0 - halfFrame - 0.01, false }, { 1.0 + halfFrame, true }, { 1.5, true }, { 2.0 - halfFrame, true }, { 2.0 + halfFrame + 0.01, false }, { 2.9, false } };

    for (const auto& c : cases)
    {
        const auto level = spectrogram.levelAt (c.seconds, hz);

        if (c.sounding)
            EXPECT_NEAR (level, -6.02f, 1.5f) << c.seconds << " s";
        else
            EXPECT_LT (level, PictureLayout::floorDecibels) << c.seconds << " s";
    }
}

} // namespace
