#pragma once

#include <juce_core/juce_core.h>

namespace tervane::test
{

struct CommandResult
{
    bool started = false;
    bool finished = false; // false when the time ran out and the command was stopped
    int exitCode = -1;
    juce::String output; // standard output and standard error together
};

/** Runs a command to its end (or stops it when the time runs out) and collects its output.
    Environment variables go in front as "env" arguments, e.g. { "env", "LV2_PATH=...", "lv2ls" }.
*/
CommandResult runCommand (const juce::StringArray& command, int timeoutSeconds = 120);

/** True when the program is found on the PATH. */
bool hasProgram (const juce::String& name);

} // namespace tervane::test
