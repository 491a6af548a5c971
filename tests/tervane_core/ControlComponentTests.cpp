/*
 * Unit tests for the control box that places a slider with its name and value labels, and for the
 * scrolling label and the meter animator, all checked through their public results. Each test
 * builds a fresh percentage parameter and a 0..1 slider. It wraps them in a SuperAudioComponent
 * with one layout, sets its bounds, then compares rectangles, label texts, visibility or timer
 * state. Mouse, typing and timer paths are driven by calling the handlers directly or by pumping
 * the message loop, since change messages and timers only act from that loop.
 */
#include <gtest/gtest.h>

#include <tervane_core/tervane_core.h>

#include "TestHelpers.h"

using namespace juce::kavo;
using Layout = SuperAudioComponent::SuperComponentLayout;

namespace
{

const auto vst3 = juce::AudioProcessor::wrapperType_VST3;

// Bundles a parameter spanning 0 to 100 percent with a rotary slider, so every test owns a fresh
// pair. The caption defaults to DECAY and can be swapped to test line breaks in the name.
struct ParameterAndSlider
{
    ParameterAndSlider (const juce::String& displayName = "DECAY") :
        parameter ("DECAY", "Decay", displayName, 0.0f, 100.0f, 50.0f, 50.0f, nullptr, "%", vst3)
    {
        // The slider runs on a normalized 0..1 range while the value label shows the parameter's
        // 0..100 text, so setting the parameter to 0.373 reads back as 37.3 %.
        slider.setRange (0.0, 1.0);
    }

