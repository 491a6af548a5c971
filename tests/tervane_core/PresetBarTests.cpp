/*
 * Exercises the preset menu and the control bindings of a plugin editor against the real
 * processor, with the presets folder deleted before and after each test. A small editor registers
 * two sliders, a toggle and a combo box that serves as the preset bar. Helpers read the combo
 * box's popup menu back either as flat top-level entries or by item id through submenus. Tests
 * drive the bar by selecting ids synchronously, by calling the editor's timer callback directly,
 * and by pumping the message loop until the processor's state changes or a modal alert window
 * appears or closes. Tests that need alert windows are skipped when there is no display, and they
 * install a permissive X error handler first.
 */
#include <gtest/gtest.h>

#include "PluginProcessor.h"
#include "ProcessorWithFailingWriter.h"
#include "TestHelpers.h"

#include <dlfcn.h>
#include <functional>

using namespace juce::kavo;
using Layout = SuperAudioComponent::SuperComponentLayout;

namespace
{

/** A small editor on the real processor: two knobs, a toggle and the preset bar. */
class TestEditor : public SuperAudioProcessorEditor
{
public:
    // Registration comes before setSize so that the first resized call can already find the boxes
    // made for the two sliders.
    explicit TestEditor (NimbraNimbraAudioProcessor& p) :
        SuperAudioProcessorEditor (&p, false)
    {
        registerCustomSlider (decay, p.paramDecay, Layout::nameAndValueBelow);
        registerCustomSlider (engine, p.paramEngine, Layout::nameBelow);
        registerToggle (&bypass, p.paramBypass, false, Layout::noLabels);
        addAndMakeVisible (presets);

        startAutomation();
        startPresetsHandling (nullptr, nullptr, &presets, true, true, true, false);
        setSize (400, 300);
    }

    ~TestEditor() override
    {
        // Stops the editor's timer before the sliders and the toggle, which timerCallback updates,
        // are destroyed.
        stopTimer();
    }

    // Fixed pixel layout. The sliders are placed through the audio component boxes that
    // registration made for them, while the toggle has no labels and is placed directly.
    void resized() override
    {
        presets.setBounds (10, 10, 200, 24);

        if (auto* box = getAudioComponentForComponent (decay.get()))
            box->setBounds (10, 50, 100, 150);

        if (auto* box = getAudioComponentForComponent (engine.get()))
            box->setBounds (120, 50, 100, 150);

        bypass.setBounds (240, 50, 40, 40);
    }

    using SuperAudioProcessorEditor::handleSaveAsResult;

    // These stay empty until registerCustomSlider fills them in the constructor; tests reach the
    // knobs through them.
    std::unique_ptr<juce::Slider> decay, engine;
    juce::ToggleButton bypass;
    juce::ComboBox presets;
};

// A flat copy of one popup menu item, so tests can compare plain fields. submenu records only
// whether a submenu exists.
struct MenuEntry
{
    int id;
    juce::String text;
    bool enabled, ticked, separator, submenu;
};

// The iterator's second argument is false, so submenus are not descended. Separators and submenu
// headers therefore come back as entries in menu order.
std::vector<MenuEntry> topLevelEntries (juce::ComboBox& box)
{
    std::vector<MenuEntry> entries;

    for (juce::PopupMenu::MenuItemIterator it (*box.getRootMenu(), false); it.next();)
    {
        const auto& item = it.getItem();
        entries.push_back ({ item.itemID, item.text, item.isEnabled, item.isTicked, item.isSeparator, item.subMenu != nullptr });
    }

    return entries;
}

// Searches recursively into submenus and returns null when no item has the id. The pointer refers
// into the combo box's root menu, not to a copy.
const juce::PopupMenu::Item* findItem (juce::ComboBox& box, int id)
{
    for (juce::PopupMenu::MenuItemIterator it (*box.getRootMenu(), true); it.next();)
        if (it.getItem().itemID == id)
            return &it.getItem();

    return nullptr;
}

//==============================================================================
class PresetBar : public ::testing::Test
{
protected:
    // Deleting the folder first gives every test an empty presets folder, whatever earlier runs
    // left behind.
    void SetUp() override
    {
        folder = processor.getPresetsFolder (true);
        folder.deleteRecursively();
    }

    void TearDown() override
    {
        // Destroys the editor before the folder it lists is deleted.
        editor.reset();
        folder.deleteRecursively();
    }

