/*
 * Provides static drawing helpers for the artwork generators: a shared typeface, a per-pixel
 * shaded metal disc, lit rings, soft shadows, screws, centred text, point placement by angle, and
 * a PNG encoder. Compound parts are built by layering these primitives in order, as drawScrew does
 * with shadow, metal, ring and slots, so each later call paints over the earlier ones. Angles
 * follow one convention: radians measured clockwise from 12 o'clock, used both by polar and by the
 * shading in fillTurnedMetal. writePng does not depend on the drawing code; it encodes any image
 * with its own per-row filter choice and zlib compression.
 */
#include "ArtworkStyle.h"

#include <vector>
#include <zlib.h>

juce::Font ArtworkStyle::font (float height, float extraKerning)
{
    // The typeface is loaded from the font file only on the first call, and every later Font
    // shares it; the static is initialised once even if several threads call in at the same time.
    static const juce::Typeface::Ptr typeface = []
    {
        juce::MemoryBlock data;
        juce::File (NIMBRA_ARTWORK_FONT).loadFileAsData (data);
        return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    }();

    juce::Font result (typeface);
    return result.withHeight (height).withExtraKerningFactor (extraKerning);
}

void ArtworkStyle::fillTurnedMetal (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour base, float contrast, float lightAngle, float oversampling)
{
    // The face is shaded per pixel into a texture and used as the fill of the disc, so its
    // edge stays antialiased by the path renderer. Callers drawing under a scale ask for
    // oversampling; unscaled callers get a texture aligned with the pixels, rounded once,
    // which keeps the film strips small.
    const auto size = juce::jmax (2, 2 * (int) std::ceil (radius * oversampling) + 2);
    // Worked example: radius 10 at oversampling 2 gives r = 20 and size = 2 * 20 + 2 = 42, so half
    // = 21. The spare pixel on each side lets the disc's antialiased edge sample shaded texels,
    // and the jmax floor still gives a 2 by 2 image for a zero radius.
    const auto half = (float) size * 0.5f;
    const auto r = radius * oversampling;
    juce::Image texture (juce::Image::RGB, size, size, false);

    const auto baseRed = base.getFloatRed(), baseGreen = base.getFloatGreen(), baseBlue = base.getFloatBlue();

    {
        // The bitmap access lives in its own block so it is released before the texture is handed
        // to the fill below.
        juce::Image::BitmapData data (texture, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < size; ++y)
        {
            for (int x = 0; x < size; ++x)
            {
                // Offsets are measured from pixel centres (the +0.5), so the shading is symmetric
                // about half.
                const auto dx = (float) x + 0.5f - half;
                const auto dy = (float) y + 0.5f - half;
                // atan2 (dx, -dy) measures the angle clockwise from straight up, the same
                // convention as polar, so lightAngle is in the same units as knob angles.
                const auto angle = std::atan2 (dx, -dy);
                // Two broad highlights and two faint secondary ones, like light on a turned face.
                const auto shade = 0.75f * std::cos (2.0f * (angle - lightAngle))
                                   + 0.25f * std::cos (6.0f * (angle - lightAngle) + 0.7f);
                // Gentle dome: lighter towards the upper left, darker at the lower right.
                const auto along = juce::jlimit (-1.0f, 1.0f, (0.55f * dx + 0.7f * dy) / r);
                // Highlights brighten by up to 55 % of contrast and shadows darken by up to 45 %:
                // contrast 0.55 at shade 1 and along 0 gives gain 1.3025, lifting a channel of
                // 0.549 to about 0.715 (182 of 255). The along term adds up to 11 % towards the
                // upper left and removes up to 11 % towards the lower right.
                const auto gain = (shade >= 0.0f ? 1.0f + 0.55f * contrast * shade : 1.0f + 0.45f * contrast * shade)
                                  * (1.0f - 0.11f * along);
                // Only the upper-left half (along below zero) gets an additive lift, at most 0.05
                // at along = -1, so even a black base shows a faint brightening there.
                const auto lift = along < 0.0f ? -0.05f * along : 0.0f;

                // Each channel is clamped to 0..1 before rounding to a byte, so strong gains
                // saturate instead of wrapping.
                auto channel = [&] (float v)
                { return (juce::uint8) juce::roundToInt (255.0f * juce::jlimit (0.0f, 1.0f, v * gain + lift)); };
                data.setPixelColour (x, y, juce::Colour (channel (baseRed), channel (baseGreen), channel (baseBlue)));
            }
        }
    }

    // The ellipse covers exactly the requested disc; the slightly larger texture only supplies its
    // colour.
    const auto bounds = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);
    // Maps texture pixel (half, half) onto centre and shrinks the texture by oversampling: in the
    // example above the 42-pixel texture covers 21 units, just over the 20-unit disc.
    const auto toLocal = juce::AffineTransform::translation (-half, -half)
                             .scaled (1.0f / oversampling)
                             .translated (centre.x, centre.y);

    // Restores the caller's fill and resampling quality when the method returns.
    juce::Graphics::ScopedSaveState state (g);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.setFillType (juce::FillType (texture, toLocal));
    g.fillEllipse (bounds);
}

