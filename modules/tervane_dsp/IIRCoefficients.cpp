/*
 * Builds low-shelf biquad coefficients. getLowShelfBiquad computes six raw values: three numerator
 * terms, then three denominator terms, with the leading denominator term not divided out.
 * makeLowShelf passes them in that order to the constructor.
 */
namespace juce::kavo
{

template <typename SampleType>
IIRCoefficients<SampleType> IIRCoefficients<SampleType>::makeLowShelf (double sampleRate, SampleType cutOffFrequency, SampleType Q, SampleType gainFactor)
{
    const auto raw = getLowShelfBiquad (sampleRate, cutOffFrequency, Q, gainFactor);
    return IIRCoefficients (raw[0], raw[1], raw[2], raw[3], raw[4], raw[5]);
}

template <typename SampleType>
std::array<SampleType, 6> IIRCoefficients<SampleType>::getLowShelfBiquad (double sampleRate, SampleType cutOffFrequency, SampleType Q, SampleType gainFactor)
{
    const auto one = SampleType (1);
    const auto two = SampleType (2);

    // A is the square root of the linear gain, so the 0 Hz response works out to A² = gainFactor;
    // gainFactor 4 gives A = 2 and DC gain 4. Gains of 0 or below give A = 0, and the cutoff is
    // floored at 2 Hz.
    const auto A = gainFactor > SampleType (0) ? std::sqrt (gainFactor) : SampleType (0);
    const auto omega = two * MathConstants<SampleType>::pi * jmax (cutOffFrequency, two) / (SampleType) sampleRate;
    const auto c = std::cos (omega);
    const auto s = std::sin (omega);
    const auto beta = s * std::sqrt (A) / Q;

    const auto Ap1 = A + one;
    const auto Am1 = A - one;

    return { A * (Ap1 - Am1 * c + beta),
             two * A * (Am1 - Ap1 * c),
             A * (Ap1 - Am1 * c - beta),
             Ap1 + Am1 * c + beta,
             -two * (Am1 + Ap1 * c),
             Ap1 + Am1 * c - beta };
}

template class IIRCoefficients<float>;

} // namespace juce::kavo
