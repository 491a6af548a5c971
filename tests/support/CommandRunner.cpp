/*
 * Runs a command under coreutils' timeout and returns its combined output and exit code. timeout
 * exits with 124 when the time runs out, and with 137 when it has to kill the command 5 seconds
 * later, so those two codes mark the run as unfinished. hasProgram asks a shell whether the name
 * resolves, via command -v.
 */
#include "CommandRunner.h"

namespace tervane::test
{

CommandResult runCommand (const juce::StringArray& command, int timeoutSeconds)
{
    // coreutils' timeout bounds the command: JUCE's pipe reads block until the end.
    juce::StringArray bounded { "timeout", "-k", "5", juce::String (timeoutSeconds) };
    bounded.addArray (command);

    CommandResult result;
    juce::ChildProcess process;

    if (! process.start (bounded, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return result;

    result.started = true;
    result.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (10000);
    result.exitCode = (int) process.getExitCode();
    constexpr int timedOut = 124, killed = 137;
    result.finished = result.exitCode != timedOut && result.exitCode != killed;
    return result;
}

bool hasProgram (const juce::String& name)
{
    // The name is wrapped in single quotes so that the shell takes it as one word.
    return runCommand ({ "sh", "-c", "command -v " + name.quoted ('\'') }, 10).exitCode == 0;
}

} // namespace tervane::test