    /** Saves the processor's state with DECAY at the given value under a name. */
    juce::File savePreset (const juce::String& relativePath, float decayNormalised)
    {
        const auto file = folder.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        // This changes the processor's live state, which savePresetFile then writes. The change
        // remains after the call returns.
        processor.paramDecay->setValueNotifyingHost (decayNormalised);
        processor.savePresetFile (file);
        return file;
    }

    // Builds a folder with two top-level presets whose names differ in case, one preset in a
    // subfolder, an empty subfolder and a file that is not a preset. Loading the default preset at
    // the end means each test starts from the default preset and its initial DECAY, not from the
    // state the last save left.
    void makeExampleFolder()
    {
        // b is saved before A, so the listing order cannot come from the creation order.
        b = savePreset ("b.pst", 0.2f);
        a = savePreset ("A.pst", 0.3f);
        x = savePreset ("Pads/x.pst", 0.4f);
        folder.getChildFile ("Empty").createDirectory();
        folder.getChildFile ("notes.txt").replaceWithText ("not a preset");
        processor.loadDefaultPreset();
    }

    void openEditor()
    {
        editor = std::make_unique<TestEditor> (processor);
    }

    // Pumps the message loop for up to 2000 ms until the current preset file matches. Returns
    // false on timeout. The next and previous tests use it because they expect the change to
    // arrive through the message loop.
    bool waitForCurrentPreset (const juce::File& expected)
    {
        return tervane::test::runMessageLoopUntil ([&]
                                                   { return processor.getCurrentPresetFile() == expected; },
                                                   2000);
    }

