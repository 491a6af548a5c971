// Real-time factor, memory and reset cost of the whole plug-in, measured on the same
// audio as Dragonfly Plate (the reference peer, hosted through JUCE's LV2 support).

#include <benchmark/benchmark.h>

#include "PluginProcessor.h"

#include <chrono>
#include <fstream>
#include <thread>
#include <map>

namespace
{

double residentMegabytes()
{
    std::ifstream statm ("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return (double) resident * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
}

/** Plucked-chord excitation followed by silence: the same audio for every candidate. */
juce::AudioBuffer<float> makeInput (double sampleRate, double seconds, bool silent)
{
    juce::AudioBuffer<float> buffer (2, (int) (sampleRate * seconds));
    buffer.clear();

    if (silent)
        return buffer;

    juce::Random rng (7);
    for (int ch = 0; ch < 2; ++ch)
    {
        auto* data = buffer.getWritePointer (ch);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto t = (double) (i % (int) sampleRate) / sampleRate;
            data[i] = (float) (0.2 * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t) * std::exp (-4.0 * t)
                               + 0.02 * (rng.nextDouble() - 0.5));
        }
    }

    return buffer;
}

enum class Setting
{
    initial,
    heavy
};

void applySetting (NimbraNimbraAudioProcessor& p, Setting setting)
{
    if (setting == Setting::heavy)
    {
        p.paramChaos->setValueNotifyingHost (1.0f);
        p.paramShimmerAmount->setValueNotifyingHost (1.0f);
        p.paramDecay->setValueNotifyingHost (1.0f);
    }
}

std::map<std::string, double> realTimeFactors;

void runBlocks (benchmark::State& state, juce::AudioProcessor& processor, double sampleRate, int blockSize, const juce::AudioBuffer<float>& input, const std::string& key)
{
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    int position = 0;
    std::int64_t samples = 0;

    for (auto _ : state)
    {
        if (position + blockSize > input.getNumSamples())
            position = 0;

        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, input, ch, position, blockSize);

        processor.processBlock (block, midi);
        benchmark::DoNotOptimize (block.getReadPointer (0));
        position += blockSize;
        samples += blockSize;
    }

    const auto audioSeconds = (double) samples / sampleRate;
    state.counters["x_realtime"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
    state.SetItemsProcessed (samples);
    realTimeFactors[key] = audioSeconds; // turned into a rate below from the iteration time
}

void BM_NimbraProcess (benchmark::State& state)
{
    const auto sampleRate = (double) state.range (0);
    const auto blockSize = (int) state.range (1);
    const auto setting = (Setting) state.range (2);
    const auto silent = state.range (3) != 0;

    const auto before = residentMegabytes();
    auto processor = std::make_unique<NimbraNimbraAudioProcessor>();
    applySetting (*processor, setting);
    processor->prepareToPlay (sampleRate, blockSize);

    // A few seconds of audio first, so memory and state reflect real use.
    auto warmup = makeInput (sampleRate, 3.0, false);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    for (int pos = 0; pos + blockSize <= warmup.getNumSamples(); pos += blockSize)
    {
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, warmup, ch, pos, blockSize);
        processor->processBlock (block, midi);
    }

    state.counters["rss_MB"] = residentMegabytes() - before;

    const auto input = makeInput (sampleRate, 2.0, silent);
    runBlocks (state, *processor, sampleRate, blockSize, input, "nimbra");
}

/** Feeds the processor this many seconds of the input, looped. */
void play (juce::AudioProcessor& processor, const juce::AudioBuffer<float>& input, double sampleRate, int blockSize, double seconds)
{
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    int position = 0;

    for (int done = 0; done < (int) (seconds * sampleRate); done += blockSize)
    {
        if (position + blockSize > input.getNumSamples())
            position = 0;

        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, input, ch, position, blockSize);

        processor.processBlock (block, midi);
        position += blockSize;
    }
}

/** Noise at -10 dBFS on both channels: every line in the wet path keeps being written. */
juce::AudioBuffer<float> makeNoise (double sampleRate, double seconds)
{
    juce::AudioBuffer<float> buffer (2, (int) (sampleRate * seconds));
    juce::Random rng (11);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, 0.55f * (rng.nextFloat() - 0.5f));

    return buffer;
}

/** A panic reset (also what the non-finite guard and a host reset with RESET on run) after a
    minute of heavy audio, when every ring has wrapped; between repetitions, enough audio to
    wrap the longest ring again. As in a host, the processor is made on this thread and
    processes and resets on another one (the meters then leave their clearing to the editor). */
