namespace juce::kavo
{

namespace
{
const String presetsFolderTitle ("Settings folder");
const String presetFileTitle ("Preset file handling");

/** Presets directly inside a folder, sorted by file name ignoring case, at most the limit. */
Array<File> findPresetFilesIn (const File& folder, const String& extension, int limit)
{
    // The extension counts in any case: "Pad.PST" is a preset too.
    auto files = folder.findChildFiles (File::findFiles, false, "*");
    files.removeIf ([&extension] (const File& f)
                    { return ! f.hasFileExtension (extension); });

    std::sort (files.begin(), files.end(), [] (const File& a, const File& b)
               { return a.getFileName().compareIgnoreCase (b.getFileName()) < 0; });

    if (files.size() > limit)
        files.removeRange (limit, files.size() - limit);

    return files;
}
} // namespace

//==============================================================================
SuperAudioProcessorEditor::SuperAudioProcessorEditor (SuperAudioProcessor* processorToUse, bool showValueBubblesToUse) :
    AudioProcessorEditor (processorToUse),
    processor (processorToUse),
    showValueBubbles (showValueBubblesToUse)
{
    saveChooser = std::make_unique<FileChooser> ("Save as...",
                                                 processor->getPresetsFolder (true),
                                                 "*" + processor->getPresetFileExtension(),
                                                 true);

    // The bubble only reaches the desktop when it is first shown.
    valueBubble = std::make_unique<BubbleMessageComponent>();
    valueBubble->setAlwaysOnTop (true);
}

SuperAudioProcessorEditor::~SuperAudioProcessorEditor()
{
    stopTimer();
    processor->removeChangeListener (this);

    for (auto* box : audioComponents)
        box->removeChangeListener (this);

    // The boxes go first: the controls they wrap may already be gone with the subclass.
    audioComponents.clear();
}

//==============================================================================
void SuperAudioProcessorEditor::startAutomation()
{
    updateDisplayForParameter ({});
    startTimer (pollIntervalMilliseconds);
    timerCallback();
    processor->addChangeListener (this);
}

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
    enableSaveItems = enableSaveItemsToUse;
    showStarInComboBox = showStarInComboBoxToUse;
    proposeCurrentName = proposeCurrentNameToUse;
    enableDeleteItem = enableDeleteItemToUse;

    if (saveButton != nullptr)
        saveButton->addListener (this);

    if (saveAsButton != nullptr)
        saveAsButton->addListener (this);

    if (presetComboBox != nullptr)
        presetComboBox->addListener (this);

    presetsHandling = true;

    updatePresetComboBoxList();
    updatePresetComboBoxSelection();
    updatePresetStar();
}

//==============================================================================
CustomAudioParameterGeneral* SuperAudioProcessorEditor::findParameter (const String& identifier, bool hostOnly) const
{
    return identifier.isEmpty() ? nullptr : processor->getParameterForID (identifier, hostOnly);
}

int SuperAudioProcessorEditor::addAudioComponent (Component* control, CustomAudioParameterGeneral* parameter, bool withComponent, SuperComponentLayout layout)
{
    if (withComponent)
    {
        auto* box = audioComponents.add (new SuperAudioComponent (control, parameter, layout, true));
        addAndMakeVisible (box);
        box->addChangeListener (this);
    }
    else
    {
        audioComponents.add (new SuperAudioComponent());
        addAndMakeVisible (control);
    }

    return audioComponents.size() - 1;
}

void SuperAudioProcessorEditor::registerCustomSlider (std::unique_ptr<Slider>& slot, CustomAudioParameterGeneral* parameter, SuperComponentLayout layout)
{
    slot = std::make_unique<Slider> (Slider::RotaryVerticalDrag, Slider::NoTextBox);
    registerSlider (slot.get(), parameter, true, layout);
}

void SuperAudioProcessorEditor::registerSlider (Slider* slider, CustomAudioParameterGeneral* parameter, bool withComponent, SuperComponentLayout layout)
{
    jassert (slider != nullptr && parameter != nullptr);

    double interval = 0.0;

    if (auto* choice = dynamic_cast<CustomAudioParameterChoice*> (parameter))
        interval = choice->numChoices > 1 ? 1.0 / (double) (choice->numChoices - 1) : 1.0;
    else if (dynamic_cast<CustomAudioParameterBool*> (parameter) != nullptr)
        interval = 1.0;

    slider->setRange (0.0, 1.0, interval);
    slider->setDoubleClickReturnValue (true, (double) parameter->getDefaultValue(), ModifierKeys::altModifier);
    slider->addListener (this);

    sliders.controls.add (slider);
    sliders.identifiers.add (parameter->paramID);
    sliders.radioValues.add (-1);
    sliders.componentIndices.add (addAudioComponent (slider, parameter, withComponent, layout));
}

