/*
 * Picks and draws one frame of a film-strip image each time a rotary slider is painted. The
 * constructors load the image, clamp the frame count and split the image into equal frames once.
 * drawRotarySlider then asks getFrameIndex for a frame and copies that slice, scaled and centred.
 */
namespace juce::kavo
{

StripSliderLookAndFeel::StripSliderLookAndFeel (const void* data, int dataSizeInBytes, int numFrames, bool isVertical, float imageScale) :
    StripSliderLookAndFeel (ImageCache::getFromMemory (data, dataSizeInBytes), numFrames, isVertical, imageScale)
{
}

StripSliderLookAndFeel::StripSliderLookAndFeel (const File& file, int numFrames, bool isVertical, float imageScale) :
    StripSliderLookAndFeel (ImageCache::getFromFile (file), numFrames, isVertical, imageScale)
{
}

// At least one frame, so computeFrameSize never divides by zero.
StripSliderLookAndFeel::StripSliderLookAndFeel (const Image& image, int numFrames, bool isVertical, float imageScale) :
    stripImage (image),
    frameCount (jmax (1, numFrames)),
    scale (imageScale),
    vertical (isVertical)
{
    computeFrameSize();
}

// Integer division: a 650-pixel-wide horizontal strip of 64 frames gives 10-pixel frames, leaving
// the last 10 pixels unused.
void StripSliderLookAndFeel::computeFrameSize()
{
    if (vertical)
    {
        frameWidth = stripImage.getWidth();
        frameHeight = stripImage.getHeight() / frameCount;
    }
    else
    {
        frameWidth = stripImage.getWidth() / frameCount;
        frameHeight = stripImage.getHeight();
    }
}

int StripSliderLookAndFeel::getFrameIndex (int numFrames, double minimum, double maximum, double value, double proportionalPosition) noexcept
{
    const auto lastFrame = (double) (jmax (1, numFrames) - 1);
    double position = proportionalPosition;

    if (minimum < 0.0 && maximum > 1.0)
    {
        // For example, a value of -0.25 gives an fmod of -0.25, lifted to 0.75.
        position = std::fmod (value, 1.0);

        if (position < 0.0)
            position += 1.0;
    }

    // nearbyint rounds halves to even in the default rounding mode.
    const auto index = (int) std::nearbyint (lastFrame * position);
    // With 64 frames, position 0.5 gives 31.5, which rounds to the even 32; the clamp catches
    // positions outside 0 to 1.
    return jlimit (0, (int) lastFrame, index);
}

void StripSliderLookAndFeel::drawRotarySlider (Graphics& g,
                                               int x,
                                               int y,
                                               int width,
                                               int height,
                                               float sliderPosProportional,
                                               float,
                                               float,
                                               Slider& slider)
{
    // A failed image load leaves an invalid image, and a strip narrower than its frame count gives
    // zero-sized frames; in either case nothing is drawn.
    if (! stripImage.isValid() || frameWidth <= 0 || frameHeight <= 0)
        return;

    const auto index = getFrameIndex (frameCount, slider.getMinimum(), slider.getMaximum(), slider.getValue(), (double) sliderPosProportional);

    const auto drawWidth = roundToInt ((float) frameWidth * scale);
    const auto drawHeight = roundToInt ((float) frameHeight * scale);
    // A frame larger than the slider gets a negative margin and overflows equally on both sides.
    const auto destX = x + (width - drawWidth) / 2;
    const auto destY = y + (height - drawHeight) / 2;
    const auto sourceX = vertical ? 0 : index * frameWidth;
    const auto sourceY = vertical ? index * frameHeight : 0;

    g.drawImage (stripImage, destX, destY, drawWidth, drawHeight, sourceX, sourceY, frameWidth, frameHeight, false);
}

} // namespace juce::kavo
