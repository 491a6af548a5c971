// Sound fingerprints: a fixed excitation rendered through the processor at a set of settings
// and two sample rates, summed up as RMS levels per 100 ms window in four frequency bands per
// channel, and compared with the figures stored in sound-fingerprints.txt.
//
// The figures are the contract for every change to the DSP: a changed delay length, a wrong
// coefficient or swapped channels fail; float rounding (another compiler, another order of
// additions) passes. Regenerate them only for an intended change of sound:
//
//     NIMBRA_WRITE_FINGERPRINTS=1 build/tests/test_plugin --gtest_filter='*SoundFingerprints*'
//
// which rewrites tests/plugin/sound-fingerprints.txt in the source tree.

#include <gtest/gtest.h>

#include "PluginProcessor.h"

#include <cstdlib>
#include <iostream>
#include <map>

namespace
{

constexpr double renderSeconds = 3.0;
constexpr int blockSize = 512;
constexpr double bandEdges[] = { 0.0, 250.0, 2000.0, 8000.0, 1.0e9 };
constexpr int numBands = 4;
constexpr double floorDecibels = -120.0;

// Levels below this are left out of the comparison: there, rounding noise is all there is.
constexpr double comparedAboveDecibels = -80.0;

/** How far a render may stray from its stored figures, in dB, counting the figures above
    comparedAboveDecibels: the largest single difference and the RMS of all differences. */
struct Tolerance
{
    double maximumDifference = 0.5;
    double rmsDifference = 0.05;
};

// A loop that keeps itself going is chaotic in detail: which of its modes win depends on the
// rounding (a few units in the last place move its band levels by up to 1.7 dB, however long
// they are averaged), while its whole level is what the limiter holds (within 0.1 dB). It is
// fingerprinted by that whole level alone.
constexpr Tolerance settledLoopTolerance { 0.5, 0.3 };

const double sampleRates[] = { 44100.0, 48000.0 };

struct Setting
{
    const char* name;
    std::vector<std::pair<const char*, const char*>> values; // identifier, text as shown
    double freezeAtSeconds = -1.0; // CHAOS goes to 100 % here
    double settleSeconds = 0.0; // rendered before the fingerprinted seconds
    double windowSeconds = 0.1;
    Tolerance tolerance {};
    double fingerprintedSeconds = renderSeconds;
    bool wholeBand = false; // one band for everything
};

const std::vector<Setting>& getSettings()
{
    static const std::vector<Setting> settings {
        { "initial", {} },
        { "yellow", { { "ENGINE", "Yellow" }, { "DECAY", "70" } } },
        { "green", { { "ENGINE", "Green" }, { "TONE", "-40" } } },
        { "purple", { { "ENGINE", "Purple" }, { "SHIMAMT", "40" }, { "TONE", "30" } } },
        { "freeze", { { "CHAOS", "90" }, { "DECAY", "80" } }, 1.0 },
        { "drone", { { "EXCIT", "-50" }, { "DRONEF", "55" }, { "CHAOS", "40" } } },
        { "shimmer-up", { { "SHIMAMT", "100" }, { "SHIMP", "12" }, { "DECAY", "85" }, { "SHIMDLY", "300" } } },
        { "shimmer-down", { { "SHIMAMT", "100" }, { "SHIMP", "-12" }, { "DECAY", "70" }, { "SHIMDLY", "400" } } },
        { "heavy", { { "CHAOS", "95" }, { "SHIMAMT", "100" }, { "DECAY", "100" }, { "TONE", "100" }, { "SHIMDLY", "200" } } },
        // A loop that would run away, held by the tank's limiter once the input has faded.
        { "settled", { { "ENGINE", "Green" }, { "SHIMAMT", "100" }, { "DECAY", "100" }, { "TONE", "100" } }, -1.0, 40.0, 3.0, settledLoopTolerance, renderSeconds, true },
    };

    return settings;
}

/** A plucked chord with a short noise click on both channels, slightly apart. */
juce::AudioBuffer<float> makeExcitation (double rate, double seconds)
{
    juce::AudioBuffer<float> audio (2, (int) (seconds * rate));
    audio.clear();

    const double notes[] = { 98.0, 146.83, 196.0, 293.66, 392.0 };
    juce::Random random (1999);

    for (int ch = 0; ch < 2; ++ch)
    {
        auto* data = audio.getWritePointer (ch);

        for (int i = 0; i < (int) (0.6 * rate); ++i)
        {
            const auto t = (double) i / rate;
            double sample = 0.0;

            for (size_t n = 0; n < std::size (notes); ++n)
            {
                const auto onset = 0.03 * (double) n + (ch == 1 ? 0.002 : 0.0);

                if (t >= onset)
                    sample += 0.1 * std::sin (juce::MathConstants<double>::twoPi * notes[n] * (t - onset)) * std::exp (-6.0 * (t - onset));
            }

            if (t < 0.003)
                sample += 0.4 * (random.nextDouble() * 2.0 - 1.0);

            data[i] = (float) sample;
        }
    }

    return audio;
}

/** Sets a parameter from the text the plug-in shows for it. */
void setParameter (NimbraNimbraAudioProcessor& processor, const char* id, const char* text)
{
    auto* parameter = processor.getParameterForID (id, true);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->getValueForText (text));
}

