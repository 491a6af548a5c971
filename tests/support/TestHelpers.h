#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace tervane::test
{

/** A new, empty folder under the system's temporary folder. */
juce::File makeTemporaryHome();

/** Runs the message loop until the predicate holds or the time runs out. */
bool runMessageLoopUntil (std::function<bool()> predicate, int timeoutMs);

/** Runs the message loop for the given time. */
void runMessageLoopFor (int milliseconds);

} // namespace tervane::test
