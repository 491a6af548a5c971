/*
 * Tests the preset bar parts that work without a window: the menu builder that lists a presets
 * folder, the navigator that steps through item ids, and the save-as target check. The
 * PresetFolder fixture gives each test a fresh presets directory under a temporary home. Its add()
 * writes placeholder preset files, and build() fills the menu from the folder using the ".pst"
 * extension. Menu tests read the resulting PopupMenu through itemsOf, while the id and file
 * lookups read back the blocks of identifiers the last build assigned.
 */
#include <gtest/gtest.h>

#include <tervane_core/tervane_core.h>

#include "TestHelpers.h"

using namespace juce::kavo;

namespace
{

// Item id 0, used here to mean "no item" for both the navigator and the lookups.
constexpr int nowhere = 0;
constexpr int defaultPreset = PresetBarMenu::defaultPresetItemId;

/** A presets folder of its own, filled by each test. */
class PresetFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = tervane::test::makeTemporaryHome().getChildFile ("Presets");
        folder.createDirectory();
    }

    // Deletes the whole temporary home, not just the presets folder.
    void TearDown() override { folder.getParentDirectory().deleteRecursively(); }

    juce::File add (const juce::String& relativePath)
    {
        const auto file = folder.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        // The content is a placeholder; these tests depend only on each file's name and existence.
        file.replaceWithText ("<NimbraNimbra/>");
        return file;
    }

    juce::PopupMenu build (const juce::File& current = {})
    {
        // The current file is the one the menu should tick; the last argument is the default
        // preset item's text.
        return menu.build (folder, ".pst", current, "default preset");
    }

    juce::File folder;
    PresetBarMenu menu;
};

struct Item
{
    int id;
    juce::String text;
    bool enabled, ticked;
};

// Recursive iteration also enters submenus. Items with id 0 cannot be chosen and are left out.
std::vector<Item> itemsOf (const juce::PopupMenu& popup, bool recursive)
{
    std::vector<Item> items;

    for (juce::PopupMenu::MenuItemIterator it (popup, recursive); it.next();)
        if (const auto& item = it.getItem(); item.itemID != 0)
            items.push_back ({ item.itemID, item.text, item.isEnabled, item.isTicked });

    return items;
}

// The returned pointer points into the vector, so it stays valid only while that vector is
// unchanged.
const Item* findItem (const std::vector<Item>& items, int id)
{
    for (const auto& item : items)
        if (item.id == id)
            return &item;

    return nullptr;
}

//==============================================================================
TEST_F (PresetFolder, OnlySubfoldersHoldingPresetsTakeABlockOfIdentifiers)
{
    const auto a = add ("a.pst");
    const auto b = add ("B.PST");
    add ("readme.txt");
    folder.getChildFile ("1 Empty").createDirectory();
    add ("2 Notes/notes.txt");
    const auto keys = add ("Keys/k1.pst");
    const auto pad2 = add ("Pads/p2.pst");
    const auto pad1 = add ("Pads/p1.pst");

    // Expected ids: the top-level presets a.pst and B.PST (the extension matches regardless of
    // case) take 1000 and 1001. Keys takes the 2000 block and Pads the 3000 block. Pads is sorted
    // by name, so p1 gets 3000 even though it was added last. The empty folder, the text-only
    // folder and readme.txt get no ids.
    build();

    EXPECT_EQ (menu.getItemIds(), juce::Array<int> ({ 1000, 1001, 2000, 3000, 3001 }));
    EXPECT_EQ (menu.getFiles(), juce::Array<juce::File> ({ a, b, keys, pad1, pad2 }));

    EXPECT_EQ (menu.getItemIdFor (pad1), 3000);
    EXPECT_EQ (menu.getItemIdFor (folder.getChildFile ("readme.txt")), nowhere);
    EXPECT_EQ (menu.getFileFor (3001), pad2);
    // 1002 lies past the filled part of the first block, and the default preset id has no file, so
    // both give an empty File.
    EXPECT_EQ (menu.getFileFor (1002), juce::File());
    EXPECT_EQ (menu.getFileFor (defaultPreset), juce::File());
}

TEST_F (PresetFolder, TheCurrentPresetIsTickedOnlyWhileItExists)
{
    add ("a.pst");
    const auto pad = add ("Pads/p1.pst");

    // The preset is ticked inside its submenu, and neither the top-level preset nor the default
    // item is ticked.
    auto items = itemsOf (build (pad), true);
    EXPECT_TRUE (findItem (items, 2000)->ticked) << "inside its submenu";
    EXPECT_FALSE (findItem (items, 1000)->ticked);
    EXPECT_FALSE (findItem (items, defaultPreset)->ticked);

    pad.deleteFile();
    // Once the file is gone its item disappears and the default preset takes the tick.
    items = itemsOf (build (pad), true);
    EXPECT_TRUE (findItem (items, defaultPreset)->ticked);
    EXPECT_EQ (findItem (items, 2000), nullptr);
}

