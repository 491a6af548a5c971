// The CLAP module as a host sees it: entry, factory, descriptor, ports, parameters,
// processing with events, state and events sent back by the plug-in.

#include "ClapTestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

using namespace clapt;

namespace
{
// Counts this process's threads as the entries of /proc/self/task, skipping names that start with
// a dot. Returns 0 if the directory cannot be opened.
int countThreads()
{
    int count = 0;

    if (auto* dir = ::opendir ("/proc/self/task"))
    {
        while (auto* e = ::readdir (dir))
            if (e->d_name[0] != '.')
                ++count;

        ::closedir (dir);
    }

    return count;
}

// What the host should see for one parameter. The table is paired with the plug-in's parameter
// infos by index, so its order must match.
struct ExpectedParameter
{
    const char* identifier;
    const char* name;
    double maxValue; // 1 for continuous parameters
    bool stepped;
    bool isEnum;
    double defaultValue;
    // defaultValue is what the info reports, and initialValue is what getValue returns on a fresh
    // instance. The two differ for MIX, SHIMAMT and SHIMP.
    double initialValue;
};

// Defaults and initial values as the host sees them: normalised, or the step index.
const ExpectedParameter expectedParameters[] = {
    { "INPUT", "Input", 1, false, false, 0.5, 0.5 },
    { "OUTPUT", "Output", 1, false, false, 0.5, 0.5 },
    { "FEED", "Feed Input", 1, true, false, 1, 1 },
    { "DECAY", "Decay", 1, false, false, 0.5, 0.5 },
    { "TONE", "Tone", 1, false, false, 0.5, 0.5 },
    { "MIX", "Mix", 1, false, false, 0.5, 1.0 },
    { "EXCIT", "Exciter", 1, false, false, 0.5, 0.5 },
    { "CHAOS", "Chaos", 1, false, false, 0.0, 0.0 },
    { "SHIMAMT", "Shimmer Amount", 1, false, false, 0.5, 0.1 },
    { "SHIMDLY", "Shimmer Delay", 1, false, false, 1600.0 / 2800.0, 1600.0 / 2800.0 },
    { "SHIMP", "Shimmer Pitch", 1, false, false, 0.5, 22.0 / 24.0 },
    { "LC", "Low-Cut", 1, false, false, std::log10 (5.0) / 2.0, std::log10 (5.0) / 2.0 },
    { "HC", "High-Cut", 1, false, false, std::log10 (140.0) / std::log10 (220.0), std::log10 (140.0) / std::log10 (220.0) },
    { "ENGINE", "Engine", 3, true, true, 2, 2 },
    { "DRONEF", "Frequency", 1, false, false, std::log10 (60.0 / 32.7) / std::log10 (110.0 / 32.7), std::log10 (60.0 / 32.7) / std::log10 (110.0 / 32.7) },
    { "DRONES", "Smooth Time", 1, false, false, std::log10 (100.0) / std::log10 (3000.0), std::log10 (100.0) / std::log10 (3000.0) },
    { "BYPASS", "Bypass", 1, true, false, 0, 0 },
};

// True when no sample is NaN or infinite. An empty vector counts as finite.
bool allFinite (const std::vector<float>& v)
{
    for (auto x : v)
        if (! std::isfinite (x))
            return false;

    return true;
}
} // namespace

//==============================================================================
TEST (ClapEntry, InitAndDeinitAreCountedAndStartNothing)
{
    // Loaded with false, so the test calls init and deinit itself.
    ClapModule module (NIMBRA_CLAP_FILE, false);
    ASSERT_TRUE (module.isLoaded()) << module.error;
    EXPECT_EQ (module.entry->version.major, 1u);
    EXPECT_EQ (module.entry->version.minor, 2u);
    EXPECT_EQ (module.entry->version.revision, 7u);

    const auto threadsBefore = countThreads();
    // Two inits in a row raise the count to two, so one deinit later must leave the factory
    // available.
    ASSERT_TRUE (module.entry->init (NIMBRA_CLAP_FILE));
    ASSERT_TRUE (module.entry->init (NIMBRA_CLAP_FILE));
    ASSERT_NE (module.getFactory(), nullptr);
    EXPECT_EQ (module.getFactory()->count (module.getFactory()), 1u);

    // Scanning must stay cheap: no message thread or GUI before an instance exists.
    EXPECT_EQ (countThreads(), threadsBefore);

    module.entry->deinit();
    EXPECT_NE (module.getFactory(), nullptr) << "one init is still outstanding";
    module.entry->deinit();
    EXPECT_EQ (module.getFactory(), nullptr);
    module.entry->deinit(); // one too many must do no harm

    // Once the count is back at zero, init works again. An unknown factory id gives null even
    // while the module is initialised.
    ASSERT_TRUE (module.entry->init (NIMBRA_CLAP_FILE));
    EXPECT_NE (module.getFactory(), nullptr);
    EXPECT_EQ (module.entry->getFactory ("clap.no-such-factory"), nullptr);
    module.entry->deinit();
}