    // Wraps the processor so that setting failWrites makes its preset writes fail.
    tervane::test::ProcessorWithFailingWriter<NimbraNimbraAudioProcessor> processor;
    std::unique_ptr<TestEditor> editor;
    juce::File folder, a, b, x;
};

// With nothing in the folder there is no preset group, so no separator follows the two save
// commands. The menu has four entries, and Save stays disabled while no preset file is current.
TEST_F (PresetBar, EmptyFolderListsOnlyTheDefaultPresetAndTheSaveCommands)
{
    openEditor();
    const auto entries = topLevelEntries (editor->presets);

    ASSERT_EQ (entries.size(), 4u);
    EXPECT_EQ (entries[0].id, 1);
    EXPECT_EQ (entries[0].text, "default preset");
    EXPECT_TRUE (entries[0].ticked);
    EXPECT_TRUE (entries[1].separator);
    EXPECT_EQ (entries[2].id, 2);
    EXPECT_EQ (entries[2].text, "Save preset");
    EXPECT_FALSE (entries[2].enabled) << "nothing to overwrite yet";
    EXPECT_EQ (entries[3].id, 3);
    EXPECT_EQ (entries[3].text, "Save preset as...");
    EXPECT_TRUE (entries[3].enabled);
    EXPECT_EQ (editor->presets.getSelectedId(), 1);
}

// The ids follow a fixed pattern: 1 to 3 are the default preset and the two save commands,
// top-level presets start at 1000, and the first subfolder's presets start at 2000. For example,
// "A" gets 1000, "b" gets 1001 and "Pads/x" gets 2000. The empty folder and the text file get no
// entry.
TEST_F (PresetBar, SubfolderSubmenusComeBeforeTheFolderPresetsSortedIgnoringCase)
{
    makeExampleFolder();
    openEditor();
    const auto entries = topLevelEntries (editor->presets);

    ASSERT_EQ (entries.size(), 9u);
    EXPECT_EQ (entries[0].id, 1);
    EXPECT_TRUE (entries[1].separator);
    EXPECT_EQ (entries[2].id, 2);
    EXPECT_EQ (entries[3].id, 3);
    EXPECT_TRUE (entries[4].separator);
    EXPECT_TRUE (entries[5].submenu);
    EXPECT_EQ (entries[5].text, "Pads") << "folders without presets get no submenu";
    EXPECT_TRUE (entries[6].separator);
    EXPECT_EQ (entries[7].id, 1000);
    EXPECT_EQ (entries[7].text, "A");
    EXPECT_EQ (entries[8].id, 1001);
    EXPECT_EQ (entries[8].text, "b");

    const auto* padsX = findItem (editor->presets, 2000);
    ASSERT_NE (padsX, nullptr);
    EXPECT_EQ (padsX->text, "x");

    // The two arrays run in parallel: the file at each index is the one that the id at the same
    // index loads. Here 1000 maps to a, 1001 to b and 2000 to x.
    EXPECT_EQ (editor->getPresetItemIds(), juce::Array<int> ({ 1000, 1001, 2000 }));
    EXPECT_EQ (editor->getPresetFiles(), juce::Array<juce::File> ({ a, b, x }));
}

TEST_F (PresetBar, ChoosingAPresetLoadsItTicksItAndEnablesSave)
{
    makeExampleFolder();
    openEditor();

    // sendNotificationSync runs the combo box's change handling before setSelectedId returns, so
    // the load can be checked at once without pumping the message loop.
    editor->presets.setSelectedId (1001, juce::sendNotificationSync);

    EXPECT_EQ (processor.getCurrentPresetFile(), b);
    // Loading b restores the normalised 0.2 it was saved with. The parameter's value reports this
    // as 20, while the knob, which works in normalised units, reads 0.2.
    EXPECT_NEAR (processor.paramDecay->value.load(), 20.0f, 1.0e-4f);
    EXPECT_NEAR (editor->decay->getValue(), 0.2, 1.0e-6) << "the knob follows the load";
    EXPECT_EQ (editor->presets.getText(), "b");
    EXPECT_TRUE (findItem (editor->presets, 1001)->isTicked);
    EXPECT_FALSE (findItem (editor->presets, 1)->isTicked);
    EXPECT_TRUE (findItem (editor->presets, 2)->isEnabled);

    editor->presets.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (processor.getCurrentPresetFile(), juce::File());
    EXPECT_NEAR (processor.paramDecay->value.load(), 50.0f, 1.0e-4f) << "the default preset is the initial values";

    // A preset that vanished since the list was made falls back to the default preset.
    editor->presets.setSelectedId (2000, juce::sendNotificationSync);
    EXPECT_EQ (processor.getCurrentPresetFile(), x);
    a.deleteFile();
    editor->presets.setSelectedId (1000, juce::sendNotificationSync);
    EXPECT_EQ (processor.getCurrentPresetFile(), juce::File());
}

// The top-level presets form the first group and each subfolder forms a later group. The default
// preset sits beyond both ends, so stepping wraps through it. The table is a cycle: each step's
// from is the previous step's to.
TEST_F (PresetBar, NextAndPreviousWalkThroughGroupsAndTheDefaultPreset)
{
    makeExampleFolder();
    openEditor();

    struct Step
    {
        bool next;
        juce::File from, to;
    };

    const juce::File none;
    const Step steps[] = {
        { true, none, a }, // from the default preset: the first folder preset
        { true, a, b },
        { true, b, x }, // next group
        { true, x, none }, // past the end: the default preset
        { false, none, x }, // back from the default preset: the last entry
        { false, x, b }, // the entry before, in the previous group
        { false, b, a },
        { false, a, none }, // first of group 1: the default preset
    };

    for (const auto& step : steps)
    {
        // This is an ASSERT, because once the chain breaks, every later step would start from the
        // wrong preset.
        ASSERT_EQ (processor.getCurrentPresetFile(), step.from);

        if (step.next)
            editor->selectNextPreset (false);
        else
            editor->selectPreviousPreset (false);

        EXPECT_TRUE (waitForCurrentPreset (step.to)) << (step.next ? "next from " : "previous from ") << step.from.getFileName();
        // Pumps the loop briefly so that messages posted during this step are handled before the
        // next step starts.
        tervane::test::runMessageLoopFor (10);
    }
}

// The star comes from timerCallback, which checks whether the current preset is modified. Each
// load starts a preset timer, and while that timer runs, changes that echo the load do not count
// as edits.
TEST_F (PresetBar, StarMarksAChangeButNotWithinThePresetTimerWindow)
{
    makeExampleFolder();
    openEditor();

    editor->presets.setSelectedId (1000, juce::sendNotificationSync);
    // Without a running timer, the echo check below would test nothing.
    ASSERT_TRUE (processor.isPresetTimerRunning());

    // Echoes of the load: even a callback that marks the preset modified shows no star
    // while the timer runs.
    processor.paramInput->setValueNotifyingHost (0.6f);
    processor.paramDecay->setValueNotifyingHost (0.9f);
    // Calling timerCallback directly instead of waiting for the editor's own timer keeps each
    // check deterministic.
    editor->timerCallback();
    EXPECT_EQ (editor->presets.getText(), "A");

    ASSERT_TRUE (tervane::test::runMessageLoopUntil ([&]
                                                     { return ! processor.isPresetTimerRunning(); },
                                                     2000));
    // The timer has expired, and a callback with no new change still shows no star, so the changes
    // made inside the window were not kept as edits.
    editor->timerCallback();
    EXPECT_EQ (editor->presets.getText(), "A");

    processor.paramInput->setValueNotifyingHost (0.7f);
    editor->timerCallback();
    // A change made outside the window is an edit, so the name gets a star.
    EXPECT_EQ (editor->presets.getText(), "A*");

    // However often the timer fires while the preset stays modified, the text must keep exactly
    // one star.
    editor->timerCallback();
    EXPECT_EQ (editor->presets.getText(), "A*") << "one star only";

    // A.pst is current, so saving overwrites it, and both the star and the processor's modified
    // flag are cleared.
    editor->saveCurrentPreset();
    EXPECT_EQ (editor->presets.getText(), "A");
    EXPECT_FALSE (processor.presetModified.load());

    // The default preset never shows a star.
    editor->presets.setSelectedId (1, juce::sendNotificationSync);
    // Waiting for the default preset's timer to expire means the change below falls outside the
    // window. Otherwise the missing star would prove nothing.
    ASSERT_TRUE (tervane::test::runMessageLoopUntil ([&]
                                                     { return ! processor.isPresetTimerRunning(); },
                                                     2000));
    processor.paramInput->setValueNotifyingHost (0.2f);
    editor->timerCallback();
    EXPECT_EQ (editor->presets.getText(), "default preset");
}

// Drives the save dialog's result directly through handleSaveAsResult, which TestEditor makes
// public. The new file must appear in the preset list and become current.
TEST_F (PresetBar, SaveAsAppendsTheExtensionAndListsTheNewPreset)
{
    makeExampleFolder();
    openEditor();

    processor.paramDecay->setValueNotifyingHost (0.65f);
    editor->handleSaveAsResult (folder.getChildFile ("New one"));

    const auto saved = folder.getChildFile ("New one.pst");
    ASSERT_TRUE (saved.existsAsFile());
    EXPECT_FALSE (folder.getChildFile ("New one").exists());
    EXPECT_EQ (processor.getCurrentPresetFile(), saved);
    EXPECT_EQ (editor->presets.getText(), "New one");
    EXPECT_TRUE (editor->getPresetFiles().contains (saved));

    // A name that already ends in .PST keeps its own case and gets no second extension.
    editor->handleSaveAsResult (folder.getChildFile ("Upper.PST"));
    EXPECT_TRUE (folder.getChildFile ("Upper.PST").existsAsFile()) << "the extension is compared ignoring case";
    EXPECT_FALSE (folder.getChildFile ("Upper.PST.pst").exists());
    EXPECT_TRUE (editor->getPresetFiles().contains (folder.getChildFile ("Upper.PST"))) << "and listed ignoring case";
    EXPECT_EQ (editor->presets.getText(), "Upper");

    // An empty result changes nothing: the preset saved just before stays current.
    editor->handleSaveAsResult ({});
    EXPECT_EQ (processor.getCurrentPresetFile(), folder.getChildFile ("Upper.PST"));
}

//==============================================================================
/** The alert window currently shown, if any. */
juce::AlertWindow* findAlertWindow()
{
    // Scans the modal components in the manager's order and returns the first alert window,
    // passing over any other modal component. Returns null when none is shown.
    auto& manager = *juce::ModalComponentManager::getInstance();

    for (int i = 0; i < manager.getNumModalComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (manager.getModalComponent (i)))
            return alert;

    return nullptr;
}

// Collects the labels of text buttons among the window's direct children, in child order, so tests
// can compare them with an ordered list. Other kinds of child are ignored.
juce::StringArray buttonTexts (juce::AlertWindow& alert)
{
    juce::StringArray texts;

    for (auto* child : alert.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            texts.add (button->getButtonText());

    return texts;
}

/** JUCE installs its tolerant X error handlers only in standalone applications and leaves
    them to the host otherwise; this test process is the host, and without a window manager
    (bare Xvfb) the default handler would end the process on a harmless BadAtom. */
void installTolerantXErrorHandler()
{
    using ErrorHandler = int (*) (void*, void*);
    using SetErrorHandler = ErrorHandler (*) (ErrorHandler);

    // RTLD_NOLOAD finds libX11 only if the process has already loaded it, and never loads it. If
    // it is absent or the symbol is missing, nothing is installed. The handler's parameters are
    // declared as void pointers so no X11 headers are needed. The lambda has no captures, so it
    // converts to a plain function pointer; it returns 0 for every error.
    if (auto* library = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD))
        if (auto* set = reinterpret_cast<SetErrorHandler> (::dlsym (library, "XSetErrorHandler")))
            set ([] (void*, void*)
                 { return 0; });
}

bool hasDisplay()
{
    // The handler is installed only when a primary display was found, which is also the only case
    // in which the calling tests go on.
    const auto available = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;

    if (available)
        installTolerantXErrorHandler();

    return available;
}

// SetUp deleted the presets folder, so Save as finds it missing and asks about the settings
// folder. Cancel must neither create the folder nor go on to open a save dialog.
TEST_F (PresetBar, MissingFolderIsAskedAboutAndCancelStops)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    openEditor();
    editor->saveAsCurrentPreset();

