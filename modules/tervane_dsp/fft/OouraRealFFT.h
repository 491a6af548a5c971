#pragma once

namespace juce::kavo
{

/** Ooura's real DFT: the real sequence of size N is packed into N/2 complex values, those go
    through a complex FFT (bit reversal, then radix-4 butterflies with one radix-2 pass when
    log2 (N/2) is odd), and a final split pass turns the packed spectrum into the real one.
    Every table is computed in the constructor; the transforms allocate nothing.
*/
class OouraRealFFT : public FFT::Instance
{
public:
    explicit OouraRealFFT (int order);

    void performRealOnlyForwardTransform (float* data, bool onlyCalculateNonNegativeFrequencies) const noexcept override;
    void performRealOnlyInverseTransform (float* data) const noexcept override;

private:
    template <bool isInverse>
    void complexTransform (float* data) const noexcept;

    int size = 1; // N, real samples
    int halfSize = 0; // M = N/2, complex points
    bool startsWithRadix2 = false;

    std::vector<std::pair<int, int>> bitReversalSwaps; // complex indices to exchange
    std::vector<float> butterflyTwiddles; // per radix-4 pass, per j: W, W^2, W^3 as (cos, sin)
    std::vector<float> splitTwiddles; // per k < N/4: cos, sin of 2 pi k / N

    JUCE_DECLARE_NON_COPYABLE (OouraRealFFT)
};

} // namespace juce::kavo
