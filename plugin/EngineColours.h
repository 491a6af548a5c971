#pragma once

#include <algorithm>
#include <array>
#include <cmath>

/** What each ENGINE colour changes, in one place: the two shelves after the reverb, the
    exciter's attack, the reverb's input bandwidth and whether the shimmer saturates.

    Yellow and Green give their shelf gains as powers of ten worked out at run time in single
    precision; Blue and Purple as stored constants. The reverb itself only looks at the parity
    of the engine's number (even numbers saturate the shimmer); the table says so per colour.
*/
struct EngineColour
{
    /** A shelf gain: either a power of ten (10^value) or the value itself. */
    struct ShelfGain
    {
        float value;
        bool isPowerOfTen;

        float get() const noexcept { return isPowerOfTen ? std::pow (10.0f, value) : value; }
    };

    const char* name;
    ShelfGain lowShelf; // at 278 Hz
    ShelfGain highShelf; // at 3400 Hz
    float exciterAttack;
    float reverbBandwidth;
    bool saturatesShimmer;
};

inline constexpr std::array<EngineColour, 4> engineColours { {
    { "Yellow", { -0.3375f, true }, { (0.0f + 0.45f * 4.0f) * 0.05f, true }, 0.0f, 0.95f, true },
    { "Green", { -0.45f, true }, { (0.0f + 0.6f * 4.0f) * 0.05f, true }, 0.0f, 0.95f, false },
    { "Blue", { 0.64938164f, false }, { 1.1220185f, false }, -0.5f, 0.5f, true },
    { "Purple", { 0.54638654f, false }, { 1.1748976f, false }, -0.5f, 0.5f, false },
} };

namespace engine_colour_checks
{
constexpr bool saturationFollowsParity()
{
    for (size_t i = 0; i < engineColours.size(); ++i)
        if (engineColours[i].saturatesShimmer != (i % 2 == 0))
            return false;

    return true;
}

static_assert (saturationFollowsParity(), "the reverb saturates the shimmer for even engine numbers only");
} // namespace engine_colour_checks

/** The colour of an ENGINE index, the last one for anything beyond the list. */
inline const EngineColour& getEngineColour (int index) noexcept
{
    return engineColours[(size_t) std::clamp (index, 0, (int) engineColours.size() - 1)];
}
