#pragma once

namespace juce::kavo
{

/** Coefficient set of an IIR filter of any order, normalised so that a0 = 1:
    b0 … bN in numeratorCoefficients and a1 … aN in denominatorCoefficients.
    A default set has order 0 and a zero numerator, so it outputs silence. */
template <typename SampleType>
class IIRCoefficients
{
public:
    IIRCoefficients() = default;

    /** A biquad from its raw values, divided by a0. */
    IIRCoefficients (SampleType b0, SampleType b1, SampleType b2, SampleType a0, SampleType a1, SampleType a2) :
        numeratorCoefficients { b0 / a0, b1 / a0, b2 / a0 },
        denominatorCoefficients { a1 / a0, a2 / a0 }
    {
    }

    int getFilterOrder() const noexcept { return (int) denominatorCoefficients.size(); }

    /** Low shelf of the Audio EQ Cookbook with Q as the shelf slope: gain gainFactor below the
        corner and unity above it. Corners below 2 Hz are treated as 2 Hz. */
    static IIRCoefficients makeLowShelf (double sampleRate, SampleType cutOffFrequency, SampleType Q, SampleType gainFactor);

    /** The low shelf's raw biquad values { b0, b1, b2, a0, a1, a2 }, before the division by a0. */
    static std::array<SampleType, 6> getLowShelfBiquad (double sampleRate, SampleType cutOffFrequency, SampleType Q, SampleType gainFactor);

    std::vector<SampleType> numeratorCoefficients { SampleType (0) };
    std::vector<SampleType> denominatorCoefficients;
};

} // namespace juce::kavo