void SuperAudioProcessorEditor::registerToggle (Button* button, CustomAudioParameterGeneral* parameter, bool withComponent, SuperComponentLayout layout)
{
    registerToggle (button, parameter, -1, withComponent, layout);
}

void SuperAudioProcessorEditor::registerToggle (Button* button, CustomAudioParameterGeneral* parameter, int radioValue, bool withComponent, SuperComponentLayout layout)
{
    jassert (button != nullptr && parameter != nullptr);

    button->setClickingTogglesState (true);
    button->addListener (this);

    toggles.controls.add (button);
    toggles.identifiers.add (parameter->paramID);
    toggles.radioValues.add (radioValue);
    toggles.componentIndices.add (addAudioComponent (button, parameter, withComponent, layout));
}

void SuperAudioProcessorEditor::registerComboBox (ComboBox* comboBox, CustomAudioParameterGeneral* parameter, bool withComponent, SuperComponentLayout layout)
{
    jassert (comboBox != nullptr && parameter != nullptr);

    comboBox->addListener (this);

    comboBoxes.controls.add (comboBox);
    comboBoxes.identifiers.add (parameter->paramID);
    comboBoxes.radioValues.add (-1);
    comboBoxes.componentIndices.add (addAudioComponent (comboBox, parameter, withComponent, layout));
}

void SuperAudioProcessorEditor::registerLabel (Label* label, CustomAudioParameterGeneral* parameter, bool withComponent, SuperComponentLayout layout)
{
    jassert (label != nullptr && parameter != nullptr);

    label->addListener (this);

    labels.controls.add (label);
    labels.identifiers.add (parameter->paramID);
    labels.radioValues.add (-1);
    labels.componentIndices.add (addAudioComponent (label, parameter, withComponent, layout));
}

void SuperAudioProcessorEditor::registerTextEditor (TextEditor* textEditor, CustomAudioParameterGeneral* parameter, bool withComponent, SuperComponentLayout layout)
{
    jassert (textEditor != nullptr && parameter != nullptr);

    textEditor->addListener (this);

    textEditors.controls.add (textEditor);
    textEditors.identifiers.add (parameter->paramID);
    textEditors.radioValues.add (-1);
    textEditors.componentIndices.add (addAudioComponent (textEditor, parameter, withComponent, layout));
}

//==============================================================================
SuperAudioComponent* SuperAudioProcessorEditor::getAudioComponentForComponent (Component* component) const
{
    auto lookUp = [&] (const auto& registry) -> SuperAudioComponent*
    {
        const auto index = registry.indexOf (component);
        return index >= 0 ? audioComponents[registry.componentIndices.getUnchecked (index)] : nullptr;
    };

    for (auto* box : { lookUp (sliders), lookUp (toggles), lookUp (comboBoxes), lookUp (labels), lookUp (textEditors) })
        if (box != nullptr)
            return box;

    return nullptr;
}

Array<Component*> SuperAudioProcessorEditor::getComponentRegisteredForParameterID (const String& identifier) const
{
    Array<Component*> result;

    auto collect = [&] (const auto& registry)
    {
        for (int i = 0; i < registry.controls.size(); ++i)
            if (registry.identifiers[i] == identifier)
                result.add (registry.controls.getUnchecked (i));
    };

    collect (sliders);
    collect (toggles);
    collect (comboBoxes);
    collect (labels);
    collect (textEditors);
    return result;
}

int SuperAudioProcessorEditor::getControlParameterIndex (Component& component)
{
    String identifier;

    auto find = [&] (const auto& registry)
    {
        const auto index = registry.indexOf (&component);

        if (index >= 0 && identifier.isEmpty())
            identifier = registry.identifiers[index];
    };

    find (sliders);
    find (toggles);
    find (comboBoxes);
    find (labels);
    find (textEditors);

    if (auto* parameter = findParameter (identifier, true))
        return parameter->getParameterIndex();

    return -1;
}

