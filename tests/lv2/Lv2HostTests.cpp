// The built LV2 bundle, loaded through JUCE's LV2 hosting as a host would load it: its sound
// against the command-line renderer and its state between two instances.

#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "CommandRunner.h"
#include "PluginProcessor.h"
#include "TestHelpers.h"

namespace
{

constexpr auto pluginUri = "https://tervane.example/plugins/nimbra-nimbra";
constexpr int numParameters = 17;
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr double parameterRampSeconds = 0.05;

// Set before activation, in the units the plug-in shows, as the renderer takes them. An LV2
// host hands every parameter over as a normalised float, so the shimmer delay is set too: left
// at its initial 1800 ms, the renderer uses that exact value while the LV2 instance gets it
// back from the float (a fraction of a sample apart), and the two shimmer paths then differ
// by about 1e-5 once the delayed shimmer sounds.
const std::pair<const char*, const char*> settings[] = {
    { "DECAY", "80" },
    { "SHIMAMT", "40" },
    { "SHIMP", "12" },
    { "LC", "120" },
    { "SHIMDLY", "1800" },
};

/** Silence first, so that both hosts hold the same (empty) state while the LV2 instance
    ramps from the initial values to the settings, then a burst and a decaying chord. */
juce::AudioBuffer<float> makeInput()
{
    const auto silence = (int) (0.2 * sampleRate);
    const auto length = silence + (int) (1.5 * sampleRate);
    juce::AudioBuffer<float> input (2, length);
    input.clear();
    juce::Random random (16);

    for (int ch = 0; ch < 2; ++ch)
    {
        for (int i = silence; i < length; ++i)
        {
            const auto t = (double) (i - silence) / sampleRate;
            auto sample = 0.2 * std::sin (juce::MathConstants<double>::twoPi * (220.0 + 110.0 * ch) * t) * std::exp (-2.0 * t);

            if (t < 0.01)
                sample += 0.3 * (random.nextDouble() * 2.0 - 1.0);

            input.setSample (ch, i, (float) sample);
        }
    }

    return input;
}

juce::MemoryBlock encodeWav (const juce::AudioBuffer<float>& audio, int bitsPerSample)
{
    juce::MemoryBlock data;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::MemoryOutputStream (data, false), sampleRate, 2, bitsPerSample, {}, 0));
    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    writer.reset(); // flushes the header
    return data;
}

juce::AudioBuffer<float> decodeWav (std::unique_ptr<juce::InputStream> stream)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (stream.release(), true));

    if (reader == nullptr)
        return {};

    juce::AudioBuffer<float> audio (2, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    return audio;
}

juce::File builtLv2Folder()
{
    return juce::File (NIMBRA_LV2_BUNDLE_DIR).getParentDirectory();
}

class Lv2Host : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* format = new juce::LV2PluginFormat();
        formats.addFormat (format);

        // Only the built bundle is searched, never an installed copy of the plug-in.
        format->searchPathsForPlugins (juce::FileSearchPath (builtLv2Folder().getFullPathName()), true, false);
        juce::OwnedArray<juce::PluginDescription> found;
        format->findAllTypesForFile (found, pluginUri);
        ASSERT_EQ (found.size(), 1) << builtLv2Folder().getFullPathName();
        description = *found[0];
    }

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::String error;
        auto instance = formats.createPluginInstance (description, sampleRate, blockSize, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    /** The hosted parameter with the name of the plug-in's own parameter: JUCE's LV2 hosting
        orders them by their URIs, not as the plug-in lists them. */
    static juce::AudioProcessorParameter* findHosted (juce::AudioPluginInstance& instance, const juce::AudioProcessorParameter& own)
    {
        for (auto* hosted : instance.getParameters())
            if (hosted->getName (100) == own.getName (100))
                return hosted;

        return nullptr;
    }

    /** Sets the settings on the instance in the normalised values the plug-in's own
        parameters give for the texts. */
    void applySettings (juce::AudioPluginInstance& instance)
    {
        NimbraNimbraAudioProcessor reference;
        ASSERT_GE (instance.getParameters().size(), numParameters); // JUCE adds the LV2 "enabled" port

        for (const auto& [id, text] : settings)
        {
            auto* param = reference.getParameterForID (id, true);
            ASSERT_NE (param, nullptr) << id;
            auto* hosted = findHosted (instance, *param);
            ASSERT_NE (hosted, nullptr) << id;
            hosted->setValueNotifyingHost (param->getValueForText (text));
        }
    }

    static juce::AudioBuffer<float> process (juce::AudioPluginInstance& instance, const juce::AudioBuffer<float>& input, int totalLength)
    {
        juce::AudioBuffer<float> output (2, totalLength);
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;

        for (int position = 0; position < totalLength; position += blockSize)
        {
            const auto length = juce::jmin (blockSize, totalLength - position);
            block.setSize (2, length, false, false, true);
            block.clear();
            const auto available = juce::jmin (length, input.getNumSamples() - position);

            for (int ch = 0; ch < 2 && available > 0; ++ch)
                block.copyFrom (ch, 0, input, ch, position, available);

            instance.processBlock (block, midi);

            for (int ch = 0; ch < 2; ++ch)
                output.copyFrom (ch, position, block, ch, 0, length);
        }

        return output;
    }

    juce::AudioPluginFormatManager formats;
    juce::PluginDescription description;
};

