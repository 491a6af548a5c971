/*
 * Smooths level values per channel with a one-pole filter whose coefficient switches between
 * attack and release. Each output moves from the input toward the previous output by the
 * coefficient. The setters and prepare() recompute both coefficients from the times and the sample
 * rate.
 */
namespace juce::kavo
{

template <typename SampleType>
BallisticsFilter<SampleType>::BallisticsFilter()
{
    updateCoefficients();
}

template <typename SampleType>
void BallisticsFilter<SampleType>::setAttackTime (SampleType attackTimeMs)
{
    attackTime = jlimit ((SampleType) 0.001, (SampleType) 10000, attackTimeMs);
    updateCoefficients();
}

template <typename SampleType>
void BallisticsFilter<SampleType>::setReleaseTime (SampleType releaseTimeMs)
{
    releaseTime = jlimit ((SampleType) 10, (SampleType) 500000, releaseTimeMs);
    updateCoefficients();
}

template <typename SampleType>
void BallisticsFilter<SampleType>::prepare (double newSampleRate, int, int numChannels)
{
    sampleRate = newSampleRate;
    // One state per channel; the channel passed to processSample must be below this count.
    state.resize ((size_t) jmax (0, numChannels));
    updateCoefficients();
    reset (0);
}

template <typename SampleType>
void BallisticsFilter<SampleType>::reset (SampleType value)
{
    std::fill (state.begin(), state.end(), value);
}

template <typename SampleType>
SampleType BallisticsFilter<SampleType>::processSample (int channel, SampleType inputValue) noexcept
{
    auto& previous = state[(size_t) channel];
    const auto coefficient = inputValue > previous ? attackCoefficient : releaseCoefficient;
    const auto result = inputValue + coefficient * (previous - inputValue);
    previous = result;
    return result;
}

template <typename SampleType>
void BallisticsFilter<SampleType>::updateCoefficients()
{
    // Each coefficient is exp(-2π·1000 / (sampleRate·timeMs)). At 44100 Hz a 100 ms release gives
    // about 0.9986, so the output keeps that share of the gap to the input on each sample.
    const auto k = -MathConstants<double>::twoPi * 1000.0 / sampleRate;
    attackCoefficient = attackTime == 0 ? (SampleType) 0 : (SampleType) std::exp (k / (double) attackTime);
    releaseCoefficient = (SampleType) std::exp (k / (double) releaseTime);
}

template class BallisticsFilter<float>;

} // namespace juce::kavo
