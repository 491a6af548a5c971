#pragma once

namespace juce::kavo
{

/** A real-input FFT of size 2^order with the data layout of juce::dsp::FFT.

    The implementation comes from a registry of engines asked in falling priority order;
    the first one that accepts the order does the work.
*/
class FFT
{
public:
    /** One engine's transform for one size. */
    class Instance
    {
    public:
        virtual ~Instance() = default;

        virtual void performRealOnlyForwardTransform (float* data, bool onlyCalculateNonNegativeFrequencies) const noexcept = 0;
        virtual void performRealOnlyInverseTransform (float* data) const noexcept = 0;
    };

    /** A registered kind of FFT. create() returns nullptr for an order it does not handle. */
    struct Engine
    {
        const char* name;
        int priority;
        std::unique_ptr<Instance> (*create) (int order);
    };

    /** Every registered engine, highest priority first. */
    static const std::vector<Engine>& getEngines();

    /** Creates a transform of size 2^order with the highest-priority engine that accepts it. */
    explicit FFT (int order);
    ~FFT();

    FFT (FFT&&)
    noexcept;
    FFT& operator= (FFT&&) noexcept;

    /** data holds 2 * getSize() floats, the first getSize() of them real input samples.
        On return it holds the bins 0...getSize() / 2 as interleaved (re, im), with
        X[k] = sum of x[n] e^(-2 pi i k n / size) and no scaling; the imaginary parts of the
        first and the middle bin are 0. Unless only the non-negative frequencies are asked
        for, the remaining bins are filled with the complex conjugates of their mirror bins.
    */
    void performRealOnlyForwardTransform (float* data, bool onlyCalculateNonNegativeFrequencies = false) const noexcept;

    /** Takes the bins 0...getSize() / 2 in the layout above and returns getSize() real
        samples in the first half of data, scaled so that the inverse of the forward
        transform gives back the input. data holds 2 * getSize() floats. */
    void performRealOnlyInverseTransform (float* data) const noexcept;

    int getSize() const noexcept { return size; }

    /** The engine that was chosen for this transform. */
    const Engine& getEngine() const noexcept { return *engine; }

private:
    const Engine* engine = nullptr;
    std::unique_ptr<Instance> instance;
    int size = 1;

    JUCE_DECLARE_NON_COPYABLE (FFT)
};

} // namespace juce::kavo
