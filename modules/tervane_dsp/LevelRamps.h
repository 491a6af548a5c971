#pragma once

namespace juce::kavo
{

/** The per-channel output level ramps of the library's signal sources: recreated, each set to
    the given level, when the channel count changes. Returns true when they were recreated. */
inline bool resizeLevelRamps (OwnedArray<LinearSmoothedValue<float>>& ramps, int numChannels, float level)
{
    if (numChannels == ramps.size())
        return false;

    ramps.clear();

    for (int ch = 0; ch < numChannels; ++ch)
        ramps.add (new LinearSmoothedValue<float>())->setCurrentAndTargetValue (level, -1);

    return true;
}

} // namespace juce::kavo
