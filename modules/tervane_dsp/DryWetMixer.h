#pragma once

namespace juce::kavo
{

/** Blends an unprocessed (dry) signal with a processed (wet) one.

    Per block: pushDrySamples() with the input, process the wet path in place, then
    mixWetSamples() on the result. The dry and wet gains come from one mix proportion through
    a mixing law and glide to new values over a short ramp. A fractional delay line on the dry
    path can compensate wet-path latency.
*/
template <typename SampleType>
class DryWetMixer
{
public:
    enum DryWetMixingRule : int
    {
        linear = 0, // dry 1 - p, wet p
        balanced = 1, // both 1 at p = 0.5, each falling to 0 at its own end
        sin3dB = 2,
        sin4p5dB = 3,
        sin6dB = 4,
        squareRoot3dB = 5,
        squareRoot4p5dB = 6,
        sin3p6dB = 7
    };

    DryWetMixer();
    explicit DryWetMixer (int maximumWetLatencyInSamples);

    void prepare (double newSampleRate, int maximumBlockSize, int numChannels);

    /** Jumps the gains to their targets and clears the dry delay line. */
    void reset();

    void setMixingRule (DryWetMixingRule newRule);

    /** Wet proportion, clamped to [0, 1]: 0 = dry only, 1 = wet only. */
    void setMixProportion (SampleType newProportion);

    /** Ramp length in seconds; also jumps the gains to their targets. */
    void setSmoothingInterpolationTime (double seconds);

    /** Delays the dry path by this many samples (clamped to the line's capacity). */
    void setWetLatency (SampleType samples);

    /** Stores a (delayed) copy of the dry block, scaled by gain. */
    void pushDrySamples (dsp::AudioBlock<const SampleType> drySamples, SampleType gain);

    /** Scales the wet block and the stored dry copy by their ramps and adds the dry copy into
        the wet block. The block must match the last pushed dry block in size. */
    void mixWetSamples (dsp::AudioBlock<SampleType> wetSamples);

private:
    void update();

    LinearSmoothedValue<SampleType> dryVolume, wetVolume;
    LogSmoothedValue<SampleType> dryVolumeLog, wetVolumeLog;
    DelayLine<SampleType, DelayLineInterpolationTypes::Thiran> dryDelayLine;
    AudioBuffer<SampleType> bufferDry;

    SampleType mixProportion = 1;
    DryWetMixingRule mixingRule = linear;
    double sampleRate = 44100.0;
    bool logSmoothing = false;
    double smoothingTime = 0.05;

    JUCE_LEAK_DETECTOR (DryWetMixer)
};

} // namespace juce::kavo