TEST_F (PresetFolder, CommandItemsFollowTheOptions)
{
    const auto a = add ("a.pst");

    struct Case
    {
        const char* what;
        // The fields are, in order: save items on, delete item on, then replacement texts for
        // save, save as and delete, where an empty text keeps the built-in one.
        PresetBarMenu::Options options;
        juce::File current;
        std::vector<Item> commands;
    };

    // Save and delete are enabled only with a current preset, while save as is always enabled.
    // Without the save items no delete item appears either.
    const Case cases[] = {
        { "no save items", {}, a, {} },
        { "save items, no current preset", { true, false, {}, {}, {} }, {}, { { 2, "Save preset", false, false }, { 3, "Save preset as...", true, false } } },
        { "delete item with a current preset",
          { true, true, {}, {}, {} },
          a,
          { { 2, "Save preset", true, false }, { 3, "Save preset as...", true, false }, { 4, "Delete preset...", true, false } } },
        { "replacement texts, the empty one keeps its own",
          { true, true, "Store", {}, "Remove" },
          {},
          { { 2, "Store", false, false }, { 3, "Save preset as...", true, false }, { 4, "Remove", false, false } } },
        { "a delete item needs the save items", { false, true, {}, {}, {} }, a, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        menu.options = c.options;
        const auto items = itemsOf (build (c.current), false);

        std::vector<Item> commands;
        for (const auto& item : items)
            if (PresetBarMenu::isCommand (item.id) && item.id != defaultPreset)
                commands.push_back (item);

        ASSERT_EQ (commands.size(), c.commands.size());

        for (size_t i = 0; i < commands.size(); ++i)
        {
            EXPECT_EQ (commands[i].id, c.commands[i].id);
            EXPECT_EQ (commands[i].text, c.commands[i].text);
            EXPECT_EQ (commands[i].enabled, c.commands[i].enabled) << commands[i].text;
        }

        // The default preset comes first and the first preset, 1000, comes last, so the commands
        // sit between them.
        EXPECT_EQ (items.front().id, defaultPreset);
        EXPECT_EQ (items.back().id, 1000) << "the presets follow the commands";
    }
}

TEST_F (PresetFolder, AMissingFolderListsNothing)
{
    folder.deleteRecursively();
    menu.options.withSaveItems = true;

    const auto items = itemsOf (build(), true);
    // With no folder only three items remain: the ticked default preset, save and save as.
    ASSERT_EQ (items.size(), 3u);
    EXPECT_TRUE (items[0].ticked);
    EXPECT_TRUE (menu.getFiles().isEmpty());
    EXPECT_TRUE (menu.getItemIds().isEmpty());
}

//==============================================================================
TEST (PresetNavigator, StepsThroughBlocksAndTheDefaultPreset)
{
    struct Case
    {
        juce::Array<int> itemIds;
        int current, next, previous;
    };

    const juce::Array<int> full { 1000, 1001, 2000, 3000, 3001 };
    const juce::Array<int> subfoldersOnly { 2000, 2001 };

    // Next from nowhere goes to the first id and previous from nowhere to the last. Stepping past
    // the last id always lands on the default preset. Stepping back from the first id reaches the
    // default preset only when that id is 1000; from 2000 it gives nowhere.
    const Case cases[] = {
        { {}, nowhere, nowhere, nowhere },
        { full, nowhere, 1000, 3001 },
        { full, 1000, 1001, defaultPreset },
        { full, 1001, 2000, 1000 },
        { full, 2000, 3000, 1001 },
        { full, 3000, 3001, 2000 },
        { full, 3001, defaultPreset, 3000 },
        { subfoldersOnly, nowhere, 2000, 2001 },
        { subfoldersOnly, 2000, 2001, nowhere },
        { subfoldersOnly, 2001, defaultPreset, 2000 },
        { { 1000 }, 1000, defaultPreset, defaultPreset },
    };

    for (const auto& c : cases)
    {
        juce::StringArray listed;
        for (auto id : c.itemIds)
            listed.add (juce::String (id));

        SCOPED_TRACE ("from " + juce::String (c.current) + " in { " + listed.joinIntoString (", ") + " }");
        const PresetNavigator navigator (c.itemIds);
        EXPECT_EQ (navigator.getNextItemId (c.current), c.next);
        EXPECT_EQ (navigator.getPreviousItemId (c.current), c.previous);
    }
}

//==============================================================================
TEST_F (PresetFolder, SaveAsTargetsGetTheExtensionAndAQuestionOnlyWhereTheDialogAskedNone)
{
    add ("A.pst");
    add ("notes.txt");
    const auto elsewhere = folder.getParentDirectory().getChildFile ("Elsewhere");

    struct Case
    {
        juce::File chosen, expected;
        bool outside, ask;
    };

    // The extension is appended whenever it is missing, even after another one ("notes.txt"
    // becomes "notes.txt.pst"), and an upper-case ".PST" is kept. The question flag is set only
    // when appending produced an existing file ("A" becomes the existing "A.pst"), since the
    // dialog checked a different name. Paths outside the folder are flagged.
    const Case cases[] = {
        { folder.getChildFile ("New one"), folder.getChildFile ("New one.pst"), false, false },
        { folder.getChildFile ("A"), folder.getChildFile ("A.pst"), false, true },
        { folder.getChildFile ("A.pst"), folder.getChildFile ("A.pst"), false, false }, // the dialog asked
        { folder.getChildFile ("Upper.PST"), folder.getChildFile ("Upper.PST"), false, false },
        { folder.getChildFile ("notes.txt"), folder.getChildFile ("notes.txt.pst"), false, false },
        { folder.getChildFile ("Pads/x"), folder.getChildFile ("Pads/x.pst"), false, false },
        { elsewhere.getChildFile ("out"), elsewhere.getChildFile ("out.pst"), true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chosen.getFullPathName());
        const auto target = PresetSaveFlow::findTarget (c.chosen, folder, ".pst");
        EXPECT_EQ (target.file, c.expected);
        EXPECT_EQ (target.outsidePresetsFolder, c.outside);
        EXPECT_EQ (target.replacesUncheckedFile, c.ask);
    }
}

} // namespace
