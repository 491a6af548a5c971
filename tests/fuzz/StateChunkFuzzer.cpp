// Host state chunks: project files travel between people and machines, so any bytes may
// reach setStateInformation.

#include "FuzzSupport.h"
#include "FuzzedProcessor.h"

#include <climits>

using namespace tervane::fuzz;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t) INT_MAX)
        return -1;

    auto& processor = fuzzedProcessor();
    processor.processingUpdateRequested.store (false);
    processor.setStateInformation (data, (int) size);
    pumpMessages();

    // Only an accepted chunk raises the update request; most mutations are refused.
    if (! processor.processingUpdateRequested.load())
        return 0;

    // Whatever was accepted, the state written now loads back to itself.
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    processor.setStateInformation (saved.getData(), (int) saved.getSize());
    pumpMessages();

    juce::MemoryBlock savedAgain;
    processor.getStateInformation (savedAgain);

    if (saved != savedAgain)
        fail ("a saved state chunk does not load back to itself");

    return 0;
}
