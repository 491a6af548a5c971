// Long offline renders at settings that sustain on their own: the level stays bounded, nothing
// becomes non-finite, no DC creeps in and the cost per block stays the same from the first
// minute to the last.
//
//     nimbra-soak [minutes, default 180] [--threads 3] [--filter text]
//
// Prints, per setting, every tenth minute and a summary: the loudest and quietest minute, the
// largest |mean| of any minute and channel, the peak, and the mean CPU time per block of the
// first and the last minute.

#include "PluginProcessor.h"

#include <atomic>
#include <chrono>
#include <iomanip>
#include <iostream>
#include <mutex>
#include <thread>
#include <time.h>

namespace
{

// One setting to soak: parameter IDs with the text each value is parsed from, how long noise is
// fed in, and optionally when CHAOS is pushed to the top of its range.
struct Soak
{
    const char* name;
    std::vector<std::pair<const char*, const char*>> values;
    double inputSeconds; // -18 dBFS noise for this long; negative: for ever
    // A negative value means never. Otherwise the block holding this time sets CHAOS once; 2.0 s
    // is block 187.
    double freezeAtSeconds = -1.0;
};

// Input lengths of 0, 1 and -1 give no input at all, 93 blocks of noise and then silence, and
// noise throughout.
const Soak soaks[] = {
    { "drone", { { "EXCIT", "-75" }, { "DRONEF", "55" }, { "DECAY", "95" }, { "SHIMAMT", "60" }, { "SHIMP", "12" }, { "TONE", "20" } }, 0.0 },
    { "frozen texture", { { "CHAOS", "90" }, { "DECAY", "100" }, { "SHIMAMT", "100" }, { "TONE", "40" } }, 1.0, 2.0 },
    { "heavy, played", { { "CHAOS", "99" }, { "DECAY", "100" }, { "SHIMAMT", "100" }, { "TONE", "100" }, { "EXCIT", "50" } }, -1.0 },
};

/** CPU time of the calling thread: the cost of a block, whatever else the machine runs. */
std::chrono::nanoseconds threadCpuTime()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds (now.tv_sec) + std::chrono::nanoseconds (now.tv_nsec);
}

// Samples that are not finite are only counted; they are left out of the level, the mean and the
// peak.
struct Minute
{
    double rms = 0.0, mean[2] {}, peak = 0.0, microsecondsPerBlock = 0.0;
    juce::int64 nonFinite = 0;
};

// Each call builds its own processor, so threads share nothing but the const Soak; it returns one
// Minute per minute.
std::vector<Minute> runSoak (const Soak& soak, int minutes)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    // Uniform noise in [-a, a] has an RMS of a / √3, so the peak is the RMS times √3.
    constexpr float amplitude = 0.125893f * 1.7320508f; // uniform noise at -18 dBFS RMS

    NimbraNimbraAudioProcessor processor;

    for (const auto& [id, text] : soak.values)
    {
        auto* parameter = processor.getParameterForID (id, true);
        parameter->setValueNotifyingHost (parameter->getValueForText (text));
    }

    // This is set after the setting's values, so MIX ends at the top of its range whatever they
    // list; all parameters are in place before prepareToPlay.
    processor.getParameterForID ("MIX", true)->setValueNotifyingHost (1.0f);
    processor.prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    // The fixed seed gives every setting and every run the same noise.
    juce::Random random (5);
    std::vector<Minute> result;
    // 60 s × 48000 / 512 is exactly 5625 blocks; 1.0 s of input is 93.75 blocks, truncated to 93.
    const auto blocksPerMinute = (juce::int64) (60.0 * rate) / blockSize;
    const auto inputBlocks = soak.inputSeconds < 0.0 ? std::numeric_limits<juce::int64>::max() : (juce::int64) (soak.inputSeconds * rate) / blockSize;
    const auto freezeBlock = soak.freezeAtSeconds < 0.0 ? -1 : (juce::int64) (soak.freezeAtSeconds * rate) / blockSize;

    for (int minute = 0; minute < minutes; ++minute)
    {
        Minute m;
        double sumSquares = 0.0, sums[2] {};
        std::chrono::nanoseconds busy { 0 };

        for (juce::int64 b = 0; b < blocksPerMinute; ++b)
        {
            // The block count runs across minutes, so inputBlocks and freezeBlock measure time
            // from the start.
            const auto block = minute * blocksPerMinute + b;

            if (block == freezeBlock)
                processor.getParameterForID ("CHAOS", true)->setValueNotifyingHost (1.0f);

            // The buffer is refilled every block because processBlock leaves its output in it.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, block < inputBlocks ? amplitude * (2.0f * random.nextFloat() - 1.0f) : 0.0f);

            // Thread CPU time keeps the other soak threads out of the cost.
            const auto start = threadCpuTime();
            processor.processBlock (buffer, midi);
            busy += threadCpuTime() - start;

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                {
                    const auto x = buffer.getSample (ch, i);

                    if (! std::isfinite (x))
                    {
                        // These samples are skipped so that one NaN or infinity cannot spoil the
                        // minute's sums.
                        ++m.nonFinite;
                        continue;
                    }

                    sumSquares += (double) x * x;
                    sums[ch] += x;
                    m.peak = std::max (m.peak, (double) std::abs (x));
                }
        }

        const auto samples = (double) (blocksPerMinute * blockSize);
        // Both channels share one RMS, hence 2 × 2,880,000 samples in the divisor.
        m.rms = std::sqrt (sumSquares / (2.0 * samples));
        m.mean[0] = sums[0] / samples;
        m.mean[1] = sums[1] / samples;
        // Nanoseconds become microseconds, spread over the minute's 5625 blocks.
        m.microsecondsPerBlock = (double) busy.count() / 1000.0 / (double) blocksPerMinute;
        result.push_back (m);
    }

    return result;
}

