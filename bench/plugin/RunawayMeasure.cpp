// The runaway grid: renders the settings where the reverb's loops can sustain or grow and checks
// the level rules on what sustains.
//
//     nimbra-runaway [seconds per cell, default 600] [--rate 48000] [--threads 2]
//                    [--filter text] [--wav folder] [--trace] [--presets folder]
//
// With --presets, the cells are the preset files of the folder instead (each at MIX 100 %,
// once ringing out and once under continuous noise), so that every shipped preset meets the
// same rules.
//
// Cells that only ring out get one second of pink noise at -18 dBFS and then silence; their
// settled output (the last minute, or the last half of a shorter run) must peak below 0.9 with
// no second louder than -12 dBFS RMS. Cells with a source that never stops (EXCIT noise or
// drone, or continuous input) may be loud but must not grow: the RMS of the last minute stays
// within 1 dB of the second minute. TONE 0 / DECAY 100 % / SHIMMER 0 must still sustain.

#include "PluginProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

namespace
{

struct Cell
{
    std::string name;
    std::vector<std::pair<const char*, float>> values; // identifier, value in the units shown
    bool endlessSource = false; // EXCIT noise or drone, or input that never stops
    bool endlessInput = false;
    bool mustSustain = false;
    double freezeAtSeconds = -1.0; // CHAOS goes to 100 % (freeze) here, after the tail has built up
    juce::File preset; // loaded before the values, when given
};

/** The normalised value of a value in the units the parameter shows (ENGINE: its index). */
float toNormalised (NimbraNimbraAudioProcessor& p, const char* id, float value)
{
    auto* parameter = p.getParameterForID (id, true);

    if (juce::String (id) == "ENGINE")
        return value / 3.0f;

    return parameter->getValueForText (juce::String (value));
}

std::vector<Cell> makeGrid()
{
    std::vector<Cell> cells;
    const char* engines[] = { "Yellow", "Green" };

    for (int engine = 0; engine < 2; ++engine)
        for (auto shimmer : { 0.0f, 100.0f })
            for (auto tone : { 0.0f, 20.0f, 50.0f, 100.0f })
                for (auto decay : { 60.0f, 80.0f, 90.0f, 100.0f })
                {
                    std::ostringstream name;
                    name << engines[engine] << " TONE" << (tone > 0 ? "+" : "") << tone << " DECAY" << decay << " SHIM" << shimmer;
                    Cell cell { name.str(), { { "ENGINE", (float) engine }, { "TONE", tone }, { "DECAY", decay }, { "SHIMAMT", shimmer } } };
                    cell.mustSustain = tone == 0.0f && decay == 100.0f && shimmer == 0.0f;
                    cells.push_back (cell);
                }

    for (int engine = 0; engine < 2; ++engine)
    {
        const std::string prefix = engines[engine];
        const std::pair<const char*, float> colour { "ENGINE", (float) engine };
        cells.push_back ({ prefix + " CHAOS90 DECAY100 SHIM100 TONE+100", { colour, { "CHAOS", 90.0f }, { "DECAY", 100.0f }, { "SHIMAMT", 100.0f }, { "TONE", 100.0f } } });
        cells.push_back ({ prefix + " CHAOS100 (frozen at 2 s) DECAY100 SHIM100 TONE+100", { colour, { "CHAOS", 90.0f }, { "DECAY", 100.0f }, { "SHIMAMT", 100.0f }, { "TONE", 100.0f } }, false, false, false, 2.0 });
        cells.push_back ({ prefix + " EXCIT+100 (noise) DECAY100 SHIM100 TONE+100", { colour, { "EXCIT", 100.0f }, { "DECAY", 100.0f }, { "SHIMAMT", 100.0f }, { "TONE", 100.0f } }, true, false });
        cells.push_back ({ prefix + " EXCIT-100 (drone) DECAY100 SHIM100 TONE+100", { colour, { "EXCIT", -100.0f }, { "DECAY", 100.0f }, { "SHIMAMT", 100.0f }, { "TONE", 100.0f } }, true, false });
        cells.push_back ({ prefix + " continuous noise DECAY100 SHIM100 TONE+100", { colour, { "DECAY", 100.0f }, { "SHIMAMT", 100.0f }, { "TONE", 100.0f } }, true, true });
    }

    return cells;
}

/** Two cells per preset file: ringing out after a second of noise (a preset whose exciter
    plays by itself is an endless source), and under noise that never stops. */
std::vector<Cell> makePresetCells (const juce::File& folder)
{
    std::vector<Cell> cells;
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*.pst");
    files.sort();

    for (const auto& file : files)
    {
        NimbraNimbraAudioProcessor probe;
        probe.loadPresetFile (file);
        const auto playsByItself = probe.paramExciter->value.load() != 0.0f;
        const auto name = file.getFileNameWithoutExtension().toStdString();

        Cell ringing { name, {}, playsByItself, false };
        ringing.preset = file;
        cells.push_back (ringing);

        Cell fed { name + " + continuous noise", {}, true, true };
        fed.preset = file;
        cells.push_back (fed);
    }

    return cells;
}

/** Pink noise (Paul Kellet's economy filter on white noise), scaled to the given RMS. */
class PinkNoise
{
public:
    explicit PinkNoise (juce::int64 seed) :
        random (seed) {}

