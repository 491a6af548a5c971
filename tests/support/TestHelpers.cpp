#include "TestHelpers.h"

#include <cstdlib>

namespace juce
{
// JUCE's own dispatch step on Linux; lets tests pump the message loop without
// enabling modal loops in the shipped build.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace tervane::test
{

static void dispatchFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    do
    {
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    } while (juce::Time::getMillisecondCounter() < end);
}

juce::File makeTemporaryHome()
{
    // mkdtemp creates the folder atomically: test processes started side by side by CTest
    // never share (and delete) each other's home.
    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile ("nimbra-test-home-XXXXXX")
                       .getFullPathName()
                       .toStdString();

    if (::mkdtemp (pattern.data()) == nullptr)
        return {};

    return juce::File (juce::String (pattern));
}

bool runMessageLoopUntil (std::function<bool()> predicate, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! predicate())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        dispatchFor (5);
    }

    return true;
}

void runMessageLoopFor (int milliseconds)
{
    dispatchFor (milliseconds);
}

} // namespace tervane::test
