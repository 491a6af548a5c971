#pragma once

namespace juce::kavo
{

/** A per-channel low-frequency oscillator with four waveforms, an adjustable rise/fall
    asymmetry and a smoothed output level.

    The waveforms start at -1 at phase 0 and reach their top half-way through the (warped)
    period. The level glides over 0.05 s once reset() has given the ramps a sample rate.
*/
template <typename SampleType>
class LowFrequencyOscillator
{
public:
    enum TypeLFO : int
    {
        sine = 0,
        triangle = 1,
        sawtooth = 2,
        square = 3
    };

    LowFrequencyOscillator();

    /** Sizes the per-channel state. Existing channels keep their phase and level ramp when the
        channel count does not change. */
    void prepare (double newSampleRate, int maximumBlockSize, int numChannels);

    /** Snaps every level ramp to its target and moves every channel to the given phase. */
    void reset (double initialPhase);

    /** Stores the phase in radians, clamped to [0, 2 pi]. */
    void setPhase (int channel, double newPhase);

    /** Takes effect from the next sample, without smoothing. */
    void setFrequency (float hz);

    /** Moves every channel's level towards this value over 0.05 s. */
    void setVolume (float level);

    void setType (TypeLFO newType);

    /** Share of each period spent on the first half of the waveform; keep it strictly
        between 0 and 1. */
    void setRiseFallTransformFactor (float factor);

    /** Returns the channel's next value, scaled by its level, and advances its phase. */
    SampleType getNextSample (int channel);

private:
    double sampleRate = 44100.0;
    float frequency = 1.0f;
    float riseFallFactor = 0.5f;
    TypeLFO type = sine;
    double phaseIncrement = MathConstants<double>::twoPi * 1.0 / 44100.0;
    OwnedArray<LinearSmoothedValue<float>> volumes;
    float volume = 1.0f;
    std::vector<double> phase;

    JUCE_LEAK_DETECTOR (LowFrequencyOscillator)
};

} // namespace juce::kavo