    ASSERT_TRUE (tervane::test::runMessageLoopUntil ([]
                                                     { return findAlertWindow() != nullptr; },
                                                     2000));
    auto* alert = findAlertWindow();
    EXPECT_EQ (alert->getName(), "Settings folder");
    EXPECT_EQ (buttonTexts (*alert), juce::StringArray ({ "Yes", "No", "Cancel" }));

    alert->triggerButtonClick ("Cancel");
    ASSERT_TRUE (tervane::test::runMessageLoopUntil ([]
                                                     { return findAlertWindow() == nullptr; },
                                                     2000));
    // The extra 50 ms gives a save dialog opened asynchronously time to appear before the modal
    // components are counted.
    tervane::test::runMessageLoopFor (50);
    EXPECT_FALSE (folder.exists());
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0) << "no save dialog after Cancel";
}

TEST_F (PresetBar, FolderThatCannotBeCreatedIsReported)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    // A file where the settings folder should be makes the presets folder impossible.
    const auto settings = processor.getSettingsFolder();
    // Clears whatever is at the settings path and creates its parent, so that replaceWithText can
    // put a regular file there.
    settings.deleteRecursively();
    settings.getParentDirectory().createDirectory();
    ASSERT_TRUE (settings.replaceWithText ("in the way"));

    openEditor();
    editor->saveAsCurrentPreset();
    ASSERT_TRUE (tervane::test::runMessageLoopUntil ([]
                                                     { return findAlertWindow() != nullptr; },
                                                     2000));
    findAlertWindow()->triggerButtonClick ("Yes");

    // The question closes and the failure message follows.
    ASSERT_TRUE (tervane::test::runMessageLoopUntil ([]
                                                     { return findAlertWindow() != nullptr && buttonTexts (*findAlertWindow()).size() == 1; },
                                                     2000));
    // The failure message is told apart by its single button, since the three-button question may
    // still be open while it closes.
    auto* failure = findAlertWindow();
    EXPECT_EQ (failure->getName(), "Settings folder");
    EXPECT_EQ (buttonTexts (*failure), juce::StringArray ({ "OK" }));
    EXPECT_FALSE (folder.isDirectory());
    // The folder's full path is left on the clipboard.
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), folder.getFullPathName()) << "the path is offered for creating it by hand";

    failure->triggerButtonClick ("OK");
    EXPECT_TRUE (tervane::test::runMessageLoopUntil ([]
                                                     { return findAlertWindow() == nullptr; },
                                                     2000));
    // Removes the blocking file so later tests can create the settings folder.
    settings.deleteFile();
}

