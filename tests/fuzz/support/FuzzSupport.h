#pragma once

#include <juce_events/juce_events.h>

#include <cstddef>
#include <cstdint>

namespace tervane::fuzz
{

/** Points HOME at a fresh folder (in memory where the system has one), so that nothing a
    fuzzed load reads or writes reaches a real user's files.
*/
void useScratchHome();

/** The folder HOME points at. */
juce::File getScratchHome();

/** Makes the scratch home the working folder while alive. libFuzzer resolves its own
    relative paths (corpus, crash files) in the original one, so it is restored at once.
*/
struct ScopedScratchWorkingFolder
{
    ScopedScratchWorkingFolder();
    ~ScopedScratchWorkingFolder();

    const juce::File original;
};

/** useScratchHome(), then starts JUCE's message manager on the calling thread, which the
    fuzzer also runs its inputs on.
*/
void initialiseJuce();

/** Serves every message posted so far. Loads post change messages and start timers; with
    nobody serving them they would pile up over millions of inputs.
*/
void pumpMessages();

/** A file in the scratch home holding exactly these bytes. */
juce::File writeScratchFile (const juce::String& relativePath, const uint8_t* data, size_t size);

/** Ends the run as a crash, so that the fuzzer keeps the input: a property that every
    input must keep did not hold.
*/
[[noreturn]] void fail (const char* what);

} // namespace tervane::fuzz
