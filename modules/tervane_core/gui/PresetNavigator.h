#pragma once

namespace juce::kavo
{

/** Next and previous through the preset bar's presets: along a folder's block of items, on
    to the next block, and through the default preset at either end.

    Item identifiers are those of PresetBarMenu, listed in stepping order; 0 stands for "no
    listed preset is current" as an argument and for "go nowhere" as a result.
*/
class PresetNavigator
{
public:
    explicit PresetNavigator (const Array<int>& itemIdsInOrder);

    int getNextItemId (int currentItemId) const;
    int getPreviousItemId (int currentItemId) const;

private:
    bool isListed (int itemId) const { return itemIds.contains (itemId); }

    const Array<int> itemIds;
};

} // namespace juce::kavo
