/*
 * Draws a fixed-size picture of a render: a title line, a waveform strip per channel, a
 * spectrogram, a colour legend for levels, and labelled axes, all placed by PictureLayout so tests
 * can find each part. draw first paints the background, title, waveforms, frames, ticks and labels
 * through a Graphics context. It then releases that context and writes the spectrogram and legend
 * pixels straight into the image through BitmapData. Frames sit one pixel outside each area, so
 * the direct pixel writes fill the areas without covering the frames.
 */
#include "RenderPicture.h"

#include "Spectrogram.h"

namespace
{
constexpr float labelFontHeight = 13.0f;
constexpr float axisTitleFontHeight = 15.0f;
constexpr float titleFontHeight = 17.0f;
constexpr float silentDecibels = -200.0f;

constexpr auto frequencyTitle = "Frequency (Hz)";
constexpr auto timeTitle = "Time (s)";
constexpr auto levelTitle = "dBFS";
constexpr const char* channelNames[] = { "L", "R" };

/** A one-pixel tick: horizontal beside a vertical axis, or vertical below a horizontal one. */
void drawTick (juce::Graphics& g, int x, int y, bool horizontal)
{
    if (horizontal)
        g.fillRect (x, y, PictureLayout::tickLength, 1);
    else
        g.fillRect (x, y, 1, PictureLayout::tickLength);
}

void drawFrameAround (juce::Graphics& g, juce::Rectangle<int> area)
{
    g.setColour (juce::Colour (PictureLayout::frameColour));
    // expanded (1) puts the one-pixel line just outside the area, so filling the area afterwards
    // leaves the frame intact.
    g.drawRect (area.expanded (1), 1);
}

void drawLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> box, juce::Justification justification)
{
    g.setColour (juce::Colour (PictureLayout::textColour));
    g.setFont (labelFontHeight);
    g.drawText (text, box, justification, false);
}
} // namespace

RenderPicture::RenderPicture (const juce::AudioBuffer<float>& audioToDraw, double rate) :
    audio (audioToDraw),
    sampleRate (rate),
    layout (rate, audioToDraw.getNumSamples() / rate)
{
}

juce::Image RenderPicture::draw() const
{
    // A software image: drawing needs no display, and every run gives the same pixels.
    juce::Image image (juce::Image::RGB, PictureLayout::width, PictureLayout::height, true, juce::SoftwareImageType());

    {
        // This context lives only in the enclosing block, so all vector drawing is finished before
        // the spectrogram and legend write pixels directly.
        juce::Graphics g (image);
        g.fillAll (juce::Colour (PictureLayout::backgroundColour));
        drawTitle (g);

        for (int channel = 0; channel < 2; ++channel)
            drawWaveform (g, channel);

        drawFrequencyAxis (g);
        drawTimeAxis (g);
        drawLevelAxis (g);
    }

    drawSpectrogram (image);
    drawLegend (image);
    return image;
}

void RenderPicture::drawTitle (juce::Graphics& g) const
{
    // An empty buffer reports no peak, and a zero peak prints as "silent" rather than a -200 dB
    // figure.
    const auto peak = audio.getNumSamples() > 0 ? audio.getMagnitude (0, audio.getNumSamples()) : 0.0f;
    const auto peakText = peak > 0.0f ? "peak " + juce::String (juce::Decibels::gainToDecibels (peak, silentDecibels), 1) + " dBFS" : juce::String ("silent");
    const auto area = layout.getTitleArea();

    g.setColour (juce::Colour (PictureLayout::textColour));
    g.setFont (juce::Font (titleFontHeight, juce::Font::bold));
    g.drawText ("Nimbra Nimbra render:  " + juce::String (juce::roundToInt (sampleRate)) + " Hz,  "
                    + juce::String (layout.getDuration(), 2) + " s,  " + peakText,
                area,
                juce::Justification::centredLeft,
                false);

    g.setFont (labelFontHeight);
    g.drawText ("waveforms L and R; spectrogram of their mean power", area, juce::Justification::centredRight, false);
}

