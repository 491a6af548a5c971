/*
 * Loads the built VST3 bundle through JUCE's VST3 hosting and checks what a host sees: the
 * identity the scan reports, seventeen parameters with their defaults and text, audio processing,
 * and state carried into a second instance. The Vst3Host fixture scans the bundle before each test
 * and keeps its single description, which load() turns into fresh instances. The sample-rate cases
 * run prepareAndProcessThroughJuceHostingAt in a child process per rate, so a crash at one rate
 * fails only that case.
 */
#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "TestHelpers.h"

#include <iostream>

namespace
{

juce::File builtBundle()
{
    // The binary sits in <bundle>/Contents/x86_64-linux/.
    return juce::File (NIMBRA_VST3_BINARY_DIR).getParentDirectory().getParentDirectory();
}

/** Loads the built VST3 bundle through JUCE's own VST3 hosting, as a host would. */
class Vst3Host : public ::testing::Test
{
protected:
    void SetUp() override
    {
        formats.addFormat (new juce::VST3PluginFormat());
        juce::OwnedArray<juce::PluginDescription> found;
        formats.getFormat (0)->findAllTypesForFile (found, builtBundle().getFullPathName());
        // A fatal failure here skips the test body; the streamed path shows which folder was
        // scanned.
        ASSERT_EQ (found.size(), 1) << builtBundle().getFullPathName();
        // Copied so the description outlives the local array that owns the scanned entries.
        description = *found[0];
    }

    std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate = 44100.0, int blockSize = 512)
    {
        juce::String error;
        auto instance = formats.createPluginInstance (description, sampleRate, blockSize, error);
        // EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
        // void; each caller must check the result for null itself.
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    juce::AudioPluginFormatManager formats;
    juce::PluginDescription description;
};

TEST_F (Vst3Host, BundleReportsItsIdentity)
{
    EXPECT_EQ (description.name, "Nimbra Nimbra");
    EXPECT_EQ (description.manufacturerName, "Tervane");
    EXPECT_EQ (description.version, "1.0.1");
    EXPECT_EQ (description.category, "Fx|Reverb");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);
    EXPECT_TRUE (builtBundle().getChildFile ("Contents/x86_64-linux/Nimbra Nimbra.so").existsAsFile());
}

TEST_F (Vst3Host, HostSeesTheSeventeenParametersInOrder)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    struct Row
    {
        const char* name;
        float defaultValue;
        const char* textAtInitial;
    };

    // Defaults are normalised to 0..1, and log-scaled ones use (log10 v - log10 min) / (log10 max
    // - log10 min); for Low-Cut, (1.699 - 1) / 2 ≈ 0.349.
    const Row rows[] = {
        { "Input", 0.5f, "0.0" },
        { "Output", 0.5f, "0.0" },
        { "Feed Input", 1.0f, "ON" },
        { "Decay", 0.5f, "50.0" },
        { "Tone", 0.5f, "0.0" },
        { "Mix", 0.5f, "100.0" },
        { "Exciter", 0.5f, "0.0" },
        { "Chaos", 0.0f, "0.0" },
        { "Shimmer Amount", 0.5f, "10.0" },
        { "Shimmer Delay", 1600.0f / 2800.0f, "1800.0" },
        { "Shimmer Pitch", 0.5f, "10.0" },
        { "Low-Cut", (float) ((std::log10 (50.0) - 1.0) / 2.0), "50.00" },
        { "High-Cut", (float) ((std::log10 (14.0) - std::log10 (0.1)) / (std::log10 (22.0) - std::log10 (0.1))), "14.00" },
        { "Engine", 2.0f / 3.0f, "Blue" },
        { "Frequency", (float) ((std::log10 (60.0) - std::log10 (32.7)) / (std::log10 (110.0) - std::log10 (32.7))), "60.00" },
        { "Smooth Time", (float) ((std::log10 (1000.0) - 1.0) / (std::log10 (30000.0) - 1.0)), "1000.00" },
        { "Bypass", 0.0f, "OFF" },
    };

    const auto& params = plugin->getParameters();
    ASSERT_EQ (params.size(), 17);

    for (int i = 0; i < 17; ++i)
    {
        auto* p = params[i];
        EXPECT_EQ (p->getName (100), rows[i].name) << i;
        EXPECT_NEAR (p->getDefaultValue(), rows[i].defaultValue, 1.0e-5f) << rows[i].name;
        // The text is taken at the instance's current value, so the third column is what a host
        // shows just after loading.
        EXPECT_EQ (p->getText (p->getValue(), 100), rows[i].textAtInitial) << rows[i].name;
    }

    // Normalised 0 of the first parameter reads as "OFF" rather than a level, while its label is
    // still dB.
    EXPECT_EQ (params[0]->getText (0.0f, 100), "OFF");
    EXPECT_EQ (params[0]->getLabel(), "dB");
}

