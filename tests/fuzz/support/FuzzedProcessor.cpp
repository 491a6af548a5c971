#include "FuzzedProcessor.h"

#include "FuzzSupport.h"

namespace tervane::fuzz
{

namespace
{
NimbraNimbraAudioProcessor* makeProcessor()
{
    auto* processor = new NimbraNimbraAudioProcessor();
    const auto presets = processor->getPresetsFolder (true);

    for (const auto* name : { "Warm Hall.pst", "Drones/Low Drone.pst" })
    {
        const auto file = presets.getChildFile (name);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (presetText (*processor));
    }

    return processor;
}
} // namespace

NimbraNimbraAudioProcessor& fuzzedProcessor()
{
    static auto* processor = makeProcessor();
    return *processor;
}

juce::String presetText (NimbraNimbraAudioProcessor& processor)
{
    return processor.saveParametersInXML (true)->toString();
}

} // namespace tervane::fuzz

// Every target on the shared processor starts JUCE and makes the processor once, before its
// first input.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    tervane::fuzz::initialiseJuce();
    tervane::fuzz::fuzzedProcessor();
    return 0;
}
