/*
 * Drives NimbraNimbraAudioProcessorEditor3 without a host. The fixture clears the plug-in's config
 * folder, then creates a fresh processor and editor for each test. Helpers build mouse events and
 * hand them straight to the editor's mouseDown. The tests cover the design-size layout, zoom,
 * control bounds across preset loads and zoom changes, the click areas for switches and pedals,
 * the settings menu items, hover help in a real window and offscreen renders of the three views.
 * Menu results and timer ticks are driven by direct calls rather than by opening menus or waiting.
 */
#include <gtest/gtest.h>

#include "PluginEditor3.h"
#include "TestHelpers.h"

namespace
{

juce::MouseEvent clickAt (juce::Component& component, juce::Point<int> position)
{
    const auto p = position.toFloat();
    // A mouse event with no modifiers and a click count of 1, where the target component is both
    // the event and the origin component, so the position is in its own coordinates.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false);
}

class MainEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clearing the config folder first keeps presets and settings written by earlier tests out
        // of this one.
        juce::File ("~/.config/Tervane").deleteRecursively();
        processor = std::make_unique<NimbraNimbraAudioProcessor>();
        editor = std::make_unique<NimbraNimbraAudioProcessorEditor3> (*processor);
    }

    void TearDown() override
    {
        // The editor goes first, while the processor it was built on still exists.
        editor.reset();
        processor.reset();
    }

    // Coordinates are in editor space.
    void click (int x, int y) { editor->mouseDown (clickAt (*editor, { x, y })); }

    void clickSlider (const char* id)
    {
        auto* slider = editor->getSlider (id);
        ASSERT_NE (slider, nullptr);
        // The event names the slider as its component but is handed to the editor's mouseDown,
        // which therefore has to find the clicked control from the event.
        editor->mouseDown (clickAt (*slider, { 5, 5 }));
    }

    std::unique_ptr<NimbraNimbraAudioProcessor> processor;
    std::unique_ptr<NimbraNimbraAudioProcessorEditor3> editor;
};

TEST_F (MainEditor, DesignSizeLaysOutTheControlTable)
{
    EXPECT_EQ (editor->getWidth(), 1000);
    EXPECT_EQ (editor->getHeight(), 590);
    // The meters belong to the processor but are laid out by the editor.
    EXPECT_EQ (processor->inputMeter.getBounds(), juce::Rectangle<int> (10, 50, 50, 490));
    EXPECT_EQ (processor->outputMeter.getBounds(), juce::Rectangle<int> (940, 50, 50, 490));

    struct Row
    {
        const char* id;
        int side;
        float fx, fy;
    };

    const Row rows[] = {
        { "SHIMP", 130, 0.5f, 0.4f },
        { "SHIMAMT", 100, 0.233f, 0.415f },
        { "SHIMDLY", 100, 0.767f, 0.415f },
        { "DECAY", 100, 0.233f, 0.777f },
        { "CHAOS", 100, 0.767f, 0.777f },
        { "TONE", 80, 0.377f, 0.777f },
        { "MIX", 80, 0.5f, 0.777f },
        { "EXCIT", 80, 0.623f, 0.777f },
        { "INPUT", 50, 0.233f, 0.22f },
        { "LC", 50, 0.377f, 0.22f },
        { "HC", 50, 0.623f, 0.22f },
        { "OUTPUT", 50, 0.767f, 0.22f },
        { "FEED", 55, 0.233f, 0.585f },
        { "ENGINE", 55, 0.767f, 0.585f },
    };

    for (const auto& row : rows)
    {
        auto* box = editor->getAudioComponentForComponent (editor->getSlider (row.id));
        ASSERT_NE (box, nullptr) << row.id;
        // The boxes are centred on fractions of an 860 x 510 area at (70,40): SHIMP gives x = 70 +
        // 430 - 65 = 435 and y = 40 + 204 - 65 = 179.
        const auto x = juce::roundToInt (70.0f + row.fx * 860.0f - (float) row.side / 2.0f);
        const auto y = juce::roundToInt (40.0f + row.fy * 510.0f - (float) row.side / 2.0f);
        EXPECT_EQ (box->getBounds(), juce::Rectangle<int> (x, y, row.side, row.side)) << row.id;
    }

    EXPECT_EQ (editor->getHelpLabel().getBounds(), juce::Rectangle<int> (10, 550, 740, 40));
}