/** Renders the excitation through a processor set up as the setting says, in host blocks,
    with any processor changes made after the settings; returns the fingerprinted seconds. */
juce::AudioBuffer<float> render (const Setting& setting, double rate, const std::function<void (NimbraNimbraAudioProcessor&)>& alter = {}, float inputScale = 1.0f)
{
    auto processor = std::make_unique<NimbraNimbraAudioProcessor>();

    for (const auto& [id, text] : setting.values)
        setParameter (*processor, id, text);

    processor->prepareToPlay (rate, blockSize);

    if (alter)
        alter (*processor);

    auto audio = makeExcitation (rate, setting.settleSeconds + setting.fingerprintedSeconds);
    audio.applyGain (inputScale);
    juce::MidiBuffer midi;
    const auto freezeSample = setting.freezeAtSeconds < 0.0 ? -1 : (int) (setting.freezeAtSeconds * rate);

    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        if (freezeSample >= start && freezeSample < start + blockSize)
            processor->getParameterForID ("CHAOS", true)->setValueNotifyingHost (1.0f);

        const auto length = juce::jmin (blockSize, audio.getNumSamples() - start);
        juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), 2, start, length);
        processor->processBlock (view, midi);
    }

    const auto length = (int) (setting.fingerprintedSeconds * rate);
    juce::AudioBuffer<float> fingerprinted (2, length);

    for (int ch = 0; ch < 2; ++ch)
        fingerprinted.copyFrom (ch, 0, audio, ch, audio.getNumSamples() - length, length);

    return fingerprinted;
}

/** Levels in dBFS: [channel][band][window]. */
using Fingerprint = std::array<std::array<std::vector<double>, numBands>, 2>;

Fingerprint takeFingerprint (const juce::AudioBuffer<float>& audio, double rate, double windowSeconds, bool wholeBand = false)
{
    const auto windowLength = (int) std::lround (windowSeconds * rate);
    const auto numWindows = audio.getNumSamples() / windowLength;
    const auto fftOrder = (int) std::ceil (std::log2 ((double) windowLength));
    const auto fftSize = 1 << fftOrder;
    juce::dsp::FFT fft (fftOrder);
    std::vector<float> frame ((size_t) (2 * fftSize));

    std::vector<float> window ((size_t) windowLength);
    double windowEnergy = 0.0;

    for (int i = 0; i < windowLength; ++i)
    {
        window[(size_t) i] = (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * (i + 0.5) / windowLength));
        windowEnergy += (double) window[(size_t) i] * window[(size_t) i];
    }

    Fingerprint result;

    for (int ch = 0; ch < 2; ++ch)
    {
        for (int w = 0; w < numWindows; ++w)
        {
            std::fill (frame.begin(), frame.end(), 0.0f);
            const auto* data = audio.getReadPointer (ch, w * windowLength);

            for (int i = 0; i < windowLength; ++i)
                frame[(size_t) i] = data[i] * window[(size_t) i];

            fft.performFrequencyOnlyForwardTransform (frame.data(), true);

            for (int band = 0; band < numBands; ++band)
            {
                // Parseval over the one-sided spectrum: the bins between 0 and Nyquist count twice.
                double energy = 0.0;

                for (int bin = 0; bin <= fftSize / 2; ++bin)
                {
                    const auto frequency = bin * rate / fftSize;

                    const auto inBand = wholeBand ? band == 0 : (frequency >= bandEdges[band] && frequency < bandEdges[band + 1]);

                    if (inBand)
                        energy += (bin == 0 || bin == fftSize / 2 ? 1.0 : 2.0) * (double) frame[(size_t) bin] * frame[(size_t) bin];
                }

                const auto meanSquare = energy / fftSize / windowEnergy;
                result[(size_t) ch][(size_t) band].push_back (juce::jmax (floorDecibels, 10.0 * std::log10 (juce::jmax (meanSquare, 1.0e-30))));
            }
        }
    }

    return result;
}

