// The settings file: read at every start, and a damaged or hand-edited one must not stop
// the plug-in from loading.

#include "FuzzSupport.h"
#include "FuzzedProcessor.h"

using namespace tervane::fuzz;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = fuzzedProcessor();
    const auto file = writeScratchFile ("fuzzed-settings.prefs", data, size);
    processor.loadSettings (file);
    pumpMessages();

    // Whatever was accepted, the settings written now load back to themselves.
    const auto text = processor.saveSettingsParametersInXML (false, false)->toString();
    auto xml = juce::parseXML (text);

    if (xml == nullptr || ! processor.loadSettingsParametersFromXML (xml.get(), true, false))
        fail ("written settings do not parse");

    if (processor.saveSettingsParametersInXML (false, false)->toString() != text)
        fail ("written settings do not load back to themselves");

    return 0;
}
