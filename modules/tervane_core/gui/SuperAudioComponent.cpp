/*
 * Wraps one control with a name label and a value label, placed around or over it according to a
 * SuperComponentLayout. resized places both labels from the layout queries and sizes the control
 * through getControlBounds; updateDisplay copies the parameter's current text into the value
 * label. In layouts where isCombinedLayout holds, only one label shows at a time: slider changes
 * and hovering switch to the value, and the timer switches back to the name. Typing into an
 * editable label sets the parameter from the text and broadcasts a change message.
 */
namespace juce::kavo
{

SuperAudioComponent::SuperAudioComponent() = default;

SuperAudioComponent::SuperAudioComponent (Component* controlToWrap,
                                          CustomAudioParameterGeneral* parameterToUse,
                                          SuperComponentLayout layoutToUse,
                                          bool editable) :
    layout (layoutToUse),
    control (controlToWrap),
    parameter (parameterToUse)
{
    // Without a parameter the name is empty, and resized and updateDisplay later do nothing.
    const auto caption = parameter != nullptr ? parameter->getNameForDisplay() : String();

    nameLabel = std::make_unique<Label>();
    nameLabel->setFont (labelFont);

    // A centred label lies over the control, so it lets clicks and focus through to it.
    if (layout == nameCentre)
    {
        nameLabel->setText (caption, dontSendNotification);
        nameLabel->setInterceptsMouseClicks (false, false);
        nameLabel->setWantsKeyboardFocus (false);
    }
    else
    {
        // Other layouts keep the name on one line by dropping line breaks.
        nameLabel->setText (caption.removeCharacters ("\r\n"), dontSendNotification);
    }

    nameLabel->setJustificationType (Justification::centred);
    addAndMakeVisible (nameLabel.get());

    valueLabel = std::make_unique<Label>();
    valueLabel->setFont (labelFont);
    valueLabel->setJustificationType (Justification::centred);
    // Listening to the labels gives editorShown and editorHidden, which turn typed text into a
    // parameter value.
    valueLabel->addListener (this);

    if (layout == valueCentre)
    {
        valueLabel->setEditable (false, false, false);
        valueLabel->setInterceptsMouseClicks (false, false);
        valueLabel->setWantsKeyboardFocus (false);
    }
    else
    {
        valueLabel->setEditable (editable, false, false);
    }

    addAndMakeVisible (valueLabel.get());

    if (control != nullptr)
        addAndMakeVisible (control.getComponent());

    // The control was added after the labels and so sits above them; the centred label is brought
    // back on top without taking focus.
    if (layout == nameCentre)
        nameLabel->toFront (false);
    else if (layout == valueCentre)
        valueLabel->toFront (false);

    // Combined layouts start with the value hidden. The slider's value and mouse events switch it
    // in, and editing goes through the name label, the one that is visible.
    if (isCombinedLayout())
    {
        valueLabel->setVisible (false);

        if (auto* slider = dynamic_cast<Slider*> (control.getComponent()))
        {
            slider->addListener (this);
            slider->addMouseListener (this, false);
        }

        nameLabel->addListener (this);
        nameLabel->setEditable (editable, false, false);
    }

    updateDisplay();
}

SuperAudioComponent::~SuperAudioComponent()
{
    stopTimer();

    // Unregisters from the slider so it keeps no listener pointing at this component.
    if (auto* slider = dynamic_cast<Slider*> (control.getComponent()))
    {
        slider->removeListener (this);
        slider->removeMouseListener (this);
    }

    nameLabel.reset();
    valueLabel.reset();
}

//==============================================================================
bool SuperAudioComponent::isLayoutVertical() const noexcept
{
    // Vertical layouts put labels above or below the control; every other layout, noLabels and the
    // centred ones included, counts as horizontal.
    switch (layout)
    {
        case nameAbove:
        case nameBelow:
        case valueAbove:
        case valueBelow:
        case nameAboveValueBelow:
        case nameBelowValueAbove:
        case nameAndValueAbove:
        case nameAndValueBelow:
            return true;

        case noLabels:
        case nameLeft:
        case nameRight:
        case valueLeft:
        case valueRight:
        case nameLeftValueRight:
        case nameRightValueLeft:
        case nameCentre:
        case valueCentre:
        default:
            return false;
    }
}

bool SuperAudioComponent::isNameOnTop() const noexcept { return layout == nameAbove || layout == nameAboveValueBelow || layout == nameAndValueAbove; }
bool SuperAudioComponent::isNameOnBottom() const noexcept { return layout == nameBelow || layout == nameBelowValueAbove || layout == nameAndValueBelow; }
bool SuperAudioComponent::isNameOnLeft() const noexcept { return layout == nameLeft || layout == nameLeftValueRight; }
bool SuperAudioComponent::isNameOnRight() const noexcept { return layout == nameRight || layout == nameRightValueLeft; }
bool SuperAudioComponent::isNameOnCenter() const noexcept { return layout == nameCentre; }
bool SuperAudioComponent::isPrmOnTop() const noexcept { return layout == valueAbove || layout == nameBelowValueAbove || layout == nameAndValueAbove; }
bool SuperAudioComponent::isPrmOnBottom() const noexcept { return layout == valueBelow || layout == nameAboveValueBelow || layout == nameAndValueBelow; }
bool SuperAudioComponent::isPrmOnLeft() const noexcept { return layout == valueLeft || layout == nameRightValueLeft; }
bool SuperAudioComponent::isPrmOnRight() const noexcept { return layout == valueRight || layout == nameLeftValueRight; }
bool SuperAudioComponent::isPrmOnCenter() const noexcept { return layout == valueCentre; }

//==============================================================================
int SuperAudioComponent::getLabelBoxSize() const noexcept
{
    // -1 means automatic: 15% of the height for vertical layouts and of the width otherwise, so a
    // 200-pixel-high vertical component gets 30-pixel labels.
    const auto size = isLayoutVertical() ? getHeight() : getWidth();
    return labelHeight != -1 ? labelHeight : roundToInt (0.15 * size);
}

int SuperAudioComponent::getLabelBoxGap() const noexcept
{
    const auto size = isLayoutVertical() ? getHeight() : getWidth();
    // The automatic gap is 4%: 8 pixels for the same 200-pixel height.
    return labelGap != -1 ? labelGap : roundToInt (0.04 * size);
}

Rectangle<int> SuperAudioComponent::getControlBounds() const
{
    const auto w = getWidth(), h = getHeight();
    const auto labelSize = getLabelBoxSize();
    const auto gap = getLabelBoxGap();
    auto controlBox = getLocalBounds();

    // When labels take space, only the sides they use are cut off. Otherwise both ends of the
    // layout's axis lose the same amount, so the control stays centred even with a label on one
    // side only.
    if (labelsTakeSpace)
    {
        const auto anythingAbove = isNameOnTop() || isPrmOnTop();
        const auto anythingBelow = isNameOnBottom() || isPrmOnBottom();
        const auto anythingLeft = isNameOnLeft() || isPrmOnLeft();
        const auto anythingRight = isNameOnRight() || isPrmOnRight();

        if (anythingAbove)
            controlBox.removeFromTop (jmin (h, labelSize + gap));
        if (anythingBelow)
            controlBox.removeFromBottom (jmin (h, labelSize + gap));
        if (anythingLeft)
            controlBox.removeFromLeft (jmin (w, labelSize + gap));
        if (anythingRight)
            controlBox.removeFromRight (jmin (w, labelSize + gap));
    }
    else if (isLayoutVertical())
    {
        // For example, a 100 by 200 vertical component loses 38 pixels at each end, leaving a 100
        // by 124 control at y = 38.
        controlBox.removeFromTop (jmax (0, labelSize + gap));
        controlBox.removeFromBottom (jmax (0, labelSize + gap));
    }
    else
    {
        controlBox.removeFromLeft (jmax (0, labelSize + gap));
        controlBox.removeFromRight (jmax (0, labelSize + gap));
    }

    // Negative limits mean no limit, and a capped box shrinks around its centre: a 124-pixel-high
    // box with a limit of 80 moves down 22 pixels.
    if (maximumControlHeight >= 0)
    {
        const auto newHeight = jmin (controlBox.getHeight(), maximumControlHeight);
        controlBox = controlBox.withY (controlBox.getY() + (controlBox.getHeight() - newHeight) / 2).withHeight (newHeight);
    }

    if (maximumControlWidth >= 0)
    {
        const auto newWidth = jmin (controlBox.getWidth(), maximumControlWidth);
        controlBox = controlBox.withX (controlBox.getX() + (controlBox.getWidth() - newWidth) / 2).withWidth (newWidth);
    }

    return controlBox;
}

void SuperAudioComponent::resized()
{
    // Nothing is laid out without a parameter or at zero size, so the children keep their previous
    // bounds.
    if (parameter == nullptr || getWidth() <= 0 || getHeight() <= 0)
        return;

    const auto bounds = getLocalBounds();
    const auto x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    const auto labelSize = getLabelBoxSize();

    // Label boxes.
    const auto boxHeight = jmin (h, labelSize);
    const auto boxWidth = jmin (w, labelSize);
    const Rectangle<int> topBox (x, y, w, boxHeight);
    const Rectangle<int> bottomBox (x, y + h - boxHeight, w, boxHeight);
    const Rectangle<int> leftBox (x, y, boxWidth, h);
    const Rectangle<int> rightBox (x + w - boxWidth, y, boxWidth, h);

    Rectangle<int> nameBox, valueBox;

    // Each label takes the first side its layout names; centred layouts and noLabels leave both
    // boxes empty.
    if (isNameOnTop())
        nameBox = topBox;
    else if (isNameOnBottom())
        nameBox = bottomBox;
    else if (isNameOnLeft())
        nameBox = leftBox;
    else if (isNameOnRight())
        nameBox = rightBox;

    if (isPrmOnTop())
        valueBox = topBox;
    else if (isPrmOnBottom())
        valueBox = bottomBox;
    else if (isPrmOnLeft())
        valueBox = leftBox;
    else if (isPrmOnRight())
        valueBox = rightBox;

    // Small boxes get a font that fits them.
    constexpr float fontCap = 14.0f;
    // Fonts shrink to 1.2 times the box height only while that is under 14; for example, a
    // 10-pixel box gives 12-point text on both labels.
    const auto fontBox = ! nameBox.isEmpty() ? nameBox : valueBox;
    const auto fittedHeight = 1.2f * (float) fontBox.getHeight();

    if (fittedHeight < fontCap && fontBox.getHeight() > 0)
    {
        nameLabel->setFont (labelFont.withHeight (fittedHeight));
        valueLabel->setFont (labelFont.withHeight (fittedHeight));
    }

    const auto controlBox = getControlBounds();

    if (control != nullptr)
        control->setBounds (controlBox);

    // Labels.
    if (layout == nameCentre || layout == valueCentre)
    {
        // In a centred layout, that one label covers the control box with a font a quarter of its
        // height, capped at 14, and the other label gets empty bounds.
        auto& label = layout == nameCentre ? *nameLabel : *valueLabel;
        label.setBounds (controlBox);
        label.setFont (labelFont.withHeight (jmin (0.25f * (float) controlBox.getHeight(), fontCap)));
        (layout == nameCentre ? *valueLabel : *nameLabel).setBounds ({});
    }
    else
    {
        nameLabel->setBounds (nameBox);
        valueLabel->setBounds (valueBox);
    }

    // The offset is a proportion of the whole height: 0.05 of 200 pixels moves the value label
    // down 10. Combined layouts move the name label by the same amount.
    const auto offset = roundToInt ((float) h * valueLabelYOffset);

    if (offset != 0)
    {
        valueLabel->setTopLeftPosition (valueLabel->getX(), valueLabel->getY() + offset);

        if (isCombinedLayout())
            nameLabel->setTopLeftPosition (nameLabel->getX(), nameLabel->getY() + offset);
    }

    // An explicit font height, when set, is applied last and overrides every fitted font.
    if (labelFontHeight != -1.0f)
    {
        nameLabel->setFont (labelFont.withHeight (labelFontHeight));
        valueLabel->setFont (labelFont.withHeight (labelFontHeight));
    }
}

void SuperAudioComponent::updateDisplay()
{
    // While the user types into the value label, its text is left alone.
    if (parameter == nullptr || valueLabel == nullptr || valueLabel->isBeingEdited())
        return;

    auto text = parameter->getTextForCurrentValue (valueTextFullPrecision);

    if (layout != valueCentre)
        text = text.removeCharacters ("\r\n");

    // With customValueText set, the label keeps whatever text was given to it elsewhere.
    if (! customValueText.load())
        valueLabel->setText (text, dontSendNotification);

    auto* slider = dynamic_cast<Slider*> (control.getComponent());
    const auto isLinearVertical = slider != nullptr
                                  && (slider->getSliderStyle() == Slider::LinearVertical
                                      || slider->getSliderStyle() == Slider::LinearBarVertical);

    // Linear vertical sliders and scroll bars are laid out again on every update.
    if (isLinearVertical || dynamic_cast<ScrollBar*> (control.getComponent()) != nullptr)
        resized();
}

//==============================================================================
void SuperAudioComponent::showNameInsteadOfValue()
{
    nameLabel->setVisible (true);
    valueLabel->setVisible (false);
}

void SuperAudioComponent::showValueInsteadOfName()
{
    nameLabel->setVisible (false);
    valueLabel->setVisible (true);
}

void SuperAudioComponent::sliderValueChanged (Slider* slider)
{
    // Only the wrapped slider's changes count, and only in combined layouts.
    if (! isCombinedLayout() || slider != control.getComponent())
        return;

    showValueInsteadOfName();
    // Each change restarts the timer, so the value stays up until valueDisplayMilliseconds pass
    // without a change.
    startTimer (valueDisplayMilliseconds);
}

void SuperAudioComponent::mouseMove (const MouseEvent& e)
{
    if (isCombinedLayout() && control != nullptr && e.eventComponent == control.getComponent())
        showValueInsteadOfName();
}

void SuperAudioComponent::mouseExit (const MouseEvent& e)
{
    // While the timer runs, the value stays; timerCallback brings the name back later.
    if (isCombinedLayout() && control != nullptr && e.eventComponent == control.getComponent() && ! isTimerRunning())
        showNameInsteadOfValue();
}

void SuperAudioComponent::timerCallback()
{
    // Stopped first, so each started display fires only once.
    stopTimer();

    if (nameLabel == nullptr)
        return;

    if (isCombinedLayout())
    {
        showNameInsteadOfValue();
    }
    else
    {
        // Outside combined layouts, both labels are made visible again.
        nameLabel->setVisible (true);
        valueLabel->setVisible (true);
    }
}

//==============================================================================
void SuperAudioComponent::editorShown (Label* label, TextEditor& editor)
{
    // Stopped so the name does not replace the value while it is being edited.
    if (isCombinedLayout())
        stopTimer();

    editor.setInputRestrictions (maximumValueLength, allowedValueCharacters);
    editor.setFont (label->getFont());
    // In combined layouts the edited label is the name label, but the editor starts from the value
    // text.
    editor.setText (isCombinedLayout() ? valueLabel->getText() : label->getText(), false);
}

void SuperAudioComponent::editorHidden (Label*, TextEditor& editor)
{
    if (parameter == nullptr)
        return;

    // The parameter turns the typed text into a value itself, and a change message is broadcast
    // after the host is notified.
    parameter->setValueNotifyingHost (parameter->getValueForText (editor.getText()));
    sendChangeMessage();

    if (isCombinedLayout())
    {
        nameLabel->setText (parameter->getNameForDisplay(), dontSendNotification);
        showNameInsteadOfValue();
    }

    // The label copies the typed text into itself after this call returns; put the
    // parameter's own texts back once it has.
    MessageManager::callAsync ([safeThis = WeakReference<SuperAudioComponent> (this)]
                               {
                                   // The weak reference skips the update if the component was
                                   // deleted before the call runs.
                                   if (auto* box = safeThis.get())
                                   {
                                       if (box->isCombinedLayout())
                                           box->nameLabel->setText (box->parameter->getNameForDisplay(), dontSendNotification);

                                       box->updateDisplay();
                                   } });
}

//==============================================================================
void SuperAudioComponent::setLabelFontHeight (float newHeight)
{
    // Each setter relays out or refreshes at once. A value of -1 returns the font height, label
    // height and gap to automatic, and a negative maximum removes the control limit.
    labelFontHeight = newHeight;
    resized();
}

void SuperAudioComponent::setLabelHeight (int newHeight)
{
    labelHeight = newHeight;
    resized();
}

void SuperAudioComponent::setLabelGap (int newGap)
{
    labelGap = newGap;
    resized();
}

void SuperAudioComponent::setLabelsTakeSpace (bool shouldTakeSpace)
{
    labelsTakeSpace = shouldTakeSpace;
    resized();
}

void SuperAudioComponent::setValueTextFullPrecision (bool fullPrecision)
{
    valueTextFullPrecision = fullPrecision;
    updateDisplay();
}

void SuperAudioComponent::setMaximumControlWidth (int maximumWidth)
{
    maximumControlWidth = maximumWidth;
    resized();
}

void SuperAudioComponent::setMaximumControlHeight (int maximumHeight)
{
    maximumControlHeight = maximumHeight;
    resized();
}

void SuperAudioComponent::setValueLabelYOffset (float proportionOfHeight)
{
    valueLabelYOffset = proportionOfHeight;
    resized();
}

} // namespace juce::kavo