    CustomAudioParameterFloat parameter;
    // With no text box, the box's own labels are the only text shown for the slider.
    juce::Slider slider { juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox };
};

//==============================================================================
struct LayoutCase
{
    Layout layout;
    int width, height;
    juce::Rectangle<int> control, name, value;
};

class SuperAudioComponentLayout : public ::testing::TestWithParam<LayoutCase>
{
};

// Setting the bounds once must place the slider and both labels with no further call. For
// nameAndValueBelow at 100 by 200, the slider keeps 200 − 30 − 8 = 162 and both labels share y
// 170. For nameAboveValueBelow, 38 is lost at each end, leaving 200 − 76 = 124 from y 38.
TEST_P (SuperAudioComponentLayout, PlacesControlAndLabels)
{
    const auto& c = GetParam();
    ParameterAndSlider ps;
    SuperAudioComponent box (&ps.slider, &ps.parameter, c.layout, true);
    box.setBounds (0, 0, c.width, c.height);

    EXPECT_EQ (ps.slider.getBounds(), c.control);
    EXPECT_EQ (box.getNameLabel()->getBounds(), c.name);
    EXPECT_EQ (box.getValueLabel()->getBounds(), c.value);
}

// Vertical boxes are 100 by 200 (label 30, gap 8), horizontal ones 200 by 100 (label 30, gap 8).
INSTANTIATE_TEST_SUITE_P (
    Table,
    SuperAudioComponentLayout,
    ::testing::Values (
        LayoutCase { Layout::nameAndValueBelow, 100, 200, { 0, 0, 100, 162 }, { 0, 170, 100, 30 }, { 0, 170, 100, 30 } },
        LayoutCase { Layout::nameBelow, 100, 200, { 0, 0, 100, 162 }, { 0, 170, 100, 30 }, {} },
        LayoutCase { Layout::nameAndValueAbove, 100, 200, { 0, 38, 100, 162 }, { 0, 0, 100, 30 }, { 0, 0, 100, 30 } },
        LayoutCase { Layout::nameAboveValueBelow, 100, 200, { 0, 38, 100, 124 }, { 0, 0, 100, 30 }, { 0, 170, 100, 30 } },
        LayoutCase { Layout::nameBelowValueAbove, 100, 200, { 0, 38, 100, 124 }, { 0, 170, 100, 30 }, { 0, 0, 100, 30 } },
        LayoutCase { Layout::valueBelow, 100, 200, { 0, 0, 100, 162 }, {}, { 0, 170, 100, 30 } },
        LayoutCase { Layout::nameLeftValueRight, 200, 100, { 38, 0, 124, 100 }, { 0, 0, 30, 100 }, { 170, 0, 30, 100 } },
        LayoutCase { Layout::nameRight, 200, 100, { 0, 0, 162, 100 }, { 170, 0, 30, 100 }, {} },
        LayoutCase { Layout::valueLeft, 200, 100, { 38, 0, 162, 100 }, {}, { 0, 0, 30, 100 } },
        LayoutCase { Layout::noLabels, 200, 100, { 0, 0, 200, 100 }, {}, {} },
        LayoutCase { Layout::nameCentre, 200, 100, { 0, 0, 200, 100 }, { 0, 0, 200, 100 }, {} },
        LayoutCase { Layout::valueCentre, 200, 100, { 0, 0, 200, 100 }, {}, { 0, 0, 200, 100 } }));

// Checks every placement predicate against one row per layout. Vertical is true exactly for the
// rows that put a label above or below, and the centre layouts count as neither vertical nor on
// any side.
TEST (SuperAudioComponent, LayoutPredicatesFollowTheTable)
{
    struct Row
    {
        Layout layout;
        bool vertical, nameTop, nameBottom, nameLeft, nameRight, nameCentre, valueTop, valueBottom, valueLeft, valueRight, valueCentre;
    };

    const Row rows[] = {
        { Layout::noLabels, false, false, false, false, false, false, false, false, false, false, false },
        { Layout::nameAbove, true, true, false, false, false, false, false, false, false, false, false },
        { Layout::nameBelow, true, false, true, false, false, false, false, false, false, false, false },
        { Layout::valueAbove, true, false, false, false, false, false, true, false, false, false, false },
        { Layout::valueBelow, true, false, false, false, false, false, false, true, false, false, false },
        { Layout::nameAboveValueBelow, true, true, false, false, false, false, false, true, false, false, false },
        { Layout::nameBelowValueAbove, true, false, true, false, false, false, true, false, false, false, false },
        { Layout::nameLeft, false, false, false, true, false, false, false, false, false, false, false },
        { Layout::nameRight, false, false, false, false, true, false, false, false, false, false, false },
        { Layout::valueLeft, false, false, false, false, false, false, false, false, true, false, false },
        { Layout::valueRight, false, false, false, false, false, false, false, false, false, true, false },
        { Layout::nameLeftValueRight, false, false, false, true, false, false, false, false, false, true, false },
        { Layout::nameRightValueLeft, false, false, false, false, true, false, false, false, true, false, false },
        { Layout::nameCentre, false, false, false, false, false, true, false, false, false, false, false },
        { Layout::valueCentre, false, false, false, false, false, false, false, false, false, false, true },
        { Layout::nameAndValueAbove, true, true, false, false, false, false, true, false, false, false, false },
        { Layout::nameAndValueBelow, true, false, true, false, false, false, false, true, false, false, false },
    };

    for (const auto& r : rows)
    {
        ParameterAndSlider ps;
        SuperAudioComponent box (&ps.slider, &ps.parameter, r.layout, true);
        // Tags any failure with the layout's numeric value, since all rows run inside one test.
        SCOPED_TRACE ((int) r.layout);
        EXPECT_EQ (box.isLayoutVertical(), r.vertical);
        EXPECT_EQ (box.isNameOnTop(), r.nameTop);
        EXPECT_EQ (box.isNameOnBottom(), r.nameBottom);
        EXPECT_EQ (box.isNameOnLeft(), r.nameLeft);
        EXPECT_EQ (box.isNameOnRight(), r.nameRight);
        EXPECT_EQ (box.isNameOnCenter(), r.nameCentre);
        EXPECT_EQ (box.isPrmOnTop(), r.valueTop);
        EXPECT_EQ (box.isPrmOnBottom(), r.valueBottom);
        EXPECT_EQ (box.isPrmOnLeft(), r.valueLeft);
        EXPECT_EQ (box.isPrmOnRight(), r.valueRight);
        EXPECT_EQ (box.isPrmOnCenter(), r.valueCentre);
    }
}

// Walks the sizing options on one 100 by 200 nameAndValueBelow box. Each setter re-lays out at
// once, as no setBounds call follows any of them.
TEST (SuperAudioComponent, LayoutOptionsShapeTheControlBox)
{
    ParameterAndSlider ps;
    SuperAudioComponent box (&ps.slider, &ps.parameter, Layout::nameAndValueBelow, true);
    box.setBounds (0, 0, 100, 200);

    // The 162-pixel area above the labels holds a 100-pixel slider centred in it: (162 − 100) / 2
    // = 31.
    box.setMaximumControlHeight (100);
    EXPECT_EQ (ps.slider.getBounds(), juce::Rectangle<int> (0, 31, 100, 100));

    // A width cap of 60 in a 100-wide box centres the slider too: (100 − 60) / 2 = 20, and the
    // height cap still holds.
    box.setMaximumControlWidth (60);
    EXPECT_EQ (ps.slider.getBounds(), juce::Rectangle<int> (20, 31, 60, 100));

    // -1 lifts both caps. With labels not taking space, the slider still leaves 38 pixels at top
    // and bottom, giving 0, 38, 100, 124.
    box.setMaximumControlHeight (-1);
    box.setMaximumControlWidth (-1);
    box.setLabelsTakeSpace (false);
    EXPECT_EQ (ps.slider.getBounds(), juce::Rectangle<int> (0, 38, 100, 124));

    // A 20-pixel label with no gap gives the slider 200 − 20 = 180, and the name label starts at y
    // 180.
    box.setLabelsTakeSpace (true);
    box.setLabelHeight (20);
    box.setLabelGap (0);
    EXPECT_EQ (ps.slider.getBounds(), juce::Rectangle<int> (0, 0, 100, 180));
    EXPECT_EQ (box.getNameLabel()->getBounds(), juce::Rectangle<int> (0, 180, 100, 20));

    // The offset is a fraction of the box height: 0.05 × 200 = 10 moves the shared label spot from
    // 180 to 190.
    box.setValueLabelYOffset (0.05f);
    EXPECT_EQ (box.getNameLabel()->getBounds(), juce::Rectangle<int> (0, 190, 100, 20));
    EXPECT_EQ (box.getValueLabel()->getBounds(), juce::Rectangle<int> (0, 190, 100, 20));

    box.setLabelFontHeight (11.0f);
    EXPECT_FLOAT_EQ (box.getNameLabel()->getFont().getHeight(), 11.0f);
    EXPECT_FLOAT_EQ (box.getValueLabel()->getFont().getHeight(), 11.0f);
}

// The label font follows the label box height at 1.2 times the box, but a 60-pixel box keeps a 16
// font rather than 72. The expected boxes match 0.15 of the component height: 50 gives 7.5 and 400
// gives 60.
TEST (SuperAudioComponent, SmallLabelBoxesGetAFittingFont)
{
    ParameterAndSlider ps;
    SuperAudioComponent box (&ps.slider, &ps.parameter, Layout::nameBelow, true);

    box.setBounds (0, 0, 100, 50); // label box round (7.5) = 8, font 9.6
    EXPECT_NEAR (box.getNameLabel()->getFont().getHeight(), 9.6f, 1.0e-4f);

    SuperAudioComponent large (&ps.slider, &ps.parameter, Layout::nameBelow, true);
    large.setBounds (0, 0, 100, 400); // label box 60: the font stays at 16
    EXPECT_FLOAT_EQ (large.getNameLabel()->getFont().getHeight(), 16.0f);
}

// A zero width or zero height must leave the slider where the last real layout put it. A
// default-built box with no control or parameter must accept bounds and display updates while
// having no labels or control.
TEST (SuperAudioComponent, EmptyBoxOrNoParameterIgnoresLayout)
{
    ParameterAndSlider ps;
    SuperAudioComponent box (&ps.slider, &ps.parameter, Layout::nameBelow, true);
    box.setBounds (0, 0, 100, 200);
    const auto before = ps.slider.getBounds();

    box.setBounds (0, 0, 0, 200);
    EXPECT_EQ (ps.slider.getBounds(), before);
    box.setBounds (0, 0, 100, 0);
    EXPECT_EQ (ps.slider.getBounds(), before);

    SuperAudioComponent placeholder;
    placeholder.setBounds (0, 0, 100, 100);
    placeholder.updateDisplay();
    EXPECT_EQ (placeholder.getNameLabel(), nullptr);
    EXPECT_EQ (placeholder.getControl(), nullptr);
}

// Line breaks are stripped from the name when the label sits beside the control. They are kept in
// the centre layout, where the caption is drawn over the control.
TEST (SuperAudioComponent, LineBreaksInTheCaptionAreRemovedExceptOverTheControl)
{
    ParameterAndSlider ps ("DRONE\r\nFREQ");

    SuperAudioComponent below (&ps.slider, &ps.parameter, Layout::nameBelow, true);
    EXPECT_EQ (below.getNameLabel()->getText(), "DRONEFREQ");

    SuperAudioComponent centre (&ps.slider, &ps.parameter, Layout::nameCentre, true);
    EXPECT_EQ (centre.getNameLabel()->getText(), "DRONE\r\nFREQ");
    // Both flags start true, so the check proves that the label itself turned clicks off.
    bool clicksOnSelf = true, clicksOnChildren = true;
    centre.getNameLabel()->getInterceptsMouseClicks (clicksOnSelf, clicksOnChildren);
    EXPECT_FALSE (clicksOnSelf) << "the caption over the control lets the mouse through";
}

// 0.373 normalized on 0..100 becomes 37.3, shown with one decimal and the unit. Without full
// precision it rounds to 37. With custom value text on, updateDisplay leaves the label as it was,
// so 0.5 never shows.
TEST (SuperAudioComponent, ValueLabelShowsTheParameterText)
{
    ParameterAndSlider ps;
    SuperAudioComponent box (&ps.slider, &ps.parameter, Layout::nameAboveValueBelow, true);

    ps.parameter.setValue (0.373f);
    box.updateDisplay();
    EXPECT_EQ (box.getValueLabel()->getText(), "37.3 %");

    // The setter rewrites the label itself, without another updateDisplay call.
    box.setValueTextFullPrecision (false);
    EXPECT_EQ (box.getValueLabel()->getText(), "37 %");

    box.setCustomValueText (true);
    ps.parameter.setValue (0.5f);
    box.updateDisplay();
    EXPECT_EQ (box.getValueLabel()->getText(), "37 %");
}

//==============================================================================
/** Types text into a label's editor as a user would, then closes the editor. */
void typeIntoLabel (juce::Label& label, const juce::String& text)
{
    label.showEditor();
    auto* editor = label.getCurrentTextEditor();
    // An ASSERT in a void helper only returns from the helper, so the caller carries on and its
    // own checks fail instead.
    ASSERT_NE (editor, nullptr);
    editor->selectAll();
    editor->insertTextAtCaret (text);
    // false keeps the typed text, so the label commits it as if the user pressed return.
    label.hideEditor (false);
}

// Runs the same typing path for the three layouts that have a value label. The raw parameter
// value, not the normalized one, must become 12.5.
TEST (SuperAudioComponent, TypedValuesReachTheParameter)
{
    for (const auto layout : { Layout::nameAboveValueBelow, Layout::valueBelow, Layout::nameAndValueBelow })
    {
        ParameterAndSlider ps;
        SuperAudioComponent box (&ps.slider, &ps.parameter, layout, true);
        box.setBounds (0, 0, 100, 200);

        int changeMessages = 0;
        // Counts the box's change messages into the loop's local counter through a reference.
        struct Counter : juce::ChangeListener
        {
            explicit Counter (int& n) :
                count (n) {}
            void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
            int& count;
        } counter (changeMessages);
        box.addChangeListener (&counter);

        // The combined layouts edit through the name label shown at rest.
        auto& label = layout == Layout::nameAndValueBelow ? *box.getNameLabel() : *box.getValueLabel();
        typeIntoLabel (label, "12.5");
        EXPECT_FLOAT_EQ (ps.parameter.value.load(), 12.5f) << "layout " << (int) layout;

        // Unparsable text goes to the parameter's own parser (a Float reads it as 0).
        typeIntoLabel (label, "abc");
        EXPECT_FLOAT_EQ (ps.parameter.value.load(), 0.0f);

        // Change messages arrive asynchronously, so the loop is pumped before counting. At least
        // one is expected rather than an exact number, since broadcasts made before delivery merge
        // into one message.
        tervane::test::runMessageLoopFor (20);
        EXPECT_GE (changeMessages, 1);
        EXPECT_EQ (box.getValueLabel()->getText(), "0.0 %") << "the label returns to the parameter's text";

        if (layout == Layout::nameAndValueBelow)
        {
            EXPECT_EQ (box.getNameLabel()->getText(), "DECAY");
            EXPECT_TRUE (box.getNameLabel()->isVisible());
            EXPECT_FALSE (box.getValueLabel()->isVisible());
        }

        // Removed before the loop body ends: counter is destroyed before box, and otherwise the
        // box would keep a pointer to it.
        box.removeChangeListener (&counter);
    }
}

// Opens the editor directly to inspect its filter. Digits, minus, x and space survive, while @, #,
// comma, underscore and percent are dropped, and 80 characters are cut to 50.
TEST (SuperAudioComponent, TypingAcceptsOnlyTheAllowedCharactersUpTo50)
{
    ParameterAndSlider ps;
    SuperAudioComponent box (&ps.slider, &ps.parameter, Layout::valueBelow, true);
    box.setBounds (0, 0, 100, 200);

    auto& label = *box.getValueLabel();
    label.showEditor();
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);