juce::String keyOf (const char* setting, double rate) { return juce::String (setting) + " " + juce::String ((int) rate); }

juce::File getFingerprintFile()
{
    return juce::File (NIMBRA_SOURCE_DIR).getChildFile ("tests/plugin/sound-fingerprints.txt");
}

/** The stored figures, by "setting rate". */
std::map<juce::String, Fingerprint> readStoredFingerprints()
{
    std::map<juce::String, Fingerprint> stored;
    juce::StringArray lines;
    getFingerprintFile().readLines (lines);

    for (const auto& line : lines)
    {
        if (line.startsWithChar ('#') || line.trim().isEmpty())
            continue;

        auto tokens = juce::StringArray::fromTokens (line, " ", "");
        tokens.removeEmptyStrings();

        if (tokens.size() < 5)
            continue;

        auto& levels = stored[tokens[0] + " " + tokens[1]][(size_t) tokens[2].getIntValue()][(size_t) tokens[3].getIntValue()];

        for (int i = 4; i < tokens.size(); ++i)
            levels.push_back (tokens[i].getDoubleValue());
    }

    return stored;
}

struct Comparison
{
    double worst = 0.0, rms = 0.0;
    int compared = 0;
    juce::String where;
    Tolerance tolerance;

    bool passes() const { return compared > 0 && worst <= tolerance.maximumDifference && rms <= tolerance.rmsDifference; }
};

Comparison compare (const Fingerprint& expected, const Fingerprint& actual, Tolerance tolerance = {})
{
    Comparison result;
    result.tolerance = tolerance;
    double sumSquares = 0.0;

    for (size_t ch = 0; ch < 2; ++ch)
        for (size_t band = 0; band < (size_t) numBands; ++band)
        {
            const auto& e = expected[ch][band];
            const auto& a = actual[ch][band];

            if (e.size() != a.size())
            {
                result.worst = std::numeric_limits<double>::infinity();
                result.where = "window count";
                continue;
            }

            for (size_t w = 0; w < e.size(); ++w)
            {
                if (juce::jmax (e[w], a[w]) < comparedAboveDecibels)
                    continue;

                const auto difference = std::abs (e[w] - a[w]);
                sumSquares += difference * difference;
                ++result.compared;

                if (difference > result.worst)
                {
                    result.worst = difference;
                    result.where = "channel " + juce::String ((int) ch) + ", band " + juce::String ((int) band) + ", window " + juce::String ((int) w)
                                   + ": expected " + juce::String (e[w], 2) + " dB, got " + juce::String (a[w], 2) + " dB";
                }
            }
        }

    result.rms = result.compared > 0 ? std::sqrt (sumSquares / result.compared) : 0.0;
    return result;
}

void writeFingerprints()
{
    juce::String text;
    text << "# Sound fingerprints: RMS in dBFS per window of a fixed excitation rendered through the\n"
         << "# processor: 100 ms windows over seconds 0 to 3; for \"settled\", the whole level (band 0) over seconds 40 to 43.\n"
         << "# One line per setting, sample rate, channel and band\n"
         << "# (bands: below 250 Hz, 250 Hz to 2 kHz, 2 to 8 kHz, above 8 kHz).\n"
         << "# Written by tests/plugin/SoundFingerprintTests.cpp. Regenerate only for an intended\n"
         << "# change of sound: NIMBRA_WRITE_FINGERPRINTS=1 build/tests/test_plugin --gtest_filter='*SoundFingerprints*'\n";

    for (const auto& setting : getSettings())
        for (const auto rate : sampleRates)
        {
            const auto fingerprint = takeFingerprint (render (setting, rate), rate, setting.windowSeconds, setting.wholeBand);

            for (int ch = 0; ch < 2; ++ch)
                for (int band = 0; band < numBands; ++band)
                {
                    text << setting.name << " " << (int) rate << " " << ch << " " << band;

                    for (const auto level : fingerprint[(size_t) ch][(size_t) band])
                        text << " " << juce::String (level, 2);

                    text << "\n";
                }
        }

    ASSERT_TRUE (getFingerprintFile().replaceWithText (text));
}

bool shouldWriteFingerprints()
{
    const auto* flag = std::getenv ("NIMBRA_WRITE_FINGERPRINTS");
    return flag != nullptr && juce::String (flag) == "1";
}