//==============================================================================
void SuperAudioProcessorEditor::refreshAudioComponent (int componentIndex)
{
    if (auto* box = audioComponents[componentIndex])
        box->updateDisplay();
}

void SuperAudioProcessorEditor::sliderDragStarted (Slider* slider)
{
    const auto index = sliders.indexOf (slider);

    if (index >= 0)
        if (auto* parameter = findParameter (sliders.identifiers[index], true))
            parameter->beginChangeGesture();
}

void SuperAudioProcessorEditor::sliderDragEnded (Slider* slider)
{
    const auto index = sliders.indexOf (slider);

    if (index >= 0)
        if (auto* parameter = findParameter (sliders.identifiers[index], true))
            parameter->endChangeGesture();
}

void SuperAudioProcessorEditor::sliderValueChanged (Slider* slider)
{
    const auto index = sliders.indexOf (slider);

    if (index < 0)
        return;

    auto* parameter = findParameter (sliders.identifiers[index], false);

    if (parameter == nullptr)
        return;

    parameter->setValueNotifyingHost ((float) slider->getValue());

    if (showValueBubbles && slider->isMouseButtonDown())
        showValueBubble (*slider, *parameter);

    refreshAudioComponent (sliders.componentIndices[index]);
}

void SuperAudioProcessorEditor::showValueBubble (Slider& slider, CustomAudioParameterGeneral& parameter)
{
    if (valueBubble == nullptr)
        return;

    if (! valueBubble->isOnDesktop())
        valueBubble->addToDesktop (0);

    AttributedString text;
    text.append (parameter.getTextForCurrentValue (true), Font (14.0f), getLookAndFeel().findColour (Label::textColourId));
    text.setJustification (Justification::centred);

    // Just below the slider, in screen coordinates since the bubble is a desktop window.
    const auto area = slider.getScreenBounds();
    valueBubble->showAt (Rectangle<int> (area.getX(), area.getBottom(), area.getWidth(), 1), text, 1000, true, false);
}

void SuperAudioProcessorEditor::buttonClicked (Button* button)
{
    if (button == nullptr)
        return;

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

    const auto index = toggles.indexOf (button);

    if (index < 0)
        return;

    auto* parameter = findParameter (toggles.identifiers[index], false);

    if (parameter == nullptr)
        return;

    const auto isHostParameter = findParameter (toggles.identifiers[index], true) != nullptr;
    const auto radioValue = toggles.radioValues[index];

    if (isHostParameter)
        parameter->beginChangeGesture();

    if (radioValue == -1)
    {
        parameter->setValueNotifyingHost (button->getToggleState() ? 1.0f : 0.0f);
    }
    else if (auto* choice = dynamic_cast<CustomAudioParameterChoice*> (parameter))
    {
        const auto steps = jmax (1, choice->numChoices - 1);
        parameter->setValueNotifyingHost (jlimit (0.0f, 1.0f, (float) radioValue / (float) steps));
    }
    else if (dynamic_cast<CustomAudioParameterBool*> (parameter) != nullptr)
    {
        parameter->setValueNotifyingHost ((float) radioValue);
    }

    if (isHostParameter)
        parameter->endChangeGesture();

    refreshAudioComponent (toggles.componentIndices[index]);
}

void SuperAudioProcessorEditor::comboBoxChanged (ComboBox* comboBox)
{
    if (comboBox == nullptr)
        return;

    if (presetsHandling && comboBox == presetComboBox)
    {
        const auto itemId = comboBox->getSelectedId();

        if (itemId == 0)
            return;

        if (itemId == saveItemId)
        {
            saveCurrentPreset();
            updatePresetComboBoxSelection();
            updatePresetStar();
            return;
        }

        if (itemId == saveAsItemId)
        {
            saveAsCurrentPreset();
            updatePresetComboBoxSelection();
            updatePresetStar();
            return;
        }

        if (itemId == defaultPresetItemId)
        {
            processor->loadDefaultPreset();
        }
        else if (itemId > lastCommandItemId)
        {
            const auto index = presetItemIds.indexOf (itemId);

            if (index >= 0 && presetFiles[index].existsAsFile())
                processor->loadPresetFile (presetFiles[index]);
            else
                processor->loadDefaultPreset();
        }
        else
        {
            return; // commands this editor does not offer
        }

        timerCallback();
        updatePresetComboBoxList();
        updatePresetComboBoxSelection();
        processor->presetModified.store (false);
        updatePresetStar();
        return;
    }

    const auto index = comboBoxes.indexOf (comboBox);

    if (index < 0)
        return;

    auto* parameter = findParameter (comboBoxes.identifiers[index], false);

    if (parameter == nullptr)
        return;

    const auto numChoices = jmax (2, parameter->getNumSteps());
    const auto value = jlimit (0.0f, 1.0f, (float) (comboBox->getSelectedId() - 1) / (float) (numChoices - 1));
    const auto isHostParameter = findParameter (comboBoxes.identifiers[index], true) != nullptr;

    if (isHostParameter)
        parameter->beginChangeGesture();

    parameter->setValueNotifyingHost (value);

    if (isHostParameter)
        parameter->endChangeGesture();

    refreshAudioComponent (comboBoxes.componentIndices[index]);
}