TEST_F (Lv2Host, RendersWhatTheRendererRendersOnceTheRampsHaveSettled)
{
    const auto folder = tervane::test::makeTemporaryHome();
    const auto inputFile = folder.getChildFile ("input.wav");
    const auto renderedFile = folder.getChildFile ("rendered.wav");
    const auto input = makeInput();
    ASSERT_TRUE (inputFile.replaceWithData (encodeWav (input, 32).getData(), encodeWav (input, 32).getSize()));

    constexpr double tailSeconds = 1.0;
    juce::StringArray command { NIMBRA_RENDER_TOOL, "--quiet", "--block", juce::String (blockSize), "--tail", juce::String (tailSeconds) };

    for (const auto& [id, text] : settings)
        command.addArray ({ "--set", juce::String (id) + "=" + text });

    command.addArray ({ inputFile.getFullPathName(), renderedFile.getFullPathName() });
    const auto run = tervane::test::runCommand (command);
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto rendered = decodeWav (renderedFile.createInputStream());
    ASSERT_EQ (rendered.getNumSamples(), input.getNumSamples() + (int) std::ceil (tailSeconds * sampleRate));

    auto instance = load();
    ASSERT_NE (instance, nullptr);
    applySettings (*instance);
    instance->prepareToPlay (sampleRate, blockSize);
    const auto hosted = process (*instance, input, rendered.getNumSamples());
    instance->releaseResources();

    // The renderer writes 24-bit samples: the LV2 output goes through the same encoder.
    const auto hostedData = encodeWav (hosted, 24);
    const auto hostedAs24Bit = decodeWav (std::make_unique<juce::MemoryInputStream> (hostedData, false));
    constexpr double leastSignificantBit = 1.0 / 8388608.0;

    const auto settled = (int) std::ceil (parameterRampSeconds * sampleRate);
    double largestError = 0.0, largestQuantisedError = 0.0, peak = 0.0;

    for (int ch = 0; ch < 2; ++ch)
    {
        for (int i = settled; i < rendered.getNumSamples(); ++i)
        {
            largestError = std::max (largestError, (double) std::abs (hosted.getSample (ch, i) - rendered.getSample (ch, i)));
            largestQuantisedError = std::max (largestQuantisedError, (double) std::abs (hostedAs24Bit.getSample (ch, i) - rendered.getSample (ch, i)));
            peak = std::max (peak, (double) std::abs (rendered.getSample (ch, i)));
        }
    }

    std::cout << "LV2 against nimbra-render after " << settled << " samples: peak " << peak
              << ", largest difference " << largestError << " (" << largestError / leastSignificantBit
              << " LSB of 24 bits), after the same 24-bit encoding " << largestQuantisedError / leastSignificantBit << " LSB" << std::endl;

    EXPECT_GT (peak, 0.01) << "the render is silent: the comparison would prove nothing";
    EXPECT_EQ (largestQuantisedError, 0.0) << "the same samples once written as the renderer writes them";
    EXPECT_LE (largestError, leastSignificantBit) << "only the 24-bit encoding apart";
}

TEST_F (Lv2Host, StateSavedByOneInstanceRestoresInAnother)
{
    auto first = load();
    ASSERT_NE (first, nullptr);
    applySettings (*first);
    first->prepareToPlay (sampleRate, blockSize);

    // The settings reach an LV2 plug-in as messages with the next block.
    const auto input = makeInput();
    process (*first, input, 8 * blockSize);

    juce::MemoryBlock state;
    first->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto second = load();
    ASSERT_NE (second, nullptr);
    second->prepareToPlay (sampleRate, blockSize);
    second->setStateInformation (state.getData(), (int) state.getSize());
    process (*second, input, 8 * blockSize);

    NimbraNimbraAudioProcessor reference;
    int changed = 0;

    for (auto* own : reference.getParameters())
    {
        auto* saved = findHosted (*first, *own);
        auto* restored = findHosted (*second, *own);
        ASSERT_TRUE (saved != nullptr && restored != nullptr) << own->getName (100);
        EXPECT_NEAR (restored->getValue(), saved->getValue(), 1.0e-6f) << own->getName (100);
        changed += std::abs (saved->getValue() - own->getValue()) > 1.0e-3f ? 1 : 0;
    }

    int settingsAwayFromInitial = 0;

    for (const auto& [id, text] : settings)
    {
        auto* own = reference.getParameterForID (id, true);
        settingsAwayFromInitial += std::abs (own->getValueForText (text) - own->getValue()) > 1.0e-3f ? 1 : 0;
    }

    EXPECT_EQ (changed, settingsAwayFromInitial) << "the state must carry the settings, not the initial values";

    // The restored instance sounds like the one it came from.
    const auto firstOutput = process (*first, input, input.getNumSamples());
    const auto secondOutput = process (*second, input, input.getNumSamples());
    first->releaseResources();
    second->releaseResources();
    second.reset();

    float largest = 0.0f;

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            largest = std::max (largest, std::abs (firstOutput.getSample (ch, i) - secondOutput.getSample (ch, i)));

    EXPECT_LT (largest, 1.0e-4f);
}

} // namespace