    float next (float rms)
    {
        const auto white = random.nextFloat() * 2.0f - 1.0f;
        b0 = 0.99765f * b0 + white * 0.0990460f;
        b1 = 0.96300f * b1 + white * 0.2965164f;
        b2 = 0.57000f * b2 + white * 1.0526913f;
        // The filter's output RMS is 1.74 for uniform white noise on -1 ... 1.
        return rms * (b0 + b1 + b2 + white * 0.1848f) / 1.74f;
    }

private:
    juce::Random random;
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f;
};

struct Result
{
    std::vector<double> tenthRms; // per 100 ms, both channels
    std::vector<double> octaveLevels; // of the last 65536 samples of the mid signal, dB
    std::vector<double> secondRms; // per second, both channels
    std::vector<float> secondPeak;
    int recoveries = 0;
    bool finite = true;
    double minuteMean = 0.0; // largest |mean| of any minute (DC drift)
};

double toDb (double x) { return 20.0 * std::log10 (std::max (x, 1.0e-12)); }

Result runCell (const Cell& cell, double rate, double seconds, const juce::File& wavFolder)
{
    constexpr int blockSize = 512;
    constexpr float inputRms = 0.125893f; // -18 dBFS

    NimbraNimbraAudioProcessor processor;

    if (cell.preset != juce::File())
        processor.loadPresetFile (cell.preset);

    for (auto& [id, value] : cell.values)
        processor.getParameterForID (id, true)->setValueNotifyingHost (toNormalised (processor, id, value));

    processor.getParameterForID ("MIX", true)->setValueNotifyingHost (1.0f);
    processor.prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    PinkNoise left (1), right (2);

    std::unique_ptr<juce::AudioFormatWriter> writer;

    if (wavFolder != juce::File())
    {
        auto name = juce::String (cell.name).replaceCharacters (" ()+", "____");
        auto file = wavFolder.getChildFile (name + ".wav");
        file.deleteFile();
        juce::WavAudioFormat wav;
        writer.reset (wav.createWriterFor (new juce::FileOutputStream (file), rate, 2, 24, {}, 0));
    }

    Result result;
    const auto samplesPerSecond = (juce::int64) rate;
    const auto totalSamples = (juce::int64) (seconds * rate);
    double sumSquares = 0.0, minuteSum = 0.0, tenthSquares = 0.0;
    float peak = 0.0f;
    juce::int64 inSecond = 0, inMinute = 0, inTenth = 0;
    constexpr int fftOrder = 16;
    std::vector<float> lastMid ((size_t) 2 << fftOrder, 0.0f);
    size_t midIndex = 0;

    for (juce::int64 done = 0; done < totalSamples; done += blockSize)
    {
        if (cell.freezeAtSeconds >= 0.0 && done <= (juce::int64) (cell.freezeAtSeconds * rate) && (juce::int64) (cell.freezeAtSeconds * rate) < done + blockSize)
            processor.getParameterForID ("CHAOS", true)->setValueNotifyingHost (1.0f);

        const auto n = (int) std::min ((juce::int64) blockSize, totalSamples - done);
        buffer.setSize (2, n, false, false, true);

        for (int i = 0; i < n; ++i)
        {
            const auto playing = cell.endlessInput || done + i < samplesPerSecond;
            buffer.setSample (0, i, playing ? left.next (inputRms) : 0.0f);
            buffer.setSample (1, i, playing ? right.next (inputRms) : 0.0f);
        }

        processor.processBlock (buffer, midi);

        if (writer != nullptr)
            writer->writeFromAudioSampleBuffer (buffer, 0, n);

        for (int i = 0; i < n; ++i)
        {
            for (int ch = 0; ch < 2; ++ch)
            {
                const auto x = buffer.getSample (ch, i);

                if (! std::isfinite (x))
                    result.finite = false;

                sumSquares += (double) x * x;
                tenthSquares += (double) x * x;
                peak = std::max (peak, std::abs (x));
                minuteSum += x;
            }

            lastMid[midIndex] = 0.5f * (buffer.getSample (0, i) + buffer.getSample (1, i));
            midIndex = (midIndex + 1) & ((1u << fftOrder) - 1);

            if (++inTenth == samplesPerSecond / 10)
            {
                result.tenthRms.push_back (std::sqrt (tenthSquares / (double) (2 * inTenth)));
                tenthSquares = 0.0;
                inTenth = 0;
            }

            if (++inSecond == samplesPerSecond)
            {
                result.secondRms.push_back (std::sqrt (sumSquares / (2.0 * (double) samplesPerSecond)));
                result.secondPeak.push_back (peak);
                sumSquares = 0.0;
                peak = 0.0f;
                inSecond = 0;
            }

            if (++inMinute == 60 * samplesPerSecond)
            {
                result.minuteMean = std::max (result.minuteMean, std::abs (minuteSum / (2.0 * (double) inMinute)));
                minuteSum = 0.0;
                inMinute = 0;
            }
        }
    }

    result.recoveries = processor.getNumWetPathRecoveries();

    // Octave bands of the settled sound (Hann window over the last 2^16 samples).
    {
        const auto size = (size_t) 1 << fftOrder;
        std::vector<float> frame (2 * size, 0.0f);

        for (size_t i = 0; i < size; ++i)
            frame[i] = lastMid[(midIndex + i) & (size - 1)] * (0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) i / (float) size));