TEST_F (MainEditor, ZoomMultipliesTheHostScaleAndTheChoice)
{
    editor->setScaleFactor (2.0f);
    // Effective scale is the host scale times the zoom choice, 2 x 1.5 = 3, and the choice index,
    // 7 here, is stored in paramZoom.
    editor->handleSettingsMenuResult (NimbraNimbraAudioProcessorEditor3::zoomBaseId + 7); // "150 %"
    EXPECT_FLOAT_EQ (editor->getEffectiveScale(), 3.0f);
    EXPECT_EQ (processor->paramZoom->index.load(), 7);

    editor->handleSettingsMenuResult (NimbraNimbraAudioProcessorEditor3::zoomBaseId + 1); // "75 %"
    EXPECT_FLOAT_EQ (editor->getEffectiveScale(), 1.5f);
    // A zoom choice leaves displayMode alone.
    EXPECT_EQ (processor->displayMode.load(), 0); // the tutorial stays closed
}

TEST_F (MainEditor, LayoutPassesAfterLoadsAndZoomChoicesMoveNoControl)
{
    const auto controlBounds = [this]
    {
        // Each slider's bounds, followed by its box's bounds when it has one, in a fixed order, so
        // two snapshots compare element by element.
        std::vector<juce::Rectangle<int>> bounds;

        for (auto* slider : editor->getAllSliders())
        {
            bounds.push_back (slider->getBounds());

            if (auto* box = editor->getAudioComponentForComponent (slider))
                bounds.push_back (box->getBounds());
        }

        return bounds;
    };

    const auto before = controlBounds();
    // The 130-pixel box of SHIMP keeps its lower 25 pixels for the label; the knob reaches
    // 20 pixels beyond the rest.
    ASSERT_EQ (editor->getSlider ("SHIMP")->getBounds(), juce::Rectangle<int> (0, 0, 130, 105).expanded (20));

    // Each load reaches the editor as a change message, and the editor lays itself out again.
    const auto folder = juce::File ("~/.config/Tervane/Nimbra Nimbra/Presets");
    // The preset holds only DECAY; the combo is rebuilt so the new file appears as an item.
    folder.createDirectory();
    juce::XmlElement xml ("NimbraNimbra");
    xml.setAttribute ("DECAY", 0.7);
    ASSERT_TRUE (folder.getChildFile ("Pad.pst").replaceWithText (xml.toString()));
    editor->updatePresetComboBoxList();

    for (const auto itemId : { 1000, 1 })
    {
        // After each selection the message loop runs for 30 ms, so the change message arrives and
        // the editor lays itself out again.
        editor->getPresetComboBox().setSelectedId (itemId, juce::sendNotificationSync);
        tervane::test::runMessageLoopFor (30);
    }

    // 75 % and then 100 %, so the scale ends where it began and the bounds are comparable with the
    // first snapshot.
    for (const auto zoomChoice : { 1, 4 }) // "75 %", then back to "100 %"
        editor->handleSettingsMenuResult (NimbraNimbraAudioProcessorEditor3::zoomBaseId + zoomChoice);

    EXPECT_EQ (controlBounds(), before);
}

TEST_F (MainEditor, SwitchClicksToggleFeedAndCycleEngines)
{
    // FEED starts on; each click on its slider flips it.
    ASSERT_TRUE (processor->paramFeed->value.load());
    clickSlider ("FEED");
    EXPECT_FALSE (processor->paramFeed->value.load());
    clickSlider ("FEED");
    EXPECT_TRUE (processor->paramFeed->value.load());

    // ENGINE is first set to its first position and the timer is ticked once so the editor shows
    // it; the clicks then step through 1, 2 and 3 and wrap back to 0.
    processor->paramEngine->setValueNotifyingHost (0.0f);
    editor->timerCallback();

    for (int expected : { 1, 2, 3, 0 })
    {
        clickSlider ("ENGINE");
        EXPECT_EQ (processor->paramEngine->index.load(), expected);
    }
}

