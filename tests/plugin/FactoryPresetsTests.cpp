/*
 * Tests FactoryPresets::install, which writes the embedded presets into a folder inside the
 * processor's presets folder. The fixture wipes the processor's settings folder before and after
 * each test. Its helpers run an install that fails the test on a failed outcome, compare the
 * folder byte for byte with getEntries(), and count leftover staging folders. The cases cover a
 * fresh install and then loading, re-saving and rendering each preset, an existing folder that
 * must stay as the user left it, and six threads installing at once.
 */
#include <gtest/gtest.h>

#include "FactoryPresets.h"
#include "PluginProcessor.h"
#include "TestHelpers.h"

#include <thread>

namespace
{
using Outcome = juce::kavo::PresetFolderInstaller::Outcome;

juce::String textOf (const juce::kavo::PresetFolderInstaller::Entry& entry)
{
    // The entry holds raw bytes and a size, so it is read with that size as UTF-8 and can be
    // compared with loadFileAsString() of a re-saved file.
    return juce::String::fromUTF8 (static_cast<const char*> (entry.data), (int) entry.size);
}

class FactoryPresetsTest : public ::testing::Test
{
protected:
    // Wiping in both SetUp and TearDown means each test starts from nothing, even after an earlier
    // run was cut short.
    void SetUp() override
    {
        // A fresh home: nothing of the plug-in's exists yet.
        settingsFolder.deleteRecursively();
    }

    void TearDown() override { settingsFolder.deleteRecursively(); }

    Outcome install()
    {
        juce::String error;
        const auto outcome = FactoryPresets::install (presetsFolder, error);
        // EXPECT rather than ASSERT, so a failure reports the installer's error text and the
        // outcome is still returned to the caller.
        EXPECT_NE (outcome, Outcome::failed) << error;
        return outcome;
    }

    /** The folder holds every embedded preset, byte for byte, and nothing else. */
    void expectCompleteFolder() const
    {
        const auto entries = FactoryPresets::getEntries();
        // Files and directories are both counted, so any extra file or subfolder breaks the
        // equality, not only a missing preset.
        EXPECT_EQ (factoryFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), (int) entries.size());

        for (const auto& entry : entries)
        {
            juce::MemoryBlock written;
            // An ASSERT here leaves only this helper, not the test, so the checks that follow in
            // the test still run.
            ASSERT_TRUE (factoryFolder.getChildFile (entry.fileName).loadFileAsData (written)) << entry.fileName;
            EXPECT_EQ (written, juce::MemoryBlock (entry.data, entry.size)) << entry.fileName;
        }
    }

    /** Staging folders never outlive an install: they would clutter the user's folder. */
    int strayFolders() const
    {
        // Staging folders are searched directly in the settings folder, non-recursively, by the
        // pattern dot, folder name, dash, anything.
        return settingsFolder.findChildFiles (juce::File::findDirectories, false, "." + juce::String (FactoryPresets::folderName) + "-*").size();
    }

    // Members initialise in declaration order, so the processor must come first; the three File
    // members are derived from it in turn.
    NimbraNimbraAudioProcessor processor;
    const juce::File settingsFolder = processor.getSettingsFolder();
    const juce::File presetsFolder = processor.getPresetsFolder (true);
    const juce::File factoryFolder = presetsFolder.getChildFile (FactoryPresets::folderName);
};

