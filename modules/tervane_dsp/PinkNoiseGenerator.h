#pragma once

namespace juce::kavo
{

/** A pink-noise source (Voss-McCartney, 24 rows) that adds noise at a smoothed level into
    audio blocks.

    Every generator owns its random state and starts from the same seed, so its sequence is
    reproducible whatever thread runs it or what ran before, and needs no thread-local storage
    (which a plug-in loaded at run time may allocate on first touch from a host thread). The
    channels of one block draw successive samples of one sequence.
*/
template <typename SampleType>
class PinkNoiseGenerator
{
public:
    PinkNoiseGenerator();

    /** Recreates the level ramps when the channel count changes; the row state is kept. */
    void prepare (double newSampleRate, int maximumBlockSize, int numChannels);

    /** Snaps the level ramps to their targets; the row state is kept. */
    void reset();

    /** Moves every channel's level towards this value over 0.05 s. */
    void setVolume (float level);

    /** Adds level x noise to every sample of the block. */
    void addRandomSamplesToAudioBlock (dsp::AudioBlock<SampleType> block);

private:
    static constexpr int numRows = 24;

    SampleType getNextPinkSample() noexcept;
    int64 getNextRandomValue() noexcept;

    double sampleRate = 44100.0;
    OwnedArray<LinearSmoothedValue<float>> volumes;
    float volume = 1.0f;

    static constexpr uint64 initialSeed = 22222;
    uint64 randomSeed = initialSeed;
    int64 rows[numRows] {};
    int64 runningSum = 0;
    int rowIndex = 0;
    int rowIndexMask = (1 << numRows) - 1;
    float outputScale = 1.0f / (float) ((numRows + 1) * (1 << 23));

    JUCE_LEAK_DETECTOR (PinkNoiseGenerator)
};

} // namespace juce::kavo