TEST_F (MainEditor, PedalAreasKickLoadDronesAndOpenTheAboutPanel)
{
    // This area sets the impulse request and starts a 16-step shake countdown.
    click (400, 340);
    EXPECT_TRUE (processor->impulseRequested.load());
    EXPECT_EQ (editor->getShakeCountdown(), 16);

    struct Drone
    {
        int x, y;
        double frequency, smoothing;
    };

    // Each area loads a fixed pair of drone frequency and smoothing.
    for (const auto& d : { Drone { 200, 160, 41.2, 100.0 }, Drone { 350, 250, 50.0, 3000.0 }, Drone { 600, 250, 60.0, 1000.0 }, Drone { 810, 180, 73.42, 10000.0 } })
    {
        click (d.x, d.y);
        EXPECT_DOUBLE_EQ (processor->paramDroneFrequency->value.load(), d.frequency);
        EXPECT_DOUBLE_EQ (processor->paramDroneSmoothing->value.load(), d.smoothing);
    }

    // This area picks its frequency at random, so only the 32.7 to 110 range is checked.
    click (850, 350); // random drone: inside both ranges
    EXPECT_GE (processor->paramDroneFrequency->value.load(), 32.7);
    EXPECT_LE (processor->paramDroneFrequency->value.load(), 110.0);

    // Mode 2 shows the tutorial; a click in the corner at (10,10) switches to mode 1, which shows
    // the about panel and hides the tutorial.
    processor->displayMode.store (2);
    editor->updateVisibility();
    click (10, 10);
    EXPECT_EQ (processor->displayMode.load(), 1);
    EXPECT_TRUE (editor->getAboutComponent().isVisible());
    EXPECT_FALSE (editor->getTutorialComponent().isVisible());
}

TEST_F (MainEditor, SettingsMenuItems)
{
    struct Listener : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override { ++changes; }
        void parameterGestureChanged (int, bool) override {}
        int changes = 0;
    } listener;

    // The reset parameter is set on before listening starts; resetAlways leaves it on, so no
    // change is counted, and noReset turns it off, so exactly one is.
    processor->paramReset->setValueNotifyingHost (1.0f);
    processor->paramReset->addListener (&listener);
    editor->handleSettingsMenuResult (NimbraNimbraAudioProcessorEditor3::resetAlwaysId);
    EXPECT_EQ (listener.changes, 0);
    editor->handleSettingsMenuResult (NimbraNimbraAudioProcessorEditor3::noResetId);
    EXPECT_EQ (listener.changes, 1);
    EXPECT_FALSE (processor->paramReset->value.load());
    processor->paramReset->removeListener (&listener);

    // Panic reset only raises a request flag, which the test reads back.
    editor->handleSettingsMenuResult (NimbraNimbraAudioProcessorEditor3::panicResetId);
    EXPECT_TRUE (processor->panicResetRequested.load());

    // A locked MIX keeps its value across a preset load.
    auto folder = juce::File ("~/.config/Tervane/Nimbra Nimbra/Presets");
    folder.createDirectory();
    const auto preset = folder.getChildFile ("Dry.pst");
    juce::XmlElement xml ("NimbraNimbra");
    xml.setAttribute ("MIX", 0.0);
    preset.replaceWithText (xml.toString());

    // With MIX locked, loading a preset that stores MIX 0 keeps the fresh processor's value of
    // 100.
    editor->handleSettingsMenuResult (NimbraNimbraAudioProcessorEditor3::lockMixId);
    EXPECT_TRUE (processor->paramMix->isLocked());
    processor->loadPresetFile (preset);
    EXPECT_FLOAT_EQ (processor->paramMix->value.load(), 100.0f);

    // The tutorial item sets displayMode to 2 and makes the tutorial visible.
    editor->handleSettingsMenuResult (NimbraNimbraAudioProcessorEditor3::tutorialId);
    EXPECT_EQ (processor->displayMode.load(), 2);
    EXPECT_TRUE (editor->getTutorialComponent().isVisible());
}