// Saving to a file outside the presets folder still writes it, but the file is not listed or made
// current, and a warning alert follows.
TEST_F (PresetBar, SavingOutsideTheFolderWarnsButSaves)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    makeExampleFolder();
    openEditor();

    const auto outside = juce::File ("~/outside.pst"); // the home folder is this test's own
    editor->handleSaveAsResult (outside);

    EXPECT_TRUE (outside.existsAsFile());
    EXPECT_FALSE (editor->getPresetFiles().contains (outside));
    EXPECT_EQ (processor.getCurrentPresetFile(), juce::File()) << "a preset outside the folder is not current";

    ASSERT_TRUE (tervane::test::runMessageLoopUntil ([]
                                                     { return findAlertWindow() != nullptr; },
                                                     2000));
    EXPECT_EQ (findAlertWindow()->getName(), "Preset file handling");
    findAlertWindow()->triggerButtonClick ("OK");
    EXPECT_TRUE (tervane::test::runMessageLoopUntil ([]
                                                     { return findAlertWindow() == nullptr; },
                                                     2000));
    outside.deleteFile();
}

TEST_F (PresetBar, SaveAsAsksBeforeReplacingThePresetItsNameNowPointsAt)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    makeExampleFolder();
    openEditor();
    // Reads the DECAY attribute of a saved preset. The file stores the normalised value, so A.pst
    // holds 0.3. The lambda assumes the file parses.
    const auto decayIn = [] (const juce::File& file)
    { return juce::XmlDocument::parse (file)->getDoubleAttribute ("DECAY"); };

    // "A" typed: the save dialog found no such file and asked nothing, but with the
    // extension appended it names the existing A.pst.
    for (const auto* answer : { "Cancel", "Overwrite" })
    {
        SCOPED_TRACE (answer);
        processor.paramDecay->setValueNotifyingHost (0.9f);
        editor->handleSaveAsResult (folder.getChildFile ("A"));
        // On the second pass this proves that the earlier Cancel wrote nothing. On both passes it
        // shows that the question comes before any write.
        EXPECT_NEAR (decayIn (a), 0.3, 1.0e-6) << "nothing is written before the answer";

        ASSERT_TRUE (tervane::test::runMessageLoopUntil ([]
                                                         { return findAlertWindow() != nullptr; },
                                                         2000));
        auto* question = findAlertWindow();
        EXPECT_EQ (question->getName(), "File already exists");
        EXPECT_EQ (buttonTexts (*question), juce::StringArray ({ "Overwrite", "Cancel" }));
        question->triggerButtonClick (answer);
        ASSERT_TRUE (tervane::test::runMessageLoopUntil ([]
                                                         { return findAlertWindow() == nullptr; },
                                                         2000));
        tervane::test::runMessageLoopFor (20);
    }

    EXPECT_NEAR (decayIn (a), 0.9, 1.0e-6);
    EXPECT_EQ (processor.getCurrentPresetFile(), a);
    EXPECT_EQ (editor->presets.getText(), "A");
}