void SuperAudioProcessorEditor::applyTextToParameter (const String& identifier, const String& text)
{
    auto* parameter = findParameter (identifier, false);

    if (parameter == nullptr)
        return;

    const auto isHostParameter = findParameter (identifier, true) != nullptr;

    if (isHostParameter)
        parameter->beginChangeGesture();

    parameter->setValueNotifyingHost (parameter->getValueForText (text));

    if (isHostParameter)
        parameter->endChangeGesture();

    updateDisplayForParameter (identifier);
}

void SuperAudioProcessorEditor::textEditorReturnKeyPressed (TextEditor& editor)
{
    const auto index = textEditors.indexOf (&editor);

    if (index >= 0)
        applyTextToParameter (textEditors.identifiers[index], editor.getText());
}

void SuperAudioProcessorEditor::textEditorFocusLost (TextEditor& editor)
{
    textEditorReturnKeyPressed (editor);
}

void SuperAudioProcessorEditor::labelTextChanged (Label* label)
{
    const auto index = labels.indexOf (label);

    if (index >= 0)
        applyTextToParameter (labels.identifiers[index], label->getText());
}

//==============================================================================
bool SuperAudioProcessorEditor::getToggleStateForParameter (CustomAudioParameterGeneral& parameter, int radioValue) const
{
    if (auto* boolean = dynamic_cast<CustomAudioParameterBool*> (&parameter))
    {
        const auto on = boolean->getValue() > 0.5f;
        return radioValue == 0 ? ! on : on;
    }

    if (auto* choice = dynamic_cast<CustomAudioParameterChoice*> (&parameter))
        return choice->index.load() == (radioValue == -1 ? 1 : radioValue);

    return parameter.getValue() > 0.5f;
}

void SuperAudioProcessorEditor::updateDisplayForParameter (String identifier)
{
    const auto all = identifier.isEmpty();

    for (int i = 0; i < sliders.controls.size(); ++i)
    {
        if (! all && sliders.identifiers[i] != identifier)
            continue;

        if (auto* parameter = findParameter (sliders.identifiers[i], false))
        {
            sliders.controls.getUnchecked (i)->setValue ((double) parameter->getValue(), dontSendNotification);
            refreshAudioComponent (sliders.componentIndices[i]);
        }
    }

    for (int i = 0; i < toggles.controls.size(); ++i)
    {
        if (! all && toggles.identifiers[i] != identifier)
            continue;

        if (auto* parameter = findParameter (toggles.identifiers[i], false))
        {
            toggles.controls.getUnchecked (i)->setToggleState (getToggleStateForParameter (*parameter, toggles.radioValues[i]), dontSendNotification);
            refreshAudioComponent (toggles.componentIndices[i]);
        }
    }

    for (int i = 0; i < comboBoxes.controls.size(); ++i)
    {
        if (! all && comboBoxes.identifiers[i] != identifier)
            continue;

        if (auto* parameter = findParameter (comboBoxes.identifiers[i], false))
        {
            const auto numChoices = jmax (2, parameter->getNumSteps());
            const auto index = roundToInt (parameter->getValue() * (float) (numChoices - 1));
            comboBoxes.controls.getUnchecked (i)->setSelectedId (index + 1, dontSendNotification);
            refreshAudioComponent (comboBoxes.componentIndices[i]);
        }
    }

    for (int i = 0; i < labels.controls.size(); ++i)
    {
        if (! all && labels.identifiers[i] != identifier)
            continue;

        if (auto* parameter = findParameter (labels.identifiers[i], false))
            labels.controls.getUnchecked (i)->setText (parameter->getTextForCurrentValue (true), dontSendNotification);
    }

    for (int i = 0; i < textEditors.controls.size(); ++i)
    {
        if (! all && textEditors.identifiers[i] != identifier)
            continue;

        if (auto* parameter = findParameter (textEditors.identifiers[i], false))
            if (! textEditors.controls.getUnchecked (i)->hasKeyboardFocus (true))
                textEditors.controls.getUnchecked (i)->setText (parameter->getTextForCurrentValue (true), false);
    }
}

