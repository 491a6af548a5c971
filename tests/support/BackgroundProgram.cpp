/*
 * Runs a command in the background, with its standard output and error written to a log file. The
 * constructor forks, and the child becomes leader of its own process group before executing the
 * command. isRunning reaps the child once it has exited and then forgets its pid. stop signals the
 * whole group, first with SIGTERM, polling every 20 ms, then with SIGKILL after the grace time.
 * The destructor calls stop.
 */
#include "BackgroundProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace tervane::test
{

BackgroundProgram::BackgroundProgram (const juce::StringArray& command, const juce::File& logFile) :
    log (logFile)
{
    std::vector<std::string> arguments;

    for (const auto& argument : command)
        arguments.push_back (argument.toStdString());

    // Built before fork, because the strings must outlive the pointers and the child must not
    // allocate; argv must end in a null pointer.
    std::vector<char*> argv;

    for (auto& argument : arguments)
        argv.push_back (argument.data());

    argv.push_back (nullptr);
    const auto logPath = log.getFullPathName().toStdString();

    // If fork fails, pid stays negative, so isRunning returns false and stop returns true at once.
    pid = fork();

    if (pid == 0)
    {
        // In the child: only async-signal-safe calls until exec.
        const auto fd = open (logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

        if (fd >= 0)
        {
            dup2 (fd, STDOUT_FILENO);
            dup2 (fd, STDERR_FILENO);
            close (fd);
        }

        setpgid (0, 0); // its own group, so that stop() reaches its children too
        execvp (argv[0], argv.data());
        // Reached only when execvp fails; 127 is the shell's usual code for a command that could
        // not be run.
        _exit (127);
    }

    if (pid > 0)
        setpgid (pid, pid); // also here: the child may not have run yet when stop() comes
}

BackgroundProgram::~BackgroundProgram()
{
    stop();
}

bool BackgroundProgram::isRunning()
{
    if (pid <= 0)
        return false;

    // WNOHANG makes this a poll; once the child is reaped, its pid may be reused, hence the reset
    // to -1.
    if (waitpid (pid, &status, WNOHANG) == pid)
    {
        pid = -1;
        return false;
    }

    return true;
}

bool BackgroundProgram::stop (int graceMs)
{
    if (! isRunning())
        return true;

    // The negative pid signals the whole process group.
    kill (-pid, SIGTERM);
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) graceMs;

    while (juce::Time::getMillisecondCounter() < deadline)
    {
        if (! isRunning())
            return true;

        juce::Thread::sleep (20);
    }

    kill (-pid, SIGKILL);
    waitpid (pid, &status, 0);
    pid = -1;
    return false;
}

} // namespace tervane::test