    EXPECT_EQ (editor->getText(), label.getText()) << "the editor starts with the shown value";

    editor->selectAll();
    editor->insertTextAtCaret ("1@2#,3_-x %");
    EXPECT_EQ (editor->getText(), "123-x ");

    editor->selectAll();
    editor->insertTextAtCaret (juce::String::repeatedString ("9", 80));
    EXPECT_EQ (editor->getText().length(), 50);

    // true discards the edit, so the parameter is left untouched.
    label.hideEditor (true);
}

// In the combined layout, a slider move swaps the name label for the value label and starts a 2000
// ms timer. Calling timerCallback directly stands in for the timeout and must restore the name and
// stop the timer.
TEST (SuperAudioComponent, CombinedLayoutShowsTheValueForTwoSecondsAfterAChange)
{
    ParameterAndSlider ps;
    SuperAudioComponent box (&ps.slider, &ps.parameter, Layout::nameAndValueBelow, true);
    box.setBounds (0, 0, 100, 200);

    EXPECT_TRUE (box.getNameLabel()->isVisible());
    EXPECT_FALSE (box.getValueLabel()->isVisible());

    // Synchronous notification makes the box react inside setValue, so the checks can follow at
    // once.
    ps.slider.setValue (0.7, juce::sendNotificationSync);
    EXPECT_FALSE (box.getNameLabel()->isVisible());
    EXPECT_TRUE (box.getValueLabel()->isVisible());
    EXPECT_TRUE (box.isTimerRunning());
    EXPECT_EQ (box.getTimerInterval(), 2000);

    box.timerCallback();
    EXPECT_TRUE (box.getNameLabel()->isVisible());
    EXPECT_FALSE (box.getValueLabel()->isVisible());
    EXPECT_FALSE (box.isTimerRunning());

    // Other layouts ignore the slider's changes.
    SuperAudioComponent plain (&ps.slider, &ps.parameter, Layout::nameBelow, true);
    // plain shares the slider with box; only plain's own timer is checked.
    ps.slider.setValue (0.2, juce::sendNotificationSync);
    EXPECT_FALSE (plain.isTimerRunning());
}

