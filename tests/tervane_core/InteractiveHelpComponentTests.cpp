/*
 * Tests the help line that publishes the description of the control under the pointer, looked up
 * by key in the help document embedded as binary data. A fixture builds the processor and an
 * editor holding three sliders, a preset box and an unregistered button, then overlays an
 * InteractiveHelpComponent. Each test registers controls, feeds mouse events to the help directly
 * or through a real window, and pumps the message loop until the delayed text appears. The checks
 * cover the hover delay, clearing on leave, disable or hide, shared keys, hot areas, bubbles and
 * prefix styles.
 */
#include <gtest/gtest.h>

#include "BinaryData.h"
#include "PluginProcessor.h"
#include "TestHelpers.h"

#include <dlfcn.h>

using juce::kavo::InteractiveHelpComponent;

namespace
{

// A minimal editor sized 600 by 300, so the fixture's controls and pointer positions fall inside
// it.
struct TestEditor : public juce::AudioProcessorEditor
{
    explicit TestEditor (juce::AudioProcessor& p) :
        juce::AudioProcessorEditor (p) { setSize (600, 300); }
};

struct ChangeCounter : public juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

/** JUCE leaves X error handling to the host in a plug-in build; this test is the host, and
    on a bare Xvfb (no window manager) the default handler would end the process on a
    harmless BadAtom while a window is made. */
bool hasDisplayWithTolerantErrors()
{
    // Without a primary display there is nothing to open a window on, so the caller skips.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return false;

    using ErrorHandler = int (*) (void*, void*);
    using SetErrorHandler = ErrorHandler (*) (ErrorHandler);

    // RTLD_NOLOAD only returns a handle when libX11 is already loaded into the process; nothing
    // new is loaded. The installed handler ignores every error by returning 0, and the void*
    // parameter types avoid needing X11 headers.
    if (auto* library = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD))
        if (auto* set = reinterpret_cast<SetErrorHandler> (::dlsym (library, "XSetErrorHandler")))
            set ([] (void*, void*)
                 { return 0; });

    // Returns true whenever a display exists, even if libX11 or the setter was not found.
    return true;
}

juce::String helpDocument()
{
    // Reads the embedded XML as UTF-8 with its explicit size rather than as a null-terminated
    // string.
    return juce::String::fromUTF8 (BinaryData::NimbraNimbraHelp_xml, BinaryData::NimbraNimbraHelp_xmlSize);
}

/** An editor with three knobs, a preset box and an unregistered button, watched by the help. */
struct HelpFixture : public ::testing::Test
{
    // Controls are added and placed before the help is created, and the help is added last so it
    // sits above them. The two false flags turn off the bubble display and separator prefixes that
    // later tests enable.
    HelpFixture()
    {
        for (auto* c : { (juce::Component*) &shimmerKnob, (juce::Component*) &shimmerKnob2, (juce::Component*) &decayKnob, (juce::Component*) &presets, (juce::Component*) &other })
            editor.addAndMakeVisible (c);

        shimmerKnob.setBounds (10, 10, 50, 50);
        shimmerKnob2.setBounds (70, 10, 50, 50);
        decayKnob.setBounds (130, 10, 50, 50);
        presets.setBounds (200, 10, 200, 24);
        other.setBounds (10, 200, 80, 24);
        editor.setVisible (true);

        help = std::make_unique<InteractiveHelpComponent> (processor, editor, helpDocument(), false, false);
        editor.addAndMakeVisible (*help);
        help->addChangeListener (&changes);
    }

    // The help is reset here so it is destroyed while the editor, controls and counter still
    // exist. Member destruction alone would destroy changes first, since it is declared last.
    ~HelpFixture() override
    {
        help->removeChangeListener (&changes);
        help.reset();
    }