// The floor at 1e-12 prints silence as -240 dB instead of taking log10 of 0.
double toDb (double x) { return 20.0 * std::log10 (std::max (x, 1.0e-12)); }

} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    // Any argument that is not a complete --threads or --filter pair is read as minutes; a
    // non-number, or a trailing --threads, reads as 0 and so gives 1 minute.
    int minutes = 180, numThreads = 3;
    juce::String filter;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);

        if (arg == "--threads" && i + 1 < argc)
            numThreads = juce::jmax (1, juce::String (argv[++i]).getIntValue());
        else if (arg == "--filter" && i + 1 < argc)
            filter = argv[++i];
        else
            minutes = juce::jmax (1, arg.getIntValue());
    }

    std::vector<const Soak*> chosen;

    for (const auto& soak : soaks)
        if (filter.isEmpty() || juce::String (soak.name).contains (filter))
            chosen.push_back (&soak);

    // Each thread claims the next index from the atomic counter, so every setting runs once and
    // extra threads exit at once. Each slot is written by one thread and read only after join.
    std::vector<std::vector<Minute>> results (chosen.size());
    std::atomic<size_t> next { 0 };
    std::vector<std::thread> threads;

    for (int t = 0; t < numThreads; ++t)
        threads.emplace_back ([&]
                              {
                                  for (auto i = next.fetch_add (1); i < chosen.size(); i = next.fetch_add (1))
                                      results[i] = runSoak (*chosen[i], minutes); });

    for (auto& t : threads)
        t.join();

    bool pass = true;
    std::cout << std::fixed;

    for (size_t s = 0; s < chosen.size(); ++s)
    {
        const auto& r = results[s];
        std::cout << chosen[s]->name << ", " << minutes << " minutes at 48 kHz, blocks of 512\n";
        double loudest = 0.0, quietest = 1.0e9, drift = 0.0, peak = 0.0;
        juce::int64 nonFinite = 0;

        for (size_t m = 0; m < r.size(); ++m)
        {
            loudest = std::max (loudest, r[m].rms);
            quietest = std::min (quietest, r[m].rms);
            drift = std::max ({ drift, std::abs (r[m].mean[0]), std::abs (r[m].mean[1]) });
            peak = std::max (peak, r[m].peak);
            nonFinite += r[m].nonFinite;

            // Prints minutes 1, 11, 21 and so on, plus the last.
            if (m % 10 == 0 || m + 1 == r.size())
                std::cout << "  minute " << std::setw (3) << m + 1 << ": RMS " << std::setprecision (1) << std::setw (6) << toDb (r[m].rms)
                          << " dBFS, peak " << std::setprecision (3) << r[m].peak << ", mean " << std::setprecision (6) << r[m].mean[0] << " / " << r[m].mean[1]
                          << ", " << std::setprecision (1) << r[m].microsecondsPerBlock << " us per block\n";
        }

        // Only non-finite samples, a |mean| above 0.001 or a peak of 2.0 or more fail a setting;
        // the RMS range and the cost are reported but not judged. minutes is at least 1, so
        // front() and back() exist.
        const auto ok = nonFinite == 0 && drift <= 0.001 && peak < 2.0;
        pass = pass && ok;
        std::cout << "  " << (ok ? "pass" : "FAIL") << ": minutes between " << std::setprecision (1) << toDb (quietest) << " and " << toDb (loudest)
                  << " dBFS RMS, peak " << std::setprecision (3) << peak << ", largest |mean| of a minute " << std::setprecision (6) << drift
                  << ", non-finite samples " << nonFinite << ", cost first/last minute " << std::setprecision (1)
                  << r.front().microsecondsPerBlock << " / " << r.back().microsecondsPerBlock << " us per block\n";
    }

    return pass ? 0 : 1;
}
