#include <gtest/gtest.h>

#include "FactoryPresets.h"
#include "PluginEditor3.h"
#include "TestHelpers.h"

namespace
{

TEST (FactoryPresetsEditor, OpeningTheEditorInstallsThemIntoThePresetMenuCreatingAProcessorDoesNot)
{
    juce::File ("~/.config/Tervane").deleteRecursively();

    // A host's scan creates processors: they leave the home alone.
    auto processor = std::make_unique<NimbraNimbraAudioProcessor>();
    const auto factoryFolder = processor->getPresetsFolder (true).getChildFile (FactoryPresets::folderName);
    EXPECT_FALSE (processor->getPresetsFolder (true).exists());

    auto editor = std::make_unique<NimbraNimbraAudioProcessorEditor3> (*processor);
    const auto entries = FactoryPresets::getEntries();
    EXPECT_EQ (factoryFolder.getNumberOfChildFiles (juce::File::findFiles, "*.pst"), (int) entries.size());

    // The folder is a submenu of the preset menu; its first item loads that preset.
    const juce::PopupMenu* submenu = nullptr;

    for (juce::PopupMenu::MenuItemIterator it (*editor->getPresetComboBox().getRootMenu()); it.next();)
        if (it.getItem().text == FactoryPresets::folderName)
            submenu = it.getItem().subMenu.get();

    ASSERT_NE (submenu, nullptr);
    juce::PopupMenu::MenuItemIterator first (*submenu);
    ASSERT_TRUE (first.next());

    // Loading rebuilds the menu, and the submenu with it: keep what the item said.
    const auto firstId = first.getItem().itemID;
    const auto firstName = first.getItem().text;

    editor->getPresetComboBox().setSelectedId (firstId, juce::sendNotificationSync);
    EXPECT_EQ (processor->getCurrentPresetFile().getParentDirectory(), factoryFolder);
    EXPECT_EQ (processor->getProgramName (0), firstName);

    editor.reset();
    processor.reset();
    juce::File ("~/.config/Tervane").deleteRecursively();
}

} // namespace