    // Sends a move straight to the help as if it came from c, at p in c's own coordinates,
    // bypassing the editor's event routing.
    void moveOver (juce::Component& c, juce::Point<float> p = { 5.0f, 5.0f })
    {
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 0, false);
        help->mouseMove (e);
    }

    // p is in c's coordinates, which lets a test aim the exit at a neighbour or at empty space.
    void exitFrom (juce::Component& c, juce::Point<float> p)
    {
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 0, false);
        help->mouseExit (e);
    }

    /** Milliseconds until the help line becomes the text. */
    double waitForText (const juce::String& text, int timeoutMs = 2000)
    {
        // Returns the elapsed time even on timeout, so callers check the text separately.
        const auto start = juce::Time::getMillisecondCounterHiRes();
        tervane::test::runMessageLoopUntil ([&]
                                            { return help->currentHelpText == text; },
                                            timeoutMs);
        return juce::Time::getMillisecondCounterHiRes() - start;
    }

    NimbraNimbraAudioProcessor processor;
    TestEditor editor { processor };
    juce::Slider shimmerKnob, shimmerKnob2, decayKnob;
    juce::ComboBox presets;
    juce::TextButton other;
    std::unique_ptr<InteractiveHelpComponent> help;
    ChangeCounter changes;
};

// The published line is the parameter's prefix followed by the document text, and the trailing
// space belongs to the text.
const juce::String shimmerText = "Shimmer Amount: sets the amount of volume for the Shimmer FX in the reverberation algorithm, useful to create self oscillated textures. ";

// Registration makes the overlay pass all clicks through. The text appears only after the hover
// delay (200 to 1500 ms here, leaving slack around 250), and clears at once when the pointer
// reaches an unregistered control.
TEST_F (HelpFixture, HoveringPublishesAfterTheDelayAndLeavingClears)
{
    help->registerComponent (&shimmerKnob, processor.paramShimmerAmount, true, true);
    bool clicksHere = true, clicksInChildren = true;
    help->getInterceptsMouseClicks (clicksHere, clicksInChildren);
    EXPECT_FALSE (clicksHere);
    EXPECT_FALSE (clicksInChildren);

    moveOver (shimmerKnob);
    EXPECT_EQ (help->currentHelpText, "");

    // Not before 250 ms, shortly after.
    const auto elapsed = waitForText (shimmerText);
    EXPECT_EQ (help->currentHelpText, shimmerText);
    EXPECT_GE (elapsed, 200.0);
    EXPECT_LT (elapsed, 1500.0);
    EXPECT_EQ (help->getShownIndex(), 0);
    // The change message is asynchronous, so the loop is pumped until it arrives.
    EXPECT_TRUE (tervane::test::runMessageLoopUntil ([&]
                                                     { return changes.count >= 1; },
                                                     500));

    // Moving within the knob changes nothing; moving onto an unregistered control clears at once.
    moveOver (shimmerKnob, { 20.0f, 20.0f });
    EXPECT_EQ (help->currentHelpText, shimmerText);

    const auto before = changes.count;
    moveOver (other);
    EXPECT_EQ (help->currentHelpText, "");
    EXPECT_EQ (help->getCurrentIndex(), -1);
    EXPECT_EQ (help->getShownIndex(), -1);
    EXPECT_TRUE (tervane::test::runMessageLoopUntil ([&]
                                                     { return changes.count > before; },
                                                     500));

    // The knob still carries its description for accessibility.
    EXPECT_EQ (shimmerKnob.getDescription(), "sets the amount of volume for the Shimmer FX in the reverberation algorithm, useful to create self oscillated textures. ");
}

TEST_F (HelpFixture, RealPointerMovesReachItThroughTheEditor)
{
    // The editor in a window of its own; the pointer is moved through the window's peer, so
    // the events travel JUCE's normal way to the knob and on to the help's mouse listening.
    if (! hasDisplayWithTolerantErrors())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    help->registerComponent (&shimmerKnob, processor.paramShimmerAmount, true, true);
    // addToDesktop(0) opens a window with no style flags, giving the editor a peer to inject
    // events into.
    editor.addToDesktop (0);
    editor.setVisible (true);
    auto* peer = editor.getPeer();
    ASSERT_NE (peer, nullptr);

    auto move = [&] (juce::Point<float> p)
    {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, {}, 0.0f, 0.0f, juce::Time::currentTimeMillis());
    };

    // (300, 150) hits no control, so the pointer enters the knob at (30, 30) from empty space, as
    // a real move would.
    move ({ 300.0f, 150.0f });
    move ({ 30.0f, 30.0f });
    waitForText (shimmerText);
    EXPECT_EQ (help->currentHelpText, shimmerText);

    move ({ 300.0f, 150.0f });
    // Clearing travels through JUCE's routing and the message loop, so it is awaited rather than
    // checked at once.
    EXPECT_TRUE (tervane::test::runMessageLoopUntil ([&]
                                                     { return help->currentHelpText.isEmpty(); },
                                                     1000));

    editor.removeFromDesktop();
}

