#include <gtest/gtest.h>

#include "PluginProcessor.h"
#include "ProcessorWithFailingWriter.h"
#include "TestHelpers.h"

#include <functional>

using namespace juce::kavo;

namespace
{

/** Each test starts with no settings folder and an empty presets folder. */
class StateFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        configRoot().deleteRecursively();
    }

    void TearDown() override
    {
        configRoot().deleteRecursively();
    }

    static juce::File configRoot() { return juce::File ("~/.config/Tervane"); }

    static juce::File presetsFolder()
    {
        auto folder = juce::File ("~/.config/Tervane/Nimbra Nimbra/Presets");
        folder.createDirectory();
        return folder;
    }

    static juce::MemoryBlock stateOf (NimbraNimbraAudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    static void setState (NimbraNimbraAudioProcessor& p, const juce::XmlElement& xml)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (xml, block);
        p.setStateInformation (block.getData(), (int) block.getSize());
    }

    static std::vector<float> valuesOf (NimbraNimbraAudioProcessor& p)
    {
        std::vector<float> values;
        for (auto* param : p.getParameters())
            values.push_back (param->getValue());
        return values;
    }
};

TEST_F (StateFixture, HostStateRoundTripKeepsEveryValueIncludingBypass)
{
    NimbraNimbraAudioProcessor a;
    a.paramDecay->setValueNotifyingHost (0.8f);
    a.paramEngine->setValueNotifyingHost (1.0f);
    a.paramLowCut->setValueNotifyingHost (0.25f);
    a.paramFeed->setValueNotifyingHost (0.0f);
    a.paramBypass->setValueNotifyingHost (1.0f);

    const auto block = stateOf (a);

    NimbraNimbraAudioProcessor b;
    b.setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_EQ (valuesOf (a), valuesOf (b));
    EXPECT_TRUE (b.paramBypass->value.load());
    EXPECT_EQ (b.paramEngine->index.load(), 3);
    EXPECT_TRUE (b.processingUpdateRequested.load());
}

TEST_F (StateFixture, StateChunkHoldsOnlyHostParametersWithTheirEncoding)
{
    NimbraNimbraAudioProcessor p;
    const auto block = stateOf (p);
    auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());

    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("NimbraNimbra"));
    EXPECT_EQ (xml->getNumAttributes(), 17);
    EXPECT_EQ (xml->getAttributeName (0), "INPUT");
    EXPECT_EQ (xml->getAttributeName (16), "BYPASS");
    EXPECT_EQ (xml->getStringAttribute ("ENGINE"), "2");
    EXPECT_DOUBLE_EQ (xml->getDoubleAttribute ("INPUT"), 0.5);
    EXPECT_DOUBLE_EQ (xml->getDoubleAttribute ("FEED"), 1.0);
    EXPECT_FALSE (xml->hasAttribute ("ZOOM"));
    EXPECT_FALSE (xml->hasAttribute ("RESET"));
    EXPECT_FALSE (xml->hasAttribute ("FILEPRESET"));
}

TEST_F (StateFixture, ForeignOrGarbageChunksChangeNothing)
{
    NimbraNimbraAudioProcessor p;
    const auto before = valuesOf (p);

    juce::XmlElement other ("SomethingElse");
    other.setAttribute ("DECAY", 1.0);
    setState (p, other);

    juce::Random rng (42);
    for (int size : { 0, 1, 7, 64, 1000 })
    {
        juce::MemoryBlock garbage ((size_t) size);
        rng.fillBitsRandomly (garbage.getData(), garbage.getSize());
        p.setStateInformation (garbage.getData(), size);
    }

    p.setStateInformation (nullptr, 0);
    EXPECT_EQ (valuesOf (p), before);
}

