#pragma once

#include "PluginProcessor.h"

namespace tervane::fuzz
{

/** The one processor of a run, made on first use after initialiseJuce(); the source that
    defines it also defines libFuzzer's LLVMFuzzerInitialize, which makes it. The presets folder
    then holds two presets (one in a subfolder) for fuzzed state chunks to name. It is never
    deleted: it outlives every input.
*/
NimbraNimbraAudioProcessor& fuzzedProcessor();

/** The parameters as the processor writes them into a preset file. */
juce::String presetText (NimbraNimbraAudioProcessor& processor);

} // namespace tervane::fuzz
