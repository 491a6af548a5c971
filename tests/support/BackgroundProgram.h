#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

namespace tervane::test
{

/** A program started in the background with its output going to a log file, ended (asked
    with SIGTERM, then killed) by stop() or when this object goes away, so that a failing
    test never leaves a server or an application running.
*/
class BackgroundProgram
{
public:
    BackgroundProgram (const juce::StringArray& command, const juce::File& logFile);
    ~BackgroundProgram();

    bool isRunning();

    /** Asks the program to end and waits for it; kills it after the grace time. Returns true
        when it ended by itself within that time. */
    bool stop (int graceMs = 5000);

    juce::String getLog() const { return log.loadFileAsString(); }

private:
    pid_t pid = -1;
    int status = 0;
    juce::File log;

    JUCE_DECLARE_NON_COPYABLE (BackgroundProgram)
};

} // namespace tervane::test