TEST (ClapEntry, DescriptorCarriesTheIdentity)
{
    ClapModule module (NIMBRA_CLAP_FILE);
    ASSERT_TRUE (module.isLoaded()) << module.error;
    const auto* factory = module.getFactory();
    ASSERT_NE (factory, nullptr);
    ASSERT_EQ (factory->count (factory), 1u);
    // The factory holds one plug-in, so index 1 is out of range and must give null.
    EXPECT_EQ (factory->descriptor (factory, 1), nullptr);

    const auto* d = factory->descriptor (factory, 0);
    ASSERT_NE (d, nullptr);
    EXPECT_EQ (d->version.major, 1u);
    EXPECT_EQ (d->version.minor, 2u);
    EXPECT_EQ (d->version.revision, 7u);
    EXPECT_STREQ (d->id, "example.tervane.NimbraNimbrax1");
    EXPECT_STREQ (d->name, "Nimbra Nimbra");
    EXPECT_STREQ (d->vendor, "Tervane");
    EXPECT_STREQ (d->url, "");
    EXPECT_STREQ (d->manualUrl, NIMBRA_EXPECTED_WEBSITE);
    EXPECT_STREQ (d->supportUrl, NIMBRA_EXPECTED_WEBSITE);
    EXPECT_STREQ (d->versionString, "1.0.1");
    EXPECT_STREQ (d->description, "");

    std::vector<std::string> features;

    // The features array ends at a null entry, and a null array gives an empty list.
    for (auto* f = d->features; f != nullptr && *f != nullptr; ++f)
        features.emplace_back (*f);

    // Hosts file plug-ins in their browsers by these.
    EXPECT_EQ (features, (std::vector<std::string> { "audio-effect", "reverb", "stereo" }));

    TestHost host;
    // The factory refuses to create a plug-in for an id it does not list.
    EXPECT_EQ (factory->create (factory, host.get(), "example.tervane.SomethingElse"), nullptr);
}

//==============================================================================
class ClapInstanceTest : public ::testing::Test
{
protected:
    // Each test gets a freshly loaded module and a new host.
    ClapModule module { NIMBRA_CLAP_FILE };
    TestHost host;

    uint32_t idOf (const char* identifier) const { return expectedParamId (identifier); }
};

TEST_F (ClapInstanceTest, ActivatesAndProcessesAtCommonRates)
{
    for (const auto rate : { 44100.0, 48000.0 })
    {
        // A new instance per rate, so each activation starts from a fresh plug-in.
        Instance instance (module, host);
        ASSERT_TRUE (instance.isValid());
        ASSERT_TRUE (instance.activate (rate, 512)) << rate;

        // Constant input of 0.1 and -0.1, processed in place: the same buffers serve as input and
        // output.
        std::vector<float> l (512, 0.1f), r (512, -0.1f);
        float* channels[] = { l.data(), r.data() };

        for (int block = 0; block < 8; ++block)
            EXPECT_NE (instance.process (channels, 2, channels, 2, 512), 0) << rate;

        EXPECT_TRUE (allFinite (l) && allFinite (r)) << rate;
        EXPECT_EQ (instance.latency->get (instance.plugin), 0u);
        // In CLAP, a tail of INT32_MAX or more means the tail is infinite.
        EXPECT_GE (instance.tail->get (instance.plugin), (uint32_t) INT32_MAX) << "the reverb rings on without end";
    }
}

TEST_F (ClapInstanceTest, HasOneStereoMainPortEachWay)
{
    Instance instance (module, host);
    ASSERT_TRUE (instance.isValid());
    ASSERT_NE (instance.audioPorts, nullptr);

    // The input and output ports are checked the same way; only the expected name differs.
    for (const auto isInput : { true, false })
    {
        ASSERT_EQ (instance.audioPorts->count (instance.plugin, isInput), 1u);
        hostabi::AudioPortInfo info {};
        ASSERT_TRUE (instance.audioPorts->get (instance.plugin, 0, isInput, &info));
        EXPECT_STREQ (info.name, isInput ? "Input" : "Output");
        EXPECT_EQ (info.channelCount, 2u);
        EXPECT_STREQ (info.portType, "stereo");
        EXPECT_EQ (info.flags & 1u, 1u) << "main port";
        EXPECT_EQ (info.inPlacePair, 0u);
        // Index 1 does not exist on either side.
        EXPECT_FALSE (instance.audioPorts->get (instance.plugin, 1, isInput, &info));
    }
}

