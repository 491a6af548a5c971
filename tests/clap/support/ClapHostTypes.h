/*
 * Gives the test host its own copy of every CLAP struct and function-pointer table it exchanges
 * with the plug-in, and the event types and flag bits it uses. Each table is filled by one side
 * and called by the other: the host fills Host and its extension tables, and the plug-in fills
 * Plugin and the extensions it returns. The static_asserts at the end fix the x86-64 layout, so a
 * field out of place fails the build rather than a test.
 */
#pragma once

// The test host's own declaration of the CLAP 1.2 ABI, written independently of the
// plug-in's layer so that a wrong field in one cannot hide behind the same mistake in
// the other. Offsets and sizes are those of x86-64.
//
// The structs carry the ABI's own names in the global namespace, as the published C header
// declares them, so that calls between host and plug-in go through pointers of the same C++
// function types (UndefinedBehaviorSanitizer's function check compares them); the test host
// calls them by its own names in namespace hostabi.

#include <cstddef>
#include <cstdint>

// Forward declarations let the hostabi aliases name every struct before its definition, and let a
// table such as the factory return a Plugin that is only defined further down.
struct clap_version;
struct clap_host;
struct clap_plugin;
struct clap_plugin_entry;
struct clap_plugin_descriptor;
struct clap_plugin_factory;
struct clap_event_header;
struct clap_event_param_value;
struct clap_event_param_gesture;
struct clap_input_events;
struct clap_output_events;
struct clap_audio_buffer;
struct clap_process;
struct clap_audio_port_info;
struct clap_plugin_audio_ports;
struct clap_audio_ports_config;
struct clap_plugin_audio_ports_config;
struct clap_param_info;
struct clap_plugin_params;
struct clap_host_params;
struct clap_istream;
struct clap_ostream;
struct clap_plugin_state;
struct clap_plugin_latency;
struct clap_plugin_tail;
struct clap_window;
struct clap_plugin_gui;
struct clap_host_gui;
struct clap_plugin_timer_support;
struct clap_host_timer_support;
struct clap_plugin_posix_fd_support;
struct clap_host_posix_fd_support;

namespace hostabi
{
using Version = ::clap_version;
using Host = ::clap_host;
using Plugin = ::clap_plugin;
using Entry = ::clap_plugin_entry;
using Descriptor = ::clap_plugin_descriptor;
using Factory = ::clap_plugin_factory;
using EventHeader = ::clap_event_header;
using ParamValueEvent = ::clap_event_param_value;
using ParamGestureEvent = ::clap_event_param_gesture;
using InputEvents = ::clap_input_events;
using OutputEvents = ::clap_output_events;
using AudioBuffer = ::clap_audio_buffer;
using Process = ::clap_process;
using AudioPortInfo = ::clap_audio_port_info;
using AudioPorts = ::clap_plugin_audio_ports;
using PortsConfig = ::clap_audio_ports_config;
using PortsConfigs = ::clap_plugin_audio_ports_config;
using ParamInfo = ::clap_param_info;
using Params = ::clap_plugin_params;
using HostParams = ::clap_host_params;
using IStream = ::clap_istream;
using OStream = ::clap_ostream;
using State = ::clap_plugin_state;
using Latency = ::clap_plugin_latency;
using Tail = ::clap_plugin_tail;
using Window = ::clap_window;
using Gui = ::clap_plugin_gui;
using HostGui = ::clap_host_gui;
using TimerSupport = ::clap_plugin_timer_support;
using HostTimerSupport = ::clap_host_timer_support;
using FdSupport = ::clap_plugin_posix_fd_support;
using HostFdSupport = ::clap_host_posix_fd_support;
} // namespace hostabi

// Three uint32_t fields make 12 bytes with no padding, so each struct that starts with a version
// has 4 padding bytes before its first pointer at offset 16.
struct clap_version
{
    uint32_t major, minor, revision;
};

// The struct a module exports under the symbol clap_entry: init takes the module's path, and
// getFactory looks a factory up by its id string.
struct clap_plugin_entry
{
    hostabi::Version version;
    bool (*init) (const char*);
    void (*deinit)();
    const void* (*getFactory) (const char*);
};

