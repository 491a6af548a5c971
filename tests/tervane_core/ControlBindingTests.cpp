/*
 * Tests the mapping between plugin parameters and UI controls, and a registry that binds controls
 * to parameter IDs. Parameters holds one float, one logarithmic double, one bool and two choice
 * parameters, with values set by each test. ControlValueMapping tests cover slider steps, toggle
 * and radio values, and combo-box item IDs. The registry fixture binds controls under a parent,
 * each with a new SuperAudioComponent box. It then checks lookup, the order of controls for one
 * parameter, how values are shown, out-of-step detection, and that clearing removes the boxes.
 */
#include <gtest/gtest.h>

#include <tervane_core/tervane_core.h>

using namespace juce::kavo;
using Layout = SuperAudioComponent::SuperComponentLayout;

namespace
{

const auto vst3 = juce::AudioProcessor::wrapperType_VST3;
constexpr int plain = ControlValueMapping::plainToggle;

/** One parameter of each kind, with values a test sets as it needs. */
struct Parameters
{
    CustomAudioParameterFloat linear { "LIN", "Linear", 0.0f, 100.0f, 50.0f, 50.0f, nullptr, "%", vst3 };
    CustomAudioParameterDoubleLog logarithmic { "LOG", "Logarithmic", 10.0, 1000.0, 100.0, 100.0, nullptr, "Hz", vst3 };
    CustomAudioParameterBool toggle { "TOG", "Toggle", false, false, nullptr, "OFF", "ON", vst3 };
    CustomAudioParameterChoice choice { "CHO", "Choice", { "A", "B", "C", "D" }, 0, 0, nullptr, vst3 };
    CustomAudioParameterChoice single { "ONE", "Single", { "Only" }, 0, 0, nullptr, vst3 };
};

//==============================================================================
TEST (ControlValueMapping, SliderStepsFollowTheKind)
{
    Parameters p;
    // A four-entry choice steps by 1/3 of the normalised range, while a one-entry choice and a
    // bool step by 1. The continuous kinds have interval 0.
    EXPECT_DOUBLE_EQ (ControlValueMapping::getSliderInterval (p.choice), 1.0 / 3.0);
    EXPECT_DOUBLE_EQ (ControlValueMapping::getSliderInterval (p.single), 1.0);
    EXPECT_DOUBLE_EQ (ControlValueMapping::getSliderInterval (p.toggle), 1.0);
    EXPECT_DOUBLE_EQ (ControlValueMapping::getSliderInterval (p.linear), 0.0);
    EXPECT_DOUBLE_EQ (ControlValueMapping::getSliderInterval (p.logarithmic), 0.0);
}

TEST (ControlValueMapping, TogglesShowAndSetTheirRadioValue)
{
    Parameters p;

    struct Case
    {
        const char* what;
        CustomAudioParameterGeneral& parameter;
        float normalised;
        int radioValue;
        bool shownOn;
        std::optional<float> valueWhenClickedOn;
    };

    // For example, with the choice at 2/3 (entry C), radio 2 shows on and clicking sets 2/3, radio
    // 0 sets 0, and a radio value past the end sets 1. A plain toggle on a choice shows on only at
    // the second entry.
    const Case cases[] = {
        { "on/off, plain", p.toggle, 1.0f, plain, true, 1.0f },
        { "on/off, the off button of a pair", p.toggle, 1.0f, 0, false, 0.0f },
        { "on/off, the off button while off", p.toggle, 0.0f, 0, true, 0.0f },
        { "on/off, the on button", p.toggle, 0.0f, 1, false, 1.0f },
        { "choice, plain: stands for the second entry", p.choice, 1.0f / 3.0f, plain, true, 1.0f },
        { "choice, plain, on another entry", p.choice, 2.0f / 3.0f, plain, false, 1.0f },
        { "choice, radio 2", p.choice, 2.0f / 3.0f, 2, true, 2.0f / 3.0f },
        { "choice, radio 0", p.choice, 2.0f / 3.0f, 0, false, 0.0f },
        { "choice, radio past the end", p.choice, 0.0f, 7, false, 1.0f },
        { "linear, plain", p.linear, 0.6f, plain, true, 1.0f },
        { "linear, radio value: nothing to set", p.linear, 0.4f, 1, false, std::nullopt },
        { "logarithmic, radio value: nothing to set", p.logarithmic, 0.6f, 2, true, std::nullopt },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.parameter.setValue (c.normalised);
        EXPECT_EQ (ControlValueMapping::isToggleOn (c.parameter, c.radioValue), c.shownOn);

        const auto value = ControlValueMapping::getValueForToggle (c.parameter, true, c.radioValue);
        ASSERT_EQ (value.has_value(), c.valueWhenClickedOn.has_value());

        if (value.has_value())
        {
            EXPECT_FLOAT_EQ (*value, *c.valueWhenClickedOn);
        }
    }

    // A plain toggle clicked off sets 0 whatever the kind.
    EXPECT_EQ (ControlValueMapping::getValueForToggle (p.choice, false, plain), 0.0f);
    EXPECT_EQ (ControlValueMapping::getValueForToggle (p.toggle, false, plain), 0.0f);
}

TEST (ControlValueMapping, ComboBoxItemsCountFromOneAndClamp)
{
    Parameters p;

    p.choice.setValue (p.choice.indexToNormalised (2));
    // Item IDs count from 1, so index 2 is item 3. Item 9 clamps to the last entry, 1.0, and item
    // 0 gives 0.
    EXPECT_EQ (ControlValueMapping::getComboBoxItemId (p.choice), 3);
    EXPECT_FLOAT_EQ (ControlValueMapping::getValueForComboBoxItem (p.choice, 3), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ (ControlValueMapping::getValueForComboBoxItem (p.choice, 9), 1.0f);
    EXPECT_FLOAT_EQ (ControlValueMapping::getValueForComboBoxItem (p.choice, 0), 0.0f) << "no selection";

    // A one-entry choice still gets two items, so no division by zero.
    EXPECT_FLOAT_EQ (ControlValueMapping::getValueForComboBoxItem (p.single, 2), 1.0f);

    p.toggle.setValue (1.0f);
    // A bool maps like a two-item list: on is item 2, and item 1 gives 0.
    EXPECT_EQ (ControlValueMapping::getComboBoxItemId (p.toggle), 2);
    EXPECT_FLOAT_EQ (ControlValueMapping::getValueForComboBoxItem (p.toggle, 1), 0.0f);
}

//==============================================================================
/** Controls of every kind, and a registry that binds them. */
class ControlBindingRegistryTest : public ::testing::Test
{
protected:
    // Each binding gets a fresh box, added as a child of parent. registry.add takes ownership of
    // it, and tests keep the returned reference.
    ControlBinding& bind (ControlBinding::Control control, const juce::String& parameterID, int radioValue = plain)
    {
        auto box = std::make_unique<SuperAudioComponent>();
        parent.addChildComponent (*box);
        return registry.add (control, parameterID, radioValue, std::move (box));
    }

    juce::Component parent;
    juce::Slider slider, otherSlider;
    juce::ToggleButton toggle;
    juce::ComboBox comboBox;
    juce::Label label;
    juce::TextEditor textEditor;
    // Declared after parent and the controls, so it is destroyed before them and its boxes go
    // while parent still exists.
    ControlBindingRegistry registry;
};

TEST_F (ControlBindingRegistryTest, FindsEachBoundControlWithItsBindingAndNothingElse)
{
    bind (&label, "A");
    bind (&toggle, "B", 2);
    bind (&slider, "C");
    bind (&comboBox, "D");
    bind (&textEditor, "E");

    // The lookups run in a different order from the bindings, so find cannot depend on position.
    const std::pair<juce::Component*, const char*> bound[] = {
        { &slider, "C" }, { &toggle, "B" }, { &comboBox, "D" }, { &label, "A" }, { &textEditor, "E" }
    };

    for (const auto& [control, identifier] : bound)
    {
        auto* binding = registry.find (control);
        ASSERT_NE (binding, nullptr) << identifier;
        EXPECT_EQ (binding->getComponent(), control);
        EXPECT_EQ (binding->getParameterID(), identifier);
    }

    EXPECT_EQ (registry.find (&toggle)->getRadioValue(), 2);
    EXPECT_EQ (registry.find (&toggle)->getControlAs<juce::Button>(), &toggle);
    // getControlAs gives null when the control is not of the requested type.
    EXPECT_EQ (registry.find (&toggle)->getControlAs<juce::Slider>(), nullptr);

    EXPECT_EQ (registry.find (&otherSlider), nullptr);
    EXPECT_EQ (registry.find (&parent), nullptr);
    EXPECT_EQ (registry.find (nullptr), nullptr);
}

TEST_F (ControlBindingRegistryTest, ControlsOfAParameterComeSlidersFirstThenInRegistrationOrder)
{
    bind (&label, "X");
    bind (&toggle, "X", 1);
    bind (&otherSlider, "Y");
    bind (&slider, "X");
    bind (&textEditor, "X");
    bind (&otherSlider, "X");

    // Both sliders come first, in the order they were bound to X. The toggle, label and text
    // editor follow in binding order. otherSlider's earlier binding to Y does not put it ahead of
    // slider.
    EXPECT_EQ (registry.getControlsFor ("X"),
               juce::Array<juce::Component*> ({ &slider, &otherSlider, &toggle, &label, &textEditor }));
    EXPECT_TRUE (registry.getControlsFor ("Z").isEmpty());

    // A control bound twice answers with its first binding.
    EXPECT_EQ (registry.find (&otherSlider)->getParameterID(), "Y");
}

TEST_F (ControlBindingRegistryTest, EachKindShowsTheValueAndOnlySlidersAndTogglesTellWhenOutOfStep)
{
    Parameters p;
    slider.setRange (0.0, 1.0, ControlValueMapping::getSliderInterval (p.choice));
    comboBox.addItemList ({ "A", "B", "C", "D" }, 1);

    const std::vector<ControlBinding*> bindings = {
        &bind (&slider, "CHO"), &bind (&toggle, "CHO", 2), &bind (&comboBox, "CHO"), &bind (&label, "CHO"), &bind (&textEditor, "CHO")
    };

    p.choice.setValue (p.choice.indexToNormalised (2));

    for (auto* binding : bindings)
        binding->showValueOf (p.choice);

    // The slider shows the normalised value, the toggle with radio 2 is on, the combo box selects
    // item 3, and the label and editor show the entry text.
    EXPECT_DOUBLE_EQ (slider.getValue(), 2.0 / 3.0);
    EXPECT_TRUE (toggle.getToggleState());
    EXPECT_EQ (comboBox.getSelectedId(), 3);
    EXPECT_EQ (label.getText(), "C");
    EXPECT_EQ (textEditor.getText(), "C");

    // The slider holds 2/3 in double precision, the parameter in float: still in step.
    for (size_t i = 0; i < bindings.size(); ++i)
        EXPECT_FALSE (bindings[i]->isOutOfStepWith (p.choice)) << "binding " << i;

    p.choice.setValue (p.choice.indexToNormalised (1));
    // The parameter moved to index 1 without showValueOf, yet only the slider and the toggle
    // report being out of step.
    const bool outOfStep[] = { true, true, false, false, false };

    for (size_t i = 0; i < bindings.size(); ++i)
        EXPECT_EQ (bindings[i]->isOutOfStepWith (p.choice), outOfStep[i]) << "binding " << i;
}

TEST_F (ControlBindingRegistryTest, ClearingDeletesTheBoxes)
{
    auto& binding = bind (&slider, "A");
    EXPECT_EQ (&binding.getBox(), parent.getChildComponent (0));

    bind (&toggle, "B");
    ASSERT_EQ (parent.getNumChildComponents(), 2);

    registry.clear();
    // Clearing deletes the boxes, which takes them out of parent, and find no longer sees the
    // slider.
    EXPECT_EQ (parent.getNumChildComponents(), 0);
    EXPECT_TRUE (registry.getBindings().isEmpty());
    EXPECT_EQ (registry.find (&slider), nullptr);
}

} // namespace
