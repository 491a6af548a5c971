/*
 * Counts silent samples between scans of the wet path. prepare() turns scanIntervalSeconds into
 * samples, and blockProcessed() restarts the count whenever the input sounds or the output reaches
 * quietLevel.
 */
#include "WetPathSilence.h"

void WetPathSilence::prepare (double sampleRate) noexcept
{
    // At 48000 Hz, 0.25 s gives 12000 samples; jmax keeps the interval at least one sample.
    scanInterval = juce::jmax (1, (int) (scanIntervalSeconds * sampleRate));
    reset();
}

void WetPathSilence::reset() noexcept
{
    quiet = false;
    samplesSinceScan = 0;
}

bool WetPathSilence::blockProcessed (bool inputSilent, float outputPeak, int numSamples) noexcept
{
    if (! inputSilent)
    {
        reset();
        return false;
    }

    // Silence into a path that holds nothing leaves it holding nothing.
    if (quiet)
        return false;

    if (! (outputPeak < quietLevel))
    {
        samplesSinceScan = 0;
        return false;
    }

    samplesSinceScan += numSamples;

    if (samplesSinceScan < scanInterval)
        return false;

    samplesSinceScan = 0;
    return true;
}