// After the version and its padding come nine 8-byte pointers, id at 16 through features at 80,
// giving 88 bytes.
struct clap_plugin_descriptor
{
    hostabi::Version version;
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

// Each call takes the factory itself; create also takes the host the new plug-in will call back
// and the id of the descriptor to instantiate.
struct clap_plugin_factory
{
    uint32_t (*count) (const hostabi::Factory*);
    const hostabi::Descriptor* (*descriptor) (const hostabi::Factory*, uint32_t);
    const hostabi::Plugin* (*create) (const hostabi::Factory*, const hostabi::Host*, const char*);
};

// data belongs to the host and is passed back through every host callback's first argument; the
// test host keeps its own object there.
struct clap_host
{
    hostabi::Version version;
    void* data;
    const char* name;
    const char* vendor;
    const char* url;
    const char* versionString;
    const void* (*getExtension) (const hostabi::Host*, const char*);
    void (*requestRestart) (const hostabi::Host*);
    void (*requestProcess) (const hostabi::Host*);
    void (*requestCallback) (const hostabi::Host*);
};

// size counts the whole event including this header, time is the sample offset within the block,
// and type picks which event struct follows.
struct clap_event_header
{
    uint32_t size;
    uint32_t time;
    uint16_t spaceId;
    uint16_t type;
    uint32_t flags;
};

// paramId ends at 20, so 4 bytes of padding put cookie at 24; key ends at 42, so 6 more put value
// at 48, for 56 bytes in all.
struct clap_event_param_value
{
    hostabi::EventHeader header;
    uint32_t paramId;
    void* cookie;
    int32_t noteId;
    int16_t portIndex;
    int16_t channel;
    int16_t key;
    double value;
};

// No member is wider than 4 bytes, so there is no tail padding and the struct is exactly 20 bytes.
struct clap_event_param_gesture
{
    hostabi::EventHeader header;
    uint32_t paramId;
};

// ctx is private to whoever fills the list; size and get receive the list itself so they can reach
// ctx.
struct clap_input_events
{
    void* ctx;
    uint32_t (*size) (const hostabi::InputEvents*);
    const hostabi::EventHeader* (*get) (const hostabi::InputEvents*, uint32_t);
};

// A false return from tryPush means the receiver did not take the event.
struct clap_output_events
{
    void* ctx;
    bool (*tryPush) (const hostabi::OutputEvents*, const hostabi::EventHeader*);
};

// data32 points at channelCount channel pointers; constantMask holds one bit per channel.
struct clap_audio_buffer
{
    float** data32;
    double** data64;
    uint32_t channelCount;
    uint32_t latency;
    uint64_t constantMask;
};

// The two 4-byte counts share one 8-byte slot at 40 and 44, so inEvents follows at 48 with no
// padding.
struct clap_process
{
    int64_t steadyTime;
    uint32_t framesCount;
    const void* transport;
    const hostabi::AudioBuffer* audioInputs;
    hostabi::AudioBuffer* audioOutputs;
    uint32_t audioInputsCount;
    uint32_t audioOutputsCount;
    const hostabi::InputEvents* inEvents;
    const hostabi::OutputEvents* outEvents;
};

// Twelve 8-byte members make 96 bytes; data belongs to the plug-in, as Host's data belongs to the
// host.
struct clap_plugin
{
    const hostabi::Descriptor* desc;
    void* data;
    bool (*init) (const hostabi::Plugin*);
    void (*destroy) (const hostabi::Plugin*);
    bool (*activate) (const hostabi::Plugin*, double, uint32_t, uint32_t);
    void (*deactivate) (const hostabi::Plugin*);
    bool (*startProcessing) (const hostabi::Plugin*);
    void (*stopProcessing) (const hostabi::Plugin*);
    void (*reset) (const hostabi::Plugin*);
    int32_t (*process) (const hostabi::Plugin*, const hostabi::Process*);
    const void* (*getExtension) (const hostabi::Plugin*, const char*);
    void (*onMainThread) (const hostabi::Plugin*);
};

// name is stored inline, so flags follows it at 4 + 256 = 260 and channelCount at 264, then 4
// bytes of padding before portType at 272.
struct clap_audio_port_info
{
    uint32_t id;
    char name[256];
    uint32_t flags;
    uint32_t channelCount;
    const char* portType;
    uint32_t inPlacePair;
};

struct clap_plugin_audio_ports
{
    uint32_t (*count) (const hostabi::Plugin*, bool);
    bool (*get) (const hostabi::Plugin*, uint32_t, bool, hostabi::AudioPortInfo*);
};

struct clap_audio_ports_config
{
    uint32_t id;
    char name[256];
    uint32_t inputPortCount, outputPortCount;
    bool hasMainInput;
    uint32_t mainInputChannels;
    const char* mainInputType;
    bool hasMainOutput;
    uint32_t mainOutputChannels;
    const char* mainOutputType;
};

struct clap_plugin_audio_ports_config
{
    uint32_t (*count) (const hostabi::Plugin*);
    bool (*get) (const hostabi::Plugin*, uint32_t, hostabi::PortsConfig*);
    bool (*select) (const hostabi::Plugin*, uint32_t);
};

// The two inline arrays take 1280 bytes from offset 16, so the three doubles start at 1296.
struct clap_param_info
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

struct clap_plugin_params
{
    uint32_t (*count) (const hostabi::Plugin*);
    bool (*getInfo) (const hostabi::Plugin*, uint32_t, hostabi::ParamInfo*);
    bool (*getValue) (const hostabi::Plugin*, uint32_t, double*);
    bool (*valueToText) (const hostabi::Plugin*, uint32_t, double, char*, uint32_t);
    bool (*textToValue) (const hostabi::Plugin*, uint32_t, const char*, double*);
    void (*flush) (const hostabi::Plugin*, const hostabi::InputEvents*, const hostabi::OutputEvents*);
};

// rescan carries a mask built from the kRescan bits below.
struct clap_host_params
{
    void (*rescan) (const hostabi::Host*, uint32_t);
    void (*clear) (const hostabi::Host*, uint32_t, uint32_t);
    void (*requestFlush) (const hostabi::Host*);
};

// read returns how many bytes it placed in the buffer, which may be fewer than asked.
struct clap_istream
{
    void* ctx;
    int64_t (*read) (const hostabi::IStream*, void*, uint64_t);
};

struct clap_ostream
{
    void* ctx;
    int64_t (*write) (const hostabi::OStream*, const void*, uint64_t);
};

struct clap_plugin_state
{
    bool (*save) (const hostabi::Plugin*, const hostabi::OStream*);
    bool (*load) (const hostabi::Plugin*, const hostabi::IStream*);
};

struct clap_plugin_latency
{
    uint32_t (*get) (const hostabi::Plugin*);
};

struct clap_plugin_tail
{
    uint32_t (*get) (const hostabi::Plugin*);
};

// Only the X11 member is declared; being 8 bytes wide it sits at offset 8 and fills the struct to
// 16 bytes.
struct clap_window
{
    const char* api;
    unsigned long x11; // the union's X11 member
};

// Fifteen function pointers, 120 bytes; setScale is the fifth (offset 32), setParent the eleventh
// (80) and hide the last (112).
struct clap_plugin_gui
{
    bool (*isApiSupported) (const hostabi::Plugin*, const char*, bool);
    bool (*getPreferredApi) (const hostabi::Plugin*, const char**, bool*);
    bool (*create) (const hostabi::Plugin*, const char*, bool);
    void (*destroy) (const hostabi::Plugin*);
    bool (*setScale) (const hostabi::Plugin*, double);
    bool (*getSize) (const hostabi::Plugin*, uint32_t*, uint32_t*);
    bool (*canResize) (const hostabi::Plugin*);
    bool (*getResizeHints) (const hostabi::Plugin*, void*);
    bool (*adjustSize) (const hostabi::Plugin*, uint32_t*, uint32_t*);
    bool (*setSize) (const hostabi::Plugin*, uint32_t, uint32_t);
    bool (*setParent) (const hostabi::Plugin*, const hostabi::Window*);
    bool (*setTransient) (const hostabi::Plugin*, const hostabi::Window*);
    void (*suggestTitle) (const hostabi::Plugin*, const char*);
    bool (*show) (const hostabi::Plugin*);
    bool (*hide) (const hostabi::Plugin*);
};

struct clap_host_gui
{
    void (*resizeHintsChanged) (const hostabi::Host*);
    bool (*requestResize) (const hostabi::Host*, uint32_t, uint32_t);
    bool (*requestShow) (const hostabi::Host*);
    bool (*requestHide) (const hostabi::Host*);
    void (*closed) (const hostabi::Host*, bool);
};

struct clap_plugin_timer_support
{
    void (*onTimer) (const hostabi::Plugin*, uint32_t);
};

struct clap_host_timer_support
{
    bool (*registerTimer) (const hostabi::Host*, uint32_t, uint32_t*);
    bool (*unregisterTimer) (const hostabi::Host*, uint32_t);
};

struct clap_plugin_posix_fd_support
{
    void (*onFd) (const hostabi::Plugin*, int, uint32_t);
};

struct clap_host_posix_fd_support
{
    bool (*registerFd) (const hostabi::Host*, int, uint32_t);
    bool (*modifyFd) (const hostabi::Host*, int, uint32_t);
    bool (*unregisterFd) (const hostabi::Host*, int);
};

namespace hostabi
{
// Event type values carried in EventHeader::type.
constexpr uint16_t kParamValue = 5;
constexpr uint16_t kGestureBegin = 7;
constexpr uint16_t kGestureEnd = 8;

// Bits of ParamInfo::flags.
constexpr uint32_t kStepped = 1u << 0;
constexpr uint32_t kBypass = 1u << 4;
constexpr uint32_t kAutomatable = 1u << 5;
constexpr uint32_t kEnum = 1u << 16;

// Bits for HostParams::rescan; a host keeps the union of every mask it receives.
constexpr uint32_t kRescanValues = 1u << 0;
constexpr uint32_t kRescanText = 1u << 1;
constexpr uint32_t kRescanInfo = 1u << 2;
constexpr uint32_t kRescanAll = 1u << 3;

// Bit in an fd registration's flags asking to be told when the fd is readable.
constexpr uint32_t kFdRead = 1;

// x86-64 layout, counted by hand from the ABI's field lists.
static_assert (sizeof (Version) == 12);
// Worked offsets: id and the 256-byte name end at 260, the two port counts at 268, hasMainInput
// takes 268 and padding carries mainInputChannels to 272, padding again puts mainInputType at 280,
// hasMainOutput at 288, mainOutputChannels at 292 and mainOutputType at 296, ending at 304.
static_assert (sizeof (PortsConfig) == 304 && offsetof (PortsConfig, mainInputChannels) == 272
               && offsetof (PortsConfig, hasMainOutput) == 288 && offsetof (PortsConfig, mainOutputType) == 296);
// The version's 12 bytes plus 4 of padding put init at 16; deinit at 24 and getFactory at 32 end
// the struct at 40.
static_assert (sizeof (Entry) == 40 && offsetof (Entry, init) == 16 && offsetof (Entry, getFactory) == 32);
static_assert (sizeof (Descriptor) == 88 && offsetof (Descriptor, id) == 16 && offsetof (Descriptor, manualUrl) == 48
               && offsetof (Descriptor, versionString) == 64 && offsetof (Descriptor, features) == 80);
static_assert (sizeof (Factory) == 24 && offsetof (Factory, create) == 16);
static_assert (sizeof (Host) == 88 && offsetof (Host, data) == 16 && offsetof (Host, getExtension) == 56
               && offsetof (Host, requestCallback) == 80);
static_assert (sizeof (EventHeader) == 16 && offsetof (EventHeader, spaceId) == 8 && offsetof (EventHeader, type) == 10);
// Checks every padding gap in the value event, the two places where a narrow field precedes a
// wider one.
static_assert (sizeof (ParamValueEvent) == 56 && offsetof (ParamValueEvent, paramId) == 16 && offsetof (ParamValueEvent, cookie) == 24
               && offsetof (ParamValueEvent, noteId) == 32 && offsetof (ParamValueEvent, key) == 40 && offsetof (ParamValueEvent, value) == 48);
static_assert (sizeof (ParamGestureEvent) == 20 && offsetof (ParamGestureEvent, paramId) == 16);
static_assert (sizeof (InputEvents) == 24 && sizeof (OutputEvents) == 16);
static_assert (sizeof (AudioBuffer) == 32 && offsetof (AudioBuffer, channelCount) == 16 && offsetof (AudioBuffer, constantMask) == 24);
// steadyTime takes 8 bytes, framesCount 4, then 4 of padding put transport at 16.
static_assert (sizeof (Process) == 64 && offsetof (Process, framesCount) == 8 && offsetof (Process, audioInputs) == 24
               && offsetof (Process, audioInputsCount) == 40 && offsetof (Process, inEvents) == 48 && offsetof (Process, outEvents) == 56);
static_assert (sizeof (Plugin) == 96 && offsetof (Plugin, init) == 16 && offsetof (Plugin, activate) == 32
               && offsetof (Plugin, process) == 72 && offsetof (Plugin, getExtension) == 80 && offsetof (Plugin, onMainThread) == 88);
static_assert (sizeof (AudioPortInfo) == 288 && offsetof (AudioPortInfo, flags) == 260 && offsetof (AudioPortInfo, portType) == 272
               && offsetof (AudioPortInfo, inPlacePair) == 280);
// name starts right after the cookie pointer at 16, so module begins at 16 + 256 = 272.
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
