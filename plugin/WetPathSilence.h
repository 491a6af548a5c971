#pragma once

#include <juce_core/juce_core.h>

/** Tells when the wet path has died away, so that it may be cleared and then skipped while
    its input stays silent.

    After each block processed in full, the owner reports whether the path's input was silent
    (exactly zero) and how loud its output was. Once both have been silent and below
    quietLevel for scanIntervalSeconds, a scan is due: the owner measures everything the path
    holds, and if it is all below quietLevel, clears it and calls setQuiet(). The path is then
    exactly silent, and stays so for as long as its input is: the owner may skip it, moving on
    only what changes with time. Any sound at the path's input ends the quiet.
*/
class WetPathSilence
{
public:
    /** -140 dBFS: what the path may still hold when it is cleared. */
    static constexpr float quietLevel = 1.0e-7f;

    /** How long input and output must stay silent between scans of the whole path. */
    static constexpr double scanIntervalSeconds = 0.25;

    void prepare (double sampleRate) noexcept;
    void reset() noexcept;

    /** Whether the path holds exactly nothing now. */
    bool isQuiet() const noexcept { return quiet; }
    void setQuiet() noexcept { quiet = true; }

    /** After a block processed in full; returns whether a scan is due. */
    bool blockProcessed (bool inputSilent, float outputPeak, int numSamples) noexcept;

private:
    bool quiet = false;
    int samplesSinceScan = 0;
    int scanInterval = 12000;
};