TEST_F (ClapInstanceTest, ExposesTheSeventeenParametersWithStableIds)
{
    // Two instances in one module must report identical ids, so ids cannot depend on creation
    // order or on instance state.
    Instance first (module, host);
    Instance second (module, host);
    ASSERT_TRUE (first.isValid() && second.isValid());

    const auto infos = first.getParamInfos();
    const auto again = second.getParamInfos();
    // The count must match the table exactly, because the entries are paired by index below.
    ASSERT_EQ (infos.size(), std::size (expectedParameters));
    ASSERT_EQ (again.size(), infos.size());

    for (size_t i = 0; i < infos.size(); ++i)
    {
        const auto& e = expectedParameters[i];
        const auto& info = infos[i];
        SCOPED_TRACE (e.identifier);

        EXPECT_EQ (info.id, expectedParamId (e.identifier)) << "the id follows from the identifier only";
        EXPECT_EQ (info.id, again[i].id);
        EXPECT_STREQ (info.name, e.name);
        EXPECT_EQ (info.minValue, 0.0);
        EXPECT_EQ (info.maxValue, e.maxValue);
        EXPECT_NEAR (info.defaultValue, e.defaultValue, 1.0e-6);
        // A fresh instance returns the initial value, which may differ from the declared default.
        EXPECT_NEAR (first.getValue (info.id), e.initialValue, 1.0e-6);
        EXPECT_NE (info.flags & hostabi::kAutomatable, 0u);
        EXPECT_EQ ((info.flags & hostabi::kStepped) != 0, e.stepped);
        EXPECT_EQ ((info.flags & hostabi::kEnum) != 0, e.isEnum);
        // Only BYPASS may carry the bypass flag.
        EXPECT_EQ ((info.flags & hostabi::kBypass) != 0, std::strcmp (e.identifier, "BYPASS") == 0);
    }

    // INPUT and OUTPUT show OFF at their minimum. The stepped FEED and BYPASS show ON and OFF, and
    // ENGINE step 2 shows its name.
    EXPECT_EQ (first.valueToText (idOf ("INPUT"), 0.0), "OFF");
    EXPECT_EQ (first.valueToText (idOf ("OUTPUT"), 0.0), "OFF");
    EXPECT_EQ (first.valueToText (idOf ("ENGINE"), 2.0), "Blue");
    EXPECT_EQ (first.valueToText (idOf ("FEED"), 1.0), "ON");
    EXPECT_EQ (first.valueToText (idOf ("BYPASS"), 0.0), "OFF");

    double value = -1.0;
    // Parsing accepts lower-case off for 0, and the engine name Purple maps to step 3.
    ASSERT_TRUE (first.params->textToValue (first.plugin, idOf ("INPUT"), "off", &value));
    EXPECT_EQ (value, 0.0);
    ASSERT_TRUE (first.params->textToValue (first.plugin, idOf ("ENGINE"), "Purple", &value));
    EXPECT_EQ (value, 3.0);
    EXPECT_FALSE (first.params->getValue (first.plugin, 12345u, &value)) << "unknown ids are refused";
}

TEST_F (ClapInstanceTest, AppliesEventsInsideABlock)
{
    Instance instance (module, host);
    ASSERT_TRUE (instance.isValid());
    ASSERT_TRUE (instance.activate (48000.0, 256));

    std::vector<float> l (256, 0.25f), r (256, 0.25f);
    float* channels[] = { l.data(), r.data() };

    // Events are in time order. DECAY is set twice inside one gesture, so after the block the
    // later value 0.3 holds, not 0.8.
    EventList events;
    events.addGesture (10, idOf ("DECAY"), true);
    events.addValue (10, idOf ("DECAY"), 0.8);
    events.addValue (100, idOf ("ENGINE"), 0.0);
    events.addValue (120, idOf ("DECAY"), 0.3);
    events.addGesture (120, idOf ("DECAY"), false);
    events.addValue (300, idOf ("BYPASS"), 1.0); // beyond the block: applied at its end

    EXPECT_NE (instance.process (channels, 2, channels, 2, 256, &events), 0);
    EXPECT_NEAR (instance.getValue (idOf ("DECAY")), 0.3, 1.0e-6);
    EXPECT_EQ (instance.getValue (idOf ("ENGINE")), 0.0);
    EXPECT_EQ (instance.getValue (idOf ("BYPASS")), 1.0);
    EXPECT_TRUE (allFinite (l) && allFinite (r));
}