// Builds a mouse event at (5, 5) whose event and originating component are both the given one,
// with no modifiers, no clicks and no drag. This lets tests call handlers without a real pointer.
juce::MouseEvent mouseEventOn (juce::Component& component)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             { 5.0f, 5.0f },
             {},
             juce::MouseInputSource::defaultPressure,
             0.0f,
             0.0f,
             0.0f,
             0.0f,
             &component,
             &component,
             now,
             { 5.0f, 5.0f },
             now,
             0,
             false };
}

// The name gives way to the value while the pointer is over the slider, judged by the event's
// component. It comes back on exit, unless the two-second display after a change is still running.
TEST (SuperAudioComponent, HoveringTheControlShowsTheValueUntilThePointerLeaves)
{
    ParameterAndSlider ps;
    SuperAudioComponent box (&ps.slider, &ps.parameter, Layout::nameAndValueAbove, true);
    box.setBounds (0, 0, 100, 200);

    box.mouseMove (mouseEventOn (*box.getNameLabel()));
    EXPECT_TRUE (box.getNameLabel()->isVisible()) << "only the control's own events count";

    box.mouseMove (mouseEventOn (ps.slider));
    EXPECT_FALSE (box.getNameLabel()->isVisible());
    EXPECT_TRUE (box.getValueLabel()->isVisible());

    box.mouseExit (mouseEventOn (ps.slider));
    EXPECT_TRUE (box.getNameLabel()->isVisible());
    EXPECT_FALSE (box.getValueLabel()->isVisible());

    // While the two seconds after a change run, leaving keeps the value shown.
    ps.slider.setValue (0.9, juce::sendNotificationSync);
    box.mouseExit (mouseEventOn (ps.slider));
    EXPECT_TRUE (box.getValueLabel()->isVisible());
}

