#pragma once

namespace juce::kavo
{

/** Draws a rotary slider as one frame of a bitmap film strip, at the strip's own size
    (times the image scale), centred in the slider. The rotary angles are ignored.
*/
class StripSliderLookAndFeel : public LookAndFeel_V4
{
public:
    /** Decodes the strip from memory through JUCE's image cache. */
    StripSliderLookAndFeel (const void* data, int dataSizeInBytes, int numFrames, bool isVertical, float imageScale = 1.0f);

    StripSliderLookAndFeel (const File& file, int numFrames, bool isVertical, float imageScale = 1.0f);

    StripSliderLookAndFeel (const Image& image, int numFrames, bool isVertical, float imageScale = 1.0f);

    ~StripSliderLookAndFeel() override = default;

    void drawRotarySlider (Graphics& g,
                           int x,
                           int y,
                           int width,
                           int height,
                           float sliderPosProportional,
                           float rotaryStartAngle,
                           float rotaryEndAngle,
                           Slider& slider) override;

    /** The frame shown for a slider: endless controls (minimum below 0 and maximum above 1)
        follow the fractional part of the value, others the proportional position; the
        nearest frame wins, halves going to the even frame.
    */
    static int getFrameIndex (int numFrames, double minimum, double maximum, double value, double proportionalPosition) noexcept;

    int getNumFrames() const noexcept { return frameCount; }
    int getFrameWidth() const noexcept { return frameWidth; }
    int getFrameHeight() const noexcept { return frameHeight; }
    float getImageScale() const noexcept { return scale; }
    bool isVertical() const noexcept { return vertical; }
    const Image& getStripImage() const noexcept { return stripImage; }

private:
    void computeFrameSize();

    Image stripImage;
    int frameCount = 1;
    int frameWidth = 0, frameHeight = 0;
    float scale = 1.0f;
    bool vertical = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StripSliderLookAndFeel)
};

} // namespace juce::kavo
