/*
 * Drives saving from the preset bar as a chain of asynchronous dialogs. saveAs checks the presets
 * folder, launchSaveChooser asks for a file, handleSaveAsResult works out the target, and
 * saveAsFile writes it through save. Each callback holds a WeakReference to the flow and does
 * nothing once the flow is gone, so the chain can stop midway without touching a destroyed object.
 * Every write goes through save, so every failure ends in the same warning.
 */
namespace juce::kavo
{

namespace
{
const String presetsFolderTitle ("Settings folder");
const String presetFileTitle ("Preset file handling");
// Separates paragraphs inside the dialog messages.
const String paragraphBreak ("\r\n\r\n");
} // namespace

// The chooser is a member because an asynchronous chooser has to stay alive until its callback
// runs. Its starting folder and wildcard are fixed here, when the flow is built, and the last
// argument asks for the native dialog.
PresetSaveFlow::PresetSaveFlow (SuperAudioProcessor& processorToUse, Component& dialogOwnerToUse) :
    processor (processorToUse),
    dialogOwner (dialogOwnerToUse),
    saveChooser ("Save as...",
                 processor.getPresetsFolder (true),
                 "*" + processor.getPresetFileExtension(),
                 true)
{
}

PresetSaveFlow::Target PresetSaveFlow::findTarget (const File& chosen, const File& presetsFolder, const String& extension)
{
    Target target;
    target.file = chosen;
    // isAChildOf also accepts deeper levels, so presets in subfolders count as inside.
    target.outsidePresetsFolder = ! chosen.isAChildOf (presetsFolder);

    // The extension is compared with getFileExtension, which includes the dot, so it is expected
    // in the form ".ext". For example, with ".pst" a chosen "Pad" becomes "Pad.pst", while
    // "Pad.PST" stays as it is.
    if (! chosen.getFileExtension().equalsIgnoreCase (extension))
    {
        target.file = chosen.getSiblingFile (chosen.getFileName() + extension);
        target.replacesUncheckedFile = target.file.existsAsFile();
    }

    return target;
}

//==============================================================================
void PresetSaveFlow::save (const File& file)
{
    reportFailedSave (file, processor.savePresetFile (file));
}

void PresetSaveFlow::saveAs()
{
    const auto folder = processor.getPresetsFolder (true);

    if (folder.isDirectory())
    {
        launchSaveChooser();
        return;
    }

    const auto message = "The presets folder for this plug-in doesn't exist. Its path should be "
                         + folder.getFullPathName() + "." + paragraphBreak
                         + "Would you like to create automatically a folder there to save your presets ?";

    WeakReference<PresetSaveFlow> safeThis (this);

    // showYesNoCancelBox reports Yes as 1, No as 2 and Cancel as 0, matching the FolderAnswer
    // numbers.
    AlertWindow::showYesNoCancelBox (MessageBoxIconType::WarningIcon,
                                     presetsFolderTitle,
                                     message,
                                     "Yes",
                                     "No",
                                     "Cancel",
                                     &dialogOwner,
                                     ModalCallbackFunction::create ([safeThis] (int answer)
                                                                    {
                                                                        if (auto* flow = safeThis.get())
                                                                            flow->handlePresetsFolderAnswer (answer); }));
}

void PresetSaveFlow::handlePresetsFolderAnswer (int answer)
{
    if (answer == cancelAnswer)
        return;

    // No (keepWithoutFolderAnswer) skips creation and opens the chooser anyway.
    if (answer == createFolderAnswer)
    {
        const auto folder = processor.getPresetsFolder (true);

        // Both the returned result and the folder's presence afterwards must hold before the
        // chooser opens.
        if (! folder.createDirectory().wasOk() || ! folder.isDirectory())
        {
            SystemClipboard::copyTextToClipboard (folder.getFullPathName());
            AlertWindow::showMessageBoxAsync (MessageBoxIconType::WarningIcon,
                                              presetsFolderTitle,
                                              "The creation of the folder has failed, you might need to create it manually. The requested full path has been copied in the clipboard.",
                                              "OK",
                                              &dialogOwner);
            return;
        }
    }

    launchSaveChooser();
}

void PresetSaveFlow::launchSaveChooser()
{
    WeakReference<PresetSaveFlow> safeThis (this);

    saveChooser.launchAsync (FileBrowserComponent::saveMode | FileBrowserComponent::canSelectFiles | FileBrowserComponent::warnAboutOverwriting,
                             [safeThis] (const FileChooser& chooser)
                             {
                                 if (auto* flow = safeThis.get())
                                     flow->handleSaveAsResult (chooser.getResult());
                             });
}

void PresetSaveFlow::handleSaveAsResult (const File& chosen)
{
    // The chooser returns an empty File when it is cancelled.
    if (chosen == File())
        return;

    const auto folder = processor.getPresetsFolder (true);
    const auto target = findTarget (chosen, folder, processor.getPresetFileExtension());

    // The message box is asynchronous, so the save goes ahead without waiting for it.
    if (target.outsidePresetsFolder)
    {
        AlertWindow::showMessageBoxAsync (MessageBoxIconType::InfoIcon,
                                          presetFileTitle,
                                          "The preset file you want to create is not located in the presets folder (located at "
                                              + folder.getFullPathName()
                                              + "), it will not be handled properly by the application.",
                                          "OK",
                                          &dialogOwner);
    }

    // The chooser's own overwrite warning covered only the name as typed.
    if (target.replacesUncheckedFile)
        askBeforeReplacing (target.file);
    else
        saveAsFile (target.file);
}

void PresetSaveFlow::askBeforeReplacing (const File& file)
{
    WeakReference<PresetSaveFlow> safeThis (this);

    AlertWindow::showOkCancelBox (MessageBoxIconType::WarningIcon,
                                  "File already exists",
                                  "There's already a file called: " + file.getFullPathName() + paragraphBreak
                                      + "Are you sure you want to overwrite it?",
                                  "Overwrite",
                                  "Cancel",
                                  &dialogOwner,
                                  ModalCallbackFunction::create ([safeThis, file] (int answer)
                                                                 {
                                                                     // Cancel returns 0; the file is captured by value
                                                                     // because this callback runs after
                                                                     // askBeforeReplacing has returned.
                                                                     if (auto* flow = safeThis.get(); flow != nullptr && answer != 0)
                                                                         flow->saveAsFile (file); }));
}

// save has already reported a failed write by the time onSavedAs runs.
void PresetSaveFlow::saveAsFile (const File& file)
{
    save (file);

    if (onSavedAs != nullptr)
        onSavedAs();
}

void PresetSaveFlow::reportFailedSave (const File& file, const Result& result)
{
    // Successful writes pass silently.
    if (result.wasOk())
        return;

    AlertWindow::showMessageBoxAsync (MessageBoxIconType::WarningIcon,
                                      presetFileTitle,
                                      "The preset could not be saved to " + file.getFullPathName() + ": "
                                          + result.getErrorMessage() + "." + paragraphBreak
                                          + "Its changes are still unsaved.",
                                      "OK",
                                      &dialogOwner);
}

} // namespace juce::kavo
