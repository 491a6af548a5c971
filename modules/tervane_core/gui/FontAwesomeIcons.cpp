/*
 * Loads the embedded icon font from binary data on first use; a function-local static makes
 * creation happen once and shares the typeface.
 */
#include <FontAwesomeData.h>

namespace juce::kavo
{

Typeface::Ptr FontAwesomeIcons::getTypeface()
{
    static const Typeface::Ptr typeface = Typeface::createSystemTypefaceFor (FontAwesomeData::FontAwesome_otf,
                                                                             (size_t) FontAwesomeData::FontAwesome_otfSize);
    return typeface;
}

} // namespace juce::kavo
