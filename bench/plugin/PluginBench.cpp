// Real-time factor, worst block, memory and reset cost of the whole plug-in, measured on the
// same audio as two peers hosted through JUCE's LV2 support: Dragonfly Plate, and Dragonfly
// Hall (the heavier design, with a diffuser and modulation closer to ours).

#include <benchmark/benchmark.h>

#include "BenchSignals.h"

#include "PluginProcessor.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <thread>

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

    // Every block's wall time: the pitch shifter does a whole frame every 256 samples, so
    // with short blocks a few blocks carry far more than the mean.
    std::vector<double> blockMicroseconds;
    blockMicroseconds.reserve (1 << 20);

    for (auto _ : state)
    {
        if (position + blockSize > input.getNumSamples())
            position = 0;

        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, input, ch, position, blockSize);

        const auto start = std::chrono::steady_clock::now();
        processor.processBlock (block, midi);
        const auto end = std::chrono::steady_clock::now();

        if (blockMicroseconds.size() < blockMicroseconds.capacity())
            blockMicroseconds.push_back (std::chrono::duration<double, std::micro> (end - start).count());

        benchmark::DoNotOptimize (block.getReadPointer (0));
        position += blockSize;
        samples += blockSize;
    }

    if (! blockMicroseconds.empty())
    {
        std::sort (blockMicroseconds.begin(), blockMicroseconds.end());
        const auto budget = 1.0e6 * blockSize / sampleRate;
        const auto p999 = blockMicroseconds[(size_t) (0.999 * (double) (blockMicroseconds.size() - 1))];
        state.counters["p99.9_us"] = p999;
        state.counters["max_us"] = blockMicroseconds.back();
        state.counters["max_of_budget_%"] = 100.0 * blockMicroseconds.back() / budget;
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

/** A silent track: the initial parameters, a few seconds of audio, then silence until the wet
    path has died away and is skipped; measured from then on, on silence. */
void BM_NimbraSilentTrack (benchmark::State& state)
{
    const auto sampleRate = (double) state.range (0);
    const auto blockSize = (int) state.range (1);
    auto processor = std::make_unique<NimbraNimbraAudioProcessor>();
    processor->prepareToPlay (sampleRate, blockSize);

    const auto excitation = makeInput (sampleRate, 3.0, false);
    const auto silence = makeInput (sampleRate, 1.0, true);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;

    auto playBlock = [&] (const juce::AudioBuffer<float>& source, int position)
    {
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, source, ch, position % (source.getNumSamples() - blockSize), blockSize);

        processor->processBlock (block, midi);
    };

    for (int position = 0; position + blockSize <= excitation.getNumSamples(); position += blockSize)
        playBlock (excitation, position);

    // The tail, until a block's wet path is skipped (at most ten minutes).
    const auto limit = (juce::int64) (600.0 * sampleRate);
    juce::int64 silentSamples = 0;

    // The tail's longest block: the scans for silence, every quarter second once the output
    // has died away, fall in it.
    double tailMaxMicroseconds = 0.0;

    while (processor->getNumSkippedSlices() == 0 && silentSamples < limit)
    {
        const auto start = std::chrono::steady_clock::now();
        playBlock (silence, 0);
        tailMaxMicroseconds = std::max (tailMaxMicroseconds, std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start).count());
        silentSamples += blockSize;
    }

    if (processor->getNumSkippedSlices() == 0)
    {
        state.SkipWithError ("the wet path was never skipped");
        return;
    }

    state.counters["skipped_after_s"] = (double) silentSamples / sampleRate;
    state.counters["tail_max_us"] = tailMaxMicroseconds;
    runBlocks (state, *processor, sampleRate, blockSize, silence, "nimbra silent track");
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
juce::AudioBuffer<float> makeNoise (double sampleRate, double seconds) { return tervane::bench::makeNoise (2, (int) (sampleRate * seconds), 0.275f, 11); }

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

struct Peer
{
    const char* name;
    const char* uri; // from the package's manifest.ttl
};

constexpr Peer peers[] = {
    { "Dragonfly Plate", "urn:dragonfly:plate" },
    { "Dragonfly Hall", "https://github.com/michaelwillis/dragonfly-reverb" },
};

std::unique_ptr<juce::AudioPluginInstance> loadPeer (const Peer& peer, double sampleRate, int blockSize)
{
    juce::AudioPluginFormatManager formats;
    formats.addFormat (new juce::LV2PluginFormat());

    juce::OwnedArray<juce::PluginDescription> found;
    formats.getFormat (0)->findAllTypesForFile (found, peer.uri);

    if (found.isEmpty())
        return nullptr;

    juce::String error;
    return formats.createPluginInstance (*found[0], sampleRate, blockSize, error);
}

void BM_Peer (benchmark::State& state)
{
    const auto& peer = peers[state.range (0)];
    const auto sampleRate = (double) state.range (1);
    const auto blockSize = (int) state.range (2);

    const auto before = residentMegabytes();
    auto instance = loadPeer (peer, sampleRate, blockSize);

    if (instance == nullptr)
    {
        state.SkipWithError ((std::string (peer.name) + " (" + peer.uri + ") is not installed").c_str());
        return;
    }

    state.SetLabel (peer.name);
    instance->prepareToPlay (sampleRate, blockSize);
    state.counters["rss_MB"] = residentMegabytes() - before;

    const auto input = makeInput (sampleRate, 2.0, false);
    runBlocks (state, *instance, sampleRate, blockSize, input, peer.name);
    instance->releaseResources();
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
BENCHMARK (BM_NimbraSilentTrack)->ArgsProduct ({ { 48000 }, { 64, 512 } })->ArgNames ({ "rate", "block" })->Unit (benchmark::kMicrosecond)->MinTime (1.0);
BENCHMARK (BM_Peer)->ArgsProduct ({ { 0, 1 }, { 48000 }, { 64, 512 } })->ArgNames ({ "peer", "rate", "block" })->Unit (benchmark::kMicrosecond)->MinTime (1.0);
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

    auto factorOf = [&] (const std::string& prefix)
    {
        for (const auto& [name, factor] : reporter.factors)
            if (name.find (prefix) == 0)
                return factor;

        return 0.0;
    };

    // Ours at each setting against each peer at the same block size.
    for (const auto block : { 64, 512 })
    {
        const auto suffix = "/rate:48000/block:" + std::to_string (block);

        for (const auto& [setting, heavy] : { std::pair { "initial", 0 }, { "heavy", 1 } })
        {
            const auto ours = factorOf ("BM_NimbraProcess" + suffix + "/heavy:" + std::to_string (heavy) + "/silent:0");

            if (ours <= 0.0)
                continue;

            std::printf ("\n48 kHz, block %d, %s: Nimbra Nimbra %.1fx real time", block, setting, ours);

            for (int index = 0; index < (int) std::size (peers); ++index)
            {
                const auto theirs = factorOf ("BM_Peer/peer:" + std::to_string (index) + suffix);

                if (theirs > 0.0)
                    std::printf ("; %s %.1fx, ratio %.3f", peers[index].name, theirs, ours / theirs);
            }
        }
    }

    std::printf ("\n");

    ::benchmark::Shutdown();
    return 0;
}
