#include <benchmark/benchmark.h>

#include "BenchSignals.h"

#include "NimbraReverb.h"

// Cost per sample at 48 kHz; the items-per-second counter counts samples (per channel).
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

juce::AudioBuffer<float> makeNoise (int numChannels, int numSamples) { return tervane::bench::makeNoise (numChannels, numSamples, 0.125f, 42); }

/** The reverb alone on a stereo block of 512, shimmer on, as the plug-in drives it. */
void reverbStereoShimmer (benchmark::State& state)
{
    auto reverb = std::make_unique<NimbraReverbV1>();
    reverb->prepare (sampleRate, blockSize, 2);
    reverb->setVoicing (NimbraReverbV1::plateVoicing);
    reverb->setDecay (0.85f);
    reverb->setShimmerAmount (0.8f);
    reverb->setShimmerDiffusion (0.5f);
    reverb->setShimmerDelay (500.0f);
    reverb->setShimmerPitch (12.0f);
    reverb->setModulationAmount (0.3f);
    reverb->setModulationFrequency (0.7f);
    reverb->setChaosAmount (static_cast<float> (state.range (0)) / 100.0f);
    reverb->setEngine (0);

    const auto input = makeNoise (2, blockSize);
    auto buffer = input;

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        reverb->process (juce::dsp::AudioBlock<float> (buffer));
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (reverbStereoShimmer)->Arg (0)->Arg (50);

/** The BBD delay effect alone, one channel, as the shimmer branch uses it. The argument is the
    delay in milliseconds: 500 clocks faster than the rate, 2000 holds samples. */
void bbdDelayEffect (benchmark::State& state)
{
    auto effect = std::make_unique<BBDDelayEffect> (5.0, 192000.0);
    effect->setBBDModel (true);
    effect->setCompanderEnabled (false);
    effect->setNumStages (32768);
    effect->setNoiseVolume (0.0f);
    effect->setHighPassCutoffFrequency (20.0, true);
    effect->setLowPassCutoffFrequency (14000.0, true);
    effect->setDelayTime (0.001 * (double) state.range (0));
    effect->prepare (sampleRate, blockSize, 1);

    const auto input = makeNoise (1, blockSize);
    const auto* x = input.getReadPointer (0);
    auto sum = 0.0f;

    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            sum += effect->popSample (0);
            effect->pushSample (0, x[i]);
        }

        benchmark::DoNotOptimize (sum);
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (bbdDelayEffect)->Arg (500)->Arg (2000);

/** The tank's level limiter per sample, as the tank calls it: the argument picks levels below
    the allowed one (0: the gain stays exactly 1) or above it (1: the gain is worked out every
    sample). */
void tankLevelLimiter (benchmark::State& state)
{
    TankLevelLimiter limiter;
    limiter.prepare (sampleRate);
    const auto tank = makeNoise (2, blockSize);
    const auto scale = state.range (0) == 0 ? 0.1f : 4.0f;
    auto sum = 0.0f;

    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            sum += limiter.getGain();
            const auto left = scale * tank.getSample (0, i), right = scale * tank.getSample (1, i);
            limiter.push (0.0f, 2.0f * (left * left + right * right), left, right);
        }

        benchmark::DoNotOptimize (sum);
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (tankLevelLimiter)->Arg (0)->Arg (1);
} // namespace
