#pragma once

namespace juce::kavo
{

/** Writing presets from the preset bar, with the questions and reports around it.

    "Save preset as..." makes sure the presets folder exists (asking before creating it),
    asks for a file, warns about a file outside the presets folder, appends the preset
    extension, asks before replacing a file that only the appended extension names, writes,
    and reports a failed write. The dialogs are asynchronous, since a plug-in cannot run a
    modal loop inside its host: each step goes on in the previous one's callback.
*/
class PresetSaveFlow
{
public:
    PresetSaveFlow (SuperAudioProcessor& processorToUse, Component& dialogOwnerToUse);

    /** Called after every write through "Save preset as...", failed or not. */
    std::function<void()> onSavedAs;

    /** Writes the preset to an existing file, reporting a failure. */
    void save (const File& file);

    /** Starts "Save preset as...". */
    void saveAs();

    /** Continues once the presets-folder question is answered. */
    void handlePresetsFolderAnswer (int answer);

    /** Opens the save dialog. */
    void launchSaveChooser();

    /** Goes on with the file the save dialog returned (an empty file does nothing). */
    void handleSaveAsResult (const File& chosen);

    /** Asks whether an existing file may be replaced, and writes to it if so. */
    void askBeforeReplacing (const File& file);

    /** Writes to a file the user has chosen. */
    void saveAsFile (const File& file);

    /** Tells the user when a write failed: the edits are then still unsaved. */
    void reportFailedSave (const File& file, const Result& result);

    //==============================================================================
    /** Answers of the presets-folder question. */
    enum FolderAnswer
    {
        cancelAnswer = 0,
        createFolderAnswer = 1,
        keepWithoutFolderAnswer = 2
    };

    /** Where a file chosen in the save dialog goes, and what to tell or ask first. */
    struct Target
    {
        File file;

        /** Saved all the same, but the preset bar will not list it. */
        bool outsidePresetsFolder = false;

        /** The dialog checked the name as typed; the appended extension names a file it did
            not ask about.
        */
        bool replacesUncheckedFile = false;
    };

    static Target findTarget (const File& chosen, const File& presetsFolder, const String& extension);

private:
    SuperAudioProcessor& processor;
    Component& dialogOwner;
    FileChooser saveChooser;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetSaveFlow)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetSaveFlow)
};

} // namespace juce::kavo