TEST_F (HelpFixture, LeavingTheEditorClearsTheLine)
{
    help->registerComponent (&shimmerKnob, processor.paramShimmerAmount, true, true);
    moveOver (shimmerKnob);
    waitForText (shimmerText);

    // Leaving onto another registered control keeps it; leaving to nowhere clears it.
    help->registerComponent (&decayKnob, processor.paramDecay, true, true);
    // (125, 20) is in the shimmer knob's coordinates. In the editor it is (10 + 125, 10 + 20) =
    // (135, 30), inside the decay knob's 130..180 by 10..60.
    exitFrom (shimmerKnob, { 125.0f, 20.0f }); // inside the decay knob
    EXPECT_EQ (help->currentHelpText, shimmerText);

    // (−5, 280) maps to (5, 290) in the editor, outside every control.
    exitFrom (shimmerKnob, { -5.0f, 280.0f });
    EXPECT_EQ (help->currentHelpText, "");
    EXPECT_EQ (help->getCurrentIndex(), -1);
}

// Moving to another registered control keeps the old text through the delay and then replaces it.
// The loop checks on every iteration for an empty line in between.
TEST_F (HelpFixture, MovingBetweenControlsSwapsTextsWithoutAnEmptyLine)
{
    help->registerComponent (&shimmerKnob, processor.paramShimmerAmount, true, true);
    help->registerComponent (&decayKnob, processor.paramDecay, true, true);

    moveOver (shimmerKnob);
    waitForText (shimmerText);

    moveOver (decayKnob);
    EXPECT_EQ (help->currentHelpText, shimmerText);

    bool sawEmptyLine = false;
    tervane::test::runMessageLoopUntil ([&]
                                        {
                                            sawEmptyLine = sawEmptyLine || help->currentHelpText.isEmpty();
                                            return help->currentHelpText.startsWith ("Decay: "); },
                                        2000);
    EXPECT_TRUE (help->currentHelpText.startsWith ("Decay: sets the decay or length of the reverb tail."));
    EXPECT_FALSE (sawEmptyLine);
}

// Two components under one key produce one key and two registrations, and either component shows
// the text.
TEST_F (HelpFixture, TwoComponentsUnderOneKeyShareTheText)
{
    help->registerComponent (&shimmerKnob, processor.paramShimmerAmount, true, true);
    help->registerComponent (&shimmerKnob2, processor.paramShimmerAmount, true, false);

    EXPECT_EQ (help->getKeys(), juce::StringArray ("SHIMAMT"));
    EXPECT_EQ (help->getNumRegisteredComponents(), 2);

    moveOver (shimmerKnob2);
    waitForText (shimmerText);
    EXPECT_EQ (help->currentHelpText, shimmerText);
}

// A key without text in the document, an unknown key, an empty key and a null parameter each
// register nothing and set no accessible description.
TEST_F (HelpFixture, KeysWithoutTextRegisterNothing)
{
    help->registerComponent (&shimmerKnob, processor.paramDroneFrequency, true, true); // DRONEF has no text
    help->registerComponent (&shimmerKnob2, "NOSUCHKEY", "", true);
    help->registerComponent (&decayKnob, "", "", true);
    help->registerComponent (&decayKnob, nullptr, true, true);

    EXPECT_TRUE (help->getKeys().isEmpty());
    EXPECT_EQ (help->getNumRegisteredComponents(), 0);
    EXPECT_TRUE (shimmerKnob.getDescription().isEmpty());

    moveOver (shimmerKnob);
    // 400 ms is past the hover delay, so an empty line here means nothing was scheduled.
    tervane::test::runMessageLoopFor (400);
    EXPECT_EQ (help->currentHelpText, "");
}

// Child 0 of the combo box is taken as its inner label. Hovering it must count as hovering the
// box, and the empty prefix leaves the document text alone.
TEST_F (HelpFixture, ComboBoxLabelCountsAsTheBoxAndPrefixCanBeEmpty)
{
    help->registerComponent (&presets, "PRESETS", "", true);

    auto* innerLabel = presets.getChildComponent (0);
    ASSERT_NE (innerLabel, nullptr);

    moveOver (*innerLabel);
    EXPECT_GE (waitForText ("Displays a popup menu with a list of presets, and saving functionalities. "), 200.0);
    EXPECT_EQ (help->currentHelpText, "Displays a popup menu with a list of presets, and saving functionalities. ");
}