void RenderPicture::drawWaveform (juce::Graphics& g, int channel) const
{
    const auto area = layout.getWaveformArea (channel);
    drawFrameAround (g, area);
    g.setColour (juce::Colour (PictureLayout::plotBackgroundColour));
    g.fillRect (area);
    g.setColour (juce::Colour (PictureLayout::centreLineColour));
    // The centre line is drawn before the trace, so the trace covers it where they meet.
    g.fillRect (area.getX(), (int) layout.yForSample (channel, 0.0f), area.getWidth(), 1);

    for (auto value : { 1.0f, 0.0f, -1.0f })
    {
        g.setColour (juce::Colour (PictureLayout::frameColour));
        // The tick ends against the frame's left line, and its row is clamped to the area's last
        // row, so a value mapping to the lower edge still lands inside the frame.
        drawTick (g, area.getX() - 1 - PictureLayout::tickLength, juce::jmin ((int) layout.yForSample (channel, value), area.getBottom() - 1), true);
        // Positive values get an explicit sign, because roundToInt of 1 would print just "1".
        drawLabel (g, value > 0.0f ? "+1" : juce::String (juce::roundToInt (value)), layout.getSampleLabelBox (channel, value), juce::Justification::centredRight);
    }

    const auto traceColour = juce::Colour (channel == 0 ? PictureLayout::leftTraceColour : PictureLayout::rightTraceColour);
    g.setColour (traceColour);
    g.setFont (juce::Font (axisTitleFontHeight, juce::Font::bold));
    g.drawText (channelNames[channel], layout.getChannelTitleBox (channel), juce::Justification::centred, false);

    // The channel index is clamped to the last channel, so a mono buffer draws its one channel in
    // both strips.
    const auto* samples = audio.getReadPointer (juce::jmin (channel, audio.getNumChannels() - 1));
    const auto length = (juce::int64) audio.getNumSamples();

    // One vertical stroke per pixel column, from the column's lowest sample to its highest.
    // Each stroke also takes in the sample before, so that zoomed-in strokes join up.
    for (int x = area.getX(); x < area.getRight(); ++x)
    {
        const auto start = juce::jlimit ((juce::int64) 0, length, (juce::int64) std::llround (layout.timeForX ((float) x) * sampleRate));

        // Columns past the end of the audio stay blank.
        if (start >= length)
            break;

        // end is at least start + 1, so each column reads a sample even when a pixel spans less
        // than one; e.g. if x maps to sample 100 and x + 1 to 100.4, end becomes 101 and, with
        // first at 99, the stroke spans samples 99 and 100.
        const auto end = juce::jlimit (start + 1, length, (juce::int64) std::llround (layout.timeForX ((float) x + 1.0f) * sampleRate));
        const auto first = juce::jmax ((juce::int64) 0, start - 1);
        const auto range = juce::FloatVectorOperations::findMinAndMax (samples + first, (int) (end - first));
        const auto top = juce::jlimit (area.getY(), area.getBottom() - 1, (int) std::floor (layout.yForSample (channel, range.getEnd())));
        // The maximum sets the top row (floored) and the minimum the bottom (ceiled); bottom is at
        // least top + 1, so a flat stretch still draws a one-pixel stroke, and both stay inside
        // the area.
        const auto bottom = juce::jmin (area.getBottom(), juce::jmax (top + 1, (int) std::ceil (layout.yForSample (channel, range.getStart()))));
        g.fillRect (x, top, 1, bottom - top);
    }
}

void RenderPicture::drawFrequencyAxis (juce::Graphics& g) const
{
    const auto area = layout.getSpectrogramArea();
    drawFrameAround (g, area);

    for (auto hz : layout.getFrequencyTicks())
    {
        g.setColour (juce::Colour (PictureLayout::frameColour));
        // Ticks sit left of the frame and are clamped to the area's last row, as for the waveform
        // ticks.
        drawTick (g, area.getX() - 1 - PictureLayout::tickLength, juce::jmin ((int) layout.yForFrequency (hz), area.getBottom() - 1), true);
        drawLabel (g, PictureLayout::frequencyLabel (hz), layout.getFrequencyLabelBox (hz), juce::Justification::centredRight);
    }

    // Turned a quarter left, reading upwards along the axis.
    const auto box = layout.getFrequencyTitleBox().toFloat();
    // Restores the untransformed state when the function returns.
    juce::Graphics::ScopedSaveState state (g);
    // Rotating a quarter turn left about the box centre, then drawing in a box with width and
    // height swapped around that same centre, lays the text along the tall title box.
    g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, box.getCentreX(), box.getCentreY()));
    g.setColour (juce::Colour (PictureLayout::textColour));
    g.setFont (axisTitleFontHeight);
    g.drawText (frequencyTitle, juce::Rectangle<float> (box.getHeight(), box.getWidth()).withCentre (box.getCentre()), juce::Justification::centred, false);
}

