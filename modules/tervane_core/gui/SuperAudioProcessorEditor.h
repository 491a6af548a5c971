#pragma once

namespace juce::kavo
{

/** The maker's base class for plug-in editors.

    It binds GUI controls to parameters (kept in a ControlBindingRegistry; change gestures
    for the host; a 50 ms poll that keeps the controls in step with automation) and runs the
    preset bar: a combo box whose popup (a PresetBarMenu) lists the preset files of the
    presets folder and the save commands (carried out by a PresetSaveFlow), steps to the
    next and previous preset (a PresetNavigator) and marks unsaved changes.

    A subclass registers its controls, then calls startAutomation() and, for a preset bar,
    startPresetsHandling().
*/
class SuperAudioProcessorEditor : public AudioProcessorEditor,
                                  public Slider::Listener,
                                  public Button::Listener,
                                  public ComboBox::Listener,
                                  public ScrollBar::Listener,
                                  public TextEditor::Listener,
                                  public Label::Listener,
                                  public ChangeListener,
                                  public Timer
{
public:
    using SuperComponentLayout = SuperAudioComponent::SuperComponentLayout;

    /** Preset popup command identifiers; anything above lastCommandItemId is a preset. */
    enum PresetItemIds
    {
        defaultPresetItemId = PresetBarMenu::defaultPresetItemId,
        saveItemId = PresetBarMenu::saveItemId,
        saveAsItemId = PresetBarMenu::saveAsItemId,
        deleteItemId = PresetBarMenu::deleteItemId,
        lastCommandItemId = PresetBarMenu::lastCommandItemId,
        firstFolderPresetItemId = PresetBarMenu::firstFolderPresetItemId,
        firstSubfolderPresetItemId = PresetBarMenu::firstSubfolderPresetItemId
    };

    static constexpr int maximumPresetsPerFolder = PresetBarMenu::maximumPresetsPerFolder;
    static constexpr int maximumPresetSubfolders = PresetBarMenu::maximumPresetSubfolders;
    static constexpr int pollIntervalMilliseconds = 50;

    SuperAudioProcessorEditor (SuperAudioProcessor* processorToUse, bool showValueBubbles);
    ~SuperAudioProcessorEditor() override;

    //==============================================================================
    /** Shows every parameter, starts the 50 ms poll and listens to the processor. */
    void startAutomation();

    void startPresetsHandling (Button* saveButtonToUse,
                               Button* saveAsButtonToUse,
                               ComboBox* presetComboBoxToUse,
                               bool enableSaveItems,
                               bool showStarInComboBox,
                               bool proposeCurrentName,
                               bool enableDeleteItem);

    //==============================================================================
    /** Puts a new rotary slider into slot and registers it with a box around it. */
    void registerCustomSlider (std::unique_ptr<Slider>& slot, CustomAudioParameterGeneral* parameter, SuperComponentLayout layout);

    void registerSlider (Slider* slider, CustomAudioParameterGeneral* parameter, bool withComponent, SuperComponentLayout layout);
    void registerToggle (Button* button, CustomAudioParameterGeneral* parameter, bool withComponent, SuperComponentLayout layout);
    void registerToggle (Button* button, CustomAudioParameterGeneral* parameter, int radioValue, bool withComponent, SuperComponentLayout layout);
    void registerComboBox (ComboBox* comboBox, CustomAudioParameterGeneral* parameter, bool withComponent, SuperComponentLayout layout);
    void registerLabel (Label* label, CustomAudioParameterGeneral* parameter, bool withComponent, SuperComponentLayout layout);
    void registerTextEditor (TextEditor* textEditor, CustomAudioParameterGeneral* parameter, bool withComponent, SuperComponentLayout layout);

    /** The box of a registered control, or null. */
    SuperAudioComponent* getAudioComponentForComponent (Component* component) const;

    /** Every registered control bound to the identifier, across all registries. */
    Array<Component*> getComponentRegisteredForParameterID (const String& identifier) const;

    /** Host index of the parameter bound to a registered control, or -1. */
    int getControlParameterIndex (Component& component) override;

    //==============================================================================
    void updatePresetComboBoxList();
    void updatePresetComboBoxSelection();
    void updatePresetStar();
    void saveCurrentPreset();
    void saveAsCurrentPreset();

    /** Steps to the next or previous preset of the popup (wrapping through the default
        preset); the selection notifies synchronously when asked, else asynchronously.
    */
    void selectNextPreset (bool notifySynchronously);
    void selectPreviousPreset (bool notifySynchronously);

    /** Replacement texts for the command items; empty texts keep the built-in ones. */
    void setTextInPresetPopupMenu (const String& saveText, const String& saveAsText, const String& deleteText);

    const Array<File>& getPresetFiles() const noexcept { return presetMenu.getFiles(); }
    const Array<int>& getPresetItemIds() const noexcept { return presetMenu.getItemIds(); }

    //==============================================================================
    void sliderValueChanged (Slider* slider) override;
    void sliderDragStarted (Slider* slider) override;
    void sliderDragEnded (Slider* slider) override;
    void buttonClicked (Button* button) override;
    void comboBoxChanged (ComboBox* comboBox) override;
    void scrollBarMoved (ScrollBar*, double) override {}

    void textEditorTextChanged (TextEditor&) override {}
    void textEditorReturnKeyPressed (TextEditor& editor) override;
    void textEditorEscapeKeyPressed (TextEditor&) override {}
    void textEditorFocusLost (TextEditor& editor) override;

    void labelTextChanged (Label* label) override;
    void editorShown (Label*, TextEditor&) override {}
    void editorHidden (Label*, TextEditor&) override {}

    void changeListenerCallback (ChangeBroadcaster* source) override;
    void timerCallback() override;

    /** Shows the parameter's value on every control bound to it (every control for ""). */
    virtual void updateDisplayForParameter (String identifier);

    /** For subclasses that show or hide controls after a state change. */
    virtual void updateVisibility() {}

protected:
    // The steps of "Save preset as...", carried out by presetSaveFlow.

    /** Continues "Save preset as..." once the presets-folder question is answered:
        1 = Yes, 2 = No, 0 = Cancel.
    */
    void handlePresetsFolderAnswer (int answer);

    /** Opens the save dialog. */
    void launchSaveChooser();

    /** Saves to the file the save dialog returned (an empty file does nothing). */
    void handleSaveAsResult (File file);

    /** Asks whether an existing file may be replaced, and saves to it if so. */
    void askBeforeReplacing (const File& file);

    /** Saves to a file the user has chosen and refreshes the preset bar. */
    void saveAsFile (const File& file);

    /** Tells the user when a save failed: the edits are then still unsaved. */
    void reportFailedSave (const File& file, const Result& result);

    SuperAudioProcessor* processor = nullptr;

    ControlBindingRegistry controlBindings;

    ComboBox* presetComboBox = nullptr;
    Button* saveButton = nullptr;
    Button* saveAsButton = nullptr;
    bool presetsHandling = false;
    bool showStarInComboBox = false;
    bool proposeCurrentName = false;

    PresetBarMenu presetMenu;
    PresetSaveFlow presetSaveFlow;
    bool showValueBubbles = false;

private:
    CustomAudioParameterGeneral* findParameter (const String& identifier, bool hostOnly) const;
    void bindControl (ControlBinding::Control control, CustomAudioParameterGeneral& parameter, int radioValue, bool withComponent, SuperComponentLayout layout);
    void setParameterInGesture (const String& identifier, CustomAudioParameterGeneral& parameter, std::optional<float> value);
    void applyTextToParameter (const String& identifier, const String& text);
    void choosePresetItem (int itemId);
    String getCurrentPresetName() const;
    void selectPresetItem (int itemId, bool notifySynchronously);

    SliderValueBubble valueBubble;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SuperAudioProcessorEditor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SuperAudioProcessorEditor)
};

} // namespace juce::kavo