void SuperAudioProcessorEditor::timerCallback()
{
    // A stepped slider holds its value snapped in double precision while the parameter
    // reports a float: differences below this are not changes.
    constexpr double sliderTolerance = 1.0e-6;

    if (presetsHandling)
        updatePresetStar();

    for (int i = 0; i < sliders.controls.size(); ++i)
        if (auto* parameter = findParameter (sliders.identifiers[i], false))
            if (std::abs ((double) parameter->getValue() - sliders.controls.getUnchecked (i)->getValue()) > sliderTolerance)
                updateDisplayForParameter (sliders.identifiers[i]);

    for (int i = 0; i < toggles.controls.size(); ++i)
        if (auto* parameter = findParameter (toggles.identifiers[i], false))
            if (getToggleStateForParameter (*parameter, toggles.radioValues[i]) != toggles.controls.getUnchecked (i)->getToggleState())
                updateDisplayForParameter (toggles.identifiers[i]);
}

void SuperAudioProcessorEditor::changeListenerCallback (ChangeBroadcaster* source)
{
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

    for (auto index : sliders.componentIndices)
        refreshAudioComponent (index);
}

//==============================================================================
String SuperAudioProcessorEditor::getCurrentPresetName() const
{
    const auto current = processor->getCurrentPresetFile();
    return current.existsAsFile() ? current.getFileNameWithoutExtension() : String();
}

void SuperAudioProcessorEditor::setTextInPresetPopupMenu (const String& saveText, const String& saveAsText, const String& deleteText)
{
    saveItemText = saveText;
    saveAsItemText = saveAsText;
    deleteItemText = deleteText;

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

    presetFiles.clearQuick();
    presetItemIds.clearQuick();

    const auto current = processor->getCurrentPresetFile();
    const auto currentExists = current != File() && current.existsAsFile();
    const auto extension = processor->getPresetFileExtension();
    const auto folder = processor->getPresetsFolder (true);

    PopupMenu menu;
    menu.addItem (defaultPresetItemId, processor->getDefaultPresetString(), true, ! currentExists);

    if (enableSaveItems)
    {
        menu.addSeparator();
        menu.addItem (saveItemId, saveItemText.isNotEmpty() ? saveItemText : String ("Save preset"), currentExists, false);
        menu.addItem (saveAsItemId, saveAsItemText.isNotEmpty() ? saveAsItemText : String ("Save preset as..."), true, false);

        if (enableDeleteItem)
            menu.addItem (deleteItemId, deleteItemText.isNotEmpty() ? deleteItemText : String ("Delete preset..."), currentExists, false);
    }

    // Subfolders holding presets become submenus, before the folder's own presets.
    auto subfolders = folder.findChildFiles (File::findDirectories, false);
    std::sort (subfolders.begin(), subfolders.end(), [] (const File& a, const File& b)
               { return a.getFullPathName() < b.getFullPathName(); });

    if (subfolders.size() > maximumPresetSubfolders)
        subfolders.removeRange (maximumPresetSubfolders, subfolders.size() - maximumPresetSubfolders);

    Array<File> subfolderFiles;
    Array<int> subfolderIds;
    int numSubmenus = 0;

    for (const auto& subfolder : subfolders)
    {
        const auto files = findPresetFilesIn (subfolder, extension, maximumPresetsPerFolder);

        if (files.isEmpty())
            continue;

        if (numSubmenus == 0)
            menu.addSeparator();

        PopupMenu submenu;

        for (int i = 0; i < files.size(); ++i)
        {
            const auto itemId = firstSubfolderPresetItemId + 1000 * numSubmenus + i;
            submenu.addItem (itemId, files[i].getFileNameWithoutExtension(), true, currentExists && files[i] == current);
            subfolderFiles.add (files[i]);
            subfolderIds.add (itemId);
        }

        menu.addSubMenu (subfolder.getFileName(), submenu);
        ++numSubmenus;
    }

    const auto files = findPresetFilesIn (folder, extension, maximumPresetsPerFolder);

    if (! files.isEmpty())
        menu.addSeparator();

    for (int i = 0; i < files.size(); ++i)
    {
        const auto itemId = firstFolderPresetItemId + i;
        menu.addItem (itemId, files[i].getFileNameWithoutExtension(), true, currentExists && files[i] == current);
        presetFiles.add (files[i]);
        presetItemIds.add (itemId);
    }

    presetFiles.addArray (subfolderFiles);
    presetItemIds.addArray (subfolderIds);

    presetComboBox->clear (dontSendNotification);
    *presetComboBox->getRootMenu() = menu;
}

