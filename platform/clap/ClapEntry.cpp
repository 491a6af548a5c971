// The module's entry point and plug-in factory. Everything that names the plug-in comes
// from the build configuration as compile definitions.

#include "ClapPluginInstance.h"

#include <cstring>

#if ! defined(TERVANE_CLAP_ID) || ! defined(TERVANE_CLAP_NAME) || ! defined(TERVANE_CLAP_VENDOR)                \
    || ! defined(TERVANE_CLAP_URL) || ! defined(TERVANE_CLAP_MANUAL_URL) || ! defined(TERVANE_CLAP_SUPPORT_URL) \
    || ! defined(TERVANE_CLAP_VERSION) || ! defined(TERVANE_CLAP_DESCRIPTION) || ! defined(TERVANE_CLAP_FEATURES)
#error "The build must define the CLAP descriptor values TERVANE_CLAP_*"
#endif

namespace tervane::clap
{

namespace
{
const char* const features[] = { TERVANE_CLAP_FEATURES, nullptr };

const clap_plugin_descriptor descriptor {
    implementedVersion,
    TERVANE_CLAP_ID,
    TERVANE_CLAP_NAME,
    TERVANE_CLAP_VENDOR,
    TERVANE_CLAP_URL,
    TERVANE_CLAP_MANUAL_URL,
    TERVANE_CLAP_SUPPORT_URL,
    TERVANE_CLAP_VERSION,
    TERVANE_CLAP_DESCRIPTION,
    features
};

// Hosts call init and deinit more than once; only the balance counts.
std::atomic<int> initCount { 0 };

uint32_t getPluginCount (const clap_plugin_factory*)
{
    return 1;
}

const clap_plugin_descriptor* getPluginDescriptor (const clap_plugin_factory*, uint32_t index)
{
    return index == 0 ? &descriptor : nullptr;
}

const clap_plugin* createPlugin (const clap_plugin_factory*, const clap_host* host, const char* pluginId)
{
    if (host == nullptr || pluginId == nullptr || std::strcmp (pluginId, descriptor.id) != 0
        || host->clap_version_.major < 1)
        return nullptr;

    // Only the shell: JUCE and the processor start in the instance's init, where the
    // host may be called.
    auto* instance = new ClapPluginInstance (host, &descriptor);
    return instance->getClapPlugin();
}

const clap_plugin_factory factory { getPluginCount, getPluginDescriptor, createPlugin };

bool entryInit (const char*)
{
    // Nothing heavy here: hosts scan many modules and load each one quickly.
    ++initCount;
    return true;
}

void entryDeinit()
{
    auto count = initCount.load();

    while (count > 0 && ! initCount.compare_exchange_weak (count, count - 1))
    {
    }
}

const void* entryGetFactory (const char* factoryId)
{
    if (initCount.load() <= 0 || factoryId == nullptr || std::strcmp (factoryId, ids::pluginFactory) != 0)
        return nullptr;

    return &factory;
}
} // namespace

} // namespace tervane::clap

extern "C" __attribute__ ((visibility ("default"))) const tervane::clap::clap_plugin_entry clap_entry {
    tervane::clap::implementedVersion,
    tervane::clap::entryInit,
    tervane::clap::entryDeinit,
    tervane::clap::entryGetFactory
};
