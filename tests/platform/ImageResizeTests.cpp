/*
 * Tests gin::applyResize for size, format, flat colour, anti-aliasing and premultiplied alpha. A
 * parameterised table runs each size case in both ARGB and RGB and checks that the result has the
 * requested size and format and that a flat colour stays exact at the corners and the centre.
 * Other tests check that invalid requests give a null image, that fine stripes average to grey
 * when shrunk, and that a sharp edge enlarged never leaves a colour channel above its alpha.
 */
#include <gtest/gtest.h>

#include <gin/gin.h>

namespace
{

// Clearing the whole bounds with the colour fills the image, so every source pixel is the same.
juce::Image filled (juce::Image::PixelFormat format, int w, int h, juce::Colour colour)
{
    juce::Image image (format, w, h, true);
    image.clear (image.getBounds(), colour);
    return image;
}

struct SizeCase
{
    // The algorithm is passed straight to applyResize; the table uses 0, 1 and 42, and each must
    // give the same flat result.
    int sourceWidth, sourceHeight, width, height, algorithm;
};

class ApplyResizeSizes : public ::testing::TestWithParam<SizeCase>
{
};

TEST_P (ApplyResizeSizes, GivesTheRequestedSizeAndKeepsFlatColoursFlat)
{
    const auto& c = GetParam();
    const auto colour = juce::Colour (0xff3080c0);

    for (auto format : { juce::Image::ARGB, juce::Image::RGB })
    {
        // Each source is built in the format under test, so the check at the end shows the result
        // keeps that format.
        const auto result = gin::applyResize (filled (format, c.sourceWidth, c.sourceHeight, colour), c.width, c.height, c.algorithm);

        ASSERT_TRUE (result.isValid());
        EXPECT_EQ (result.getWidth(), c.width);
        EXPECT_EQ (result.getHeight(), c.height);
        EXPECT_EQ (result.getFormat(), format);

        // Corners and centre must match exactly: a flat colour must not darken at the edges or
        // drift from rounding.
        for (auto [x, y] : { std::pair { 0, 0 }, { c.width - 1, c.height - 1 }, { c.width / 2, c.height / 2 } })
            EXPECT_EQ (result.getPixelAt (x, y).getARGB(), colour.getARGB()) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P (Table,
                          ApplyResizeSizes,
                          ::testing::Values (SizeCase { 1920, 980, 860, 510, 0 }, // the editor's background at design size
                                             SizeCase { 100, 50, 300, 120, 0 },
                                             SizeCase { 64, 64, 64, 64, 0 },
                                             SizeCase { 7, 3, 1, 1, 0 },
                                             SizeCase { 1920, 980, 860, 510, 1 },
                                             SizeCase { 10, 10, 33, 5, 1 },
                                             SizeCase { 10, 10, 20, 20, 42 }));

TEST (ApplyResize, InvalidRequestsGiveANullImage)
{
    const auto image = filled (juce::Image::ARGB, 10, 10, juce::Colours::white);
    // A zero or negative size, or a null source image, gives a null image instead of a resize.
    EXPECT_FALSE (gin::applyResize (image, 0, 10).isValid());
    EXPECT_FALSE (gin::applyResize (image, 10, -1).isValid());
    EXPECT_FALSE (gin::applyResize (juce::Image(), 10, 10).isValid());
}

TEST (ApplyResize, ShrinkingAveragesFineDetailInsteadOfAliasing)
{
    // One-pixel black and white stripes shrunk by 3.5: every output pixel is mid grey,
    // where point sampling would give stripes.
    juce::Image stripes (juce::Image::RGB, 700, 20, true);
    // Even columns black and odd ones white, so any point sampling would hit one or the other.
    for (int x = 0; x < 700; ++x)
        for (int y = 0; y < 20; ++y)
            stripes.setPixelAt (x, y, (x % 2) == 0 ? juce::Colours::black : juce::Colours::white);

    for (int algorithm : { 0, 1 })
    {
        const auto result = gin::applyResize (stripes, 200, 20, algorithm);

        // Five pixels at each edge are left out, and 128 plus or minus 12 allows for the filter's
        // weights.
        for (int x = 5; x < 195; ++x)
            EXPECT_NEAR (result.getPixelAt (x, 10).getRed(), 128, 12) << "algorithm " << algorithm << " x " << x;
    }
}

TEST (ApplyResize, KeepsPremultipliedAlphaValidAtSharpEdges)
{
    // An opaque white square on transparency: the sinc's overshoot must not make colour
    // exceed alpha.
    juce::Image image (juce::Image::ARGB, 50, 50, true);
    // A 20x20 white square at 15,15; scaled by 2.6, its middle lands near 65,65, while the corner
    // 2,2 stays outside it.
    image.clear ({ 15, 15, 20, 20 }, juce::Colours::white);

    const auto result = gin::applyResize (image, 130, 130, 0);
    const juce::Image::BitmapData data (result, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < 130; ++y)
        for (int x = 0; x < 130; ++x)
        {
            const auto* p = data.getPixelPointer (x, y);
            const auto alpha = p[juce::PixelARGB::indexA];
            // Raw BitmapData channels are premultiplied, so colour above alpha would be an invalid
            // pixel.
            ASSERT_LE (p[juce::PixelARGB::indexR], alpha);
            ASSERT_LE (p[juce::PixelARGB::indexG], alpha);
            ASSERT_LE (p[juce::PixelARGB::indexB], alpha);
        }

    EXPECT_EQ (result.getPixelAt (65, 65).getARGB(), 0xffffffffu);
    EXPECT_EQ (result.getPixelAt (2, 2).getAlpha(), 0);
}

} // namespace