void RenderPicture::drawTimeAxis (juce::Graphics& g) const
{
    const auto area = layout.getSpectrogramArea();

    for (auto seconds : layout.getTimeTicks())
    {
        g.setColour (juce::Colour (PictureLayout::frameColour));
        // x is clamped to the frame's right line, and ticks start just below the frame's bottom
        // line.
        drawTick (g, juce::jmin ((int) layout.xForTime (seconds), area.getRight()), area.getBottom() + 1, false);
        drawLabel (g, layout.timeLabel (seconds), layout.getTimeLabelBox (seconds), juce::Justification::centred);
    }

    g.setColour (juce::Colour (PictureLayout::textColour));
    g.setFont (axisTitleFontHeight);
    g.drawText (timeTitle, layout.getTimeTitleBox(), juce::Justification::centred, false);
}

void RenderPicture::drawLevelAxis (juce::Graphics& g) const
{
    const auto legend = layout.getLegendArea();
    drawFrameAround (g, legend);

    for (auto level : PictureLayout::getLevelTicks())
    {
        g.setColour (juce::Colour (PictureLayout::frameColour));
        // Level ticks hang off the legend's right side, with their labels left-justified beyond
        // them.
        drawTick (g, legend.getRight() + 1, juce::jmin ((int) layout.yForLevel (level), legend.getBottom() - 1), true);
        drawLabel (g, juce::String (juce::roundToInt (level)), layout.getLevelLabelBox (level), juce::Justification::centredLeft);
    }

    g.setColour (juce::Colour (PictureLayout::textColour));
    g.setFont (axisTitleFontHeight);
    g.drawText (levelTitle, layout.getLevelTitleBox(), juce::Justification::centred, false);
}

void RenderPicture::drawSpectrogram (juce::Image& image) const
{
    const auto area = layout.getSpectrogramArea();
    juce::Image::BitmapData pixels (image, area.getX(), area.getY(), area.getWidth(), area.getHeight(), juce::Image::BitmapData::writeOnly);
    Spectrogram spectrogram (audio, sampleRate);

    // Each pixel row spans the frequencies between its lower and upper edge.
    std::vector<std::pair<double, double>> bands;

    for (int row = 0; row < area.getHeight(); ++row)
    {
        const auto top = (float) (area.getY() + row);
        // A row's lower frequency sits at its lower edge, top + 1, and its upper frequency at its
        // top edge; the bands depend only on rows, so they are built once for all columns.
        bands.emplace_back (layout.frequencyForY (top + 1.0f), layout.frequencyForY (top));
    }

    for (int column = 0; column < area.getWidth(); ++column)
    {
        // Each column takes one frame at the time of its pixel centre.
        const auto& powers = spectrogram.computeFrame (layout.timeForX ((float) (area.getX() + column) + 0.5f));

        for (int row = 0; row < area.getHeight(); ++row)
        {
            const auto level = spectrogram.levelInBand (powers, bands[(size_t) row].first, bands[(size_t) row].second);
            // BitmapData coordinates are relative to the area, so column and row start at 0.
            pixels.setPixelColour (column, row, PictureLayout::colourForLevel (level));
        }
    }
}

void RenderPicture::drawLegend (juce::Image& image) const
{
    const auto area = layout.getLegendArea();
    juce::Image::BitmapData pixels (image, area.getX(), area.getY(), area.getWidth(), area.getHeight(), juce::Image::BitmapData::writeOnly);

    for (int row = 0; row < area.getHeight(); ++row)
    {
        const auto range = PictureLayout::ceilingDecibels - PictureLayout::floorDecibels;
        // Each row shows the level at its centre: for a 120-row legend, row 0 would show -0.5 dB
        // and row 119 -119.5 dB, with the ceiling at the top.
        const auto level = PictureLayout::ceilingDecibels - ((float) row + 0.5f) / (float) area.getHeight() * range;
        const auto colour = PictureLayout::colourForLevel (level);

        for (int column = 0; column < area.getWidth(); ++column)
            pixels.setPixelColour (column, row, colour);
    }
}
