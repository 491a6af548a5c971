#pragma once

#include "ClapHostTypes.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace clapt
{

/** dlopens a built .clap and keeps its entry initialised while alive. */
class ClapModule
{
public:
    explicit ClapModule (const std::string& path, bool initialise = true);
    ~ClapModule();

    bool isLoaded() const noexcept { return entry != nullptr; }
    const hostabi::Factory* getFactory() const;

    void* handle = nullptr;
    const hostabi::Entry* entry = nullptr;
    std::string error;

private:
    bool initialised = false;
};

/** A minimal host: records what the plug-in asks of it, and can run its main-thread loop. */
class TestHost
{
public:
    explicit TestHost (bool offerLoopSupport = true);

    const hostabi::Host* get() const noexcept { return &host; }

    /** Runs the host's side of timer-support and posix-fd-support, plus callbacks. */
    void runLoop (const hostabi::Plugin* plugin, int milliseconds);

    /** Serves request_callback without waiting. */
    void serviceCallbacks (const hostabi::Plugin* plugin);

    bool offerLoopSupport;
    std::map<int, uint32_t> fds; // registered fd -> flags
    std::map<uint32_t, uint32_t> timers; // timer id -> period
    std::vector<uint32_t> fdFlagsSeen;
    int fdRegistrations = 0;
    int timerRegistrations = 0;
    int fdCallbacks = 0;
    int timerCallbacks = 0;
    std::atomic<int> flushRequests { 0 };
    std::atomic<int> flushRequestsOffMainThread { 0 };
    std::atomic<int> callbackRequests { 0 };
    std::atomic<int> restartRequests { 0 };
    std::atomic<int> rescans { 0 };
    std::atomic<uint32_t> rescanFlags { 0 }; // every flag any rescan carried
    std::atomic<bool> callbackPending { false };
    std::thread::id mainThread;
    std::atomic<int> offThreadCalls { 0 }; // calls that belong on the main thread, made elsewhere

    /** Forgets what the plug-in asked for so far. */
    void clearRequests();

private:
    static TestHost& from (const hostabi::Host* h);
    static const void* getExtension (const hostabi::Host* h, const char* id);

    hostabi::Host host {};
    uint32_t nextTimerId = 1;
};

/** Events handed to process or flush. */
class EventList
{
public:
    EventList();

    void addValue (uint32_t time, uint32_t paramId, double value);
    void addGesture (uint32_t time, uint32_t paramId, bool begin);
    void clear() { events.clear(); }

    const hostabi::InputEvents* get() const noexcept { return &list; }

private:
    std::vector<std::vector<uint8_t>> events;
    hostabi::InputEvents list {};
};

/** Events the plug-in sends back. */
class EventSink
{
public:
    struct Recorded
    {
        uint16_t type;
        uint32_t paramId;
        double value;
        uint32_t time;
    };

    EventSink();

    const hostabi::OutputEvents* get() const noexcept { return &list; }
    std::vector<Recorded> events;

private:
    hostabi::OutputEvents list {};
};

/** One plug-in instance with its extensions. */
class Instance
{
public:
    Instance (const ClapModule& module, TestHost& host, const char* pluginId = nullptr);
    ~Instance();

    bool isValid() const noexcept { return plugin != nullptr && initialised; }

    std::vector<hostabi::ParamInfo> getParamInfos() const;
    double getValue (uint32_t id) const;
    std::string valueToText (uint32_t id, double value) const;

    /** Activates and starts processing. */
    bool activate (double sampleRate, uint32_t maxFrames);
    void deactivate();

    /** Stays active; the call comes from the calling thread, which plays the audio thread. */
    void stopProcessing();

    /** Processes one block; channel pointers may be shared between input and output. */
    int32_t process (float* const* inputs,
                     uint32_t numInputs,
                     float* const* outputs,
                     uint32_t numOutputs,
                     uint32_t frames,
                     const EventList* in = nullptr,
                     EventSink* out = nullptr);

    /** Saves and loads with streams that move at most chunkSize bytes per call. */
    bool saveState (std::vector<uint8_t>& data, size_t chunkSize = 1u << 20) const;
    bool loadState (const std::vector<uint8_t>& data, size_t chunkSize = 1u << 20) const;

    TestHost& host;
    const hostabi::Plugin* plugin = nullptr;
    const hostabi::Params* params = nullptr;
    const hostabi::State* state = nullptr;
    const hostabi::AudioPorts* audioPorts = nullptr;
    const hostabi::Latency* latency = nullptr;
    const hostabi::Tail* tail = nullptr;
    const hostabi::Gui* gui = nullptr;

private:
    bool initialised = false;
    bool active = false;
    bool processing = false;
    int64_t steadyTime = 0;
};

/** Java-style string hash of a parameter identifier, as JUCE's String::hashCode computes it. */
uint32_t expectedParamId (const std::string& identifier);

/** A fresh folder for HOME, so the plug-in never touches the real user's files. */
std::string makeTemporaryHome();

} // namespace clapt