//==============================================================================
TEST (LabelWithAutoScrolling, ShortTextDoesNotScroll)
{
    LabelWithAutoScrolling label;
    label.setBounds (0, 0, 400, 20);
    label.setFont (juce::Font (14.0f));
    label.setText ("short");

    EXPECT_FALSE (label.isTimerRunning());
    EXPECT_EQ (label.getInnerLabel().getText(), "short");
    // At rest the inner label sits 4 pixels left of the outer one.
    EXPECT_EQ (label.getInnerLabel().getX(), -4);
}

TEST (LabelWithAutoScrolling, TextExactlyAsWideAsTheLabelDoesNotScroll)
{
    LabelWithAutoScrolling label;
    const juce::Font font (14.0f);
    label.setFont (font);
    // The label is exactly as wide as the string. This is the boundary case: text must be strictly
    // wider than the label to scroll.
    label.setBounds (0, 0, font.getStringWidth ("exact fit text"), 20);
    label.setText ("exact fit text");
    EXPECT_FALSE (label.isTimerRunning());
}

// Long text starts in phase 0, a pause, and reaches phase 1 after about two seconds. It then moves
// the inner label left of its rest position of −4. Setting the same text again must neither reset
// the phase nor move the text back.
TEST (LabelWithAutoScrolling, LongTextPausesThenScrollsAndSameTextDoesNotRestart)
{
    LabelWithAutoScrolling label;
    label.setBounds (0, 0, 50, 20);
    label.setFont (juce::Font (14.0f));
    label.setText ("a text that is much wider than fifty pixels");

    EXPECT_TRUE (label.isTimerRunning());
    EXPECT_EQ (label.getPhase(), 0);
    EXPECT_EQ (label.getInnerLabel().getText(), "a text that is much wider than fifty pixels");

    // The first pause lasts two seconds; the phase then moves on to scrolling.
    tervane::test::runMessageLoopUntil ([&]
                                        { return label.getPhase() == 1; },
                                        3000);
    EXPECT_EQ (label.getPhase(), 1);
    // 300 ms of scrolling gives the timer several ticks to move the text.
    tervane::test::runMessageLoopFor (300);
    EXPECT_LT (label.getCurrentX(), -4.0);

    const auto x = label.getCurrentX();
    label.setText ("a text that is much wider than fifty pixels");
    EXPECT_EQ (label.getPhase(), 1) << "the same text does not restart";
    EXPECT_LE (label.getCurrentX(), x);
}