TEST_F (StateFixture, MissingAndNonFiniteAttributesTakeTheDefault)
{
    NimbraNimbraAudioProcessor p;
    p.paramDecay->setValueNotifyingHost (1.0f);
    p.paramMix->setValueNotifyingHost (0.1f);

    juce::XmlElement xml ("NimbraNimbra");
    xml.setAttribute ("MIX", "nan");
    xml.setAttribute ("TONE", "inf");
    xml.setAttribute ("UNKNOWN", 0.3);
    setState (p, xml);

    EXPECT_FLOAT_EQ (p.paramDecay->value.load(), 50.0f); // default, not the initial value
    EXPECT_FLOAT_EQ (p.paramMix->value.load(), 50.0f);
    EXPECT_FLOAT_EQ (p.paramTone->value.load(), 0.0f);
    EXPECT_FLOAT_EQ (p.paramShimmerPitch->value.load(), 0.0f);
    EXPECT_EQ (p.paramEngine->index.load(), 2);
}

TEST_F (StateFixture, PresetRoundTripWritesBypassAsZero)
{
    const auto file = presetsFolder().getChildFile ("Pad.pst");

    NimbraNimbraAudioProcessor a;
    a.paramShimmerAmount->setValueNotifyingHost (0.75f);
    a.paramBypass->setValueNotifyingHost (1.0f);
    a.savePresetFile (file);

    ASSERT_TRUE (file.existsAsFile());
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.contains ("BYPASS=\"0.0\""));
    EXPECT_TRUE (text.contains ("\r\n"));
    EXPECT_FALSE (text.startsWith ("\xef\xbb\xbf"));
    EXPECT_EQ (a.getProgramName (0), "Pad");
    EXPECT_FALSE (a.presetModified.load());

    // Nothing but the preset is left in the folder (no temporary file).
    EXPECT_EQ (presetsFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    EXPECT_EQ (presetsFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);

    NimbraNimbraAudioProcessor b;
    b.paramBypass->setValueNotifyingHost (1.0f);
    b.loadPresetFile (file);
    EXPECT_FALSE (b.paramBypass->value.load());
    EXPECT_FLOAT_EQ (b.paramShimmerAmount->value.load(), 75.0f);
    EXPECT_EQ (b.getProgramName (0), "Pad");
}

using ProcessorWithFailingWriter = tervane::test::ProcessorWithFailingWriter<NimbraNimbraAudioProcessor>;

TEST_F (StateFixture, FailedPresetSaveKeepsTheCurrentPresetAndItsStar)
{
    // Failures that hold for root too, which writes read-only files.
    struct Case
    {
        const char* what;
        std::function<juce::File (ProcessorWithFailingWriter&)> prepare;
    };

    const Case cases[] = {
        { "a folder where the file should be", [] (auto&)
          {
              const auto folder = presetsFolder().getChildFile ("Folder.pst");
              folder.createDirectory();
              return folder;
          } },
        { "a parent path that is a file", [] (auto&)
          {
              const auto blocker = presetsFolder().getChildFile ("Blocker");
              blocker.replaceWithText ("in the way");
              return blocker.getChildFile ("Inner.pst");
          } },
        { "a failing write", [] (auto& p)
          {
              p.failWrites = true;
              return presetsFolder().getChildFile ("Full.pst");
          } },
    };

    const auto saved = presetsFolder().getChildFile ("Saved.pst");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ProcessorWithFailingWriter p;
        ASSERT_TRUE (p.savePresetFile (saved).wasOk());
        p.paramDecay->setValueNotifyingHost (0.9f);
        ASSERT_TRUE (p.presetModified.load());

        const auto target = c.prepare (p);
        const auto result = p.savePresetFile (target);

        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().isNotEmpty()) << "the user is told why";
        EXPECT_EQ (p.getCurrentPresetFile(), saved);
        EXPECT_EQ (p.getProgramName (0), "Saved");
        EXPECT_TRUE (p.presetModified.load()) << "the edits are still unsaved";
        EXPECT_FALSE (target.existsAsFile());
    }
}

