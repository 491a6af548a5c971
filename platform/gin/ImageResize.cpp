/*
 * Resamples an image in two separable passes. makeTaps works out, once per axis, which source
 * pixels feed each output pixel and with what weights. applyResize then uses the column taps to
 * filter every source row into a float buffer, and the row taps to blend those buffered rows into
 * the 8-bit result. The kernel is a three-lobe sinc or a triangle, stretched when shrinking.
 */
#include "ImageResize.h"

#include <cmath>
#include <vector>

namespace gin
{

namespace
{

struct FilterTaps
{
    int first = 0;
    std::vector<float> weights;
};

float lanczos3 (float x) noexcept
{
    x = std::abs (x);

    // sin(px)/px is 0/0 at zero, so its limit 1 is returned instead; from three units on, the
    // window makes the kernel zero.
    if (x < 1.0e-6f)
        return 1.0f;

    if (x >= 3.0f)
        return 0.0f;

    const auto px = juce::MathConstants<float>::pi * x;
    // This is sinc(x) times the window sinc(x / 3), written out as 3 sin(px) sin(px/3) / px² with
    // px = pi·x.
    return 3.0f * std::sin (px) * std::sin (px / 3.0f) / (px * px);
}

float triangle (float x) noexcept
{
    x = std::abs (x);
    return x < 1.0f ? 1.0f - x : 0.0f;
}

/** The taps of every output position along one axis: source pixels under the filter,
    the filter stretched by the reduction factor when shrinking, weights summing to 1.
*/
std::vector<FilterTaps> makeTaps (int sourceSize, int targetSize, int algorithm)
{
    const bool useLanczos = algorithm != resizeTriangle;
    const auto radius = useLanczos ? 3.0f : 1.0f;
    // Shrinking 100 pixels to 50 gives scale 2, so filterScale 2 and a Lanczos support of 6 source
    // pixels each side; enlarging keeps filterScale 1 and the kernel's own radius.
    const auto scale = (float) sourceSize / (float) targetSize;
    const auto filterScale = juce::jmax (1.0f, scale);
    const auto support = radius * filterScale;

    std::vector<FilterTaps> taps ((size_t) targetSize);

    for (int i = 0; i < targetSize; ++i)
    {
        // Output pixel centres map into source coordinates: with scale 2, i = 0 lands at 1.0,
        // giving first 0, last ceil(7) = 7 and eight taps.
        const auto centre = ((float) i + 0.5f) * scale;
        const auto first = juce::jmax (0, (int) std::floor (centre - support));
        const auto last = juce::jmin (sourceSize - 1, (int) std::ceil (centre + support));

        auto& t = taps[(size_t) i];
        t.first = first;

        float sum = 0.0f;

        for (int j = first; j <= last; ++j)
        {
            // The distance is divided by filterScale so the kernel widens instead of skipping
            // pixels: j = 0 above gives (0.5 − 1) / 2 = −0.25.
            const auto x = ((float) j + 0.5f - centre) / filterScale;
            const auto w = useLanczos ? lanczos3 (x) : triangle (x);
            t.weights.push_back (w);
            sum += w;
        }

        // Near the edges the filter loses its outer taps; renormalising keeps flat areas flat.
        if (std::abs (sum) < 1.0e-6f)
        {
            // A near-zero sum cannot be divided by, so the nearest source pixel is copied with
            // weight 1.
            t.first = juce::jlimit (0, sourceSize - 1, (int) centre);
            t.weights.assign (1, 1.0f);
        }
        else
        {
            for (auto& w : t.weights)
                w /= sum;
        }
    }

    return taps;
}

} // namespace

juce::Image applyResize (const juce::Image& source, int width, int height, int algorithm)
{
    if (! source.isValid() || width < 1 || height < 1)
        return {};

    const juce::Image::BitmapData in (source, juce::Image::BitmapData::readOnly);
    const auto channels = in.pixelStride;
    const auto sourceWidth = in.width;
    const auto sourceHeight = in.height;

    const auto columns = makeTaps (sourceWidth, width, algorithm);
    const auto rows = makeTaps (sourceHeight, height, algorithm);

    // Horizontal pass into floats, one row of the source at a time.
    std::vector<float> horizontal ((size_t) sourceHeight * (size_t) width * (size_t) channels);

    // Every source row is filtered, since the row taps may reach any of them; the buffer holds
    // sourceHeight rows of width output pixels.
    for (int y = 0; y < sourceHeight; ++y)
    {
        const auto* line = in.getLinePointer (y);
        auto* out = horizontal.data() + (size_t) y * (size_t) width * (size_t) channels;

        for (int x = 0; x < width; ++x)
        {
            const auto& t = columns[(size_t) x];
            const auto* pixel = line + t.first * channels;
            // Four slots cover the widest pixel (ARGB); pixelStride serves as the channel count.
            float sums[4] = { 0.0f, 0.0f, 0.0f, 0.0f };

            for (auto w : t.weights)
            {
                for (int c = 0; c < channels; ++c)
                    sums[c] += w * (float) pixel[c];

                pixel += channels;
            }

            for (int c = 0; c < channels; ++c)
                out[x * channels + c] = sums[c];
        }
    }

    juce::Image result (source.getFormat(), width, height, false);
    const juce::Image::BitmapData outData (result, juce::Image::BitmapData::writeOnly);
    // JUCE keeps ARGB images premultiplied, so only that format needs colours clamped to alpha.
    const bool premultiplied = source.getFormat() == juce::Image::ARGB;
    const auto rowFloats = (size_t) width * (size_t) channels;

    std::vector<float> sums (rowFloats);

    for (int y = 0; y < height; ++y)
    {
        const auto& t = rows[(size_t) y];
        std::fill (sums.begin(), sums.end(), 0.0f);

        for (size_t k = 0; k < t.weights.size(); ++k)
        {
            const auto w = t.weights[k];
            const auto* src = horizontal.data() + (size_t) (t.first + (int) k) * rowFloats;

            for (size_t i = 0; i < rowFloats; ++i)
                sums[i] += w * src[i];
        }

        auto* line = outData.getLinePointer (y);

        for (int x = 0; x < width; ++x)
        {
            auto* pixel = line + x * outData.pixelStride;
            const auto* value = sums.data() + (size_t) x * (size_t) channels;

            for (int c = 0; c < channels; ++c)
                pixel[c] = (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (value[c]));

            // The sinc's negative lobes can push a colour above its alpha, which is not a
            // valid premultiplied pixel.
            if (premultiplied)
            {
                const auto alpha = pixel[juce::PixelARGB::indexA];

                for (int c = 0; c < channels; ++c)
                    if (c != juce::PixelARGB::indexA)
                        pixel[c] = juce::jmin (pixel[c], alpha);
            }
        }
    }

    return result;
}

} // namespace gin