void SuperAudioProcessorEditor::updatePresetComboBoxSelection()
{
    if (presetComboBox == nullptr)
        return;

    const auto index = presetFiles.indexOf (processor->getCurrentPresetFile());
    const auto itemId = index >= 0 ? presetItemIds[index] : (int) defaultPresetItemId;
    presetComboBox->setSelectedId (itemId, dontSendNotification);
}

void SuperAudioProcessorEditor::updatePresetStar()
{
    const auto modified = processor->presetModified.load() && ! processor->isPresetTimerRunning();

    if (! showStarInComboBox)
    {
        if (saveButton != nullptr)
            saveButton->setButtonText (modified ? "Save*" : "Save");

        return;
    }

    if (presetComboBox == nullptr)
        return;

    const auto itemId = presetComboBox->getSelectedId();
    const auto isPreset = itemId > lastCommandItemId || itemId == 0;
    const auto name = getCurrentPresetName();

    if (! isPreset || name.isEmpty())
        return;

    const auto text = presetComboBox->getText();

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

    reportFailedSave (current, processor->savePresetFile (current));
    updatePresetStar();
}

void SuperAudioProcessorEditor::saveAsCurrentPreset()
{
    const auto folder = processor->getPresetsFolder (true);

    if (folder.isDirectory())
    {
        launchSaveChooser();
        return;
    }

    const auto message = "The presets folder for this plug-in doesn't exist. Its path should be "
                         + folder.getFullPathName() + "." + "\r\n" + "\r\n"
                         + "Would you like to create automatically a folder there to save your presets ?";

    // A plug-in cannot run a modal loop inside its host: the question is asked
    // asynchronously and the command goes on in its callback.
    WeakReference<SuperAudioProcessorEditor> safeThis (this);

    AlertWindow::showYesNoCancelBox (MessageBoxIconType::WarningIcon,
                                     presetsFolderTitle,
                                     message,
                                     "Yes",
                                     "No",
                                     "Cancel",
                                     this,
                                     ModalCallbackFunction::create ([safeThis] (int answer)
                                                                    {
                                                                        if (auto* editor = safeThis.get())
                                                                            editor->handlePresetsFolderAnswer (answer); }));
}

void SuperAudioProcessorEditor::handlePresetsFolderAnswer (int answer)
{
    if (answer == 0)
        return; // Cancel

    if (answer == 1)
    {
        const auto folder = processor->getPresetsFolder (true);

        if (! folder.createDirectory().wasOk() || ! folder.isDirectory())
        {
            SystemClipboard::copyTextToClipboard (folder.getFullPathName());
            AlertWindow::showMessageBoxAsync (MessageBoxIconType::WarningIcon,
                                              presetsFolderTitle,
                                              "The creation of the folder has failed, you might need to create it manually. The requested full path has been copied in the clipboard.",
                                              "OK",
                                              this);
            return;
        }
    }

    launchSaveChooser();
}

void SuperAudioProcessorEditor::launchSaveChooser()
{
    WeakReference<SuperAudioProcessorEditor> safeThis (this);

    saveChooser->launchAsync (FileBrowserComponent::saveMode | FileBrowserComponent::canSelectFiles | FileBrowserComponent::warnAboutOverwriting,
                              [safeThis] (const FileChooser& chooser)
                              {
                                  if (auto* editor = safeThis.get())
                                      editor->handleSaveAsResult (chooser.getResult());
                              });
}