TEST_F (ClapInstanceTest, StateMovesToASecondInstanceThroughShortReadsAndWrites)
{
    Instance source (module, host);
    Instance target (module, host);
    ASSERT_TRUE (source.isValid() && target.isValid());

    // The values move off their defaults, including the stepped ENGINE, FEED and BYPASS, so a
    // copied state can be told from a fresh instance.
    EventList changes;
    changes.addValue (0, idOf ("DECAY"), 0.9);
    changes.addValue (0, idOf ("ENGINE"), 1.0);
    changes.addValue (0, idOf ("LC"), 0.125);
    changes.addValue (0, idOf ("BYPASS"), 1.0);
    changes.addValue (0, idOf ("FEED"), 0.0);
    EventSink ignored;
    source.params->flush (source.plugin, changes.get(), ignored.get());

    std::vector<uint8_t> chunk;
    // Saving in pieces of 7 bytes and loading in pieces of 5 makes the state cross in many short
    // reads and writes.
    ASSERT_TRUE (source.saveState (chunk, 7));
    ASSERT_FALSE (chunk.empty());

    const auto rescansBefore = host.rescans.load();
    ASSERT_TRUE (target.loadState (chunk, 5));
    EXPECT_GT (host.rescans.load(), rescansBefore) << "the host learns the new values";

    // Every parameter must match between source and target, not only the ones that were changed.
    for (const auto& info : source.getParamInfos())
        EXPECT_NEAR (target.getValue (info.id), source.getValue (info.id), 1.0e-6) << info.name;

    EXPECT_EQ (target.getValue (idOf ("ENGINE")), 1.0);
    EXPECT_EQ (target.getValue (idOf ("BYPASS")), 1.0);
}

// A load replaces values only: a restart would drop the audio and cut the reverb tail,
// and the parameters' names and flags stay what the host already knows.
TEST_F (ClapInstanceTest, StateLoadsNeitherRestartNorRescanInfo)
{
    Instance source (module, host);
    ASSERT_TRUE (source.isValid());
    EventList changes;
    changes.addValue (0, idOf ("DECAY"), 0.9);
    EventSink ignored;
    source.params->flush (source.plugin, changes.get(), ignored.get());
    std::vector<uint8_t> chunk;
    ASSERT_TRUE (source.saveState (chunk));

    std::vector<float> l (256, 0.0f), r (256, 0.0f);
    float* channels[] = { l.data(), r.data() };

    // The same check runs with the target processing and with it active but stopped.
    for (const auto processing : { true, false })
    {
        SCOPED_TRACE (processing ? "processing" : "active, not processing");
        Instance target (module, host);
        ASSERT_TRUE (target.activate (48000.0, 256));

        if (! processing)
            target.stopProcessing();

        // Requests left over from activation are serviced and cleared, so the counters below see
        // only what the load asks for.
        host.serviceCallbacks (target.plugin);
        host.clearRequests();

        ASSERT_TRUE (target.loadState (chunk));

        if (processing)
        {
            // A block after the load lets whatever the load left for the audio thread run before
            // the counts are read.
            ASSERT_NE (target.process (channels, 2, channels, 2, 256), 0);
        }

        host.serviceCallbacks (target.plugin);

        EXPECT_NEAR (target.getValue (idOf ("DECAY")), 0.9, 1.0e-6);
        EXPECT_EQ (host.restartRequests.load(), 0);
        // The host must get the values-rescan flag and neither the info flag nor the all flag,
        // either of which would make it reread names and flags.
        EXPECT_NE (host.rescanFlags.load() & hostabi::kRescanValues, 0u) << "the host re-reads the values";
        EXPECT_EQ (host.rescanFlags.load() & (hostabi::kRescanInfo | hostabi::kRescanAll), 0u);
    }
}

