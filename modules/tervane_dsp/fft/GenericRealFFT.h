#pragma once

namespace juce::kavo
{

/** The generic fallback engine: the real input is widened to N complex values, which go
    through a plain radix-2 complex FFT of size N inside the 2N-float buffer. About four times
    the work of a real FFT, but it depends on nothing. */
class GenericRealFFT : public FFT::Instance
{
public:
    explicit GenericRealFFT (int order);

    void performRealOnlyForwardTransform (float* data, bool onlyCalculateNonNegativeFrequencies) const noexcept override;
    void performRealOnlyInverseTransform (float* data) const noexcept override;

private:
    void complexTransform (float* data, bool isInverse) const noexcept;

    int order = 0;
    int size = 1;
    std::vector<float> twiddles; // cos, sin of 2 pi k / N for k < N/2

    JUCE_DECLARE_NON_COPYABLE (GenericRealFFT)
};

} // namespace juce::kavo
