/*
 * Lists every embedded preset resource under its original file name and hands that list to the
 * folder installer, which writes them into the Factory folder.
 */
#include "FactoryPresets.h"

#include <FactoryPresetData.h>

std::vector<juce::kavo::PresetFolderInstaller::Entry> FactoryPresets::getEntries()
{
    std::vector<juce::kavo::PresetFolderInstaller::Entry> entries;

    for (int i = 0; i < FactoryPresetData::namedResourceListSize; ++i)
    {
        const auto* name = FactoryPresetData::namedResourceList[i];
        int size = 0;
        // getNamedResource returns the bytes and fills size, which becomes the entry's length.
        const auto* data = FactoryPresetData::getNamedResource (name, size);
        entries.push_back ({ juce::String::fromUTF8 (FactoryPresetData::getNamedResourceOriginalFilename (name)), data, (size_t) size });
    }

    return entries;
}

juce::kavo::PresetFolderInstaller::Outcome FactoryPresets::install (const juce::File& presetsFolder, juce::String& error)
{
    return juce::kavo::PresetFolderInstaller::install (presetsFolder, folderName, getEntries(), error);
}
