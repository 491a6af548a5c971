/*
 * Checks each registered FFT engine, at sizes from 1 to 8192, against a double-precision naive DFT
 * and a forward-then-inverse round trip, and checks the engine list and the engine the FFT class
 * picks. Transforms work in place on 2N floats: the real input fills the first N, and the spectrum
 * comes out as interleaved real and imaginary pairs. Test cases are built as the cross product of
 * engines and orders, and each is named by engine and size.
 */
#include <gtest/gtest.h>

#include <tervane_dsp/tervane_dsp.h>

#include <complex>

using namespace juce::kavo;

namespace
{

std::vector<float> makeSignal (int size, int seed)
{
    juce::Random random (seed);
    std::vector<float> x ((size_t) size);

    // A DC offset and a Nyquist component on top of noise, so the two real-only bins carry energy.
    for (int n = 0; n < size; ++n)
        x[(size_t) n] = 0.3f + ((n & 1) != 0 ? 0.2f : -0.2f) + (random.nextFloat() * 2.0f - 1.0f);

    return x;
}

// The N roots e^(-2 pi i n / N) are computed once, and (k * n) % N picks the right one for each
// term. Only bins 0 to N/2 are summed because a real input's spectrum is conjugate-symmetric. The
// cost is O(N^2): at N = 8192 that is 4097 * 8192, about 33.6 million terms.
std::vector<std::complex<double>> naiveDFT (const std::vector<float>& x)
{
    const auto size = x.size();
    std::vector<std::complex<double>> table (size), result (size / 2 + 1);

    for (size_t n = 0; n < size; ++n)
        table[n] = std::polar (1.0, -juce::MathConstants<double>::twoPi * (double) n / (double) size);

    for (size_t k = 0; k < result.size(); ++k)
        for (size_t n = 0; n < size; ++n)
            result[k] += (double) x[n] * table[(k * n) % size];

    return result;
}

// The Euclidean norm in double is used to scale the forward tolerance to the signal's size.
double norm (const std::vector<float>& x)
{
    double sum = 0.0;

    for (auto v : x)
        sum += (double) v * v;

    return std::sqrt (sum);
}

// engineIndex indexes FFT::getEngines(), and order is log2 of the transform size.
struct EngineCase
{
    size_t engineIndex;
    int order;
};

class FFTEngines : public ::testing::TestWithParam<EngineCase>
{
protected:
    std::unique_ptr<FFT::Instance> createEngine() const
    {
        return FFT::getEngines()[GetParam().engineIndex].create (GetParam().order);
    }

    // The size is 2^order, so order 13 gives 8192 points.
    int size() const { return 1 << GetParam().order; }
};

TEST_P (FFTEngines, ForwardMatchesTheNaiveDFT)
{
    const auto engine = createEngine();
    ASSERT_NE (engine, nullptr);

    const auto n = size();
    const auto x = makeSignal (n, n);
    const auto expected = naiveDFT (x);

    for (const bool onlyNonNegative : { true, false })
    {
        SCOPED_TRACE (onlyNonNegative ? "non-negative bins only" : "full spectrum");
        std::vector<float> data (x);
        // The upper half is filled with 99, so any bin the engine fails to write shows up as an
        // error of about that size.
        data.resize ((size_t) (2 * n), 99.0f);
        engine->performRealOnlyForwardTransform (data.data(), onlyNonNegative);

        // Rounding error grows with log2 (N) relative to the signal's norm; a wrong twiddle or a
        // misplaced bin is off by the order of the norm itself.
        const double tolerance = 1.0e-6 * (GetParam().order + 1) * norm (x);
        double worst = 0.0;

        for (int k = 0; k <= n / 2; ++k)
            worst = std::max (worst, std::abs (std::complex<double> (data[(size_t) (2 * k)], data[(size_t) (2 * k + 1)]) - expected[(size_t) k]));

        EXPECT_LE (worst, tolerance);
        // The DC bin's imaginary part, at index 1, must be exactly zero. The middle bin's is at
        // index n + 1, which for n = 1 would fall outside the two-float buffer, hence the guard.
        EXPECT_EQ (data[1], 0.0f);

        if (n > 1)
        {
            EXPECT_EQ (data[(size_t) (n + 1)], 0.0f) << "imaginary part of the middle bin";
        }

        if (! onlyNonNegative)
        {
            // In the full spectrum, bin n - k must be the exact complex conjugate of bin k.
            for (int k = 1; k < n / 2; ++k)
            {
                EXPECT_EQ (data[(size_t) (2 * (n - k))], data[(size_t) (2 * k)]) << k;
                EXPECT_EQ (data[(size_t) (2 * (n - k) + 1)], -data[(size_t) (2 * k + 1)]) << k;
            }
        }
    }
}

TEST_P (FFTEngines, InverseOfForwardGivesTheInputBack)
{
    const auto engine = createEngine();
    ASSERT_NE (engine, nullptr);

    const auto n = size();
    const auto x = makeSignal (n, 7 * n + 1);
    std::vector<float> data (x);
    data.resize ((size_t) (2 * n), 0.0f);

    // Only non-negative bins are produced before the inverse. The round trip is expected to return
    // the input without any scaling factor, within 1e-6 * (order + 1).
    engine->performRealOnlyForwardTransform (data.data(), true);
    engine->performRealOnlyInverseTransform (data.data());

    for (int i = 0; i < n; ++i)
        ASSERT_NEAR (data[(size_t) i], x[(size_t) i], 1.0e-6f * (float) (GetParam().order + 1)) << i;
}

// Eleven orders per engine, so two engines give 22 cases.
std::vector<EngineCase> allEngineCases()
{
    std::vector<EngineCase> cases;

    for (size_t engine = 0; engine < FFT::getEngines().size(); ++engine)
        for (const int order : { 0, 1, 2, 3, 4, 6, 7, 10, 11, 12, 13 })
            cases.push_back ({ engine, order });

    return cases;
}

// Names read like Ooura_N1024, built from the engine name and 2^order.
INSTANTIATE_TEST_SUITE_P (AllEnginesAndSizes, FFTEngines, ::testing::ValuesIn (allEngineCases()), [] (const auto& testInfo)
                          { return std::string (FFT::getEngines()[testInfo.param.engineIndex].name) + "_N" + std::to_string (1 << testInfo.param.order); });

// The engine with priority 2 is listed first, and every FFT from order 0 to 13 must pick it,
// compared by address.
TEST (FFT, ChoosesTheOouraEngineForEverySize)
{
    const auto& engines = FFT::getEngines();
    ASSERT_EQ (engines.size(), 2u);
    EXPECT_STREQ (engines[0].name, "Ooura");
    EXPECT_EQ (engines[0].priority, 2);
    EXPECT_STREQ (engines[1].name, "Generic");
    EXPECT_EQ (engines[1].priority, -1);

    for (int order = 0; order <= 13; ++order)
    {
        FFT fft (order);
        EXPECT_EQ (fft.getSize(), 1 << order);
        EXPECT_EQ (&fft.getEngine(), &engines[0]);
    }
}

} // namespace
