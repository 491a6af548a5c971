#pragma once

namespace juce::kavo
{

/** The embedded icon font (Font Awesome 4.4.0); its carets sit at U+F0D9 and U+F0DA. */
struct FontAwesomeIcons
{
    static constexpr juce_wchar caretLeft = 0xf0d9;
    static constexpr juce_wchar caretRight = 0xf0da;

    /** The shared icon typeface, created on the first call and kept for the process. */
    static Typeface::Ptr getTypeface();
};

} // namespace juce::kavo
