#include <benchmark/benchmark.h>

#include "BenchSignals.h"

#include <tervane_algorithms/tervane_algorithms.h>

#include <fstream>

using namespace juce::kavo;

namespace
{

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// Speed figures are per stereo sample frame: per_stereo_sample is the CPU time of one frame
// (both channels); at 48 kHz a frame is due every 20.8 us.

/** Resident memory of this process in bytes, from /proc/self/statm. */
double residentBytes()
{
    std::ifstream statm ("/proc/self/statm");
    long total = 0, resident = 0;
    statm >> total >> resident;
    return (double) resident * (double) sysconf (_SC_PAGESIZE);
}

juce::AudioBuffer<float> makeNoise (int numChannels, int numSamples) { return tervane::bench::makeNoise (numChannels, numSamples, 0.5f, 42); }

void configureLikeTheProcessor (DiffuserV2& diffuser)
{
    diffuser.setBaseDelayValue (0.5f);
    diffuser.setFeedback (0.35f);
    diffuser.setNumberAPFs (6);
}

/** Per-sample cost of the processor's diffuser (6 sections of 0.5 s, stereo). */
void BM_DiffuserV2SixSectionsStereo (benchmark::State& state)
{
    auto diffuser = std::make_unique<DiffuserV2>();
    configureLikeTheProcessor (*diffuser);
    diffuser->prepare (sampleRate, blockSize, 2);

    const auto input = makeNoise (2, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        diffuser->process (juce::dsp::AudioBlock<float> (buffer));
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
    state.counters["per_stereo_sample"] = benchmark::Counter ((double) state.iterations() * blockSize, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (BM_DiffuserV2SixSectionsStereo)->Unit (benchmark::kMicrosecond);

/** Per-sample cost of the exciter stage (stereo, both amounts moving the gain). */
void BM_TransientShaperStereo (benchmark::State& state)
{
    TransientShaper shaper;
    shaper.setAttack (0.5f);
    shaper.setSustain (0.3f);
    shaper.prepare (sampleRate, blockSize, 2);

    const auto input = makeNoise (2, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        shaper.process (juce::dsp::AudioBlock<float> (buffer));
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
    state.counters["per_stereo_sample"] = benchmark::Counter ((double) state.iterations() * blockSize, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (BM_TransientShaperStereo)->Unit (benchmark::kMicrosecond);

/** Resident memory added by a prepared stereo diffuser: after prepare, and after 10 s of
    audio (the six used sections have then written their whole rings). */
void BM_DiffuserV2ResidentMemory (benchmark::State& state)
{
    double afterPrepare = 0, afterProcessing = 0;

    for (auto _ : state)
    {
        const auto before = residentBytes();
        auto diffuser = std::make_unique<DiffuserV2>();
        configureLikeTheProcessor (*diffuser);
        diffuser->prepare (sampleRate, blockSize, 2);
        afterPrepare = residentBytes() - before;

        const auto input = makeNoise (2, blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);

        for (int i = 0; i < (int) (10.0 * sampleRate) / blockSize; ++i)
        {
            buffer.makeCopyOf (input, true);
            diffuser->process (juce::dsp::AudioBlock<float> (buffer));
        }

        afterProcessing = residentBytes() - before;
    }

    state.counters["MB_after_prepare"] = afterPrepare / 1.0e6;
    state.counters["MB_after_10s_audio"] = afterProcessing / 1.0e6;
}
BENCHMARK (BM_DiffuserV2ResidentMemory)->Iterations (1)->Unit (benchmark::kMillisecond);

/** reset() of a prepared stereo diffuser: with the used sections holding audio (arg 1) and
    right after another reset (arg 0). */
void BM_DiffuserV2Reset (benchmark::State& state)
{
    const auto dirty = state.range (0) != 0;
    auto diffuser = std::make_unique<DiffuserV2>();
    configureLikeTheProcessor (*diffuser);
    diffuser->prepare (sampleRate, blockSize, 2);

    auto buffer = makeNoise (2, blockSize);

    for (auto _ : state)
    {
        if (dirty)
        {
            state.PauseTiming();
            diffuser->process (juce::dsp::AudioBlock<float> (buffer));
            state.ResumeTiming();
        }

        diffuser->reset();
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_DiffuserV2Reset)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

} // namespace
