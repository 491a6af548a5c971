#pragma once

#include <juce_core/juce_core.h>

#include <cstring>

namespace tervane::clap
{

/** Writes text into a host's fixed-size field, always terminated and zero-padded, so that
    no stale bytes of the host's buffer travel along. */
inline void copyString (char* destination, size_t capacity, const juce::String& text)
{
    if (capacity == 0)
        return;

    std::memset (destination, 0, capacity);
    text.copyToUTF8 (destination, capacity);
}

} // namespace tervane::clap