TEST_F (ClapInstanceTest, SurvivesAFlushWhileProcessing)
{
    Instance instance (module, host);
    ASSERT_TRUE (instance.isValid());
    ASSERT_TRUE (instance.activate (44100.0, 128));

    std::atomic<bool> stop { false };
    // The audio thread processes in a tight loop with no input events while the main thread
    // flushes parameter changes.
    std::thread audio ([&]
                       {
                           std::vector<float> l (128, 0.0f), r (128, 0.0f);
                           float* channels[] = { l.data(), r.data() };
                           EventSink sink;

                           while (! stop.load())
                               instance.process (channels, 2, channels, 2, 128, nullptr, &sink); });

    for (int i = 0; i < 200; ++i)
    {
        EventList events;
        // CHAOS cycles from 0.0 to 0.9. The last flush has i = 199, and 199 % 10 = 9 gives 0.9,
        // the value checked after the audio thread stops.
        events.addValue (0, idOf ("CHAOS"), (i % 10) / 10.0);
        EventSink sink;
        instance.params->flush (instance.plugin, events.get(), sink.get());
    }

    stop = true;
    audio.join();
    EXPECT_NEAR (instance.getValue (idOf ("CHAOS")), 0.9, 1.0e-6);
}

TEST_F (ClapInstanceTest, CreatesAndDestroysRepeatedly)
{
    // Three times in one module: activate, process one block, and let the Instance go out of
    // scope.
    for (int i = 0; i < 3; ++i)
    {
        Instance instance (module, host);
        ASSERT_TRUE (instance.isValid());
        ASSERT_TRUE (instance.activate (44100.0, 64));
        std::vector<float> l (64, 0.0f), r (64, 0.0f);
        float* channels[] = { l.data(), r.data() };
        instance.process (channels, 2, channels, 2, 64);
    }

    // An instance created but never initialised must go away cleanly too.
    const auto* factory = module.getFactory();
    // Created straight from the factory, with init skipped, then destroyed at once.
    const auto* plugin = factory->create (factory, host.get(), "example.tervane.NimbraNimbrax1");
    ASSERT_NE (plugin, nullptr);
    plugin->destroy (plugin);
}

TEST_F (ClapInstanceTest, TheMessageLoopMovesToTheNextHostWhenItsInstanceGoes)
{
    TestHost otherHost;
    auto first = std::make_unique<Instance> (module, host);
    // A second instance on a different host, while the first still exists.
    auto second = std::make_unique<Instance> (module, otherHost);
    ASSERT_TRUE (first->isValid() && second->isValid());

    // One host drives the shared loop at a time.
    EXPECT_FALSE (host.fds.empty());
    EXPECT_EQ (host.timers.size(), 1u);
    EXPECT_TRUE (otherHost.fds.empty());
    EXPECT_TRUE (otherHost.timers.empty());

    // Destroying the first instance must clear its host's registrations and move the fds and the
    // one timer to the host still in use.
    first.reset();
    EXPECT_TRUE (host.fds.empty());
    EXPECT_TRUE (host.timers.empty());
    EXPECT_FALSE (otherHost.fds.empty());
    EXPECT_EQ (otherHost.timers.size(), 1u);

    // The loop still runs, now through the other host.
    otherHost.runLoop (second->plugin, 100);
    EXPECT_GT (otherHost.timerCallbacks, 0);

    second.reset();
    EXPECT_TRUE (otherHost.fds.empty());
    EXPECT_TRUE (otherHost.timers.empty());
    // No call to either host may come from another thread during the handover.
    EXPECT_EQ (host.offThreadCalls.load() + otherHost.offThreadCalls.load(), 0);
}

//==============================================================================
// The probe module: the same layer around a processor whose output shows the layer's work.
class ClapProbeTest : public ::testing::Test
{
protected:
    // A separate probe build. The id of its GAIN parameter is derived from the identifier in the
    // same way as the main module's ids.
    ClapModule module { CLAP_PROBE_FILE };
    TestHost host;
    const uint32_t gainId = expectedParamId ("GAIN");
};