// Two save paths fail on purpose: failWrites makes Save fail on A.pst, and Save as targets a path
// below notes.txt, which is a regular file. Each failure must raise a report, keep A current and
// keep the modified flag set.
TEST_F (PresetBar, FailedSaveIsReportedAndKeepsTheStar)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    makeExampleFolder();
    openEditor();

    struct Case
    {
        const char* what;
        std::function<void()> save;
    };

    const Case cases[] = {
        { "Save preset on a full disk", [&]
          {
              processor.failWrites = true;
              // saveItemId is selected through the combo box, the same way a user would save.
              editor->presets.setSelectedId (SuperAudioProcessorEditor::saveItemId, juce::sendNotificationSync);
          } },
        { "Save preset as... below a file", [&]
          { editor->handleSaveAsResult (folder.getChildFile ("notes.txt").getChildFile ("New.pst")); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Resets the flag each pass, so that reloading A is never affected by the previous case's
        // failing writes.
        processor.failWrites = false;
        // Reloads A and waits for its preset timer to expire, so that the change below counts as
        // an edit and shows a star.
        editor->presets.setSelectedId (1000, juce::sendNotificationSync);
        ASSERT_TRUE (tervane::test::runMessageLoopUntil ([&]
                                                         { return ! processor.isPresetTimerRunning(); },
                                                         2000));
        processor.paramInput->setValueNotifyingHost (0.7f);
        editor->timerCallback();
        ASSERT_EQ (editor->presets.getText(), "A*");

        c.save();

        ASSERT_TRUE (tervane::test::runMessageLoopUntil ([]
                                                         { return findAlertWindow() != nullptr; },
                                                         2000));
        auto* failure = findAlertWindow();
        EXPECT_EQ (failure->getName(), "Preset file handling");
        EXPECT_EQ (buttonTexts (*failure), juce::StringArray ({ "OK" }));
        EXPECT_EQ (processor.getCurrentPresetFile(), a);
        EXPECT_TRUE (processor.presetModified.load());
        editor->timerCallback();
        EXPECT_EQ (editor->presets.getText(), "A*") << "the edits are still unsaved";

        failure->triggerButtonClick ("OK");
        ASSERT_TRUE (tervane::test::runMessageLoopUntil ([]
                                                         { return findAlertWindow() == nullptr; },
                                                         2000));
    }
}

//==============================================================================
class ControlBinding : public PresetBar
{
};

TEST_F (ControlBinding, ControlsSetParametersAndFollowAutomation)
{
    openEditor();

    // The knob works in normalised units: 0.25 sets the parameter's value to 25, which the label
    // shows as "25.0 %".
    editor->decay->setValue (0.25, juce::sendNotificationSync);
    EXPECT_NEAR (processor.paramDecay->value.load(), 25.0f, 1.0e-4f);
    EXPECT_EQ (editor->getAudioComponentForComponent (editor->decay.get())->getValueLabel()->getText(), "25.0 %");

    processor.paramDecay->setValueNotifyingHost (0.8f);
    processor.paramEngine->setValueNotifyingHost (1.0f);
    processor.paramBypass->setValueNotifyingHost (1.0f);
    // Automation changes reach the controls only when timerCallback runs, so it is called here
    // once after all three changes.
    editor->timerCallback();
    EXPECT_NEAR (editor->decay->getValue(), 0.8, 1.0e-6);
    EXPECT_NEAR (editor->engine->getValue(), 1.0, 1.0e-6);
    EXPECT_TRUE (editor->bypass.getToggleState());
    EXPECT_EQ (editor->getAudioComponentForComponent (editor->decay.get())->getValueLabel()->getText(), "80.0 %");

    editor->bypass.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (processor.paramBypass->value.load());

    // Choice knobs snap to the choices.
    EXPECT_NEAR (editor->engine->getInterval(), 1.0 / 3.0, 1.0e-9);
    EXPECT_NEAR (editor->decay->getDoubleClickReturnValue(), processor.paramDecay->getDefaultValue(), 1.0e-6);

    EXPECT_EQ (editor->getControlParameterIndex (*editor->decay), processor.paramDecay->getParameterIndex());
    // A control bound to no parameter reports -1.
    EXPECT_EQ (editor->getControlParameterIndex (editor->presets), -1);
    EXPECT_EQ (editor->getComponentRegisteredForParameterID ("ENGINE"), juce::Array<juce::Component*> ({ editor->engine.get() }));
    EXPECT_NE (editor->getAudioComponentForComponent (&editor->bypass), nullptr) << "a placeholder box is kept";
    EXPECT_EQ (editor->getAudioComponentForComponent (&editor->bypass)->getControl(), nullptr);
}

TEST_F (ControlBinding, DragsAreHostGestures)
{
    // Records only gesture starts and ends, as true and false. Value changes are ignored.
    struct GestureLog : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool starting) override { events.add (starting); }
        juce::Array<bool> events;
    } log;

    openEditor();
    processor.paramDecay->addListener (&log);

    // The drag start and end become a host gesture begin and end around the value change. The
    // change itself adds no gesture event.
    editor->sliderDragStarted (editor->decay.get());
    editor->decay->setValue (0.1, juce::sendNotificationSync);
    editor->sliderDragEnded (editor->decay.get());

    EXPECT_EQ (log.events, juce::Array<bool> ({ true, false }));
    // log is a local, while the processor lives in the fixture, so the listener must be removed
    // before log is destroyed.
    processor.paramDecay->removeListener (&log);
}

TEST_F (ControlBinding, StateLoadsRefreshTheControls)
{
    openEditor();

    juce::MemoryBlock state;
    processor.paramDecay->setValueNotifyingHost (0.33f);
    processor.getStateInformation (state);
    // Moves DECAY away from the saved 0.33 and syncs the knob to it, so that the later check shows
    // a real refresh.
    processor.paramDecay->setValueNotifyingHost (0.9f);
    editor->timerCallback();

    processor.setStateInformation (state.getData(), (int) state.getSize());
    // timerCallback is not called after the load; pumping the loop is what must bring the knob
    // back to 0.33.
    tervane::test::runMessageLoopFor (30);
    EXPECT_NEAR (editor->decay->getValue(), 0.33, 1.0e-6);
}

} // namespace
