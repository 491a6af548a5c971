// The parameter bridge on its own, around a small processor and a host made of counters:
// ids, conversions, the host's changes and the editor's, the queue to the host and what
// the host is told on its main thread.

// GoogleTest first: the layer's JUCE headers bring in X11's macros (None, Bool).
#include <gtest/gtest.h>

#include "ClapParameterBridge.h"

#include <atomic>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <pthread.h>
#include <thread>
#include <vector>

using namespace tervane::clap;

//==============================================================================
// Counts operator new on one chosen thread: the queue's paths must never allocate.
namespace
{
// Set only by ScopedAllocationCount and read by the replaced operator new on every allocation in
// the process, so the flag, the thread and the total are all atomics.
std::atomic<bool> countingAllocations { false };
// Only allocations made on this thread are counted; allocations on any other thread pass through
// uncounted.
std::atomic<pthread_t> countedThread {};
std::atomic<int> allocations { 0 };

// Counts for the lifetime of one scope: the constructor binds the count to the calling thread, and
// the destructor stops counting but leaves the total in allocations for the test to read.
struct ScopedAllocationCount
{
    ScopedAllocationCount()
    {
        // The total is reset and the thread is recorded before the flag is raised, so operator new
        // never sees counting switched on together with an old thread or an old total.
        allocations = 0;
        countedThread = pthread_self();
        countingAllocations = true;
    }

    ~ScopedAllocationCount() { countingAllocations = false; }
};
} // namespace

extern "C"
{
    // glibc's own allocation entry points, which the replaced global operators below call directly
    // to get and return memory.
    void* __libc_malloc (size_t);
    void __libc_free (void*);
}