TEST_F (ClapProbeTest, ParameterChangesLandOnTheirSample)
{
    Instance instance (module, host);
    ASSERT_TRUE (instance.isValid());
    ASSERT_TRUE (instance.activate (48000.0, 512));

    // Channel 0, fed with 1.0, comes back as the current gain. Channel 1, fed with zero, comes
    // back as the number of change callbacks run so far.
    std::vector<float> gain (512, 1.0f), changes (512, 0.0f);
    float* channels[] = { gain.data(), changes.data() };

    EventList events;
    events.addValue (100, gainId, 0.5);
    events.addValue (100, gainId, 0.5); // the same value again changes nothing
    events.addValue (333, gainId, 1.0);
    ASSERT_NE (instance.process (channels, 2, channels, 2, 512, &events), 0);

    for (int i = 0; i < 512; ++i)
    {
        // Gain reads 0.25 up to sample 99, then 0.5 up to sample 332, then 1.0 from sample 333 to
        // the end.
        const auto expected = i < 100 ? 0.25f : (i < 333 ? 0.5f : 1.0f);
        ASSERT_FLOAT_EQ (gain[(size_t) i], expected) << "sample " << i;
    }

    EXPECT_EQ (changes[0], 0.0f);
    EXPECT_EQ (changes[100], 1.0f);
    // Two changes, not three: the repeated 0.5 at sample 100 was not counted.
    EXPECT_EQ (changes[511], 2.0f);

    // A host that resends the current value every block runs no change callbacks.
    std::fill (gain.begin(), gain.end(), 1.0f);
    events.clear();
    events.addValue (0, gainId, 1.0);
    events.addValue (200, gainId, 1.0);
    ASSERT_NE (instance.process (channels, 2, channels, 2, 512, &events), 0);
    // Still two after a block that sent 1.0 twice while the gain was already 1.0.
    EXPECT_EQ (changes[511], 2.0f);
    EXPECT_EQ (gain[511], 1.0f);
}

TEST_F (ClapProbeTest, EditorChangesReachTheHostAsEvents)
{
    Instance instance (module, host);
    ASSERT_TRUE (instance.isValid());
    ASSERT_NE (instance.gui, nullptr);

    // Not processing: the plug-in asks for a flush and hands the events over there.
    const auto flushesBefore = host.flushRequests.load();
    // Opening the probe editor changes GAIN to 0.75 inside a gesture. The instance is not active
    // yet, so the plug-in asks the host for a flush.
    ASSERT_TRUE (instance.gui->create (instance.plugin, "x11", false));
    EXPECT_GT (host.flushRequests.load(), flushesBefore);

    EventSink sink;
    EventList none;
    // The input list is empty; the flush only collects the plug-in's output events.
    instance.params->flush (instance.plugin, none.get(), sink.get());

    // Exactly gesture begin, value 0.75 and gesture end, in that order, all for GAIN.
    ASSERT_EQ (sink.events.size(), 3u);
    EXPECT_EQ (sink.events[0].type, hostabi::kGestureBegin);
    EXPECT_EQ (sink.events[1].type, hostabi::kParamValue);
    EXPECT_EQ (sink.events[1].value, 0.75);
    EXPECT_EQ (sink.events[2].type, hostabi::kGestureEnd);

    for (const auto& e : sink.events)
        EXPECT_EQ (e.paramId, gainId);

    instance.gui->destroy (instance.plugin);

    // Processing: the next block carries them.
    ASSERT_TRUE (instance.activate (44100.0, 64));
    // Reopening the editor while active queues the same three events, and the next process call
    // must hand them out.
    ASSERT_TRUE (instance.gui->create (instance.plugin, "x11", false));
    std::vector<float> l (64, 0.0f), r (64, 0.0f);
    float* channels[] = { l.data(), r.data() };
    EventSink processSink;
    instance.process (channels, 2, channels, 2, 64, nullptr, &processSink);
    EXPECT_EQ (processSink.events.size(), 3u);
    instance.gui->destroy (instance.plugin);
}

TEST_F (ClapProbeTest, EditorChangesLeftAtStopProcessingAreFlushedFromTheMainThread)
{
    Instance instance (module, host);
    ASSERT_TRUE (instance.isValid());
    ASSERT_TRUE (instance.activate (44100.0, 64));
    // Requests from activation are cleared, so the counts below start at zero.
    host.clearRequests();

    // The editor's gesture arrives while processing, so it waits for the next block...
    ASSERT_TRUE (instance.gui->create (instance.plugin, "x11", false));
    EXPECT_EQ (host.flushRequests.load(), 0);

    // ...but the host stops processing first, on its audio thread, where a flush request
    // is not allowed: the plug-in asks for the main thread instead.
    std::thread audio ([&]
                       { instance.stopProcessing(); });
    audio.join();
    EXPECT_EQ (host.flushRequests.load(), 0);
    // stopProcessing on the audio thread produced a callback request instead of a flush request.
    EXPECT_GT (host.callbackRequests.load(), 0);

    // Servicing the callback on the main thread turns it into exactly one flush request, made on
    // the main thread.
    host.serviceCallbacks (instance.plugin);
    EXPECT_EQ (host.flushRequests.load(), 1);
    EXPECT_EQ (host.flushRequestsOffMainThread.load(), 0);

    EventSink sink;
    EventList none;
    instance.params->flush (instance.plugin, none.get(), sink.get());

    ASSERT_EQ (sink.events.size(), 3u) << "the value and a paired gesture";
    EXPECT_EQ (sink.events[0].type, hostabi::kGestureBegin);
    EXPECT_EQ (sink.events[1].type, hostabi::kParamValue);
    EXPECT_EQ (sink.events[1].value, 0.75);
    EXPECT_EQ (sink.events[2].type, hostabi::kGestureEnd);
    EXPECT_EQ (host.offThreadCalls.load(), 0);

    instance.gui->destroy (instance.plugin);
}

