#pragma once

namespace juce::kavo
{

/** The preset bar's popup: the default preset, the save commands, then the presets of the
    presets folder (the subfolders holding presets as submenus first, then the folder's own
    presets), and the presets it lists with their item identifiers, in the order one steps
    through them.
*/
class PresetBarMenu
{
public:
    /** Command identifiers; anything above lastCommandItemId is a preset. */
    enum ItemIds
    {
        defaultPresetItemId = 1,
        saveItemId = 2,
        saveAsItemId = 3,
        deleteItemId = 4,
        lastCommandItemId = 8,
        firstFolderPresetItemId = 1000,
        firstSubfolderPresetItemId = 2000
    };

    /** The presets folder and each subfolder number their presets in a block of this size. */
    static constexpr int itemIdsPerFolder = 1000;
    static constexpr int maximumPresetsPerFolder = 1000;
    static constexpr int maximumPresetSubfolders = 100;

    struct Options
    {
        bool withSaveItems = false;
        bool withDeleteItem = false;

        /** Replacement texts for the command items; empty texts keep the built-in ones. */
        String saveText, saveAsText, deleteText;
    };

    Options options;

    /** Lists the presets of the folder afresh and returns the popup; the current preset, if
        it exists, is ticked, else the default preset is.
    */
    PopupMenu build (const File& presetsFolder,
                     const String& extension,
                     const File& currentPreset,
                     const String& defaultPresetName);

    const Array<File>& getFiles() const noexcept { return files; }
    const Array<int>& getItemIds() const noexcept { return itemIds; }

    /** The item of a listed preset, or 0 when it is not listed. */
    int getItemIdFor (const File& preset) const;

    /** The listed preset of an item, or File() when the item lists none. */
    File getFileFor (int itemId) const;

    static bool isCommand (int itemId) noexcept { return itemId > 0 && itemId <= lastCommandItemId; }

    /** Presets directly inside a folder whatever the case of their extension, sorted by
        file name ignoring case, at most maximumPresetsPerFolder.
    */
    static Array<File> findPresetFilesIn (const File& folder, const String& extension);

private:
    void addCommandItems (PopupMenu& menu, bool currentExists) const;
    void addSubfolderMenus (PopupMenu& menu, const File& presetsFolder, const String& extension, const File& tickedPreset);

    Array<File> files;
    Array<int> itemIds;
};

} // namespace juce::kavo
