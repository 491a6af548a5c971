// Preset files: shared between users and edited by hand, so any bytes may reach
// loadPresetFile.

#include "FuzzSupport.h"
#include "FuzzedProcessor.h"

using namespace tervane::fuzz;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = fuzzedProcessor();
    const auto file = writeScratchFile ("fuzzed.pst", data, size);
    processor.processingUpdateRequested.store (false);
    processor.loadPresetFile (file);
    pumpMessages();

    // Only an accepted preset raises the update request; most mutations are refused.
    if (! processor.processingUpdateRequested.load())
        return 0;

    // Whatever was accepted, the preset text written now loads back to itself.
    const auto text = presetText (processor);
    auto xml = juce::parseXML (text);

    if (xml == nullptr || ! processor.loadParametersFromXML (xml.get(), true))
        fail ("a written preset does not parse");

    if (presetText (processor) != text)
        fail ("a written preset does not load back to itself");

    return 0;
}