TEST_F (StateFixture, PresetsNeedTheirExtensionAndTag)
{
    NimbraNimbraAudioProcessor p;
    const auto noExtension = presetsFolder().getChildFile ("NoExtension");
    p.savePresetFile (noExtension);
    EXPECT_FALSE (noExtension.exists());

    const auto wrongTag = presetsFolder().getChildFile ("Wrong.pst");
    wrongTag.replaceWithText ("<Other DECAY=\"1.0\"/>");
    const auto before = p.paramDecay->value.load();
    p.loadPresetFile (wrongTag);
    EXPECT_EQ (p.paramDecay->value.load(), before);
    EXPECT_EQ (p.getProgramName (0), "default preset");

    p.loadPresetFile (presetsFolder().getChildFile ("Missing.pst"));
    EXPECT_EQ (p.getProgramName (0), "default preset");
}

TEST_F (StateFixture, LockedMixSurvivesPresetsButNotHostState)
{
    const auto file = presetsFolder().getChildFile ("Mix.pst");
    juce::XmlElement xml ("NimbraNimbra");
    xml.setAttribute ("MIX", 0.2);
    file.replaceWithText (xml.toString());

    NimbraNimbraAudioProcessor p;
    p.paramMix->setLocked (true);
    p.loadPresetFile (file);
    EXPECT_FLOAT_EQ (p.paramMix->value.load(), 100.0f);

    setState (p, xml);
    EXPECT_FLOAT_EQ (p.paramMix->value.load(), 20.0f);
}

TEST_F (StateFixture, DefaultPresetRestoresInitialValuesIgnoringLocks)
{
    NimbraNimbraAudioProcessor p;
    p.paramMix->setLocked (true);
    p.paramMix->setValueNotifyingHost (0.0f);
    p.paramShimmerPitch->setValueNotifyingHost (0.0f);
    p.loadDefaultPreset();

    EXPECT_FLOAT_EQ (p.paramMix->value.load(), 100.0f);
    EXPECT_FLOAT_EQ (p.paramShimmerPitch->value.load(), 10.0f);
    EXPECT_FLOAT_EQ (p.paramShimmerAmount->value.load(), 10.0f);
    EXPECT_EQ (p.getProgramName (0), "default preset");
    EXPECT_FALSE (p.presetModified.load());
}

TEST_F (StateFixture, StateRemembersTheCurrentPresetAndItsStar)
{
    const auto file = presetsFolder().getChildFile ("Sub").getChildFile ("Deep.pst");
    file.getParentDirectory().createDirectory();

    NimbraNimbraAudioProcessor a;
    a.savePresetFile (file);
    a.presetModified.store (true);
    const auto block = stateOf (a);

    auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    EXPECT_EQ (xml->getStringAttribute ("FILEPRESET"), "Sub/Deep.pst");
    EXPECT_EQ (xml->getIntAttribute ("PRESETUSER"), 1);
    EXPECT_DOUBLE_EQ (xml->getDoubleAttribute ("PRESETSTAR"), 1.0);

    NimbraNimbraAudioProcessor b;
    b.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (b.getCurrentPresetFile(), file);
    EXPECT_TRUE (b.presetModified.load());

    file.deleteFile();
    NimbraNimbraAudioProcessor c;
    c.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (c.getCurrentPresetFile(), juce::File());
    EXPECT_FALSE (c.presetModified.load());
}

TEST_F (StateFixture, PresetNamedInStateMustLieInsideThePresetsFolder)
{
    const auto outside = juce::File ("~/.config/Tervane/outside.pst");
    presetsFolder();
    outside.replaceWithText ("<NimbraNimbra/>");

    const auto inside = presetsFolder().getChildFile ("Inside.pst");
    inside.replaceWithText ("<NimbraNimbra/>");

    const auto link = presetsFolder().getChildFile ("Link.pst");
    ASSERT_TRUE (outside.createSymbolicLink (link, true));

    struct Case
    {
        juce::String path;
        bool accepted;
    };

    const Case cases[] = {
        { "Inside.pst", true },
        { "../outside.pst", false },
        { "Sub/../../outside.pst", false },
        { outside.getFullPathName(), false },
        { "~/.config/Tervane/outside.pst", false },
        { "Link.pst", false },
        { "", false },
    };

    for (const auto& c : cases)
    {
        NimbraNimbraAudioProcessor p;
        juce::XmlElement xml ("NimbraNimbra");
        xml.setAttribute ("FILEPRESET", c.path);
        xml.setAttribute ("PRESETUSER", 1);
        setState (p, xml);

        EXPECT_EQ (p.getCurrentPresetFile() != juce::File(), c.accepted) << c.path;

        // A following save must never write outside the folder.
        p.savePresetFile (p.getCurrentPresetFile());
        EXPECT_EQ (outside.loadFileAsString(), "<NimbraNimbra/>") << c.path;
    }
}