void ArtworkStyle::drawLitRing (juce::Graphics& g, juce::Point<float> centre, float radius, float thickness, float highlight, float shadow)
{
    // The linear gradient runs along the diagonal from 0.7 radius up-left to 0.7 radius
    // down-right, so the ring is bright on the upper left and dark on the lower right.
    juce::ColourGradient light (juce::Colours::white.withAlpha (highlight), centre.x - radius * 0.7f, centre.y - radius * 0.7f, juce::Colours::black.withAlpha (shadow), centre.x + radius * 0.7f, centre.y + radius * 0.7f, false);
    g.setGradientFill (light);
    // drawEllipse strokes centred on the outline, so shrinking by half the thickness keeps the
    // ring's outer edge at radius.
    g.drawEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre).reduced (thickness * 0.5f), thickness);
}

void ArtworkStyle::drawContactShadow (juce::Graphics& g, juce::Point<float> centre, float radius, float offset, float opacity)
{
    const auto c = centre.translated (0.0f, offset);
    // The radial gradient reaches transparent at 1.25 radius, matching the ellipse filled below,
    // whose diameter is 2.5 radius.
    juce::ColourGradient shadow (juce::Colours::black.withAlpha (opacity), c.x, c.y, juce::Colours::transparentBlack, c.x + radius * 1.25f, c.y, true);
    // The stop at 0.72 holds 85 % of the opacity out to 0.9 radius before fading; with radius 10
    // the shadow is nearly solid to 9 units and gone at 12.5.
    shadow.addColour (0.72, juce::Colours::black.withAlpha (opacity * 0.85f));
    g.setGradientFill (shadow);
    g.fillEllipse (juce::Rectangle<float> (radius * 2.5f, radius * 2.5f).withCentre (c));
}

void ArtworkStyle::drawScrew (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle)
{
    // Countersink in the enclosure.
    juce::ColourGradient sink (juce::Colours::black.withAlpha (0.55f), centre.x, centre.y - radius * 1.3f, juce::Colours::white.withAlpha (0.10f), centre.x, centre.y + radius * 1.3f, false);
    // The gradient runs from dark at 1.3 radius above the centre to faint white at 1.3 radius
    // below, and the filled disc is 1.3 radius, just outside the screw head.
    g.setGradientFill (sink);
    g.fillEllipse (juce::Rectangle<float> (radius * 2.6f, radius * 2.6f).withCentre (centre));

    // Layer order matters: shadow, then the metal head, then its rim, then the slots, each painted
    // over the previous one.
    drawContactShadow (g, centre, radius, radius * 0.12f, 0.5f);
    fillTurnedMetal (g, centre, radius, juce::Colour (0xff8c9096), 0.55f);
    drawLitRing (g, centre, radius, radius * 0.16f, 0.35f, 0.45f);

    // Cross recess: dark groove with a lit lower edge.
    for (int arm = 0; arm < 2; ++arm)
    {
        // The two arms are a quarter turn apart, each a full line through the centre from 0.62
        // radius on one side to 0.62 radius on the other.
        const auto angle = slotAngle + (float) arm * juce::MathConstants<float>::halfPi;
        juce::Line<float> slot (polar (centre, radius * 0.62f, angle), polar (centre, radius * 0.62f, angle + juce::MathConstants<float>::pi));
        g.setColour (juce::Colours::white.withAlpha (0.25f));
        // The light stroke is shifted down by 0.08 radius and drawn slightly wider; the dark
        // groove drawn next covers most of it, leaving only a lit lower edge.
        g.drawLine (slot.getStart().x, slot.getStart().y + radius * 0.08f, slot.getEnd().x, slot.getEnd().y + radius * 0.08f, radius * 0.24f);
        g.setColour (juce::Colour (0xff202226));
        g.drawLine (slot, radius * 0.22f);
    }
}

