/*
 * Generates per-channel low-frequency waveforms. getNextSample reads a channel's phase, warps it
 * by the rise/fall share, maps it through the chosen waveform, then advances and wraps the phase
 * and scales the value by that channel's own level ramp. prepare sizes the phase and ramp arrays
 * together and recomputes the phase increment for the sample rate. reset then gives the ramps
 * their 0.05 s glide; before that, level changes are immediate.
 */
namespace juce::kavo
{

namespace
{
/** -cos (a) for a phase a in 0 … 2 pi, good to a few parts in 10^9: as cos (a - pi), folded
    to 0 … pi/2 and a Taylor series there, instead of a library call per sample. */
inline double negatedCosine (double a) noexcept
{
    constexpr auto pi = MathConstants<double>::pi;
    constexpr auto halfPi = MathConstants<double>::halfPi;

    // Cosine is even, so cos (a - pi) equals cos (x) with x in 0 … pi; a = 0 gives x = pi.
    auto x = std::abs (a - pi);
    auto sign = 1.0;

    // Above pi/2, cos (x) = -cos (pi - x) keeps the series within 0 … pi/2; a = 0 ends at x = 0
    // and sign -1, giving -1.
    if (x > halfPi)
    {
        x = pi - x;
        sign = -1.0;
    }

    const auto x2 = x * x;
    const auto series = 1.0 + x2 * (-1.0 / 2.0 + x2 * (1.0 / 24.0 + x2 * (-1.0 / 720.0 + x2 * (1.0 / 40320.0 + x2 * (-1.0 / 3628800.0 + x2 * (1.0 / 479001600.0))))));
    return sign * series;
}
} // namespace

template <typename SampleType>
LowFrequencyOscillator<SampleType>::LowFrequencyOscillator()
{
    setFrequency (1.0f);
    setType (sine);
    // Set before prepare, because the ramps it creates start at this level.
    volume = 1.0f;
    prepare (44100.0, 512, 1);
}

template <typename SampleType>
void LowFrequencyOscillator<SampleType>::prepare (double newSampleRate, int, int numChannels)
{
    sampleRate = newSampleRate;

    // Phases are resized only when the ramps are recreated, so both arrays keep one length;
    // existing channels keep their phase and new ones start at 0.
    if (resizeLevelRamps (volumes, numChannels, volume))
        phase.resize ((size_t) jmax (0, numChannels), 0.0);

    // Recomputes the increment for the new rate: 1 Hz at 48000 Hz gives 2 pi / 48000, about
    // 1.31e-4 rad per sample.
    setFrequency (frequency);
}

template <typename SampleType>
void LowFrequencyOscillator<SampleType>::reset (double initialPhase)
{
    for (int ch = 0; ch < volumes.size(); ++ch)
    {
        // The glide lasts floor (0.05 * sampleRate) samples, which is 2205 at 44100 Hz.
        volumes[ch]->reset (sampleRate, 0.05, 1);
        setPhase (ch, initialPhase);
    }
}

template <typename SampleType>
void LowFrequencyOscillator<SampleType>::setPhase (int channel, double newPhase)
{
    // Clamped, not wrapped: 7.0 becomes 2 pi, which getNextSample folds back after one step.
    phase[(size_t) channel] = jlimit (0.0, MathConstants<double>::twoPi, newPhase);
}

template <typename SampleType>
void LowFrequencyOscillator<SampleType>::setFrequency (float hz)
{
    frequency = hz;
    phaseIncrement = (double) hz * MathConstants<double>::twoPi / sampleRate;
}

template <typename SampleType>
void LowFrequencyOscillator<SampleType>::setVolume (float level)
{
    volume = level;

    for (auto* ramp : volumes)
        ramp->setTargetValue (level, -1);
}

template <typename SampleType>
void LowFrequencyOscillator<SampleType>::setType (TypeLFO newType)
{
    type = newType;
}

template <typename SampleType>
void LowFrequencyOscillator<SampleType>::setRiseFallTransformFactor (float factor)
{
    riseFallFactor = factor;
}

template <typename SampleType>
SampleType LowFrequencyOscillator<SampleType>::getNextSample (int channel)
{
    constexpr auto twoPi = MathConstants<double>::twoPi;
    constexpr auto pi = MathConstants<double>::pi;

    auto& p = phase[(size_t) channel];
    auto a = p;

    // Warp the phase so that the first half of the waveform takes the share r of the period.
    if (riseFallFactor != 0.5f)
    {
        const auto r = (double) riseFallFactor;

        // With r = 0.25, p = pi/2 maps to a = pi (the top), and 3 pi/2 maps to 2 pi - pi/3. Both
        // branches give pi at p = 2 pi r, so there is no jump.
        if (p < twoPi * r)
            a = p / (2.0 * r);
        else
            a = twoPi - (twoPi - p) / (2.0 * (1.0 - r));
    }

    SampleType y = 0;

    switch (type)
    {
        case sine:
            y = (SampleType) negatedCosine (a);
            break;

        case triangle:
        {
            const auto b = a / pi;
            // b runs 0 … 2, rising from -1 to 1, then falling back to -1.
            y = (SampleType) (a < pi ? 2.0 * b - 1.0 : -2.0 * b + 3.0);
            break;
        }

        case sawtooth:
            y = (SampleType) (a / pi - 1.0);
            break;

        case square:
            // Outputs +1 over the first half and -1 over the second.
            y = a < pi ? (SampleType) 1 : (SampleType) -1;
            break;

        // Any other type value outputs 0.
        default:
            break;
    }

    p += phaseIncrement;

    // A loop, so an increment above 2 pi still lands in 0 … 2 pi.
    while (p >= twoPi)
        p -= twoPi;

    // Each ramp is one-channel, hence index 0.
    return y * (SampleType) volumes[channel]->getNextValue (0);
}

template class LowFrequencyOscillator<float>;

} // namespace juce::kavo