TEST_F (StateFixture, CallbacksRaiseTheirFlags)
{
    NimbraNimbraAudioProcessor p;

    struct Case
    {
        juce::AudioProcessorParameter* param;
        bool processing, reverb, modified;
    };

    const Case cases[] = {
        { p.paramInput, true, false, true },
        { p.paramDecay, false, true, true },
        { p.paramChaos, true, true, true },
        { p.paramEngine, true, true, true },
        { p.paramDroneFrequency, true, false, true },
        { p.paramZoom, false, false, false },
        { p.paramReset, false, false, false },
    };

    for (const auto& c : cases)
    {
        p.processingUpdateRequested.store (false);
        p.reverbUpdateRequested.store (false);
        p.presetModified.store (false);

        c.param->setValue (c.param->getValue()); // an unchanged value still reports

        EXPECT_EQ (p.processingUpdateRequested.load(), c.processing);
        EXPECT_EQ (p.reverbUpdateRequested.load(), c.reverb);
        EXPECT_EQ (p.presetModified.load(), c.modified);
    }
}

TEST_F (StateFixture, PresetTimerWindowHidesStandardChangesOnly)
{
    const auto file = presetsFolder().getChildFile ("T.pst");
    NimbraNimbraAudioProcessor p;
    p.savePresetFile (file);
    p.loadPresetFile (file);

    EXPECT_TRUE (p.isPresetTimerRunning());
    p.paramInput->setValueNotifyingHost (0.3f);
    EXPECT_FALSE (p.presetModified.load());

    p.paramDecay->setValueNotifyingHost (0.3f);
    EXPECT_TRUE (p.presetModified.load());

    ASSERT_TRUE (tervane::test::runMessageLoopUntil ([&]
                                                     { return ! p.isPresetTimerRunning(); },
                                                     2000));
    EXPECT_FALSE (p.presetModified.load());

    p.paramInput->setValueNotifyingHost (0.4f);
    EXPECT_TRUE (p.presetModified.load());
}

TEST_F (StateFixture, SettingsFileHoldsZoomAndResetAndIsWrittenOnlyIntoAnExistingFolder)
{
    const auto settings = juce::File ("~/.config/Tervane/Nimbra Nimbra/settings.prefs");

    {
        NimbraNimbraAudioProcessor p;
        p.paramZoom->setValueNotifyingHost (1.0f);
    }
    EXPECT_FALSE (settings.getParentDirectory().exists());

    settings.getParentDirectory().createDirectory();
    {
        NimbraNimbraAudioProcessor p;
        p.paramZoom->setValueNotifyingHost (p.paramZoom->indexToNormalised (6));
        p.paramReset->setValueNotifyingHost (1.0f);
    }

    auto xml = juce::XmlDocument::parse (settings);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("NimbraNimbra_SETTINGS"));
    EXPECT_EQ (xml->getNumAttributes(), 2);
    EXPECT_EQ (xml->getStringAttribute ("ZOOM"), "6");
    EXPECT_EQ (xml->getStringAttribute ("RESET"), "1.0");

    NimbraNimbraAudioProcessor reloaded;
    EXPECT_EQ (reloaded.paramZoom->index.load(), 6);
    EXPECT_TRUE (reloaded.paramReset->value.load());
}

TEST_F (StateFixture, UnreadableSettingsChangeNothing)
{
    const auto settings = juce::File ("~/.config/Tervane/Nimbra Nimbra/settings.prefs");
    settings.getParentDirectory().createDirectory();
    settings.replaceWithText ("<NotSettings ZOOM=\"0\"/>");

    NimbraNimbraAudioProcessor p;
    EXPECT_EQ (p.paramZoom->index.load(), 4);
}

} // namespace