void ArtworkStyle::drawCentredText (juce::Graphics& g, const juce::String& text, juce::Point<float> centre, const juce::Font& textFont, juce::Colour colour, bool emboss)
{
    // The width is padded by one font height and the box is 1.4 heights tall, so the string fits
    // with room to spare and drawText, with ellipsis off, centres it on the point.
    const auto width = textFont.getStringWidthFloat (text) + textFont.getHeight();
    const auto area = juce::Rectangle<float> (width, textFont.getHeight() * 1.4f).withCentre (centre);
    g.setFont (textFont);

    if (emboss)
    {
        // The shadow's alpha follows the text colour's alpha, so a half-transparent label gets a
        // half-strength shadow; it sits 7 % of the font height lower and is drawn first so the
        // text covers it.
        g.setColour (juce::Colours::black.withAlpha (0.6f * colour.getFloatAlpha()));
        g.drawText (text, area.translated (0.0f, textFont.getHeight() * 0.07f), juce::Justification::centred, false);
    }

    g.setColour (colour);
    g.drawText (text, area, juce::Justification::centred, false);
}

namespace
{
// Writes one PNG chunk: the big-endian data length, then the four-byte type and the data, then the
// CRC-32 of type and data together; the length excludes the type while the CRC includes it, as the
// PNG format requires.
void appendChunk (juce::MemoryOutputStream& out, const char* type, const void* data, size_t size)
{
    out.writeIntBigEndian ((int) size);
    juce::MemoryBlock body (type, 4);
    body.append (data, size);
    out.write (body.getData(), body.getSize());
    out.writeIntBigEndian ((int) crc32 (0, static_cast<const Bytef*> (body.getData()), (uInt) body.getSize()));
}

// The PNG Paeth predictor: returns whichever of left, up and upper-left is closest to left + up -
// upper-left, preferring left, then up, on ties. Example: a 10, b 20, c 15 gives p 15 and
// distances 5, 5, 0, so c is returned.
int paeth (int a, int b, int c)
{
    const auto p = a + b - c;
    const auto pa = std::abs (p - a), pb = std::abs (p - b), pc = std::abs (p - c);
    return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
}
} // namespace