TEST_F (FactoryPresetsTest, FreshHomeGetsTheFolderAndEveryPresetLoadsAndRendersBoundedAudio)
{
    const auto entries = FactoryPresets::getEntries();
    ASSERT_GE (entries.size(), 12u);

    // On a fresh home the first install must report installed, not alreadyThere.
    EXPECT_EQ (install(), Outcome::installed);
    expectCompleteFolder();
    EXPECT_EQ (strayFolders(), 0);

    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int seconds = 6;

    for (const auto& entry : entries)
    {
        SCOPED_TRACE (entry.fileName);
        const auto file = factoryFolder.getChildFile (entry.fileName);

        NimbraNimbraAudioProcessor p;
        p.loadPresetFile (file);
        // The programme name comes from the file name without its extension.
        EXPECT_EQ (p.getProgramName (0), file.getFileNameWithoutExtension());

        // Saving it again gives the same file: it is what "Save preset" writes, every value read.
        const auto resaved = settingsFolder.getChildFile ("resaved.pst");
        // Re-saving and comparing with the embedded text proves that each embedded file is exactly
        // what the processor's own save writes.
        ASSERT_TRUE (p.savePresetFile (resaved).wasOk());
        EXPECT_EQ (resaved.loadFileAsString(), textOf (entry));

        p.prepareToPlay (rate, blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random noise (7);
        float peak = 0.0f;
        bool finite = true;

        // 6 x 48000 / 512 = 562 whole blocks with integer division, just under six seconds.
        for (int block = 0; block < seconds * (int) rate / blockSize; ++block)
        {
            // A tenth of a second of noise at about -12 dBFS, then silence.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, block * blockSize < (int) rate / 10 ? 0.25f * (noise.nextFloat() * 2.0f - 1.0f) : 0.0f);

            // The noise condition is tested per block: block*512 < 4800 holds for blocks 0 to 9,
            // so 5120 samples, about 0.107 s, of noise play before silence.
            p.processBlock (buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                {
                    // Tracked as a flag instead of asserted per sample, so a bad preset yields one
                    // failure rather than thousands.
                    finite = finite && std::isfinite (buffer.getSample (ch, i));
                    peak = std::max (peak, std::abs (buffer.getSample (ch, i)));
                }
        }

        EXPECT_TRUE (finite);
        // The peak must stay under 0.9 yet rise above 1e-3, which bounds the output from both
        // sides.
        EXPECT_LT (peak, 0.9f);
        EXPECT_GT (peak, 1.0e-3f); // every preset makes a sound
    }
}

TEST_F (FactoryPresetsTest, ExistingFactoryFolderWithAnEditedPresetIsLeftUntouched)
{
    // A factory folder already exists, holding one edited factory preset and one file the user
    // added.
    ASSERT_TRUE (factoryFolder.createDirectory());
    const auto edited = factoryFolder.getChildFile (FactoryPresets::getEntries().front().fileName);
    const auto own = factoryFolder.getChildFile ("Mine.pst");
    ASSERT_TRUE (edited.replaceWithText ("<NimbraNimbra DECAY=\"0.1\"/>"));
    ASSERT_TRUE (own.replaceWithText ("<NimbraNimbra DECAY=\"0.2\"/>"));

    // An existing folder counts as already there: nothing is overwritten or added, so exactly the
    // two files remain.
    EXPECT_EQ (install(), Outcome::alreadyThere);

    EXPECT_EQ (edited.loadFileAsString(), "<NimbraNimbra DECAY=\"0.1\"/>");
    EXPECT_EQ (own.loadFileAsString(), "<NimbraNimbra DECAY=\"0.2\"/>");
    EXPECT_EQ (factoryFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
    EXPECT_EQ (strayFolders(), 0);
}

TEST_F (FactoryPresetsTest, RacingInstallsLeaveOneCompleteFolder)
{
    // Twenty rounds of six threads each, because a single round may not hit the racy ordering.
    constexpr int rounds = 20;
    constexpr int racers = 6;

    for (int round = 0; round < rounds; ++round)
    {
        SCOPED_TRACE (round);
        // Each round starts without any settings folder, so all the racers also compete to create
        // the parent folders.
        settingsFolder.deleteRecursively();

        std::atomic<int> ready { 0 };
        std::atomic<int> installed { 0 }, alreadyThere { 0 };
        std::vector<std::thread> threads;

        for (int t = 0; t < racers; ++t)
            threads.emplace_back ([&]
                                  {
                                      // Every racer starts at once, the presets folder not yet made.
                                      ++ready;
                                      // A spin barrier: each thread counts itself in, then yields
                                      // until all six have arrived, so the installs overlap as
                                      // much as possible.
                                      while (ready.load() < racers)
                                          std::this_thread::yield();

                                      juce::String error;
                                      // Across the racers exactly one install may report
                                      // installed; every other must report alreadyThere, and none
                                      // may fail.
                                      const auto outcome = FactoryPresets::install (presetsFolder, error);
                                      (outcome == Outcome::installed ? installed : alreadyThere)++;
                                      EXPECT_NE (outcome, Outcome::failed) << error; });

        for (auto& thread : threads)
            thread.join();

        EXPECT_EQ (installed.load(), 1);
        EXPECT_EQ (alreadyThere.load(), racers - 1);
        // After the race the folder must be complete and no staging folder may remain.
        expectCompleteFolder();
        EXPECT_EQ (strayFolders(), 0);
    }
}

} // namespace