        juce::dsp::FFT fft (fftOrder);
        fft.performFrequencyOnlyForwardTransform (frame.data());

        for (double low = 22.0; low < rate / 2.0; low *= 2.0)
        {
            double energy = 0.0;

            for (auto bin = (size_t) (low * (double) size / rate); bin < (size_t) std::min (2.0 * low, rate / 2.0) * size / (size_t) rate; ++bin)
                energy += (double) frame[bin] * frame[bin];

            result.octaveLevels.push_back (10.0 * std::log10 (std::max (energy, 1.0e-30)));
        }
    }

    return result;
}

/** The verdict and the figures of one cell, as one line. */
std::string judge (const Cell& cell, const Result& r, bool& pass)
{
    std::ostringstream out;
    out << std::fixed << std::setprecision (1);
    const auto numSeconds = (int) r.secondRms.size();
    pass = r.finite && r.recoveries == 0;

    if (numSeconds < 4)
        return "too short";

    // The settled part: the last minute, or the second half of a shorter run.
    const auto settledStart = numSeconds >= 120 ? numSeconds - 60 : numSeconds / 2;
    double settledRms = 0.0, settledPeak = 0.0;

    for (int s = settledStart; s < numSeconds; ++s)
    {
        settledRms = std::max (settledRms, r.secondRms[(size_t) s]);
        settledPeak = std::max (settledPeak, (double) r.secondPeak[(size_t) s]);
    }

    double overallPeak = 0.0;

    for (auto p : r.secondPeak)
        overallPeak = std::max (overallPeak, (double) p);

    const auto lastFive = [&]
    {
        double sum = 0.0;

        for (int s = numSeconds - 5; s < numSeconds; ++s)
            sum += r.secondRms[(size_t) s] * r.secondRms[(size_t) s];

        return std::sqrt (sum / 5.0);
    }();

    out << "peak " << std::setw (5) << std::setprecision (3) << settledPeak << std::setprecision (1)
        << "  loudest second " << std::setw (6) << toDb (settledRms) << " dBFS"
        << "  last 5 s " << std::setw (6) << toDb (lastFive) << " dBFS"
        << "  overall peak " << std::setprecision (3) << overallPeak << std::setprecision (1);

    if (cell.endlessSource)
    {
        if (numSeconds >= 180)
        {
            auto rmsOf = [&] (int from, int to)
            {
                double sum = 0.0;

                for (int s = from; s < to; ++s)
                    sum += r.secondRms[(size_t) s] * r.secondRms[(size_t) s];

                return std::sqrt (sum / (double) (to - from));
            };

            const auto growth = toDb (rmsOf (numSeconds - 60, numSeconds)) - toDb (rmsOf (60, 120));
            out << "  growth " << std::setprecision (2) << growth << " dB";
            pass = pass && std::abs (growth) <= 1.0;
        }
    }
    else
    {
        pass = pass && settledPeak < 0.9 && toDb (settledRms) <= -12.0;
    }

    if (cell.mustSustain)
    {
        out << "  (must sustain)";
        pass = pass && toDb (lastFive) >= -40.0;
    }

    if (numSeconds >= 60)
        out << "  DC " << std::setprecision (5) << r.minuteMean;

    if (! r.finite || r.recoveries > 0)
        out << "  NON-FINITE (" << r.recoveries << " recoveries)";

    return out.str();
}

} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    double seconds = 600.0, rate = 48000.0;
    int numThreads = 2;
    juce::String filter;
    juce::File wavFolder, presetFolder;
    bool trace = false;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);

        if (arg == "--rate" && i + 1 < argc)
            rate = juce::String (argv[++i]).getDoubleValue();
        else if (arg == "--threads" && i + 1 < argc)
            numThreads = juce::jmax (1, juce::String (argv[++i]).getIntValue());
        else if (arg == "--filter" && i + 1 < argc)
            filter = argv[++i];
        else if (arg == "--wav" && i + 1 < argc)
            wavFolder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]);
        else if (arg == "--presets" && i + 1 < argc)
            presetFolder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]);
        else if (arg == "--trace")
            trace = true;
        else
            seconds = arg.getDoubleValue();
    }

    if (wavFolder != juce::File())
        wavFolder.createDirectory();

    std::vector<Cell> cells;

    for (auto& cell : presetFolder != juce::File() ? makePresetCells (presetFolder) : makeGrid())
        if (filter.isEmpty() || juce::String (cell.name).contains (filter))
            cells.push_back (cell);

    std::cout << "runaway grid: " << cells.size() << " cells, " << seconds << " s each at " << rate << " Hz\n";

    std::vector<Result> results (cells.size());
    std::atomic<size_t> next { 0 };
    std::mutex printLock;
    std::atomic<int> failures { 0 };

    auto worker = [&]
    {
        for (auto index = next.fetch_add (1); index < cells.size(); index = next.fetch_add (1))
        {
            results[index] = runCell (cells[index], rate, seconds, wavFolder);
            bool pass = false;
            const auto line = judge (cells[index], results[index], pass);

            if (! pass)
                ++failures;

            const std::lock_guard<std::mutex> lock (printLock);
            std::cout << (pass ? "pass  " : "FAIL  ") << std::left << std::setw (52) << cells[index].name << std::right << line << std::endl;

            if (trace)
            {
                const auto& tenths = results[index].tenthRms;
                std::cout << "      last 3 s, RMS dBFS per 100 ms:";

                for (auto t = tenths.size() >= 30 ? tenths.size() - 30 : 0; t < tenths.size(); ++t)
                    std::cout << ' ' << std::fixed << std::setprecision (0) << toDb (tenths[t]);

                std::cout << "\n      octaves from 22 Hz, dB:";

                for (auto level : results[index].octaveLevels)
                    std::cout << ' ' << std::fixed << std::setprecision (0) << level;

                std::cout << std::endl;
                std::cout << "      RMS dBFS per 5 s:";

                for (size_t s = 0; s < results[index].secondRms.size(); s += 5)
                    std::cout << ' ' << std::fixed << std::setprecision (0) << toDb (results[index].secondRms[s]);

                std::cout << std::endl;
            }
        }
    };

    std::vector<std::thread> threads;

    for (int t = 0; t < numThreads; ++t)
        threads.emplace_back (worker);

    for (auto& t : threads)
        t.join();

    std::cout << (failures == 0 ? "all cells meet the level rules\n" : std::to_string (failures.load()) + " cells break the level rules\n");
    return failures == 0 ? 0 : 1;
}
