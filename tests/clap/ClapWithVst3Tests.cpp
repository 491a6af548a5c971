// Both deliverables in one process at once: the VST3 through JUCE's hosting, the CLAP
// through our own host. Each carries its own copy of JUCE, so neither may disturb the other.

#include "ClapTestHost.h"
#include "TestHelpers.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <set>

using namespace clapt;

namespace
{
std::unique_ptr<juce::AudioPluginInstance> loadVst3 (juce::String& error)
{
    // The binary sits in NAME.vst3/Contents/x86_64-linux/.
    const auto bundle = juce::File (NIMBRA_VST3_BINARY_DIR).getParentDirectory().getParentDirectory();
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle.getFullPathName());

    if (types.isEmpty())
    {
        error = "no VST3 plug-in in " + bundle.getFullPathName();
        return {};
    }

    return format.createInstanceFromDescription (*types[0], 44100.0, 256, error);
}
} // namespace

TEST (ClapWithVst3, BothModulesRunSideBySide)
{
    juce::String error;
    auto vst3 = loadVst3 (error);
    ASSERT_NE (vst3, nullptr) << error;

    ClapModule module (NIMBRA_CLAP_FILE);
    ASSERT_TRUE (module.isLoaded()) << module.error;
    TestHost host (false);

    {
        Instance clap (module, host);
        ASSERT_TRUE (clap.isValid());

        // The CLAP ids are the ids JUCE's VST3 client gives the same parameters.
        std::set<juce::String> vst3Ids;

        for (auto* p : vst3->getParameters())
            if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
                vst3Ids.insert (withId->getParameterID());

        const auto infos = clap.getParamInfos();
        ASSERT_EQ (infos.size(), 17u);

        for (const auto& info : infos)
            EXPECT_EQ (vst3Ids.count (juce::String (info.id)), 1u) << info.name;

        vst3->prepareToPlay (44100.0, 256);
        ASSERT_TRUE (clap.activate (44100.0, 256));

        juce::AudioBuffer<float> vst3Buffer (2, 256);
        std::vector<float> l (256), r (256);
        float* channels[] = { l.data(), r.data() };
        juce::MidiBuffer midi;

        for (int block = 0; block < 16; ++block)
        {
            for (int i = 0; i < 256; ++i)
            {
                const auto x = std::sin ((float) (block * 256 + i) * 0.05f) * 0.5f;
                vst3Buffer.setSample (0, i, x);
                vst3Buffer.setSample (1, i, x);
                l[(size_t) i] = r[(size_t) i] = x;
            }

            vst3->processBlock (vst3Buffer, midi);
            ASSERT_NE (clap.process (channels, 2, channels, 2, 256), 0);

            for (int i = 0; i < 256; ++i)
            {
                ASSERT_TRUE (std::isfinite (vst3Buffer.getSample (0, i)));
                ASSERT_TRUE (std::isfinite (l[(size_t) i]));
            }
        }

        // State written by one format loads in the other.
        const auto decayId = expectedParamId ("DECAY");
        EventList change;
        change.addValue (0, decayId, 0.875);
        ASSERT_NE (clap.process (channels, 2, channels, 2, 16, &change), 0);

        std::vector<uint8_t> clapState;
        ASSERT_TRUE (clap.saveState (clapState));
        // JUCE's VST3 hosting wraps the component's chunk in its own XML.
        juce::XmlElement wrapped ("VST3PluginState");
        wrapped.createNewChildElement ("IComponent")->addTextElement (juce::MemoryBlock (clapState.data(), clapState.size()).toBase64Encoding());
        juce::MemoryBlock vst3State;
        juce::AudioProcessor::copyXmlToBinary (wrapped, vst3State);
        vst3->setStateInformation (vst3State.getData(), (int) vst3State.getSize());

        juce::AudioProcessorParameter* vst3Decay = nullptr;

        for (auto* p : vst3->getParameters())
        {
            if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            {
                if (withId->getParameterID() == juce::String (decayId))
                    vst3Decay = p;
            }
        }

        ASSERT_NE (vst3Decay, nullptr);
        // JUCE's hosting learns the new values through its message loop.
        tervane::test::runMessageLoopUntil ([&]
                                            { return std::abs (vst3Decay->getValue() - 0.875f) < 1.0e-6f; },
                                            2000);
        EXPECT_NEAR (vst3Decay->getValue(), 0.875f, 1.0e-6f);

        vst3->releaseResources();
    }

    vst3.reset();
}