TEST_F (Vst3Host, ProcessesAndRestoresStateIntoASecondInstance)
{
    auto first = load();
    ASSERT_NE (first, nullptr);

    first->prepareToPlay (44100.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    for (int i = 0; i < 512; ++i)
        buffer.setSample (0, i, std::sin ((float) i * 0.05f) * 0.5f);

    // The buffer is processed in place and never refilled, so from the second block on the plug-in
    // is fed its own previous output.
    for (int block = 0; block < 8; ++block)
        first->processBlock (buffer, midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));

    const auto& params = first->getParameters();
    params[3]->setValueNotifyingHost (0.9f); // Decay
    params[13]->setValueNotifyingHost (0.0f); // Engine: Yellow
    params[16]->setValueNotifyingHost (1.0f); // Bypass
    params[11]->setValueNotifyingHost (0.3f); // Low-Cut

    juce::MemoryBlock state;
    first->getStateInformation (state);
    first->releaseResources();

    // Loaded at another rate and block size and never prepared, so restoring the state must not
    // depend on the processing set-up.
    auto second = load (48000.0, 256);
    ASSERT_NE (second, nullptr);
    second->setStateInformation (state.getData(), (int) state.getSize());

    // The first instance is still alive, so its parameter values can be compared directly.
    for (int i = 0; i < 17; ++i)
        EXPECT_NEAR (second->getParameters()[i]->getValue(), params[i]->getValue(), 1.0e-6f) << i;
}

//==============================================================================
/** Loads the bundle through JUCE's hosting, prepares at the rate with each block size and
    processes about half a second of noise; false (and a message) at the first problem. */
bool prepareAndProcessThroughJuceHostingAt (double rate)
{
    juce::AudioPluginFormatManager formats;
    formats.addFormat (new juce::VST3PluginFormat());
    juce::OwnedArray<juce::PluginDescription> found;
    formats.getFormat (0)->findAllTypesForFile (found, builtBundle().getFullPathName());

    if (found.size() != 1)
        return false;

    // A fixed seed gives the same noise on every run.
    juce::Random random (3);

    for (const auto blockSize : { 1, 512, 4096 })
    {
        juce::String error;
        auto plugin = formats.createPluginInstance (*found[0], rate, blockSize, error);

        if (plugin == nullptr)
        {
            std::cerr << error << std::endl;
            return false;
        }

        // Both buses are switched on before preparing, so the plug-in sees stereo in and out.
        plugin->enableAllBuses();
        plugin->prepareToPlay (rate, blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        // About half a second of samples, with the rate capped at 400000 and at least 8 blocks: at
        // 1000 Hz in blocks of 4096 that is 0 blocks, raised to 8; at 1234567.8 Hz in blocks of
        // 512 it is 390.
        const auto numBlocks = juce::jmax (8, (int) (0.5 * juce::jmin (rate, 400000.0) / blockSize));

        for (int b = 0; b < numBlocks; ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));

            plugin->processBlock (buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                    {
                        std::cerr << "non-finite output at " << rate << " Hz, blocks of " << blockSize << std::endl;
                        return false;
                    }
        }

        plugin->releaseResources();
    }

    return true;
}

class Vst3HostSampleRate : public ::testing::TestWithParam<double>
{
protected:
    // With the "threadsafe" style the child re-executes the test binary and runs only this test,
    // instead of carrying on from a plain fork of a process that may already have threads.
    void SetUp() override { GTEST_FLAG_SET (death_test_style, "threadsafe"); }
};

// Each rate runs in a child process: a crash fails its case, not the run.
TEST_P (Vst3HostSampleRate, PreparesAndProcessesFinitely)
{
    const auto rate = GetParam();
    // The child exits with 0 only when every block size passed; the empty pattern places no demand
    // on stderr.
    EXPECT_EXIT ({ std::exit (prepareAndProcessThroughJuceHostingAt (rate) ? 0 : 1); }, ::testing::ExitedWithCode (0), "") << rate;
}

// Four decimals with the dot replaced give names gtest accepts, so 1234.5678 becomes
// "1234_5678Hz".
INSTANTIATE_TEST_SUITE_P (Rates, Vst3HostSampleRate, ::testing::Values (1000.0, 1234.5678, 12345.678, 123456.78, 768000.0, 1234567.8), [] (const auto& parameterInfo)
                          { return juce::String (parameterInfo.param, 4).replaceCharacter ('.', '_').toStdString() + "Hz"; });

} // namespace