// Replaces the global operator new for the whole test binary. Each allocation on the counted
// thread adds one while counting is on. A zero-byte request is given a one-byte block, so it still
// returns a distinct non-null pointer. If glibc returns null, the usual bad_alloc is thrown.
void* operator new (std::size_t size)
{
    if (countingAllocations.load() && pthread_equal (countedThread.load(), pthread_self()))
        ++allocations;

    if (auto* p = __libc_malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

// The array form and every delete form go through the same glibc pair, so each block from the
// replaced new is freed by the matching __libc_free.
void* operator new[] (std::size_t size) { return operator new (size); }
void operator delete (void* p) noexcept { __libc_free (p); }
void operator delete[] (void* p) noexcept { __libc_free (p); }
void operator delete (void* p, std::size_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, std::size_t) noexcept { __libc_free (p); }

namespace
{
//==============================================================================
/** A float whose name can change, and which runs a hook when its value is set. */
class ProbeFloat : public juce::AudioParameterFloat
{
public:
    using juce::AudioParameterFloat::AudioParameterFloat;

    // A non-empty renamed replaces the parameter's own name. Either name is cut to maximumLength,
    // so the rename shows wherever the name is asked for.
    juce::String getName (int maximumLength) const override
    {
        return (renamed.isNotEmpty() ? renamed : juce::AudioParameterFloat::getName (maximumLength)).substring (0, maximumLength);
    }

    juce::String renamed;
    std::function<void()> onValueSet;
    // Goes up once per valueChanged call. The tests use it to prove that a host value arriving
    // again does not rerun the parameter's callbacks.
    int changes = 0;

private:
    // JUCE calls this on the thread that set the value. That lets a test run code in the middle of
    // a host change through onValueSet.
    void valueChanged (float) override
    {
        ++changes;

        if (onValueSet != nullptr)
            onValueSet();
    }
};

// Holds four parameters: a plain continuous one, a continuous one with a unit, a three-way choice
// and a bool that is reported as the bypass.
class BridgeTestProcessor : public juce::AudioProcessor
{
public:
    BridgeTestProcessor()
    {
        // Added out of their ids' order, so that a lookup by position would show.
        addParameter (gain = new ProbeFloat (juce::ParameterID { "GAIN", 1 }, "Gain", juce::NormalisableRange<float> (0.0f, 1.0f, 0.001f), 0.25f));
        // The range maps normalised 0..1 onto -60..0 dB. So the default of -12 dB is normalised
        // 0.8 (-60 + 0.8 × 60), and normalised 0.5 is -30 dB.
        addParameter (level = new ProbeFloat (juce::ParameterID { "LEVEL", 1 }, "Level", juce::NormalisableRange<float> (-60.0f, 0.0f, 0.5f), -12.0f, juce::AudioParameterFloatAttributes().withLabel ("dB")));
        // There are three choices, with index 1 as the default. The host sees step indices 0..2,
        // and the normalised value is the index divided by 2.
        addParameter (mode = new juce::AudioParameterChoice (juce::ParameterID { "MODE", 1 }, "Mode", juce::StringArray { "Alpha", "Beta", "Gamma" }, 1));
        addParameter (bypass = new juce::AudioParameterBool (juce::ParameterID { "BYPASS", 1 }, "Bypass", false));
    }

    const juce::String getName() const override { return "Bridge test"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    using AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    // Returning the bool here is what the info test expects to earn it the bypass flag.
    juce::AudioProcessorParameter* getBypassParameter() const override { return bypass; }
    void getStateInformation (juce::MemoryBlock&) override {}

    /** Loads as a preset would: with gestures and notified values. */
    void setStateInformation (const void* data, int size) override
    {
        // Reads the single float that the state test writes with MemoryOutputStream::writeFloat,
        // and uses it as gain's normalised value.
        const auto value = juce::MemoryInputStream (data, (size_t) size, false).readFloat();
        // A gesture around a notified value, then a program-change notice: the pattern a preset
        // load produces. The state test expects none of it to be queued back to the host.
        gain->beginChangeGesture();
        gain->setValueNotifyingHost (value);
        gain->endChangeGesture();
        updateHostDisplay (ChangeDetails().withProgramChanged (true));
    }

    ProbeFloat* gain = nullptr;
    ProbeFloat* level = nullptr;
    juce::AudioParameterChoice* mode = nullptr;
    juce::AudioParameterBool* bypass = nullptr;
};

//==============================================================================
/** A host that counts what it is asked, and on which thread. */
struct CountingHost
{
    // Each callback is a captureless lambda that finds this object again through host_data. The
    // object must therefore stay at one address, which it does as a fixture member.
    CountingHost()
    {
        host.clap_version_ = implementedVersion;
        host.host_data = this;
        host.name = "counting host";
        host.request_restart = [] (const clap_host* h)
        { ++from (h).restarts; };
        host.request_callback = [] (const clap_host* h)
        { ++from (h).callbackRequests; };

        params.rescan = [] (const clap_host* h, uint32_t flags)
        {
            ++from (h).rescans;
            from (h).rescanFlags |= flags;
        };
        params.request_flush = [] (const clap_host* h)
        {
            auto& self = from (h);
            ++self.flushRequests;

            // The main thread is whichever thread built this host, here the test's own thread.
            // Requests made from any other thread are also counted apart.
            if (std::this_thread::get_id() != self.mainThread)
                ++self.flushRequestsOffMainThread;
        };

        state.mark_dirty = [] (const clap_host* h)
        { ++from (h).dirtyMarks; };
    }

    static CountingHost& from (const clap_host* h) { return *static_cast<CountingHost*> (h->host_data); }

    // Zeroes every counter between cases. mainThread is kept.
    void clear()
    {
        restarts = callbackRequests = rescans = flushRequests = flushRequestsOffMainThread = dirtyMarks = 0;
        rescanFlags = 0;
    }

    clap_host host {};
    clap_host_params params {};
    clap_host_state state {};
    std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<int> restarts { 0 }, callbackRequests { 0 }, rescans { 0 }, flushRequests { 0 },
        flushRequestsOffMainThread { 0 }, dirtyMarks { 0 };
    std::atomic<uint32_t> rescanFlags { 0 };
};

/** What the bridge sends to the host, as plain records. */
struct Sink
{
    // One record per event the bridge pushes. Gestures carry no value and record 0.0, so their
    // equality rests on type and id.
    struct Recorded
    {
        uint16_t type;
        clap_id id;
        double value;

        bool operator== (const Recorded& other) const
        {
            return type == other.type && id == other.id && value == other.value;
        }
    };

    Sink()
    {
        // Room for a full queue, so that recording never allocates while counted.
        events.reserve ((size_t) ClapParameterBridge::outputQueueSize);
        list.ctx = this;
        // Accepts every event by returning true. Any type other than a value change is read as a
        // gesture. The size checks confirm that the bridge fills in each header's size for the
        // struct it sends.
        list.try_push = [] (const clap_output_events* l, const clap_event_header* h)
        {
            auto& self = *static_cast<Sink*> (l->ctx);

            if (h->type == eventParamValue)
            {
                const auto* e = reinterpret_cast<const clap_event_param_value*> (h);
                EXPECT_EQ (h->size, sizeof (clap_event_param_value));
                self.events.push_back ({ h->type, e->param_id, e->value });
            }
            else
            {
                const auto* e = reinterpret_cast<const clap_event_param_gesture*> (h);
                EXPECT_EQ (h->size, sizeof (clap_event_param_gesture));
                self.events.push_back ({ h->type, e->param_id, 0.0 });
            }

            return true;
        };
    }

    std::vector<Recorded> events;
    clap_output_events list {};
};

// Builds a host value change in the core event space. The -1 fields are wildcards for note, port,
// channel and key, so the event addresses the parameter as a whole.
clap_event_param_value valueEvent (clap_id id, double value)
{
    clap_event_param_value event {};
    // The header fields in order: size, time, space_id, type, flags.
    event.header = { (uint32_t) sizeof (event), 0, coreEventSpaceId, eventParamValue, 0 };
    event.param_id = id;
    event.note_id = -1;
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
    event.value = value;
    return event;
}

// The id the tests expect: JUCE's String hash of the identifier with the top bit cleared, so every
// id lies in 0..0x7fffffff.
clap_id hashId (const char* identifier)
{
    return (clap_id) ((uint32_t) juce::String (identifier).hashCode() & 0x7fffffffu);
}

//==============================================================================
class ClapParameterBridgeTest : public ::testing::Test
{
protected:
    // Drains the bridge's output queue into a fresh Sink. A second call returns only what was
    // queued after the first.
    std::vector<Sink::Recorded> takeQueued()
    {
        Sink sink;
        bridge->sendQueuedEvents (&sink.list);
        return sink.events;
    }

    // A linear search through idFor, kept apart from the bridge's own lookup so that the two can
    // be checked against each other.
    juce::AudioProcessorParameter* parameterWithId (clap_id id) const
    {
        for (auto* p : processor.getParameters())
            if (ClapParameterBridge::idFor (*p) == id)
                return p;

        return nullptr;
    }

    double hostValue (clap_id id) const
    {
        // Starts at -1, so a failed read also shows up as a wrong value in the caller's own check.
        double value = -1.0;
        EXPECT_TRUE (bridge->getValue (id, &value));
        return value;
    }

    // Members are built in declaration order: the host and the processor exist before the bridge
    // that takes pointers to them, and they outlive it.
    CountingHost counting;
    BridgeTestProcessor processor;
    std::unique_ptr<ClapParameterBridge> bridge = std::make_unique<ClapParameterBridge> (processor, &counting.host, &counting.params, &counting.state);

    const clap_id gainId = hashId ("GAIN"), levelId = hashId ("LEVEL"), modeId = hashId ("MODE"), bypassId = hashId ("BYPASS");
};

//==============================================================================
TEST_F (ClapParameterBridgeTest, IdsAreTheIdentifiersHashesAndEachFindsItsOwnParameter)
{
    // The order of the processor's addParameter calls, which getInfo's index is expected to
    // follow.
    const clap_id expected[] = { gainId, levelId, modeId, bypassId };
    ASSERT_EQ (bridge->count(), std::size (expected));

    for (uint32_t i = 0; i < bridge->count(); ++i)
    {
        clap_param_info info {};
        ASSERT_TRUE (bridge->getInfo (i, &info));
        EXPECT_EQ (info.id, expected[i]) << info.name;
        EXPECT_EQ (ClapParameterBridge::idFor (*processor.getParameters()[(int) i]), expected[i]);
    }

    clap_param_info beyond {};
    // An index equal to count is one past the last parameter and must be refused.
    EXPECT_FALSE (bridge->getInfo (bridge->count(), &beyond));

    // Distinct values, read back by id: each id reaches its own parameter.
    processor.gain->setValueNotifyingHost (0.125f);
    // Continuous parameters report normalised values, so level reads back as 0.75 and not as -15
    // dB.
    processor.level->setValueNotifyingHost (0.75f);
    *processor.mode = 2;
    *processor.bypass = true;

    EXPECT_FLOAT_EQ ((float) hostValue (gainId), 0.125f);
    EXPECT_FLOAT_EQ ((float) hostValue (levelId), 0.75f);
    // Stepped parameters report their step index: mode at index 2 reads 2.0, not normalised 1.0.
    EXPECT_EQ (hostValue (modeId), 2.0);
    EXPECT_EQ (hostValue (bypassId), 1.0);

    // Flipping the lowest bit gives an id that the test expects to match none of the four
    // parameters. Every call below is then refused.
    const auto unknown = gainId ^ 1u;
    double value = 0.0;
    char text[64] {};
    EXPECT_FALSE (bridge->getValue (unknown, &value));
    EXPECT_FALSE (bridge->valueToText (unknown, 0.5, text, sizeof (text)));
    EXPECT_FALSE (bridge->textToValue (unknown, "0.5", &value));
}

TEST_F (ClapParameterBridgeTest, InfoDescribesContinuousSteppedAndBypassParameters)
{
    struct Expected
    {
        clap_id id;
        const char* name;
        uint32_t flags;
        double maxValue, defaultValue;
    };

    // Continuous parameters span 0..1 with their normalised default (level's -12 dB gives 0.8).
    // The choice spans 0..2 with its default index. The bool spans 0..1.
    const Expected cases[] = {
        { gainId, "Gain", paramIsAutomatable, 1.0, 0.25 },
        { levelId, "Level", paramIsAutomatable, 1.0, 0.8 },
        { modeId, "Mode", paramIsAutomatable | paramIsStepped | paramIsEnum, 2.0, 1.0 },
        { bypassId, "Bypass", paramIsAutomatable | paramIsStepped | paramIsBypass, 1.0, 0.0 },
    };

    for (uint32_t i = 0; i < std::size (cases); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE (c.name);
        clap_param_info info {};
        // Every byte is filled, the name and module text included, so any field the bridge leaves
        // unwritten shows up as garbage.
        std::memset (&info, 0x7f, sizeof (info)); // stale bytes the bridge must overwrite
        ASSERT_TRUE (bridge->getInfo (i, &info));
        EXPECT_EQ (info.id, c.id);
        EXPECT_STREQ (info.name, c.name);
        EXPECT_STREQ (info.module, "");
        EXPECT_EQ (info.flags, c.flags);
        EXPECT_EQ (info.cookie, nullptr);
        EXPECT_EQ (info.min_value, 0.0);
        EXPECT_EQ (info.max_value, c.maxValue);
        EXPECT_NEAR (info.default_value, c.defaultValue, 1.0e-6);
    }
}

TEST_F (ClapParameterBridgeTest, HostValuesBecomeNormalisedValuesAndStepIndices)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto infinity = std::numeric_limits<double>::infinity();

    struct Case
    {
        const char* what;
        clap_id id;
        double sent;
        float normalised; // what the processor's parameter holds afterwards
        double readBack; // what the host reads afterwards
    };

    // Continuous values are clamped to 0..1, and non-finite ones become 0. Step values round to
    // the nearest index (0.4 gives 0, 1.6 gives 2) and are clamped to 0..2. Index 2 of mode is
    // normalised 1.0, and index 0 is 0.0.
    const Case cases[] = {
        { "continuous", gainId, 0.3, 0.3f, 0.3 },
        { "continuous below the range", gainId, -2.0, 0.0f, 0.0 },
        { "continuous above the range", gainId, 7.0, 1.0f, 1.0 },
        { "continuous, not a number", gainId, nan, 0.0f, 0.0 },
        { "continuous, infinite", gainId, infinity, 0.0f, 0.0 },
        { "step index", modeId, 2.0, 1.0f, 2.0 },
        { "step index, rounded down", modeId, 0.4, 0.0f, 0.0 },
        { "step index, rounded up", modeId, 1.6, 1.0f, 2.0 },
        { "step index above the range", modeId, 9.0, 1.0f, 2.0 },
        { "step index, not a number", modeId, nan, 0.0f, 0.0 },
        { "bypass on", bypassId, 1.0, 1.0f, 1.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // Start away from the expected value, so that every case is a real change.
        auto* p = parameterWithId (c.id);
        ASSERT_NE (p, nullptr);
        // Starts at 1 when the expected value is at most 0.5, and at 0 otherwise. For example,
        // gain 0.3 starts from 1.0, so applyEvent always has something to change.
        p->setValue (c.normalised > 0.5f ? 0.0f : 1.0f);

        const auto event = valueEvent (c.id, c.sent);
        bridge->applyEvent (&event.header);
        EXPECT_FLOAT_EQ (p->getValue(), c.normalised);
        EXPECT_FLOAT_EQ ((float) hostValue (c.id), (float) c.readBack);
    }
}

TEST_F (ClapParameterBridgeTest, TextsRoundTripThroughTheHost)
{
    struct Case
    {
        clap_id id;
        double value;
        const char* text;
    };

    // The unit follows numbers of continuous parameters only.
    const Case cases[] = {
        { levelId, 1.0, "0.0 dB" },
        { levelId, 0.5, "-30.0 dB" },
        { levelId, 0.0, "-60.0 dB" },
        { gainId, 0.5, "0.500" },
        { modeId, 0.0, "Alpha" },
        { modeId, 2.0, "Gamma" },
        { bypassId, 1.0, "On" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        char text[64];
        ASSERT_TRUE (bridge->valueToText (c.id, c.value, text, sizeof (text)));
        EXPECT_STREQ (text, c.text);

        double value = -1.0;
        // Each text must parse back to the host value it came from, within 1e-6.
        ASSERT_TRUE (bridge->textToValue (c.id, text, &value));
        EXPECT_NEAR (value, c.value, 1.0e-6);
    }

    // What people type: the unit in any case, or none, and spaces around.
    for (const auto* typed : { "-30 dB", "-30 DB", "-30", "  -30.0dB " })
    {
        double value = -1.0;
        ASSERT_TRUE (bridge->textToValue (levelId, typed, &value)) << typed;
        EXPECT_NEAR (value, 0.5, 1.0e-6) << typed;
    }

    // A short buffer gets what fits, terminated.
    char shortBuffer[4];
    // The buffer is filled with 'x' so that a missing terminator would leave 'x' in the last byte.
    // The text for 0.0 is longer than three characters, so it has to be cut.
    std::memset (shortBuffer, 'x', sizeof (shortBuffer));
    ASSERT_TRUE (bridge->valueToText (levelId, 0.0, shortBuffer, sizeof (shortBuffer)));
    EXPECT_EQ (shortBuffer[sizeof (shortBuffer) - 1], '\0');
}

//==============================================================================
TEST_F (ClapParameterBridgeTest, HostChangesRunTheCallbacksOnceAndAreNeverEchoed)
{
    // Gain's default is 0.25, so 0.5 is a real change and is counted exactly once.
    const auto first = valueEvent (gainId, 0.5);
    bridge->applyEvent (&first.header);
    EXPECT_EQ (processor.gain->changes, 1);

    // Hosts resend current values every block; within the same step nothing changes either.
    bridge->applyEvent (&first.header);
    // 1.2 rounds to index 1, which is mode's current index, so mode stays put.
    const auto mode = valueEvent (modeId, 1.2);
    bridge->applyEvent (&mode.header);
    EXPECT_EQ (processor.gain->changes, 1);
    EXPECT_EQ (processor.mode->getIndex(), 1);

    // A value applied from the host is neither queued for the host nor followed by a flush
    // request.
    EXPECT_TRUE (takeQueued().empty()) << "the host's own change came back";
    EXPECT_EQ (counting.flushRequests.load(), 0);

    // The same thread changing a value as the editor does, afterwards, is heard.
    processor.gain->setValueNotifyingHost (0.75f);
    EXPECT_EQ (takeQueued(), (std::vector<Sink::Recorded> { { eventParamValue, gainId, 0.75 } }));
}

TEST_F (ClapParameterBridgeTest, OnlyTheThreadApplyingAHostChangeIsSilenced)
{
    // While the host's change of GAIN is applied, the editor changes LEVEL on its own thread.
    processor.gain->onValueSet = [this]
    {
        // This runs inside applyEvent's setting of gain. A second thread changes level and is
        // joined before the host's change finishes.
        std::thread editor ([this]
                            { processor.level->setValueNotifyingHost (0.5f); });
        editor.join();
    };

    const auto event = valueEvent (gainId, 0.5);
    bridge->applyEvent (&event.header);
    processor.gain->onValueSet = nullptr;

    // Only LEVEL is queued: the silencing covers the thread applying the host's change, not every
    // thread at that moment.
    EXPECT_EQ (takeQueued(), (std::vector<Sink::Recorded> { { eventParamValue, levelId, 0.5 } }));
}

TEST_F (ClapParameterBridgeTest, IgnoresEventsThatAreNotValueChangesOfItsParameters)
{
    // Each event below must be ignored: a modulation, an event outside the core space, a header
    // too small for a value change, and an id no parameter has. A null header is added after them.
    auto wrongType = valueEvent (gainId, 0.9);
    wrongType.header.type = eventParamMod;
    auto otherSpace = valueEvent (gainId, 0.9);
    otherSpace.header.space_id = 7;
    auto truncated = valueEvent (gainId, 0.9);
    truncated.header.size = sizeof (clap_event_param_gesture);
    auto unknownId = valueEvent (gainId ^ 1u, 0.9);

    for (const auto* event : { &wrongType, &otherSpace, &truncated, &unknownId })
        bridge->applyEvent (&event->header);

    bridge->applyEvent (nullptr);
    EXPECT_EQ (processor.gain->changes, 0);
    // Gain keeps its default of 0.25, with no callback run.
    EXPECT_FLOAT_EQ (processor.gain->get(), 0.25f);
}

TEST_F (ClapParameterBridgeTest, FlushAppliesTheHostsEventsThenHandsOverTheEditorsOnes)
{
    // Queues level's gesture begin, value and end before the flush.
    processor.level->beginChangeGesture();
    processor.level->setValueNotifyingHost (1.0f);
    processor.level->endChangeGesture();

    // A minimal input list that always reports two events, read from the array held in ctx.
    struct Input
    {
        static uint32_t size (const clap_input_events*) { return 2; }

        static const clap_event_header* get (const clap_input_events* list, uint32_t index)
        {
            return &static_cast<const clap_event_param_value*> (list->ctx)[index].header;
        }
    };

    const clap_event_param_value changes[] = { valueEvent (gainId, 0.5), valueEvent (modeId, 0.0) };
    // ctx is a non-const void*, hence the const_cast. get only reads through it.
    const clap_input_events in { const_cast<clap_event_param_value*> (changes), Input::size, Input::get };
    Sink sink;
    // The flush is expected to apply both host changes and then to hand over only the editor's
    // queued level events, with none of the host's own changes echoed back.
    bridge->flush (&in, &sink.list);

    EXPECT_FLOAT_EQ (processor.gain->get(), 0.5f);
    EXPECT_EQ (processor.mode->getIndex(), 0);
    EXPECT_EQ (sink.events, (std::vector<Sink::Recorded> { { eventParamGestureBegin, levelId, 0.0 }, { eventParamValue, levelId, 1.0 }, { eventParamGestureEnd, levelId, 0.0 } }));
}

//==============================================================================
TEST_F (ClapParameterBridgeTest, EditorGesturesLeaveInOrderPairedAndInHostUnits)
{
    // Two knobs moved at once, as with a multi-touch or a linked control.
    processor.gain->beginChangeGesture();
    processor.mode->beginChangeGesture();
    processor.gain->setValueNotifyingHost (0.5f);
    *processor.mode = 2;
    processor.gain->endChangeGesture();
    processor.mode->endChangeGesture();

    // Events leave in the order they were made, interleaved across the two parameters, and every
    // begin is paired with its end.
    const std::vector<Sink::Recorded> expected {
        { eventParamGestureBegin, gainId, 0.0 },
        { eventParamGestureBegin, modeId, 0.0 },
        { eventParamValue, gainId, 0.5 },
        { eventParamValue, modeId, 2.0 }, // the step index
        { eventParamGestureEnd, gainId, 0.0 },
        { eventParamGestureEnd, modeId, 0.0 },
    };

    EXPECT_EQ (takeQueued(), expected);
    EXPECT_TRUE (takeQueued().empty()) << "each event goes once";
}

TEST_F (ClapParameterBridgeTest, AFlushIsRequestedOnlyWhileNoBlockWillCarryTheEvents)
{
    struct Case
    {
        const char* what;
        bool active, processing;
        bool flushRequested;
    };

    // A flush is requested unless the bridge is processing, in which case the next process call
    // can carry the events.
    const Case cases[] = {
        { "inactive", false, false, true },
        { "active, not processing", true, false, true },
        { "processing", true, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts from inactive before optionally activating and starting processing, so
        // no state carries over from the previous case.
        bridge->deactivated();

        if (c.active)
            bridge->activated();

        if (c.processing)
            bridge->processingStarted();

        counting.clear();
        // Toggles between 0.25 and 0.75, so the set is a real change whatever value the previous
        // case left.
        processor.gain->setValueNotifyingHost (processor.gain->get() > 0.5f ? 0.25f : 0.75f);
        EXPECT_EQ (counting.flushRequests.load() > 0, c.flushRequested);
        // The change is queued in every case, whether or not a flush was requested.
        EXPECT_EQ (takeQueued().size(), 1u);
    }
}

TEST_F (ClapParameterBridgeTest, EventsLeftAtStopProcessingAreFlushedFromTheMainThread)
{
    // Runs once with a change left in the queue and once with the queue empty.
    for (const auto leftInQueue : { true, false })
    {
        SCOPED_TRACE (leftInQueue ? "events left" : "nothing left");
        bridge->activated();
        bridge->processingStarted();
        counting.clear();

        if (leftInQueue)
            processor.gain->setValueNotifyingHost (processor.gain->get() > 0.5f ? 0.25f : 0.75f);

        // The host's audio thread stops processing, where a flush request is not allowed.
        std::thread audio ([this]
                           { bridge->processingStopped(); });
        audio.join();
        EXPECT_EQ (counting.flushRequests.load(), 0);
        EXPECT_EQ (counting.callbackRequests.load(), leftInQueue ? 1 : 0);

        // On the main thread, the pending events become a flush request, made from that thread.
        bridge->onMainThread();
        EXPECT_EQ (counting.flushRequests.load(), leftInQueue ? 1 : 0);
        EXPECT_EQ (counting.flushRequestsOffMainThread.load(), 0);
        EXPECT_EQ (takeQueued().size(), leftInQueue ? 1u : 0u);

        // Once the host has taken them, a late callback asks for nothing more.
        bridge->onMainThread();
        EXPECT_EQ (counting.flushRequests.load(), leftInQueue ? 1 : 0);
        // Leaves the bridge inactive, and the next pass activates it again.
        bridge->deactivated();
    }
}

TEST_F (ClapParameterBridgeTest, AFullQueueDropsAndCountsWhatDoesNotFitWithoutAllocating)
{
    bridge->activated();
    bridge->processingStarted();

    // The processor changes values on the audio thread faster than the host takes them.
    const int pushed = ClapParameterBridge::outputQueueSize + 100;
    Sink sink;

    {
        // Counts only the pushes and the sending. sink.events was reserved to full size before
        // counting began.
        const ScopedAllocationCount count;

        for (int i = 0; i < pushed; ++i)
            processor.gain->setValueNotifyingHost ((i % 2) == 0 ? 0.0f : 1.0f);

        bridge->sendQueuedEvents (&sink.list);
        EXPECT_EQ (allocations.load(), 0);
    }

    const auto dropped = (int) bridge->getNumDroppedEvents();
    // At least the 100 changes beyond capacity must have been dropped.
    EXPECT_GE (dropped, 100);
    EXPECT_EQ ((int) sink.events.size() + dropped, pushed) << "every change was either sent or counted";

    // What fitted is the oldest, in order: the first value is the first change.
    ASSERT_FALSE (sink.events.empty());
    // The kept events are the oldest: on overflow the newest are dropped rather than overwriting
    // older ones.
    EXPECT_EQ (sink.events.front().value, 0.0);
    EXPECT_EQ (sink.events[1].value, 1.0);

    // Once drained, the queue takes changes again.
    processor.gain->setValueNotifyingHost (0.5f);
    EXPECT_EQ (takeQueued(), (std::vector<Sink::Recorded> { { eventParamValue, gainId, 0.5 } }));
    // Draining the queue leaves the drop counter as it was.
    EXPECT_EQ ((int) bridge->getNumDroppedEvents(), dropped);
}

//==============================================================================
TEST_F (ClapParameterBridgeTest, StateLoadsAreNotSentBackAndAskForValuesOnly)
{
    juce::MemoryBlock chunk;
    // The one float that setStateInformation reads back as gain's value.
    juce::MemoryOutputStream (chunk, false).writeFloat (0.875f);

    bridge->activated();
    counting.clear();
    // Loading through the bridge is expected to keep the load's gestures and values out of the
    // queue, and to ask at once for a rescan of values and text.
    bridge->loadProcessorState (chunk.getData(), (int) chunk.getSize());

    EXPECT_FLOAT_EQ (processor.gain->get(), 0.875f);
    EXPECT_TRUE (takeQueued().empty()) << "the load's own gestures and values came back";
    EXPECT_EQ (counting.rescanFlags.load(), paramRescanValues | paramRescanText);

    // The load's program change: on the main thread, values again, nothing more.
    bridge->onMainThread();
    EXPECT_EQ (counting.rescanFlags.load(), paramRescanValues | paramRescanText);
    EXPECT_EQ (counting.restarts.load(), 0);
    EXPECT_EQ (counting.dirtyMarks.load(), 0);
}

TEST_F (ClapParameterBridgeTest, TheHostIsToldOnlyWhatReallyChanged)
{
    using Details = juce::AudioProcessorListener::ChangeDetails;

    // Each case gives the notice to send, whether to rename level, whether the bridge is active,
    // the latency to report, and whether the host reads that latency before its main-thread
    // callback. It then gives the expected rescan flags, restart and dirty mark.
    struct Case
    {
        const char* what;
        Details details;
        bool rename, active;
        int newLatency; // the latency the processor reports before it notifies
        bool hostReadsLatencyFirst;
        uint32_t rescanFlags;
        bool restart, dirty;
    };

    const auto values = paramRescanValues | paramRescanText;

    // Program and parameter-info notices rescan values and text, and a real rename adds info. A
    // restart needs a changed latency, an active bridge and a host that has not yet read the new
    // latency. Other state only marks the state dirty.
    const Case cases[] = {
        { "program change", Details().withProgramChanged (true), false, true, 0, false, values, false, false },
        { "parameter info, names unchanged", Details().withParameterInfoChanged (true), false, true, 0, false, values, false, false },
        { "parameter info, a name changed", Details().withParameterInfoChanged (true), true, true, 0, false, values | paramRescanInfo, false, false },
        { "latency flag, same latency", Details().withLatencyChanged (true), false, true, 0, false, 0, false, false },
        { "new latency while active", Details().withLatencyChanged (true), false, true, 64, false, 0, true, false },
        { "new latency while inactive", Details().withLatencyChanged (true), false, false, 64, false, 0, false, false },
        { "new latency the host already read", Details().withLatencyChanged (true), false, true, 64, true, 0, false, false },
        { "other state", Details().withNonParameterStateChanged (true), false, true, 0, false, 0, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // A fresh processor and bridge per case: each starts at latency 0 with its original names.
        BridgeTestProcessor caseProcessor;
        // Shares the fixture's counting host, which is cleared after activation so that only the
        // notice's effects are counted.
        ClapParameterBridge caseBridge (caseProcessor, &counting.host, &counting.params, &counting.state);

        if (c.active)
            caseBridge.activated();

        counting.clear();

        if (c.rename)
            caseProcessor.level->renamed = "Output level";

        // The latency is set before the notice, so the bridge sees the new value when it handles
        // the notice.
        caseProcessor.setLatencySamples (c.newLatency); // notifies only if it changed
        caseProcessor.updateHostDisplay (c.details);

        if (c.hostReadsLatencyFirst)
        {
            // Once the host has read the new latency through the bridge, the case expects no
            // restart.
            EXPECT_EQ (caseBridge.reportLatency(), (uint32_t) c.newLatency);
        }

        // Notifications may come from any thread: nothing reaches the host before its main thread.
        EXPECT_GT (counting.callbackRequests.load(), 0);
        EXPECT_EQ (counting.rescans.load() + counting.restarts.load() + counting.dirtyMarks.load(), 0);

        caseBridge.onMainThread();
        EXPECT_EQ (counting.rescanFlags.load(), c.rescanFlags);
        EXPECT_EQ (counting.restarts.load() > 0, c.restart);
        EXPECT_EQ (counting.dirtyMarks.load() > 0, c.dirty);

        // Each request is answered once.
        counting.clear();
        // A second callback finds nothing pending and tells the host nothing.
        caseBridge.onMainThread();
        EXPECT_EQ (counting.rescans.load() + counting.restarts.load() + counting.dirtyMarks.load(), 0);
    }
}

} // namespace
