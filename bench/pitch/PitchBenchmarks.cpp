/*
 * Times the pitch shifter one sample at a time at a fixed shimmer setting, and a 2048-point real
 * forward-plus-inverse FFT round trip. The round trip runs once with the library's FFT and once
 * with juce::dsp::FFT. Both transforms share one templated loop over the same seeded noise, so
 * their figures compare directly.
 */
#include <benchmark/benchmark.h>

#include "BenchSignals.h"

#include <tervane_algorithms/tervane_algorithms.h>

using namespace juce::kavo;

namespace
{

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 4800;

// Only the first channel of the generated buffer is copied out as a plain vector.
std::vector<float> makeNoise (int numSamples)
{
    const auto noise = tervane::bench::makeNoise (1, numSamples, 0.5f, 42);
    return { noise.getReadPointer (0), noise.getReadPointer (0) + numSamples };
}

// The reverb's shimmer setting: frame size 2048, quality 8, one channel, an octave up.
void SMBPitchShifterShimmerSetting (benchmark::State& state)
{
    SMBPitchShifter shifter;
    shifter.setFrameSize (2048);
    shifter.setQuality (8);
    shifter.setSemitones (12.0f);
    shifter.prepare (sampleRate, blockSize, 1);

    const auto input = makeNoise (blockSize);
    float sum = 0.0f;

    for (auto _ : state)
    {
        for (auto x : input)
            sum += shifter.processSample (0, x);

        benchmark::DoNotOptimize (sum);
    }

    state.SetItemsProcessed ((int64_t) state.iterations() * blockSize);
    // The rate is multiplied by the iteration count and divided by the time, then inverted, giving
    // the time per input sample.
    state.counters["time/sample"] = benchmark::Counter (blockSize, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK (SMBPitchShifterShimmerSetting);

template <typename Transform>
void runForwardInverse (benchmark::State& state, const Transform& fft, int size)
{
    // The real-only transforms work in place on 2 × size floats, so the noise fills the whole
    // buffer.
    auto data = makeNoise (2 * size);

    for (auto _ : state)
    {
        // Each iteration transforms the previous round trip's output, so the data never has to be
        // refilled.
        fft.performRealOnlyForwardTransform (data.data(), true);
        fft.performRealOnlyInverseTransform (data.data());
        benchmark::DoNotOptimize (data.data());
        benchmark::ClobberMemory();
    }
}

void FFTForwardInverse2048 (benchmark::State& state)
{
    // Order 11 gives 2^11 = 2048 points, which matches the size passed in.
    runForwardInverse (state, FFT (11), 2048);
}
BENCHMARK (FFTForwardInverse2048);

// For comparison only: JUCE's own FFT as Debian builds it.
void JuceFFTForwardInverse2048 (benchmark::State& state)
{
    runForwardInverse (state, juce::dsp::FFT (11), 2048);
}
BENCHMARK (JuceFFTForwardInverse2048);

} // namespace
