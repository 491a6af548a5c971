/*
 * Adds Voss-McCartney pink noise into audio blocks. Each sample renews at most one of 24 random
 * rows, keeps the rows' running sum, adds a fresh white value and scales the total to within ±1.
 * Each channel then multiplies it by its own level ramp.
 */
namespace juce::kavo
{

template <typename SampleType>
PinkNoiseGenerator<SampleType>::PinkNoiseGenerator() = default;

template <typename SampleType>
void PinkNoiseGenerator<SampleType>::prepare (double newSampleRate, int, int numChannels)
{
    sampleRate = newSampleRate;

    resizeLevelRamps (volumes, numChannels, volume);
}

template <typename SampleType>
void PinkNoiseGenerator<SampleType>::reset()
{
    // The glide lasts floor (0.05 * sampleRate) samples, which is 2205 at 44100 Hz.
    for (auto* ramp : volumes)
        ramp->reset (sampleRate, 0.05, 1);
}

template <typename SampleType>
void PinkNoiseGenerator<SampleType>::setVolume (float level)
{
    volume = level;

    for (auto* ramp : volumes)
        ramp->setTargetValue (level, -1);
}

template <typename SampleType>
void PinkNoiseGenerator<SampleType>::addRandomSamplesToAudioBlock (dsp::AudioBlock<SampleType> block)
{
    // Block channels beyond the ramps get no noise; the assertion flags this in debug builds.
    const auto numChannels = jmin ((int) block.getNumChannels(), volumes.size());
    jassert (numChannels == (int) block.getNumChannels());

    const auto numSamples = block.getNumSamples();

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* samples = block.getChannelPointer ((size_t) ch);
        auto& ramp = *volumes[ch];

        // A finished ramp equals its target, so the flat branch skips the per-sample ramp call.
        if (ramp.isSmoothing (0))
        {
            for (size_t i = 0; i < numSamples; ++i)
                samples[i] += (SampleType) ramp.getNextValue (0) * getNextPinkSample();
        }
        else
        {
            const auto level = (SampleType) ramp.getTargetValue (0);

            for (size_t i = 0; i < numSamples; ++i)
                samples[i] += level * getNextPinkSample();
        }
    }
}

template <typename SampleType>
SampleType PinkNoiseGenerator<SampleType>::getNextPinkSample() noexcept
{
    // The index wraps after 2^24 samples. At 0 no row is renewed, which keeps __builtin_ctz away
    // from zero.
    rowIndex = (rowIndex + 1) & rowIndexMask;

    // Row n is renewed every 2^(n + 1) samples, which gives the -3 dB per octave slope.
    if (rowIndex != 0)
    {
        // Indices 1, 2, 3, 4 renew rows 0, 1, 0, 2.
        const auto n = __builtin_ctz ((unsigned int) rowIndex);
        // Swapping one row in the sum avoids re-adding all 24.
        runningSum -= rows[n];
        const auto newValue = getNextRandomValue();
        runningSum += newValue;
        rows[n] = newValue;
    }

    const auto white = getNextRandomValue();
    // Twenty-five values, each within ±2^23, divided by 25 * 2^23 stay within ±1.
    return (SampleType) (runningSum + white) * (SampleType) outputScale;
}

template <typename SampleType>
int64 PinkNoiseGenerator<SampleType>::getNextRandomValue() noexcept
{
    randomSeed = randomSeed * 196314165u + 907633515u;
    // Shifting by 40 keeps the top 24 bits, giving -2^23 … 2^23 - 1.
    return ((int64) randomSeed) >> 40;
}

template class PinkNoiseGenerator<float>;

} // namespace juce::kavo
