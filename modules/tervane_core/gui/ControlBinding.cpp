/*
 * Ties one GUI control to a parameter and a display box. showValueOf() pushes the parameter's
 * value into whichever control type the binding holds, and isOutOfStepWith() reports whether a
 * slider or button has drifted from it.
 */
namespace juce::kavo
{

ControlBinding::ControlBinding (Control controlToBind,
                                const String& parameterIDToUse,
                                int radioValueToUse,
                                std::unique_ptr<SuperAudioComponent> boxToOwn) :
    control (controlToBind),
    parameterID (parameterIDToUse),
    radioValue (radioValueToUse),
    box (std::move (boxToOwn))
{
    // Both the control and the box are needed, because showValueOf() calls into the box after most
    // updates.
    jassert (getComponent() != nullptr && box != nullptr);
}

Component* ControlBinding::getComponentOf (const Control& control) noexcept
{
    return std::visit ([] (auto* held) -> Component*
                       { return held; },
                       control);
}

void ControlBinding::showValueOf (const CustomAudioParameterGeneral& parameter) const
{
    if (auto* slider = getControlAs<Slider>())
    {
        // dontSendNotification keeps this update from reaching the control's listeners, so it is
        // not echoed back to the parameter.
        slider->setValue ((double) parameter.getValue(), dontSendNotification);
        box->updateDisplay();
    }
    else if (auto* button = getControlAs<Button>())
    {
        button->setToggleState (ControlValueMapping::isToggleOn (parameter, radioValue), dontSendNotification);
        box->updateDisplay();
    }
    else if (auto* comboBox = getControlAs<ComboBox>())
    {
        comboBox->setSelectedId (ControlValueMapping::getComboBoxItemId (parameter), dontSendNotification);
        box->updateDisplay();
    }
    else if (auto* label = getControlAs<Label>())
    {
        label->setText (parameter.getTextForCurrentValue (true), dontSendNotification);
    }
    else if (auto* textEditor = getControlAs<TextEditor>())
    {
        // Left alone while the user is editing, so their typing is not overwritten.
        if (! textEditor->hasKeyboardFocus (true))
            textEditor->setText (parameter.getTextForCurrentValue (true), false);
    }
}

bool ControlBinding::isOutOfStepWith (const CustomAudioParameterGeneral& parameter) const
{
    // A slider counts as out of step only when the gap exceeds sliderTolerance.
    if (auto* slider = getControlAs<Slider>())
        return std::abs ((double) parameter.getValue() - slider->getValue()) > sliderTolerance;

    if (auto* button = getControlAs<Button>())
        return ControlValueMapping::isToggleOn (parameter, radioValue) != button->getToggleState();

    // Combo boxes, labels and text editors always count as in step.
    return false;
}

} // namespace juce::kavo
