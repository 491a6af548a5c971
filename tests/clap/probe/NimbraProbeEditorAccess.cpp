// Built into the test-only module NimbraProbe, which is the plug-in itself: lets a test
// choose an item of the open editor's preset selector, exactly as a user's choice would.

#include "ClapPluginInstance.h"

extern "C" __attribute__ ((visibility ("default"))) bool nimbra_probe_choose_preset_item (const tervane::clap::clap_plugin* plugin, int itemId);

extern "C" __attribute__ ((visibility ("default"))) bool nimbra_probe_choose_preset_item (const tervane::clap::clap_plugin* plugin, int itemId)
{
    if (plugin == nullptr)
        return false;

    auto* processor = tervane::clap::ClapPluginInstance::from (plugin).getProcessor();

    if (processor == nullptr)
        return false;

    const juce::MessageManagerLock mmLock;
    auto* editor = processor->getActiveEditor();

    if (editor == nullptr)
        return false;

    // The preset selector is the editor's only combo box of its own.
    juce::ComboBox* selector = nullptr;

    for (auto* child : editor->getChildren())
    {
        if (auto* box = dynamic_cast<juce::ComboBox*> (child))
        {
            if (selector != nullptr)
                return false;

            selector = box;
        }
    }

    if (selector == nullptr)
        return false;

    selector->setSelectedId (itemId, juce::sendNotificationSync);
    return true;
}