void BM_NimbraResetProcessing (benchmark::State& state)
{
    const auto sampleRate = (double) state.range (0);
    auto processor = std::make_unique<NimbraNimbraAudioProcessor>();
    applySetting (*processor, Setting::heavy);
    const auto noise = makeNoise (sampleRate, 1.0);

    auto onAudioThread = [] (auto&& work)
    {
        std::thread audio (work);
        audio.join();
    };

    onAudioThread ([&]
                   {
                       processor->prepareToPlay (sampleRate, 512);
                       play (*processor, noise, sampleRate, 512, 60.0); });

    for (auto _ : state)
    {
        double seconds = 0.0;

        onAudioThread ([&]
                       {
                           const auto start = std::chrono::steady_clock::now();
                           processor->resetProcessing();
                           seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
                           play (*processor, noise, sampleRate, 512, NimbraNimbraAudioProcessor::longestShimmerDelay / 1000.0 + 1.0); });

        state.SetIterationTime (seconds);
    }
}

/** Resident memory one instance adds: created, prepared and fed a minute of heavy audio. */
void BM_NimbraMemory (benchmark::State& state)
{
    const auto sampleRate = (double) state.range (0);

    for (auto _ : state)
    {
        const auto before = residentMegabytes();
        auto processor = std::make_unique<NimbraNimbraAudioProcessor>();
        applySetting (*processor, Setting::heavy);
        processor->prepareToPlay (sampleRate, 512);
        const auto prepared = residentMegabytes();

        play (*processor, makeNoise (sampleRate, 1.0), sampleRate, 512, 60.0);
        state.counters["rss_prepared_MB"] = prepared - before;
        state.counters["rss_after_60s_MB"] = residentMegabytes() - before;
    }
}

std::unique_ptr<juce::AudioPluginInstance> loadDragonfly (double sampleRate, int blockSize)
{
    juce::AudioPluginFormatManager formats;
    formats.addFormat (new juce::LV2PluginFormat());

    juce::OwnedArray<juce::PluginDescription> found;
    formats.getFormat (0)->findAllTypesForFile (found, "urn:dragonfly:plate");

    if (found.isEmpty())
        return nullptr;

    juce::String error;
    return formats.createPluginInstance (*found[0], sampleRate, blockSize, error);
}

void BM_DragonflyPlate (benchmark::State& state)
{
    const auto sampleRate = (double) state.range (0);
    const auto blockSize = (int) state.range (1);

    const auto before = residentMegabytes();
    auto plate = loadDragonfly (sampleRate, blockSize);

    if (plate == nullptr)
    {
        state.SkipWithError ("Dragonfly Plate (urn:dragonfly:plate) is not installed");
        return;
    }

    plate->prepareToPlay (sampleRate, blockSize);
    state.counters["rss_MB"] = residentMegabytes() - before;

    const auto input = makeInput (sampleRate, 2.0, false);
    runBlocks (state, *plate, sampleRate, blockSize, input, "dragonfly");
    plate->releaseResources();
}

void nimbraArguments (benchmark::internal::Benchmark* b)
{
    for (auto rate : { 44100, 48000, 96000 })
        for (auto block : { 64, 512 })
            for (auto setting : { 0, 1 })
                b->Args ({ rate, block, setting, 0 });

    b->Args ({ 48000, 512, 1, 1 }); // heavy setting, silent input
}

} // namespace

// Memory first, while the heap still holds nothing that a later instance could reuse.
BENCHMARK (BM_NimbraMemory)->Arg (44100)->Arg (48000)->Arg (96000)->Arg (192000)->ArgName ("rate")->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_NimbraProcess)->Apply (nimbraArguments)->ArgNames ({ "rate", "block", "heavy", "silent" })->Unit (benchmark::kMicrosecond)->MinTime (1.0);
BENCHMARK (BM_DragonflyPlate)->Args ({ 48000, 512 })->ArgNames ({ "rate", "block" })->Unit (benchmark::kMicrosecond)->MinTime (1.0);
BENCHMARK (BM_NimbraResetProcessing)->Arg (48000)->Arg (96000)->ArgName ("rate")->UseManualTime()->Unit (benchmark::kMicrosecond)->Iterations (10);

/** Collects the real-time factors so the ratio to the peer can be printed at the end. */
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);

        for (const auto& run : runs)
        {
            const auto it = run.counters.find ("x_realtime");

            if (it != run.counters.end())
                factors[run.benchmark_name()] = it->second.value;
        }
    }

    std::map<std::string, double> factors;
};

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ::benchmark::Initialize (&argc, argv);

    RatioReporter reporter;
    ::benchmark::RunSpecifiedBenchmarks (&reporter);

    double ours = 0.0, peer = 0.0;

    for (const auto& [name, factor] : reporter.factors)
    {
        if (name.find ("BM_NimbraProcess/rate:48000/block:512/heavy:1/silent:0") == 0)
            ours = factor;
        if (name.find ("BM_DragonflyPlate/rate:48000/block:512") == 0)
            peer = factor;
    }

    if (ours > 0.0 && peer > 0.0)
        std::printf ("\nReal-time factor at 48 kHz, block 512, heavy setting: Nimbra Nimbra %.1fx, Dragonfly Plate %.1fx, ratio %.3f\n",
                     ours,
                     peer,
                     ours / peer);

    ::benchmark::Shutdown();
    return 0;
}