TEST_F (ClapProbeTest, GuiSizeIsTheEditorSizeTimesTheScale)
{
    Instance instance (module, host);
    ASSERT_TRUE (instance.isValid());
    ASSERT_TRUE (instance.gui->isApiSupported (instance.plugin, "x11", false));
    // Only x11 is offered; wayland is refused.
    EXPECT_FALSE (instance.gui->isApiSupported (instance.plugin, "wayland", false));
    ASSERT_TRUE (instance.gui->create (instance.plugin, "x11", false));

    uint32_t w = 0, h = 0;
    ASSERT_TRUE (instance.gui->getSize (instance.plugin, &w, &h));
    EXPECT_EQ (w, 300u);
    EXPECT_EQ (h, 200u);

    // The size follows each scale: at 1.5 the 300 by 200 editor reports 450 by 300, and the final
    // 1.0 brings it back to 300 by 200.
    for (const auto scale : { 2.0, 1.5, 1.0 })
    {
        ASSERT_TRUE (instance.gui->setScale (instance.plugin, scale));
        ASSERT_TRUE (instance.gui->getSize (instance.plugin, &w, &h));
        EXPECT_EQ (w, (uint32_t) (300 * scale)) << scale;
        EXPECT_EQ (h, (uint32_t) (200 * scale)) << scale;
    }

    instance.gui->destroy (instance.plugin);
}

TEST_F (ClapProbeTest, InPlaceAndSeparateBuffersGiveTheSameOutput)
{
    Instance inPlace (module, host);
    Instance separate (module, host);
    ASSERT_TRUE (inPlace.activate (44100.0, 256) && separate.activate (44100.0, 256));

    // out0 and out1 start at 9.0, so any sample the plug-in did not write would show. a0 and in0
    // hold the same sine, and a1 and in1 the same cosine.
    std::vector<float> a0 (256), a1 (256), in0 (256), in1 (256), out0 (256, 9.0f), out1 (256, 9.0f);

    for (size_t i = 0; i < 256; ++i)
        a0[i] = in0[i] = std::sin ((float) i * 0.1f), a1[i] = in1[i] = std::cos ((float) i * 0.1f);

    float* shared[] = { a0.data(), a1.data() };
    float* inputs[] = { in0.data(), in1.data() };
    float* outputs[] = { out0.data(), out1.data() };

    // Both instances start fresh, so the in-place result in a0 and a1 must equal the separate
    // outputs exactly.
    inPlace.process (shared, 2, shared, 2, 256);
    separate.process (inputs, 2, outputs, 2, 256);

    EXPECT_EQ (a0, out0);
    EXPECT_EQ (a1, out1);
    EXPECT_FLOAT_EQ (out0[10], in0[10] * 0.25f) << "input untouched, output written";
}

TEST_F (ClapProbeTest, MonoConfigurationProcessesOneChannel)
{
    Instance instance (module, host);
    ASSERT_TRUE (instance.isValid());
    const auto* configs = static_cast<const hostabi::PortsConfigs*> (instance.plugin->getExtension (instance.plugin, "clap.audio-ports-config"));
    ASSERT_NE (configs, nullptr);

    // The probe takes equal channel counts only: stereo and mono.
    ASSERT_EQ (configs->count (instance.plugin), 2u);
    hostabi::PortsConfig mono {};
    // Index 1 is the mono configuration.
    ASSERT_TRUE (configs->get (instance.plugin, 1, &mono));
    EXPECT_EQ (mono.mainInputChannels, 1u);
    EXPECT_EQ (mono.mainOutputChannels, 1u);
    EXPECT_STREQ (mono.mainOutputType, "mono");

    // The mono configuration is selected before activation, and it turns the output port into one
    // channel.
    ASSERT_TRUE (configs->select (instance.plugin, mono.id));
    hostabi::AudioPortInfo info {};
    ASSERT_TRUE (instance.audioPorts->get (instance.plugin, 0, false, &info));
    EXPECT_EQ (info.channelCount, 1u);

    ASSERT_TRUE (instance.activate (44100.0, 64));
    // Selecting a configuration while active is refused.
    EXPECT_FALSE (configs->select (instance.plugin, 0)) << "not while active";

    std::vector<float> samples (64, 2.0f);
    float* channels[] = { samples.data() };
    ASSERT_NE (instance.process (channels, 1, channels, 1, 64), 0);
    // A single channel of 2.0 comes out as 0.5, the same quarter gain that a fresh probe applies
    // above.
    EXPECT_EQ (samples[63], 0.5f);
}