TEST_F (MainEditor, HoveringAKnobShowsItsHelpOnTheBottomLine)
{
    // The help line only runs while the window is on screen.
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    // Below the pointer (which rests at the screen's centre), so only our moves count.
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
    // Placed just below the screen's centre, so the resting pointer is not over the window.
    editor->setTopLeftPosition (0, screen.getCentreY() + 10);
    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor->setVisible (true);
    // 100 ms of message loop lets the window actually appear before any hover is simulated.
    tervane::test::runMessageLoopFor (100);

    auto* knob = editor->getSlider ("SHIMAMT");
    auto& help = editor->getHelpComponent();
    // The help text updates asynchronously, so the test waits up to 3 s for it instead of reading
    // it at once.
    help.mouseMove (clickAt (*knob, { 10, 10 }));

    const juce::String expected = "Shimmer Amount: sets the amount of volume for the Shimmer FX in the reverberation algorithm, useful to create self oscillated textures. ";
    ASSERT_TRUE (tervane::test::runMessageLoopUntil ([&]
                                                     { return help.currentHelpText == expected; },
                                                     3000));

    // A timer tick copies the current help text into the bottom label.
    editor->timerCallback();
    EXPECT_TRUE (editor->getHelpLabel().getInnerLabel().getText().isNotEmpty());

    // Leaving every registered control clears the line.
    help.mouseMove (clickAt (*editor, { 500, 570 }));
    // After a move over empty space the text must clear, again within 3 s.
    ASSERT_TRUE (tervane::test::runMessageLoopUntil ([&]
                                                     { return help.currentHelpText.isEmpty(); },
                                                     3000));
}

/** Renders the editor, keeps the picture as a test artefact and counts its colours. */
size_t renderTo (juce::Component& editor, const juce::String& fileName)
{
    const auto image = editor.createComponentSnapshot (editor.getLocalBounds());
    const auto folder = juce::File (NIMBRA_BINARY_DIR).getChildFile ("test-artefacts");
    folder.createDirectory();

    const auto file = folder.getChildFile (fileName);
    file.deleteFile();
    juce::FileOutputStream out (file);
    // The PNG is kept as a test artefact next to the build.
    juce::PNGImageFormat().writeImageToStream (image, out);

    std::set<juce::uint32> colours;
    // Every seventh pixel: on a 1000 x 590 editor that is 143 x 85 = 12155 samples.
    for (int y = 0; y < image.getHeight(); y += 7)
        for (int x = 0; x < image.getWidth(); x += 7)
            colours.insert (image.getPixelAt (x, y).getARGB());

    return colours.size();
}

TEST_F (MainEditor, RendersItsThreeViews)
{
    // Each view must show more than 100 distinct colours among those samples.
    EXPECT_GT (renderTo (*editor, "main-editor-controls.png"), 100u);

    // The corner click opens the about panel, as in the pedal test.
    click (10, 10);
    ASSERT_TRUE (editor->getAboutComponent().isVisible());
    EXPECT_GT (renderTo (*editor, "main-editor-about.png"), 100u);

    // The first tutorial page that shows a panel of knobs.
    auto& tutorial = editor->getTutorialComponent();
    int panelPage = 0;
    // The search moves to the first page whose panel is not empty; the ASSERT below stops the test
    // if no page has one.
    while (panelPage < tutorial.getNumPages() && tutorial.getPagePanel (panelPage).isEmpty())
        ++panelPage;

    ASSERT_LT (panelPage, tutorial.getNumPages());
    // The page is stored before the tutorial opens, so it opens on that page; updateCurrentContent
    // redraws it before the render.
    processor->tutorialPage.store (panelPage);
    editor->handleSettingsMenuResult (NimbraNimbraAudioProcessorEditor3::tutorialId);
    tutorial.updateCurrentContent();
    ASSERT_TRUE (tutorial.isVisible());
    EXPECT_GT (renderTo (*editor, "main-editor-tutorial.png"), 100u);
}

} // namespace
