/*
 * Binds processor parameters to GUI controls and runs the preset bar. Each register call sets up a
 * control, makes this editor its listener and hands it to bindControl, which stores it in
 * controlBindings together with a parameter ID, a radio value and a box: either a
 * SuperAudioComponent wrapping the control or an empty placeholder. Control changes flow through
 * the listener callbacks into the parameter, then refresh the box. Parameter changes flow back
 * through timer polling and processor broadcasts into updateDisplayForParameter, and both start
 * only in startAutomation. startPresetsHandling wires the save buttons and the preset combo box,
 * whose item IDs come from presetMenu, and saving is delegated to presetSaveFlow.
 */
namespace juce::kavo
{

SuperAudioProcessorEditor::SuperAudioProcessorEditor (SuperAudioProcessor* processorToUse, bool showValueBubblesToUse) :
    AudioProcessorEditor (processorToUse),
    processor (processorToUse),
    presetSaveFlow (*processorToUse, *this),
    showValueBubbles (showValueBubblesToUse)
{
    // The list is rebuilt first so that the file just saved has an item, and only then are the
    // selection and star set against that new list.
    presetSaveFlow.onSavedAs = [this]
    {
        updatePresetComboBoxList();
        updatePresetComboBoxSelection();
        updatePresetStar();
    };
}

SuperAudioProcessorEditor::~SuperAudioProcessorEditor()
{
    // The timer and the processor listener are removed first, so no callback can reach an editor
    // that is partly destroyed.
    stopTimer();
    processor->removeChangeListener (this);

    // Only boxes built with a component had this editor added as a listener, but removing it from
    // placeholder boxes too keeps the loop simple.
    for (auto* binding : controlBindings.getBindings())
        binding->getBox().removeChangeListener (this);

    // The boxes go first: the controls they wrap may already be gone with the subclass.
    controlBindings.clear();
}

//==============================================================================
void SuperAudioProcessorEditor::startAutomation()
{
    // An empty identifier means every binding, so all controls show their parameter values before
    // the first poll.
    updateDisplayForParameter ({});
    startTimer (pollIntervalMilliseconds);
    // One immediate tick updates the star and any stale control without waiting a full interval.
    // The processor listener is added only after the displays are current.
    timerCallback();
    processor->addChangeListener (this);
}

// The three pointers are stored but not owned, and any of them may be null. Every later use checks
// for that.
void SuperAudioProcessorEditor::startPresetsHandling (Button* saveButtonToUse,
                                                      Button* saveAsButtonToUse,
                                                      ComboBox* presetComboBoxToUse,
                                                      bool enableSaveItemsToUse,
                                                      bool showStarInComboBoxToUse,
                                                      bool proposeCurrentNameToUse,
                                                      bool enableDeleteItemToUse)
{
    saveButton = saveButtonToUse;
    saveAsButton = saveAsButtonToUse;
    presetComboBox = presetComboBoxToUse;
    presetMenu.options.withSaveItems = enableSaveItemsToUse;
    showStarInComboBox = showStarInComboBoxToUse;
    proposeCurrentName = proposeCurrentNameToUse;
    presetMenu.options.withDeleteItem = enableDeleteItemToUse;

    // A null button in the pair is simply skipped.
    for (auto* button : { saveButton, saveAsButton })
        if (button != nullptr)
            button->addListener (this);

    if (presetComboBox != nullptr)
        presetComboBox->addListener (this);

    // From here on buttonClicked and comboBoxChanged route these controls to preset actions, and
    // timerCallback and changeListenerCallback keep the star and selection current.
    presetsHandling = true;

    updatePresetComboBoxList();
    updatePresetComboBoxSelection();
    updatePresetStar();
}

//==============================================================================
CustomAudioParameterGeneral* SuperAudioProcessorEditor::findParameter (const String& identifier, bool hostOnly) const
{
    // An empty identifier returns null without asking the processor. Elsewhere in this editor, a
    // non-null result with hostOnly true is what marks a parameter as a host parameter.
    return identifier.isEmpty() ? nullptr : processor->getParameterForID (identifier, hostOnly);
}

// Every binding gets a box, so callers can call getBox() without a null check. With withComponent
// false the box is an empty placeholder, and the control is added directly to this editor.
void SuperAudioProcessorEditor::bindControl (ControlBinding::Control control,
                                             CustomAudioParameterGeneral& parameter,
                                             int radioValue,
                                             bool withComponent,
                                             SuperComponentLayout layout)
{
    auto* component = ControlBinding::getComponentOf (control);
    std::unique_ptr<SuperAudioComponent> box;

    if (withComponent)
    {
        box = std::make_unique<SuperAudioComponent> (component, &parameter, layout, true);
        addAndMakeVisible (*box);
        // Box broadcasts arrive in changeListenerCallback, which refreshes the boxes of sliders.
        box->addChangeListener (this);
    }
    else
    {
        box = std::make_unique<SuperAudioComponent>();
        addAndMakeVisible (component);
    }

    // Ownership of the box passes to controlBindings, while the control stays owned elsewhere.
    controlBindings.add (control, parameter.paramID, radioValue, std::move (box));
}

void SuperAudioProcessorEditor::registerCustomSlider (std::unique_ptr<Slider>& slot, CustomAudioParameterGeneral* parameter, SuperComponentLayout layout)
{
    // The slider is owned by the caller's slot and is always wrapped in a box. It is a rotary drag
    // control with no text box.
    slot = std::make_unique<Slider> (Slider::RotaryVerticalDrag, Slider::NoTextBox);
    registerSlider (slot.get(), parameter, true, layout);
}

void SuperAudioProcessorEditor::registerSlider (Slider* slider, CustomAudioParameterGeneral* parameter, bool withComponent, SuperComponentLayout layout)
{
    jassert (slider != nullptr && parameter != nullptr);

    // The slider works on the normalised range 0 to 1, so sliderValueChanged can pass its value
    // straight to setValueNotifyingHost. The step interval comes from the parameter through
    // ControlValueMapping.
    slider->setRange (0.0, 1.0, ControlValueMapping::getSliderInterval (*parameter));
    // Alt with a double click resets the slider to the parameter's default value, expressed in
    // that same 0 to 1 range.
    slider->setDoubleClickReturnValue (true, (double) parameter->getDefaultValue(), ModifierKeys::altModifier);
    slider->addListener (this);
    // plainToggle fills the radio slot for controls that have no radio value.
    bindControl (slider, *parameter, ControlValueMapping::plainToggle, withComponent, layout);
}

void SuperAudioProcessorEditor::registerToggle (Button* button, CustomAudioParameterGeneral* parameter, bool withComponent, SuperComponentLayout layout)
{
    registerToggle (button, parameter, ControlValueMapping::plainToggle, withComponent, layout);
}

// Several buttons can share one parameter, each with its own radioValue. getValueForToggle turns
// the button's toggle state and radio value into the parameter value.
void SuperAudioProcessorEditor::registerToggle (Button* button, CustomAudioParameterGeneral* parameter, int radioValue, bool withComponent, SuperComponentLayout layout)
{
    jassert (button != nullptr && parameter != nullptr);

    // Clicking flips the toggle state first, so buttonClicked reads the state as it is after the
    // click.
    button->setClickingTogglesState (true);
    button->addListener (this);
    bindControl (button, *parameter, radioValue, withComponent, layout);
}

void SuperAudioProcessorEditor::registerComboBox (ComboBox* comboBox, CustomAudioParameterGeneral* parameter, bool withComponent, SuperComponentLayout layout)
{
    jassert (comboBox != nullptr && parameter != nullptr);

    comboBox->addListener (this);
    bindControl (comboBox, *parameter, ControlValueMapping::plainToggle, withComponent, layout);
}

void SuperAudioProcessorEditor::registerLabel (Label* label, CustomAudioParameterGeneral* parameter, bool withComponent, SuperComponentLayout layout)
{
    jassert (label != nullptr && parameter != nullptr);

    label->addListener (this);
    bindControl (label, *parameter, ControlValueMapping::plainToggle, withComponent, layout);
}

void SuperAudioProcessorEditor::registerTextEditor (TextEditor* textEditor, CustomAudioParameterGeneral* parameter, bool withComponent, SuperComponentLayout layout)
{
    jassert (textEditor != nullptr && parameter != nullptr);

    // Pressing return and losing focus both apply the editor's text, through
    // textEditorReturnKeyPressed.
    textEditor->addListener (this);
    bindControl (textEditor, *parameter, ControlValueMapping::plainToggle, withComponent, layout);
}

//==============================================================================
SuperAudioComponent* SuperAudioProcessorEditor::getAudioComponentForComponent (Component* component) const
{
    // For a control registered without a component, this returns the placeholder box, not null.
    auto* binding = controlBindings.find (component);
    return binding != nullptr ? &binding->getBox() : nullptr;
}

// A single ID can return several controls, for example a group of radio buttons.
Array<Component*> SuperAudioProcessorEditor::getComponentRegisteredForParameterID (const String& identifier) const
{
    return controlBindings.getControlsFor (identifier);
}

int SuperAudioProcessorEditor::getControlParameterIndex (Component& component)
{
    // A settings parameter, which the host does not see, gives -1, the same result as an unbound
    // control.
    if (auto* binding = controlBindings.find (&component))
        if (auto* parameter = findParameter (binding->getParameterID(), true))
            return parameter->getParameterIndex();

    return -1;
}

//==============================================================================
void SuperAudioProcessorEditor::setParameterInGesture (const String& identifier, CustomAudioParameterGeneral& parameter, std::optional<float> value)
{
    // Settings parameters are not the host's: it gets no gesture for them.
    const auto isHostParameter = findParameter (identifier, true) != nullptr;

    if (isHostParameter)
        parameter.beginChangeGesture();

    // With no value, the gesture is still begun and ended but nothing is set. That happens, for
    // example, when typed text yields no value.
    if (value.has_value())
        parameter.setValueNotifyingHost (*value);

    if (isHostParameter)
        parameter.endChangeGesture();
}

// Drag start and end bracket the value changes in sliderValueChanged, so a host parameter sees the
// whole drag as one gesture. Settings parameters get no gesture at all.
void SuperAudioProcessorEditor::sliderDragStarted (Slider* slider)
{
    if (auto* binding = controlBindings.find (slider))
        if (auto* parameter = findParameter (binding->getParameterID(), true))
            parameter->beginChangeGesture();
}

void SuperAudioProcessorEditor::sliderDragEnded (Slider* slider)
{
    if (auto* binding = controlBindings.find (slider))
        if (auto* parameter = findParameter (binding->getParameterID(), true))
            parameter->endChangeGesture();
}

void SuperAudioProcessorEditor::sliderValueChanged (Slider* slider)
{
    auto* binding = controlBindings.find (slider);
    auto* parameter = binding != nullptr ? findParameter (binding->getParameterID(), false) : nullptr;

    if (parameter == nullptr)
        return;

    // This sets the value without its own gesture, relying on the drag gesture above. The value is
    // already normalised because of the slider's 0 to 1 range.
    parameter->setValueNotifyingHost ((float) slider->getValue());

    // The bubble appears only while the mouse button is held on the slider.
    if (showValueBubbles && slider->isMouseButtonDown())
        valueBubble.showBelow (*slider, parameter->getTextForCurrentValue (true), getLookAndFeel().findColour (Label::textColourId));

    binding->getBox().updateDisplay();
}

void SuperAudioProcessorEditor::buttonClicked (Button* button)
{
    if (button == nullptr)
        return;

    // The preset buttons are checked before bindings are searched, because they are not bound to
    // any parameter.
    if (presetsHandling && button == saveButton)
    {
        saveCurrentPreset();
        return;
    }

    if (presetsHandling && button == saveAsButton)
    {
        saveAsCurrentPreset();
        return;
    }

    auto* binding = controlBindings.find (button);
    auto* parameter = binding != nullptr ? findParameter (binding->getParameterID(), false) : nullptr;

    if (parameter == nullptr)
        return;

    const auto value = ControlValueMapping::getValueForToggle (*parameter, button->getToggleState(), binding->getRadioValue());
    setParameterInGesture (binding->getParameterID(), *parameter, value);
    binding->getBox().updateDisplay();
}

void SuperAudioProcessorEditor::comboBoxChanged (ComboBox* comboBox)
{
    if (comboBox == nullptr)
        return;

    // The preset combo box never changes a parameter directly; its item ID decides a preset action
    // in choosePresetItem.
    if (presetsHandling && comboBox == presetComboBox)
    {
        choosePresetItem (comboBox->getSelectedId());
        return;
    }

    auto* binding = controlBindings.find (comboBox);
    auto* parameter = binding != nullptr ? findParameter (binding->getParameterID(), false) : nullptr;

    if (parameter == nullptr)
        return;

    const auto value = ControlValueMapping::getValueForComboBoxItem (*parameter, comboBox->getSelectedId());
    setParameterInGesture (binding->getParameterID(), *parameter, value);
    binding->getBox().updateDisplay();
}

void SuperAudioProcessorEditor::applyTextToParameter (const String& identifier, const String& text)
{
    if (auto* parameter = findParameter (identifier, false))
    {
        // Afterwards every binding for this ID shows the parameter's value again, not only the
        // control that received the typed text.
        setParameterInGesture (identifier, *parameter, parameter->getValueForText (text));
        updateDisplayForParameter (identifier);
    }
}

void SuperAudioProcessorEditor::textEditorReturnKeyPressed (TextEditor& editor)
{
    if (auto* binding = controlBindings.find (&editor))
        applyTextToParameter (binding->getParameterID(), editor.getText());
}

void SuperAudioProcessorEditor::textEditorFocusLost (TextEditor& editor)
{
    textEditorReturnKeyPressed (editor);
}

void SuperAudioProcessorEditor::labelTextChanged (Label* label)
{
    if (auto* binding = controlBindings.find (label))
        applyTextToParameter (binding->getParameterID(), label->getText());
}

//==============================================================================
void SuperAudioProcessorEditor::updateDisplayForParameter (String identifier)
{
    const auto all = identifier.isEmpty();

    // Several bindings can share an ID, so all matching ones are refreshed.
    for (auto* binding : controlBindings.getBindings())
        if (all || binding->getParameterID() == identifier)
            if (auto* parameter = findParameter (binding->getParameterID(), false))
                binding->showValueOf (*parameter);
}

// Polling refreshes only the IDs whose bindings have fallen out of step. If several bindings of
// one ID are stale, that ID is refreshed once for each of them in the same tick.
void SuperAudioProcessorEditor::timerCallback()
{
    if (presetsHandling)
        updatePresetStar();

    for (auto* binding : controlBindings.getBindings())
        if (auto* parameter = findParameter (binding->getParameterID(), false))
            if (binding->isOutOfStepWith (*parameter))
                updateDisplayForParameter (binding->getParameterID());
}

void SuperAudioProcessorEditor::changeListenerCallback (ChangeBroadcaster* source)
{
    // A processor broadcast makes the editor re-read everything: preset selection and star, all
    // displays, visibility and layout.
    if (source == processor)
    {
        if (presetsHandling)
        {
            updatePresetComboBoxSelection();
            updatePresetStar();
        }

        updateDisplayForParameter ({});
        updateVisibility();
        resized();
    }

    // This runs for any broadcaster, boxes included, but only the boxes of slider bindings are
    // refreshed.
    for (auto* binding : controlBindings.getBindings())
        if (binding->getControlAs<Slider>() != nullptr)
            binding->getBox().updateDisplay();
}

//==============================================================================
String SuperAudioProcessorEditor::getCurrentPresetName() const
{
    const auto current = processor->getCurrentPresetFile();
    // An empty name means there is no current preset file, and updatePresetStar then leaves the
    // text alone.
    return current.existsAsFile() ? current.getFileNameWithoutExtension() : String();
}

void SuperAudioProcessorEditor::setTextInPresetPopupMenu (const String& saveText, const String& saveAsText, const String& deleteText)
{
    presetMenu.options.saveText = saveText;
    presetMenu.options.saveAsText = saveAsText;
    presetMenu.options.deleteText = deleteText;

    // Before preset handling starts the texts are only stored; startPresetsHandling builds the
    // list with them later.
    if (presetsHandling)
    {
        updatePresetComboBoxList();
        updatePresetComboBoxSelection();
        updatePresetStar();
    }
}

void SuperAudioProcessorEditor::updatePresetComboBoxList()
{
    if (presetComboBox == nullptr)
        return;

    const auto menu = presetMenu.build (processor->getPresetsFolder (true),
                                        processor->getPresetFileExtension(),
                                        processor->getCurrentPresetFile(),
                                        processor->getDefaultPresetString());

    // The combo box is cleared without notification so that comboBoxChanged does not turn the
    // rebuild into a preset action.
    presetComboBox->clear (dontSendNotification);
    *presetComboBox->getRootMenu() = menu;
}

void SuperAudioProcessorEditor::updatePresetComboBoxSelection()
{
    if (presetComboBox == nullptr)
        return;

    const auto itemId = presetMenu.getItemIdFor (processor->getCurrentPresetFile());
    // An ID of 0 means the current file has no item in the menu, and the default preset item is
    // shown instead. No notification is sent, so nothing is loaded here.
    presetComboBox->setSelectedId (itemId != 0 ? itemId : (int) defaultPresetItemId, dontSendNotification);
}

void SuperAudioProcessorEditor::updatePresetStar()
{
    // The preset counts as modified only while the flag is set and the processor's preset timer is
    // not running.
    const auto modified = processor->presetModified.load() && ! processor->isPresetTimerRunning();

    // When the star is not shown in the combo box, the Save button text carries the mark instead.
    if (! showStarInComboBox)
    {
        if (saveButton != nullptr)
            saveButton->setButtonText (modified ? "Save*" : "Save");

        return;
    }

    if (presetComboBox == nullptr)
        return;

    // The star belongs to a preset file, never to a command such as the default preset.
    const auto itemId = presetComboBox->getSelectedId();
    const auto name = getCurrentPresetName();

    if (PresetBarMenu::isCommand (itemId) || name.isEmpty())
        return;

    const auto text = presetComboBox->getText();

    // The text changes only when the star state differs from what is shown. For example, a file
    // named Bass shows "Bass*" once it is modified and "Bass" again when it is not. The name is
    // always rebuilt from the file, not from the old text.
    if (modified)
    {
        if (! text.endsWith ("*"))
            presetComboBox->setText (name + "*", dontSendNotification);
    }
    else if (text.endsWith ("*"))
    {
        presetComboBox->setText (name, dontSendNotification);
    }
}

void SuperAudioProcessorEditor::choosePresetItem (int itemId)
{
    // An ID of 0 means nothing is selected, so there is nothing to do.
    if (itemId == 0)
        return;

    if (itemId == saveItemId || itemId == saveAsItemId)
    {
        if (itemId == saveItemId)
            saveCurrentPreset();
        else
            saveAsCurrentPreset();

        // The popup left the command selected: show the preset again.
        updatePresetComboBoxSelection();
        updatePresetStar();
        return;
    }

    if (itemId == defaultPresetItemId)
    {
        // Item IDs above lastCommandItemId are preset files. Smaller IDs are commands such as
        // save, save-as and the default preset.
        processor->loadDefaultPreset();
    }
    else if (itemId > lastCommandItemId)
    {
        // A preset that vanished since the popup was built gives way to the default preset.
        const auto file = presetMenu.getFileFor (itemId);

        if (file.existsAsFile())
            processor->loadPresetFile (file);
        else
            processor->loadDefaultPreset();
    }
    else
    {
        return; // commands this editor does not offer
    }

    // The immediate tick re-syncs the controls with the newly loaded values. The modified flag is
    // cleared only after that tick, so the final updatePresetStar removes any star it showed.
    timerCallback();
    // The list is rebuilt because the current file has changed, and the menu is built with that
    // file.
    updatePresetComboBoxList();
    updatePresetComboBoxSelection();
    processor->presetModified.store (false);
    updatePresetStar();
}

//==============================================================================
void SuperAudioProcessorEditor::saveCurrentPreset()
{
    const auto current = processor->getCurrentPresetFile();
    const auto selected = presetComboBox != nullptr ? presetComboBox->getSelectedId() : 0;

    // With no current preset file there is nothing to overwrite: ask for a name instead.
    if (selected == defaultPresetItemId || ! current.existsAsFile())
    {
        saveAsCurrentPreset();
        return;
    }

    presetSaveFlow.save (current);
    updatePresetStar();
}

void SuperAudioProcessorEditor::saveAsCurrentPreset()
{
    presetSaveFlow.saveAs();
}

// These methods forward their calls to presetSaveFlow unchanged, and the editor adds no state
// around them.
void SuperAudioProcessorEditor::handlePresetsFolderAnswer (int answer)
{
    presetSaveFlow.handlePresetsFolderAnswer (answer);
}

void SuperAudioProcessorEditor::launchSaveChooser()
{
    presetSaveFlow.launchSaveChooser();
}

void SuperAudioProcessorEditor::handleSaveAsResult (File file)
{
    presetSaveFlow.handleSaveAsResult (file);
}

void SuperAudioProcessorEditor::askBeforeReplacing (const File& file)
{
    presetSaveFlow.askBeforeReplacing (file);
}

void SuperAudioProcessorEditor::saveAsFile (const File& file)
{
    presetSaveFlow.saveAsFile (file);
}

void SuperAudioProcessorEditor::reportFailedSave (const File& file, const Result& result)
{
    presetSaveFlow.reportFailedSave (file, result);
}

//==============================================================================
void SuperAudioProcessorEditor::selectPresetItem (int itemId, bool notifySynchronously)
{
    // A non-positive ID, such as 0 for no item, selects nothing.
    if (presetComboBox == nullptr || itemId <= 0)
        return;

    // The notification makes comboBoxChanged call choosePresetItem, which loads the preset. A
    // synchronous notification does this before returning, an asynchronous one later.
    presetComboBox->setSelectedId (itemId, notifySynchronously ? sendNotificationSync : sendNotificationAsync);
}

void SuperAudioProcessorEditor::selectNextPreset (bool notifySynchronously)
{
    // Navigation starts from the item of the loaded preset file, not from the combo box's current
    // selection.
    const auto current = presetMenu.getItemIdFor (processor->getCurrentPresetFile());
    selectPresetItem (PresetNavigator (presetMenu.getItemIds()).getNextItemId (current), notifySynchronously);
}

void SuperAudioProcessorEditor::selectPreviousPreset (bool notifySynchronously)
{
    const auto current = presetMenu.getItemIdFor (processor->getCurrentPresetFile());
    selectPresetItem (PresetNavigator (presetMenu.getItemIds()).getPreviousItemId (current), notifySynchronously);
}

} // namespace juce::kavo