void SuperAudioProcessorEditor::handleSaveAsResult (File file)
{
    if (file == File())
        return;

    const auto folder = processor->getPresetsFolder (true);

    if (! file.isAChildOf (folder))
    {
        AlertWindow::showMessageBoxAsync (MessageBoxIconType::InfoIcon,
                                          presetFileTitle,
                                          "The preset file you want to create is not located in the presets folder (located at "
                                              + folder.getFullPathName()
                                              + "), it will not be handled properly by the application.",
                                          "OK",
                                          this);
    }

    const auto extension = processor->getPresetFileExtension();

    if (! file.getFileExtension().equalsIgnoreCase (extension))
    {
        file = file.getSiblingFile (file.getFileName() + extension);

        // The save dialog checked the name as typed, not the one with the extension.
        if (file.existsAsFile())
        {
            askBeforeReplacing (file);
            return;
        }
    }

    saveAsFile (file);
}

void SuperAudioProcessorEditor::askBeforeReplacing (const File& file)
{
    WeakReference<SuperAudioProcessorEditor> safeThis (this);

    AlertWindow::showOkCancelBox (MessageBoxIconType::WarningIcon,
                                  "File already exists",
                                  "There's already a file called: " + file.getFullPathName() + "\r\n\r\n"
                                      + "Are you sure you want to overwrite it?",
                                  "Overwrite",
                                  "Cancel",
                                  this,
                                  ModalCallbackFunction::create ([safeThis, file] (int answer)
                                                                 {
                                                                     if (auto* editor = safeThis.get(); editor != nullptr && answer != 0)
                                                                         editor->saveAsFile (file); }));
}

void SuperAudioProcessorEditor::saveAsFile (const File& file)
{
    reportFailedSave (file, processor->savePresetFile (file));
    updatePresetComboBoxList();
    updatePresetComboBoxSelection();
    updatePresetStar();
}

void SuperAudioProcessorEditor::reportFailedSave (const File& file, const Result& result)
{
    if (result.wasOk())
        return;

    AlertWindow::showMessageBoxAsync (MessageBoxIconType::WarningIcon,
                                      presetFileTitle,
                                      "The preset could not be saved to " + file.getFullPathName() + ": "
                                          + result.getErrorMessage() + "." + "\r\n" + "\r\n"
                                          + "Its changes are still unsaved.",
                                      "OK",
                                      this);
}

//==============================================================================
void SuperAudioProcessorEditor::selectPresetItem (int itemId, bool notifySynchronously)
{
    if (presetComboBox == nullptr || itemId <= 0)
        return;

    presetComboBox->setSelectedId (itemId, notifySynchronously ? sendNotificationSync : sendNotificationAsync);
}

void SuperAudioProcessorEditor::selectNextPreset (bool notifySynchronously)
{
    const auto index = presetFiles.indexOf (processor->getCurrentPresetFile());

    if (index < 0)
    {
        if (presetItemIds.contains (firstFolderPresetItemId))
            selectPresetItem (firstFolderPresetItemId, notifySynchronously);
        else if (presetItemIds.contains (firstSubfolderPresetItemId))
            selectPresetItem (firstSubfolderPresetItemId, notifySynchronously);

        return;
    }

    const auto current = presetItemIds[index];
    const auto nextGroup = (current / 1000 + 1) * 1000;

    if (presetItemIds.contains (current + 1))
        selectPresetItem (current + 1, notifySynchronously);
    else if (presetItemIds.contains (nextGroup))
        selectPresetItem (nextGroup, notifySynchronously);
    else
        selectPresetItem (defaultPresetItemId, notifySynchronously);
}

void SuperAudioProcessorEditor::selectPreviousPreset (bool notifySynchronously)
{
    const auto index = presetFiles.indexOf (processor->getCurrentPresetFile());

    if (index < 0)
    {
        selectPresetItem (presetItemIds.isEmpty() ? 0 : presetItemIds.getLast(), notifySynchronously);
        return;
    }

    const auto current = presetItemIds[index];

    if (presetItemIds.contains (current - 1))
        selectPresetItem (current - 1, notifySynchronously);
    else if (current >= firstFolderPresetItemId && current < firstSubfolderPresetItemId)
        selectPresetItem (defaultPresetItemId, notifySynchronously);
    else
        selectPresetItem (index > 0 ? presetItemIds[index - 1] : 0, notifySynchronously);
}

} // namespace juce::kavo
