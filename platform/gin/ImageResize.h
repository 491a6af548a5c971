#pragma once

#include <juce_graphics/juce_graphics.h>

namespace gin
{

/** Resampling filters of applyResize. */
enum ResizeAlgorithm
{
    resizeLanczos3 = 0, ///< windowed sinc over three lobes: sharp, the default
    resizeTriangle = 1 ///< linear interpolation; averages the covered area when shrinking
};

/** Returns a copy of the image resampled to width by height pixels.

    The filter widens with the reduction factor when shrinking, so every source pixel
    contributes and fine detail does not alias; the image edges are extended, not faded.
    Premultiplied alpha is kept consistent (no colour brighter than its alpha). The result
    has the source's pixel format. An invalid source or a size below 1 gives a null image;
    an unknown algorithm uses the default.
*/
juce::Image applyResize (const juce::Image& source, int width, int height, int algorithm = resizeLanczos3);

} // namespace gin