TEST_F (HelpFixture, HotAreaLimitsTheSensitivePart)
{
    // The hot area is in the knob's coordinates. (30, 30) lies outside 0..10 and is ignored, while
    // (5, 5) inside selects index 0 at once, before any delay.
    help->registerComponent (&shimmerKnob, processor.paramShimmerAmount, true, true, { 0, 0, 10, 10 });

    moveOver (shimmerKnob, { 30.0f, 30.0f });
    EXPECT_EQ (help->getCurrentIndex(), -1);

    moveOver (shimmerKnob, { 5.0f, 5.0f });
    EXPECT_EQ (help->getCurrentIndex(), 0);
}

// Disabling clears the line at once and ignores hovers for 350 ms, longer than the delay.
// Re-enabling restores the normal path, and hiding the editor is caught by the periodic visibility
// check.
TEST_F (HelpFixture, DisablingOrHidingClearsTheLine)
{
    help->registerComponent (&shimmerKnob, processor.paramShimmerAmount, true, true);
    moveOver (shimmerKnob);
    waitForText (shimmerText);

    help->setInteractiveHelpEnabled (false);
    EXPECT_EQ (help->currentHelpText, "");
    moveOver (shimmerKnob);
    tervane::test::runMessageLoopFor (350);
    EXPECT_EQ (help->currentHelpText, "");

    help->setInteractiveHelpEnabled (true);
    moveOver (shimmerKnob);
    waitForText (shimmerText);

    // Hidden editor: the visibility check clears the line within its 200 ms period.
    editor.setVisible (false);
    EXPECT_TRUE (tervane::test::runMessageLoopUntil ([&]
                                                     { return help->currentHelpText.isEmpty(); },
                                                     600));
    EXPECT_EQ (help->getCurrentIndex(), -1);
}

// With bubble messages on, the text is published in under 200 ms, faster than the plain line's
// delay, and a bubble component appears among the editor's children.
TEST_F (HelpFixture, BubbleMessagesShowTheDescriptionQuickly)
{
    InteractiveHelpComponent bubbly (processor, editor, helpDocument(), true, false);
    editor.addAndMakeVisible (bubbly);
    bubbly.registerComponent (&shimmerKnob, processor.paramShimmerAmount, true, true);

    const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f }, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &shimmerKnob, &shimmerKnob, juce::Time::getCurrentTime(), { 5.0f, 5.0f }, juce::Time::getCurrentTime(), 0, false);
    bubbly.mouseMove (e);

    const auto start = juce::Time::getMillisecondCounterHiRes();
    ASSERT_TRUE (tervane::test::runMessageLoopUntil ([&]
                                                     { return bubbly.currentHelpText == shimmerText; },
                                                     1000));
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 200.0);

    // The bubble sits in the editor, visible, pointing at the knob.
    juce::BubbleMessageComponent* bubble = nullptr;
    // Keeps the last bubble child found; disabling the help must hide it.
    for (auto* child : editor.getChildren())
        if (auto* b = dynamic_cast<juce::BubbleMessageComponent*> (child))
            bubble = b;

    ASSERT_NE (bubble, nullptr);
    EXPECT_TRUE (bubble->isVisible());

    bubbly.setInteractiveHelpEnabled (false);
    EXPECT_FALSE (bubble->isVisible());
}

// The true flag gives separator-style prefixes, 'Decay : ' with a space before the colon.
// getPrefixes follows registration order, and passing false as the third argument leaves the
// shimmer knob without a prefix.
TEST_F (HelpFixture, SeparatorStylePrefix)
{
    InteractiveHelpComponent separated (processor, editor, helpDocument(), false, true);
    separated.registerComponent (&decayKnob, processor.paramDecay, true, true);
    separated.registerComponent (&shimmerKnob, processor.paramShimmerAmount, false, true);

    EXPECT_EQ (separated.getPrefixes()[0], "Decay : ");
    EXPECT_EQ (separated.getPrefixes()[1], "");
}

} // namespace