//==============================================================================
TEST (MasterAnimator, RefreshesEveryListedMeterOnTheMessageThread)
{
    // Two meters with 2 and 1 channels take the same buffer, which has a single nonzero sample per
    // channel. The animator's 16 ms timer must refresh both, and the maxima are magnitudes, so
    // −0.25 reads as 0.25 and the one-channel meter sees only 0.5.
    VolumeMeter first (100), second (100);
    first.prepare (48000.0, 2);
    second.prepare (48000.0, 1);

    juce::AudioBuffer<float> buffer (2, 32);
    buffer.clear();
    buffer.setSample (0, 5, 0.5f);
    buffer.setSample (1, 5, -0.25f);
    juce::dsp::AudioBlock<float> block (buffer);
    first.pushSamples (block);
    second.pushSamples (block);

    MasterAnimator animator;
    animator.meters.add (&first);
    animator.meters.add (&second);
    animator.startTimer (16);

    // runMessageLoopUntil reports whether the condition held, so a meter that never refreshes
    // fails here after the timeout.
    EXPECT_TRUE (tervane::test::runMessageLoopUntil ([&]
                                                     { return first.getDataCurrentMaximum (1) > 0.0f && second.getDataCurrentMaximum (0) > 0.0f; },
                                                     2000));
    animator.stopTimer();

    EXPECT_FLOAT_EQ (first.getDataCurrentMaximum (0), 0.5f);
    EXPECT_FLOAT_EQ (first.getDataCurrentMaximum (1), 0.25f);
    EXPECT_FLOAT_EQ (second.getDataCurrentMaximum (0), 0.5f);
}

} // namespace