//==============================================================================
// The plug-in itself in a module that also lets a test choose items of the open editor's
// preset selector, as a user would.
class NimbraProbeTest : public ::testing::Test
{
protected:
    using ChoosePresetItem = bool (*) (const hostabi::Plugin*, int);

    void SetUp() override
    {
        ASSERT_TRUE (module.isLoaded()) << module.error;
        // The probe build exports an extra function that picks an item of the open editor's preset
        // selector by its item id.
        choosePresetItem = reinterpret_cast<ChoosePresetItem> (::dlsym (module.handle, "nimbra_probe_choose_preset_item"));
        ASSERT_NE (choosePresetItem, nullptr);

        std::filesystem::create_directories (presetsFolder);
        // One preset file whose DECAY of 0.9 differs from the 0.5 default, so a load of it can be
        // seen.
        std::ofstream (presetsFolder / "Pad.pst") << "<NimbraNimbra DECAY=\"0.9\"/>";
    }

    void TearDown() override
    {
        std::error_code ignored;
        // Removes the folder above Presets as well. Errors are ignored, so a missing folder does
        // not fail the test.
        std::filesystem::remove_all (presetsFolder.parent_path(), ignored);
    }

    ClapModule module { NIMBRA_PROBE_CLAP_FILE };
    TestHost host;
    ChoosePresetItem choosePresetItem = nullptr;
    const std::filesystem::path presetsFolder = std::filesystem::path (std::getenv ("HOME")) / ".config/Tervane/Nimbra Nimbra/Presets";
};

TEST_F (NimbraProbeTest, PresetLoadsAndSavesFromTheEditorNeitherRestartNorRescanInfo)
{
    Instance instance (module, host);
    ASSERT_TRUE (instance.isValid());
    ASSERT_TRUE (instance.activate (48000.0, 256));
    ASSERT_TRUE (instance.gui->create (instance.plugin, "x11", false));

    std::vector<float> l (256, 0.0f), r (256, 0.0f);
    float* channels[] = { l.data(), r.data() };
    const auto decayId = expectedParamId ("DECAY");

    struct Step
    {
        const char* what;
        int itemId;
        double decayAfter;
    };

    // Item 1000 loads the preset file, item 2 saves and item 1 picks the default preset, so DECAY
    // goes to 0.9, stays at 0.9, then returns to 0.5.
    const Step steps[] = {
        { "preset load", 1000, 0.9 },
        { "save", 2, 0.9 },
        { "default preset", 1, 0.5 },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        // Pending callbacks are serviced and the counters cleared before each step, so the checks
        // see only that step's requests.
        host.serviceCallbacks (instance.plugin);
        host.clearRequests();

        ASSERT_TRUE (choosePresetItem (instance.plugin, step.itemId));
        EventSink sink;
        // One block after each choice carries any parameter changes to the host through the sink.
        ASSERT_NE (instance.process (channels, 2, channels, 2, 256, nullptr, &sink), 0);
        host.serviceCallbacks (instance.plugin);

        EXPECT_NEAR (instance.getValue (decayId), step.decayAfter, 1.0e-6);
        EXPECT_EQ (host.restartRequests.load(), 0);
        EXPECT_EQ (host.rescanFlags.load() & (hostabi::kRescanInfo | hostabi::kRescanAll), 0u);
    }

    // The save rewrote Pad.pst, which at first held only DECAY, so finding BYPASS in it shows the
    // file was rewritten.
    std::ifstream saved (presetsFolder / "Pad.pst");
    const std::string text ((std::istreambuf_iterator<char> (saved)), std::istreambuf_iterator<char>());
    EXPECT_NE (text.find ("BYPASS"), std::string::npos) << "the save wrote every parameter";
    instance.gui->destroy (instance.plugin);
}
