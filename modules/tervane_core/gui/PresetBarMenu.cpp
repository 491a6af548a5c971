/*
 * Builds the preset bar's popup menu and, alongside it, two parallel arrays that pair each listed
 * preset file with its item identifier. build clears and refills both arrays on each call, so
 * getItemIdFor and getFileFor answer only for the menu built last. The folder's own presets take
 * identifiers from firstFolderPresetItemId up. Each subfolder holding presets takes the next block
 * of itemIdsPerFolder identifiers, starting at firstSubfolderPresetItemId.
 */
namespace juce::kavo
{

Array<File> PresetBarMenu::findPresetFilesIn (const File& folder, const String& extension)
{
    // The extension counts in any case: "Pad.PST" is a preset too.
    auto found = folder.findChildFiles (File::findFiles, false, "*");
    found.removeIf ([&extension] (const File& f)
                    { return ! f.hasFileExtension (extension); });

    std::sort (found.begin(), found.end(), [] (const File& a, const File& b)
               { return a.getFileName().compareIgnoreCase (b.getFileName()) < 0; });

    // The cap equals itemIdsPerFolder, so a block's identifiers never reach into the next block.
    if (found.size() > maximumPresetsPerFolder)
        found.removeRange (maximumPresetsPerFolder, found.size() - maximumPresetsPerFolder);

    return found;
}

PopupMenu PresetBarMenu::build (const File& presetsFolder,
                                const String& extension,
                                const File& currentPreset,
                                const String& defaultPresetName)
{
    // clearQuick keeps the arrays' storage; the previous build's entries must go, or lookups would
    // find stale identifiers.
    files.clearQuick();
    itemIds.clearQuick();

    // A current preset whose file no longer exists counts as absent: Save and Delete are then
    // disabled and the default preset is ticked.
    const auto currentExists = currentPreset != File() && currentPreset.existsAsFile();

    // Only an existing current preset is ticked; the default preset is otherwise.
    const auto tickedPreset = currentExists ? currentPreset : File();

    PopupMenu menu;
    menu.addItem (defaultPresetItemId, defaultPresetName, true, ! currentExists);
    addCommandItems (menu, currentExists);

    // The popup shows the submenus first, but one steps through the folder's own presets
    // first: they lead the list.
    const auto folderPresets = findPresetFilesIn (presetsFolder, extension);

    for (int i = 0; i < folderPresets.size(); ++i)
    {
        files.add (folderPresets[i]);
        itemIds.add (firstFolderPresetItemId + i);
    }

    addSubfolderMenus (menu, presetsFolder, extension, tickedPreset);

    if (! folderPresets.isEmpty())
        menu.addSeparator();

    for (int i = 0; i < folderPresets.size(); ++i)
        menu.addItem (firstFolderPresetItemId + i, folderPresets[i].getFileNameWithoutExtension(), true, folderPresets[i] == tickedPreset);

    return menu;
}

void PresetBarMenu::addCommandItems (PopupMenu& menu, bool currentExists) const
{
    if (! options.withSaveItems)
        return;

    const auto textOr = [] (const String& text, const char* builtIn)
    { return text.isNotEmpty() ? text : String (builtIn); };

    // Save and Delete need a preset file to work on.
    menu.addSeparator();
    menu.addItem (saveItemId, textOr (options.saveText, "Save preset"), currentExists, false);
    menu.addItem (saveAsItemId, textOr (options.saveAsText, "Save preset as..."), true, false);

    if (options.withDeleteItem)
        menu.addItem (deleteItemId, textOr (options.deleteText, "Delete preset..."), currentExists, false);
}

void PresetBarMenu::addSubfolderMenus (PopupMenu& menu, const File& presetsFolder, const String& extension, const File& tickedPreset)
{
    auto subfolders = presetsFolder.findChildFiles (File::findDirectories, false);
    // Subfolders are ordered by full path with a case-sensitive comparison, unlike the presets
    // inside them.
    std::sort (subfolders.begin(), subfolders.end(), [] (const File& a, const File& b)
               { return a.getFullPathName() < b.getFullPathName(); });

    if (subfolders.size() > maximumPresetSubfolders)
        subfolders.removeRange (maximumPresetSubfolders, subfolders.size() - maximumPresetSubfolders);

    // Only folders holding presets get a submenu, and so a block of identifiers.
    int numSubmenus = 0;

    for (const auto& subfolder : subfolders)
    {
        const auto presets = findPresetFilesIn (subfolder, extension);

        if (presets.isEmpty())
            continue;

        // A single separator sets the submenus apart from the commands, added only once a
        // subfolder turns out to hold presets.
        if (numSubmenus == 0)
            menu.addSeparator();

        PopupMenu submenu;

        for (int i = 0; i < presets.size(); ++i)
        {
            // For example, the third preset (i = 2) of the second submenu gets 2000 + 1000 * 1 + 2
            // = 3002; empty subfolders use up no block.
            const auto itemId = firstSubfolderPresetItemId + itemIdsPerFolder * numSubmenus + i;
            submenu.addItem (itemId, presets[i].getFileNameWithoutExtension(), true, presets[i] == tickedPreset);
            files.add (presets[i]);
            itemIds.add (itemId);
        }

        menu.addSubMenu (subfolder.getFileName(), submenu);
        ++numSubmenus;
    }
}

// Linear search of the parallel arrays; File equality compares full paths, so a preset is found
// only under the path it was listed with.
int PresetBarMenu::getItemIdFor (const File& preset) const
{
    const auto index = files.indexOf (preset);
    return index >= 0 ? itemIds[index] : 0;
}

// Command identifiers and unknown items give File(), since they are never added to itemIds.
File PresetBarMenu::getFileFor (int itemId) const
{
    const auto index = itemIds.indexOf (itemId);
    return index >= 0 ? files[index] : File();
}

} // namespace juce::kavo
