#pragma once

// The test host's own declaration of the CLAP 1.2 ABI, written independently of the
// plug-in's layer so that a wrong field in one cannot hide behind the same mistake in
// the other. Offsets and sizes are those of x86-64.

#include <cstddef>
#include <cstdint>

namespace hostabi
{

struct Version
{
    uint32_t major, minor, revision;
};

struct Host;
struct Plugin;

struct Entry
{
    Version version;
    bool (*init) (const char*);
    void (*deinit)();
    const void* (*getFactory) (const char*);
};

struct Descriptor
{
    Version version;
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manualUrl;
    const char* supportUrl;
    const char* versionString;
    const char* description;
    const char* const* features;
};

struct Factory
{
    uint32_t (*count) (const Factory*);
    const Descriptor* (*descriptor) (const Factory*, uint32_t);
    const Plugin* (*create) (const Factory*, const Host*, const char*);
};

struct Host
{
    Version version;
    void* data;
    const char* name;
    const char* vendor;
    const char* url;
    const char* versionString;
    const void* (*getExtension) (const Host*, const char*);
    void (*requestRestart) (const Host*);
    void (*requestProcess) (const Host*);
    void (*requestCallback) (const Host*);
};

struct EventHeader
{
    uint32_t size;
    uint32_t time;
    uint16_t spaceId;
    uint16_t type;
    uint32_t flags;
};

constexpr uint16_t kParamValue = 5;
constexpr uint16_t kGestureBegin = 7;
constexpr uint16_t kGestureEnd = 8;

struct ParamValueEvent
{
    EventHeader header;
    uint32_t paramId;
    void* cookie;
    int32_t noteId;
    int16_t portIndex;
    int16_t channel;
    int16_t key;
    double value;
};

struct ParamGestureEvent
{
    EventHeader header;
    uint32_t paramId;
};

struct InputEvents
{
    void* ctx;
    uint32_t (*size) (const InputEvents*);
    const EventHeader* (*get) (const InputEvents*, uint32_t);
};

struct OutputEvents
{
    void* ctx;
    bool (*tryPush) (const OutputEvents*, const EventHeader*);
};

struct AudioBuffer
{
    float** data32;
    double** data64;
    uint32_t channelCount;
    uint32_t latency;
    uint64_t constantMask;
};

struct Process
{
    int64_t steadyTime;
    uint32_t framesCount;
    const void* transport;
    const AudioBuffer* audioInputs;
    AudioBuffer* audioOutputs;
    uint32_t audioInputsCount;
    uint32_t audioOutputsCount;
    const InputEvents* inEvents;
    const OutputEvents* outEvents;
};

struct Plugin
{
    const Descriptor* desc;
    void* data;
    bool (*init) (const Plugin*);
    void (*destroy) (const Plugin*);
    bool (*activate) (const Plugin*, double, uint32_t, uint32_t);
    void (*deactivate) (const Plugin*);
    bool (*startProcessing) (const Plugin*);
    void (*stopProcessing) (const Plugin*);
    void (*reset) (const Plugin*);
    int32_t (*process) (const Plugin*, const Process*);
    const void* (*getExtension) (const Plugin*, const char*);
    void (*onMainThread) (const Plugin*);
};

struct AudioPortInfo
{
    uint32_t id;
    char name[256];
    uint32_t flags;
    uint32_t channelCount;
    const char* portType;
    uint32_t inPlacePair;
};

struct AudioPorts
{
    uint32_t (*count) (const Plugin*, bool);
    bool (*get) (const Plugin*, uint32_t, bool, AudioPortInfo*);
};

struct ParamInfo
{
    uint32_t id;
    uint32_t flags;
    void* cookie;
    char name[256];
    char module[1024];
    double minValue;
    double maxValue;
    double defaultValue;
};

constexpr uint32_t kStepped = 1u << 0;
constexpr uint32_t kBypass = 1u << 4;
constexpr uint32_t kAutomatable = 1u << 5;
constexpr uint32_t kEnum = 1u << 16;

struct Params
{
    uint32_t (*count) (const Plugin*);
    bool (*getInfo) (const Plugin*, uint32_t, ParamInfo*);
    bool (*getValue) (const Plugin*, uint32_t, double*);
    bool (*valueToText) (const Plugin*, uint32_t, double, char*, uint32_t);
    bool (*textToValue) (const Plugin*, uint32_t, const char*, double*);
    void (*flush) (const Plugin*, const InputEvents*, const OutputEvents*);
};

constexpr uint32_t kRescanValues = 1u << 0;
constexpr uint32_t kRescanText = 1u << 1;
constexpr uint32_t kRescanInfo = 1u << 2;
constexpr uint32_t kRescanAll = 1u << 3;

struct HostParams
{
    void (*rescan) (const Host*, uint32_t);
    void (*clear) (const Host*, uint32_t, uint32_t);
    void (*requestFlush) (const Host*);
};

struct IStream
{
    void* ctx;
    int64_t (*read) (const IStream*, void*, uint64_t);
};

struct OStream
{
    void* ctx;
    int64_t (*write) (const OStream*, const void*, uint64_t);
};

struct State
{
    bool (*save) (const Plugin*, const OStream*);
    bool (*load) (const Plugin*, const IStream*);
};

struct Latency
{
    uint32_t (*get) (const Plugin*);
};

struct Tail
{
    uint32_t (*get) (const Plugin*);
};

struct Window
{
    const char* api;
    unsigned long x11; // the union's X11 member
};

struct Gui
{
    bool (*isApiSupported) (const Plugin*, const char*, bool);
    bool (*getPreferredApi) (const Plugin*, const char**, bool*);
    bool (*create) (const Plugin*, const char*, bool);
    void (*destroy) (const Plugin*);
    bool (*setScale) (const Plugin*, double);
    bool (*getSize) (const Plugin*, uint32_t*, uint32_t*);
    bool (*canResize) (const Plugin*);
    bool (*getResizeHints) (const Plugin*, void*);
    bool (*adjustSize) (const Plugin*, uint32_t*, uint32_t*);
    bool (*setSize) (const Plugin*, uint32_t, uint32_t);
    bool (*setParent) (const Plugin*, const Window*);
    bool (*setTransient) (const Plugin*, const Window*);
    void (*suggestTitle) (const Plugin*, const char*);
    bool (*show) (const Plugin*);
    bool (*hide) (const Plugin*);
};

struct HostGui
{
    void (*resizeHintsChanged) (const Host*);
    bool (*requestResize) (const Host*, uint32_t, uint32_t);
    bool (*requestShow) (const Host*);
    bool (*requestHide) (const Host*);
    void (*closed) (const Host*, bool);
};

struct TimerSupport
{
    void (*onTimer) (const Plugin*, uint32_t);
};

struct HostTimerSupport
{
    bool (*registerTimer) (const Host*, uint32_t, uint32_t*);
    bool (*unregisterTimer) (const Host*, uint32_t);
};

constexpr uint32_t kFdRead = 1;

struct FdSupport
{
    void (*onFd) (const Plugin*, int, uint32_t);
};

struct HostFdSupport
{
    bool (*registerFd) (const Host*, int, uint32_t);
    bool (*modifyFd) (const Host*, int, uint32_t);
    bool (*unregisterFd) (const Host*, int);
};

// x86-64 layout, counted by hand from the ABI's field lists.
static_assert (sizeof (Version) == 12);
static_assert (sizeof (Entry) == 40 && offsetof (Entry, init) == 16 && offsetof (Entry, getFactory) == 32);
static_assert (sizeof (Descriptor) == 88 && offsetof (Descriptor, id) == 16 && offsetof (Descriptor, manualUrl) == 48
               && offsetof (Descriptor, versionString) == 64 && offsetof (Descriptor, features) == 80);
static_assert (sizeof (Factory) == 24 && offsetof (Factory, create) == 16);
static_assert (sizeof (Host) == 88 && offsetof (Host, data) == 16 && offsetof (Host, getExtension) == 56
               && offsetof (Host, requestCallback) == 80);
static_assert (sizeof (EventHeader) == 16 && offsetof (EventHeader, spaceId) == 8 && offsetof (EventHeader, type) == 10);
static_assert (sizeof (ParamValueEvent) == 56 && offsetof (ParamValueEvent, paramId) == 16 && offsetof (ParamValueEvent, cookie) == 24
               && offsetof (ParamValueEvent, noteId) == 32 && offsetof (ParamValueEvent, key) == 40 && offsetof (ParamValueEvent, value) == 48);
static_assert (sizeof (ParamGestureEvent) == 20 && offsetof (ParamGestureEvent, paramId) == 16);
static_assert (sizeof (InputEvents) == 24 && sizeof (OutputEvents) == 16);
static_assert (sizeof (AudioBuffer) == 32 && offsetof (AudioBuffer, channelCount) == 16 && offsetof (AudioBuffer, constantMask) == 24);
static_assert (sizeof (Process) == 64 && offsetof (Process, framesCount) == 8 && offsetof (Process, audioInputs) == 24
               && offsetof (Process, audioInputsCount) == 40 && offsetof (Process, inEvents) == 48 && offsetof (Process, outEvents) == 56);
static_assert (sizeof (Plugin) == 96 && offsetof (Plugin, init) == 16 && offsetof (Plugin, activate) == 32
               && offsetof (Plugin, process) == 72 && offsetof (Plugin, getExtension) == 80 && offsetof (Plugin, onMainThread) == 88);
static_assert (sizeof (AudioPortInfo) == 288 && offsetof (AudioPortInfo, flags) == 260 && offsetof (AudioPortInfo, portType) == 272
               && offsetof (AudioPortInfo, inPlacePair) == 280);
static_assert (sizeof (ParamInfo) == 1320 && offsetof (ParamInfo, cookie) == 8 && offsetof (ParamInfo, name) == 16
               && offsetof (ParamInfo, module) == 272 && offsetof (ParamInfo, minValue) == 1296 && offsetof (ParamInfo, defaultValue) == 1312);
static_assert (sizeof (Params) == 48 && offsetof (Params, flush) == 40);
static_assert (sizeof (HostParams) == 24);
static_assert (sizeof (IStream) == 16 && sizeof (OStream) == 16 && sizeof (State) == 16);
static_assert (sizeof (Window) == 16 && offsetof (Window, x11) == 8);
static_assert (sizeof (Gui) == 120 && offsetof (Gui, setScale) == 32 && offsetof (Gui, setParent) == 80 && offsetof (Gui, hide) == 112);
static_assert (sizeof (HostGui) == 40);
static_assert (sizeof (HostTimerSupport) == 16 && sizeof (HostFdSupport) == 24);

} // namespace hostabi