bool ArtworkStyle::writePng (const juce::Image& image, const juce::File& file)
{
    // JUCE's writer uses zlib's default level; the committed film strips are large enough
    // that the best level and a per-row filter choice are worth having.
    const auto hasAlpha = image.hasAlphaChannel();
    // Output is 8 bits per channel: four channels when the image has alpha, otherwise three.
    const auto channels = hasAlpha ? 4 : 3;
    const auto width = image.getWidth(), height = image.getHeight();
    const auto stride = (size_t) width * (size_t) channels;

    // previous starts as a row of zeros, which PNG filters use as the row above the first
    // scanline.
    std::vector<juce::uint8> previous (stride, 0), current (stride), filtered;
    // Each filtered row is one filter-type byte followed by stride bytes.
    filtered.reserve ((stride + 1) * (size_t) height);
    std::vector<juce::uint8> candidate (stride), best (stride);

    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const auto colour = data.getPixelColour (x, y); // straight, not premultiplied, alpha
            auto* p = current.data() + (size_t) x * (size_t) channels;
            p[0] = colour.getRed();
            p[1] = colour.getGreen();
            p[2] = colour.getBlue();

            if (hasAlpha)
                p[3] = colour.getAlpha();
        }

        // Pick the filter with the smallest sum of absolute residuals, as libpng does.
        long bestScore = -1;
        int bestType = 0;

        // The five PNG filter types in order: none, left, up, average, Paeth.
        for (int type = 0; type < 5; ++type)
        {
            long score = 0;

            for (size_t i = 0; i < stride; ++i)
            {
                // Neighbours left of the first pixel count as zero, per PNG; stepping back by
                // channels reaches the same channel of the previous pixel, so red is predicted
                // from red.
                const int left = i >= (size_t) channels ? current[i - (size_t) channels] : 0;
                const int up = previous[i];
                const int upLeft = i >= (size_t) channels ? previous[i - (size_t) channels] : 0;
                // Average uses integer floor division of the sum, matching the PNG definition.
                const int predictor = type == 0   ? 0
                                      : type == 1 ? left
                                      : type == 2 ? up
                                      : type == 3 ? (left + up) / 2
                                                  : paeth (left, up, upLeft);
                // The uint8 cast wraps the residual modulo 256, which a decoder undoes by adding
                // the predictor back.
                const auto residual = (juce::uint8) (current[i] - predictor);
                candidate[i] = residual;
                // Scores each residual by its distance from zero when read as signed: 250 counts
                // as 6 and 3 as 3, so rows of small changes score low.
                score += residual < 128 ? residual : 256 - residual;
            }

            // The strict comparison keeps the lower type on a tie. Swapping keeps the winner in
            // best without copying; the old buffer left in candidate is fully overwritten by the
            // next type.
            if (bestScore < 0 || score < bestScore)
            {
                bestScore = score;
                bestType = type;
                std::swap (best, candidate);
            }
        }

        filtered.push_back ((juce::uint8) bestType);
        filtered.insert (filtered.end(), best.begin(), best.end());
        // The unfiltered current row becomes the predictor row for the next scanline, and its old
        // buffer is refilled on the next pass.
        std::swap (previous, current);
    }

    // compressBound gives a worst-case size; compress2 then replaces compressedSize with the
    // actual length, which the IDAT chunk uses.
    auto compressedSize = compressBound ((uLong) filtered.size());
    std::vector<Bytef> compressed (compressedSize);

    // compress2 produces a zlib stream, the format PNG's IDAT data expects; a zlib failure returns
    // before the file is touched.
    if (compress2 (compressed.data(), &compressedSize, filtered.data(), (uLong) filtered.size(), Z_BEST_COMPRESSION) != Z_OK)
        return false;

    juce::MemoryOutputStream png;
    const juce::uint8 signature[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
    png.write (signature, sizeof (signature));

    juce::MemoryOutputStream header;
    // IHDR holds width and height as big-endian integers followed by the five format bytes.
    header.writeIntBigEndian (width);
    header.writeIntBigEndian (height);
    const juce::uint8 format[] = { 8, (juce::uint8) (hasAlpha ? 6 : 2), 0, 0, 0 }; // depth, colour type, compression, filter, interlace
    header.write (format, sizeof (format));

    appendChunk (png, "IHDR", header.getData(), header.getDataSize());
    appendChunk (png, "IDAT", compressed.data(), compressedSize);
    // IEND carries no data, so its chunk is just the length, type and CRC.
    appendChunk (png, "IEND", nullptr, 0);

    // The existing file is deleted first, and the result is whatever replaceWithData reports.
    file.deleteFile();
    return file.replaceWithData (png.getData(), png.getDataSize());
}

juce::Point<float> ArtworkStyle::polar (juce::Point<float> centre, float radius, float angle)
{
    // Angle 0 points straight up because screen y grows downwards; angle pi/2 gives centre.x +
    // radius, so angles run clockwise.
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}
