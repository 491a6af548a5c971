/*
 * Runs the built CLAP module with a real audio thread that processes a sine and automates CHAOS on
 * every block, while the main thread repeatedly loads and saves state, flushes MIX edits and
 * services the host loop. The test checks that each load restores DECAY, that audio keeps flowing
 * afterwards, that no output sample becomes NaN or infinite, and that no host call arrives off the
 * main thread.
 */
#include <gtest/gtest.h>

#include "ClapTestHost.h"

#include <atomic>
#include <cmath>
#include <thread>

// The built CLAP module with a real audio thread: the host automates on it while its main
// thread loads and saves state, flushes and serves the plug-in's main-thread requests
// (ThreadSanitizer runs this file as part of the "concurrency" label).
namespace
{

using namespace clapt;

constexpr uint32_t blockSize = 128;

uint32_t idOf (const char* identifier)
{
    return expectedParamId (identifier);
}

TEST (ClapConcurrency, StateLoadsAndFlushesOnTheMainThreadWhileTheHostAutomates)
{
    ClapModule module { NIMBRA_CLAP_FILE };
    TestHost host;
    Instance instance (module, host);
    ASSERT_TRUE (instance.isValid());

    // The state to load has DECAY at 0.9.
    {
        // DECAY is flushed before activation so that the saved chunk carries 0.9, which every
        // later load must restore.
        EventList changes;
        changes.addValue (0, idOf ("DECAY"), 0.9);
        EventSink ignored;
        instance.params->flush (instance.plugin, changes.get(), ignored.get());
    }
    std::vector<uint8_t> chunk;
    ASSERT_TRUE (instance.saveState (chunk));
    ASSERT_TRUE (instance.activate (48000.0, blockSize));

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> finite { true };

    std::thread audio ([&]
                       {
                           std::vector<float> l (blockSize), r (blockSize);
                           float* channels[] = { l.data(), r.data() };

                           // The audio thread runs until stop is set and counts its blocks, so the
                           // main thread can tell whether it stalled.
                           for (int block = 0; ! stop.load(); ++block)
                           {
                               // The sine stays continuous across blocks because its phase uses
                               // the absolute sample index.
                               for (uint32_t i = 0; i < blockSize; ++i)
                                   l[i] = r[i] = 0.25f * std::sin (0.05f * (float) (block * (int) blockSize + (int) i));

                               EventList automation;
                               // CHAOS steps through 0.0 to 0.9 and starts again every ten blocks.
                               automation.addValue (0, idOf ("CHAOS"), (block % 10) / 10.0);
                               EventSink sink;
                               instance.process (channels, 2, channels, 2, blockSize, &automation, &sink);

                               for (uint32_t i = 0; i < blockSize; ++i)
                                   if (! std::isfinite (l[i]) || ! std::isfinite (r[i]))
                                       finite.store (false);

                               blocks.fetch_add (1);
                           } });

    // Forty rounds of load, edit, save and loop servicing run on the main thread while the audio
    // thread keeps processing.
    for (int round = 0; round < 40; ++round)
    {
        EXPECT_TRUE (instance.loadState (chunk, 97)) << "round " << round;
        EXPECT_NEAR (instance.getValue (idOf ("DECAY")), 0.9, 1.0e-6);

        EventList edit;
        edit.addValue (0, idOf ("MIX"), (round % 4) / 4.0);
        EventSink ignored;
        instance.params->flush (instance.plugin, edit.get(), ignored.get());

        std::vector<uint8_t> saved;
        EXPECT_TRUE (instance.saveState (saved));
        host.runLoop (instance.plugin, 5);
    }

    // The audio thread kept running through all of it.
    const auto before = blocks.load();

    // Waits for four more blocks and gives up after 6000 loop runs.
    for (int i = 0; i < 6000 && blocks.load() < before + 4; ++i)
        host.runLoop (instance.plugin, 5);

    EXPECT_GE (blocks.load(), before + 4) << "the audio thread stalled";

    stop.store (true);
    audio.join();
    // Callbacks that the plug-in requested before the audio thread stopped are serviced before the
    // off-thread count is read.
    host.serviceCallbacks (instance.plugin);

    EXPECT_TRUE (finite.load());
    EXPECT_EQ (host.offThreadCalls.load(), 0);
}

} // namespace
