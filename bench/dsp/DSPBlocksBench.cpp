// Per-sample cost of the basic DSP blocks at 48 kHz, stereo. "ns_per_sample" counts one
// channel's sample (a stereo frame costs twice that).
#include <benchmark/benchmark.h>

#include "BenchSignals.h"

#include <tervane_dsp/tervane_dsp.h>

#include <fstream>

using namespace juce::kavo;
namespace Interp = DelayLineInterpolationTypes;

namespace
{

// Speed figures here are per channel, unlike the per-frame figures of the algorithm benchmarks.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int numChannels = 2;

juce::AudioBuffer<float> makeNoise() { return tervane::bench::makeNoise (numChannels, blockSize, 1.0f, 1); }

// With kIsRate the value is divided by the elapsed time, and kInvert flips it. The 1e-9 factor
// makes the result nanoseconds per sample: 1024 samples in a 10 us iteration give 1024e-9 / 10e-6
// = 0.1024 per ns, inverted to 9.8 ns.
void setCounters (benchmark::State& state)
{
    const auto samples = (double) state.iterations() * blockSize * numChannels;
    state.SetItemsProcessed ((int64_t) samples);
    state.counters["ns_per_sample"] = benchmark::Counter (samples * 1.0e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The delay is set once after prepare. Its fractional 0.56 part makes the interpolating types do
// real work. The noise is made once and read again on every iteration.
template <typename Line>
void runDelayLine (benchmark::State& state, Line& line)
{
    line.prepare (sampleRate, blockSize, numChannels);
    line.setDelay (1234.56f);
    auto input = makeNoise();

    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            for (int ch = 0; ch < numChannels; ++ch)
            {
                // Each sample is pushed and then popped on the same channel before the next
                // channel, so every call pair runs with a cold channel switch.
                line.pushSample (ch, input.getSample (ch, i));
                // Keeping the popped value stops the compiler from dropping the read and its
                // interpolation.
                benchmark::DoNotOptimize (line.popSample (ch));
            }
        }
    }

    setCounters (state);
}

template <typename Interpolation>
void BM_DelayLinePushPop (benchmark::State& state)
{
    DelayLine<float, Interpolation> line (48000);
    runDelayLine (state, line);
}

template <typename Interpolation>
void BM_DelayLineSlewPushPop (benchmark::State& state)
{
    DelayLineSlew<float, Interpolation> line (48000);
    line.setSlewTime (20.0);
    runDelayLine (state, line);
}

BENCHMARK_TEMPLATE (BM_DelayLinePushPop, Interp::None);
BENCHMARK_TEMPLATE (BM_DelayLinePushPop, Interp::Linear);
BENCHMARK_TEMPLATE (BM_DelayLinePushPop, Interp::Lagrange3rd);
BENCHMARK_TEMPLATE (BM_DelayLinePushPop, Interp::Thiran);
BENCHMARK_TEMPLATE (BM_DelayLineSlewPushPop, Interp::Linear);
BENCHMARK_TEMPLATE (BM_DelayLineSlewPushPop, Interp::Lagrange3rd);

void BM_TPTFilterSVF (benchmark::State& state)
{
    TPTFilterSVF<float> filter;
    filter.setType (TPTFilterSVF<float>::lowPass);
    filter.setCutoffFrequency (2000.0f);
    filter.prepare (sampleRate, blockSize, numChannels);
    auto buffer = makeNoise();

    for (auto _ : state)
    {
        // The buffer is filtered in place and never refilled, so each iteration filters the
        // previous output. ClobberMemory keeps those writes from being optimised away.
        filter.process (juce::dsp::AudioBlock<float> (buffer));
        benchmark::ClobberMemory();
    }

    setCounters (state);
}
BENCHMARK (BM_TPTFilterSVF);

void BM_TPTFilterSVFPlus (benchmark::State& state)
{
    const auto ramping = state.range (0) != 0;
    TPTFilterSVFPlus<float> filter;
    filter.setType (TPTFilterSVFPlus<float>::highShelf);
    filter.setGain (2.0f);
    filter.setCutoffFrequency (2000.0f);
    filter.prepare (sampleRate, blockSize, numChannels);
    auto buffer = makeNoise();
    bool flip = false;

    for (auto _ : state)
    {
        // A new target every block keeps the 2400-sample glide running throughout.
        if (ramping)
            filter.setCutoffFrequency ((flip = ! flip) ? 2100.0f : 2000.0f);

        filter.process (juce::dsp::AudioBlock<float> (buffer));
        benchmark::ClobberMemory();
    }

    setCounters (state);
}
BENCHMARK (BM_TPTFilterSVFPlus)->Arg (0)->Arg (1)->ArgName ("ramping");

// A diffuser owns 48 long sections per channel but uses a few: the unused rings must take no
// resident memory and no reset time.
constexpr int numSections = 48;
// With 2 channels of 4-byte floats, the nominal size is 48 × 384000 × 2 × 4 = 147456000 bytes,
// which the allocated_MB counter reports as 140.625.
constexpr int sectionLength = 384000;
using SectionLine = DelayLineSlew<float, Interp::Lagrange3rd>;

double residentMegabytes()
{
    std::ifstream statm ("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    // The resident page count is converted with a fixed 4096-byte page and reported in units of
    // 1024 × 1024 bytes.
    return (double) resident * 4096.0 / (1024.0 * 1024.0);
}

void BM_UnusedDelayLinesResidentMemory (benchmark::State& state)
{
    double growth = 0.0;

    for (auto _ : state)
    {
        const auto before = residentMegabytes();
        std::vector<SectionLine> lines;
        // Reserving first means emplace_back never reallocates, so no prepared line is moved while
        // the others are built.
        lines.reserve (numSections);

        for (int i = 0; i < numSections; ++i)
        {
            lines.emplace_back (sectionLength);
            lines.back().prepare (sampleRate, blockSize, numChannels);
        }

        // Growth is read while the lines are still alive. They are freed only at the end of the
        // iteration.
        growth = residentMegabytes() - before;
        benchmark::DoNotOptimize (lines.data());
    }

    // Only the last of the three iterations' growth is reported.
    state.counters["resident_MB"] = growth;
    state.counters["allocated_MB"] = (double) numSections * sectionLength * numChannels * sizeof (float) / (1024.0 * 1024.0);
}
BENCHMARK (BM_UnusedDelayLinesResidentMemory)->Iterations (3)->Unit (benchmark::kMillisecond);

void BM_CleanDelayLinesReset (benchmark::State& state)
{
    std::vector<SectionLine> lines;
    lines.reserve (numSections);

    for (int i = 0; i < numSections; ++i)
    {
        lines.emplace_back (sectionLength);
        lines.back().prepare (sampleRate, blockSize, numChannels);
    }

    // The lines are prepared but never written, so this times resetting rings that hold nothing.
    for (auto _ : state)
        for (auto& line : lines)
            line.reset();

    // This is the whole process's resident size, not growth caused by the lines.
    state.counters["resident_MB"] = residentMegabytes();
}
BENCHMARK (BM_CleanDelayLinesReset);

} // namespace
