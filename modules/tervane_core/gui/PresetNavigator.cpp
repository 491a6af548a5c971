/*
 * Steps through a fixed copy of the menu's item identifiers, using their block numbering to find
 * the neighbour.
 */
namespace juce::kavo
{

PresetNavigator::PresetNavigator (const Array<int>& itemIdsInOrder) :
    itemIds (itemIdsInOrder)
{
}

int PresetNavigator::getNextItemId (int currentItemId) const
{
    if (! isListed (currentItemId))
    {
        // With no listed current item, the first folder preset comes next, else the first preset
        // of the first subfolder.
        for (auto first : { PresetBarMenu::firstFolderPresetItemId, PresetBarMenu::firstSubfolderPresetItemId })
            if (isListed (first))
                return first;

        return 0;
    }

    // For example, 1004 gives 2000 and 2007 gives 3000.
    const auto firstOfNextBlock = (currentItemId / PresetBarMenu::itemIdsPerFolder + 1) * PresetBarMenu::itemIdsPerFolder;

    if (isListed (currentItemId + 1))
        return currentItemId + 1;

    if (isListed (firstOfNextBlock))
        return firstOfNextBlock;

    return PresetBarMenu::defaultPresetItemId;
}

int PresetNavigator::getPreviousItemId (int currentItemId) const
{
    const auto index = itemIds.indexOf (currentItemId);

    // Stepping back from an unlisted item, the default preset included, wraps to the last listed
    // preset.
    if (index < 0)
        return itemIds.isEmpty() ? 0 : itemIds.getLast();

    if (isListed (currentItemId - 1))
        return currentItemId - 1;

    // Before the folder's own presets comes the default preset; before a subfolder's, the
    // last preset of the block listed before it.
    if (currentItemId < PresetBarMenu::firstSubfolderPresetItemId)
        return PresetBarMenu::defaultPresetItemId;

    return index > 0 ? itemIds[index - 1] : 0;
}

} // namespace juce::kavo