//==============================================================================
class SoundFingerprints : public ::testing::TestWithParam<size_t>
{
};

TEST_P (SoundFingerprints, MatchTheStoredFigures)
{
    if (shouldWriteFingerprints())
    {
        if (GetParam() == 0)
            writeFingerprints();

        GTEST_SKIP() << "fingerprints written to " << getFingerprintFile().getFullPathName();
    }

    const auto stored = readStoredFingerprints();
    const auto& setting = getSettings()[GetParam()];

    for (const auto rate : sampleRates)
    {
        SCOPED_TRACE (keyOf (setting.name, rate));
        const auto found = stored.find (keyOf (setting.name, rate));
        ASSERT_NE (found, stored.end()) << "no stored figures; regenerate them (see the file's header)";

        const auto result = compare (found->second, takeFingerprint (render (setting, rate), rate, setting.windowSeconds, setting.wholeBand), setting.tolerance);

        // The figures, for judging how far a change moved the sound (the stored ones carry two
        // decimals, so an unchanged render differs by up to 0.005 dB).
        std::cout << "fingerprint " << keyOf (setting.name, rate) << ": largest difference " << result.worst
                  << " dB, RMS " << result.rms << " dB over " << result.compared << " figures" << std::endl;
        EXPECT_TRUE (result.passes()) << "largest difference " << result.worst << " dB at " << result.where
                                      << "; RMS difference " << result.rms << " dB over " << result.compared << " figures";
    }
}

INSTANTIATE_TEST_SUITE_P (Settings, SoundFingerprints, ::testing::Range ((size_t) 0, getSettings().size()), [] (const auto& parameterInfo)
                          { return juce::String (getSettings()[parameterInfo.param].name).replaceCharacter ('-', '_').toStdString(); });

//==============================================================================
// The tolerance is loose enough for changes of the order of float rounding: the input moved by
// a few units in the last place, which any reordering of the arithmetic does to the signal.
TEST (SoundFingerprintTolerance, PassesARoundingSizedChange)
{
    if (shouldWriteFingerprints())
        GTEST_SKIP();

    const auto stored = readStoredFingerprints();

    for (const auto* name : { "initial", "yellow", "green", "purple", "freeze", "drone", "shimmer-up", "shimmer-down", "heavy", "settled" })
    {
        const auto& setting = *std::find_if (getSettings().begin(), getSettings().end(), [name] (const auto& s)
                                             { return juce::String (s.name) == name; });
        const auto result = compare (stored.at (keyOf (name, 48000.0)), takeFingerprint (render (setting, 48000.0, {}, 1.0f + 4.0f * std::numeric_limits<float>::epsilon()), 48000.0, setting.windowSeconds, setting.wholeBand), setting.tolerance);
        EXPECT_TRUE (result.passes()) << name << ": largest difference " << result.worst << " dB, RMS " << result.rms << " dB";
    }
}

// The tolerance is tight enough for the faults the fingerprints are there to catch.
TEST (SoundFingerprintTolerance, CatchesSwappedChannelsAWrongCoefficientAndAChangedLength)
{
    if (shouldWriteFingerprints())
        GTEST_SKIP();

    const auto stored = readStoredFingerprints();
    const auto& initial = getSettings()[0];
    constexpr auto rate = 48000.0;
    const auto& expected = stored.at (keyOf (initial.name, rate));

    auto swapped = render (initial, rate);
    juce::AudioBuffer<float> copy (swapped);
    swapped.copyFrom (0, 0, copy, 1, 0, copy.getNumSamples());
    swapped.copyFrom (1, 0, copy, 0, 0, copy.getNumSamples());
    EXPECT_FALSE (compare (expected, takeFingerprint (swapped, rate, initial.windowSeconds)).passes()) << "swapped channels";

    const auto coefficient = render (initial, rate, [] (auto& p)
                                     { p.reverb.setDecayDiffusion1 (0.79f); });
    EXPECT_FALSE (compare (expected, takeFingerprint (coefficient, rate, initial.windowSeconds)).passes()) << "decay diffusion 0.79 instead of 0.8";

    // One more millisecond of shimmer delay moves the shimmer's echo by 48 samples.
    Setting longer = initial;
    longer.values.push_back ({ "SHIMDLY", "1801" });
    EXPECT_FALSE (compare (expected, takeFingerprint (render (longer, rate), rate, initial.windowSeconds)).passes()) << "shimmer delay 1801 ms";
}

} // namespace
