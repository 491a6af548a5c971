/*
 * Declares the C structs and function-pointer tables through which a CLAP host and this plugin
 * talk, with the event types, flag bits, status codes and identifier strings that travel in them.
 * The host reaches the plugin through the entry table, asks its factory for descriptors and
 * instances, then calls through clap_plugin and the extension tables that get_extension returns;
 * the plugin calls back through clap_host and the host's extension tables. No function is defined
 * here, so all behaviour lies with whoever fills the pointers. The structs sit in the global
 * namespace and are re-exported into tervane::clap, where the constants live.
 */
#pragma once

// The part of the CLAP 1.2 binary interface this adapter speaks, declared from the
// published ABI. Every struct carries size and offset checks for x86-64, so a
// mistyped declaration fails the build instead of corrupting a host's memory.

#include <cstddef>
#include <cstdint>

// The structs live in the global namespace under the ABI's own names, as the published C
// header declares them. A C++ host calls our functions through pointers whose types name
// exactly these structs, and a function type naming other structs is another C++ type:
// calling through it is undefined (UndefinedBehaviorSanitizer's function check says so).
using clap_id = uint32_t;
using clap_beattime = int64_t;
using clap_sectime = int64_t;
using clap_process_status = int32_t;

namespace tervane::clap
{
// Lengths of the fixed char arrays in port, config and parameter info; they set those structs'
// layout, so they must equal the host's values.
static constexpr uint32_t nameSize = 256;
static constexpr uint32_t pathSize = 1024;
} // namespace tervane::clap

// Declared ahead so the factory and clap_host can name clap_host and clap_plugin before their
// definitions.
struct clap_host;
struct clap_plugin;

// Three 32-bit fields, 12 bytes with no padding; it opens the entry, descriptor and host structs,
// which is why their first pointer sits at offset 16.
struct clap_version
{
    uint32_t major;
    uint32_t minor;
    uint32_t revision;
};

// The table a host finds exported from the plugin binary; init receives the plugin's path, and
// get_factory returns null for a factory id it does not provide.
struct clap_plugin_entry
{
    clap_version clap_version_;
    bool (*init) (const char* plugin_path);
    void (*deinit)();
    const void* (*get_factory) (const char* factory_id);
};

// Describes one plugin to the host; features is a null-terminated array of keyword strings.
struct clap_plugin_descriptor
{
    clap_version clap_version_;
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manual_url;
    const char* support_url;
    const char* version;
    const char* description;
    const char* const* features;
};

// Each function gets its own factory back as context; create_plugin returns null when it cannot
// create the plugin_id asked for.
struct clap_plugin_factory
{
    uint32_t (*get_plugin_count) (const clap_plugin_factory* factory);
    const clap_plugin_descriptor* (*get_plugin_descriptor) (const clap_plugin_factory* factory, uint32_t index);
    const clap_plugin* (*create_plugin) (const clap_plugin_factory* factory, const clap_host* host, const char* plugin_id);
};

// The plugin's view of its host: get_extension returns null for an extension the host lacks, and
// request_callback asks the host to call the plugin's on_main_thread.
struct clap_host
{
    clap_version clap_version_;
    void* host_data;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    const void* (*get_extension) (const clap_host* host, const char* extension_id);
    void (*request_restart) (const clap_host* host);
    void (*request_process) (const clap_host* host);
    void (*request_callback) (const clap_host* host);
};

// Common head of every event: size counts the whole event, header included, so a reader can skip
// types it does not know, and time is the sample offset within the current block.
struct clap_event_header
{
    uint32_t size;
    uint32_t time;
    uint16_t space_id;
    uint16_t type;
    uint32_t flags;
};

// note_id, port_index, channel and key of -1 mean any; value is in the parameter's own range, and
// cookie echoes the one from clap_param_info.
struct clap_event_param_value
{
    clap_event_header header;
    clap_id param_id;
    void* cookie;
    int32_t note_id;
    int16_t port_index;
    int16_t channel;
    int16_t key;
    double value;
};

// Carries no value: a begin and an end event bracket a user's edit of param_id.
struct clap_event_param_gesture
{
    clap_event_header header;
    clap_id param_id;
};

// Beat and second fields are fixed point with the factors below; flags tell which groups of fields
// hold valid data, and tempo_inc is the tempo change per sample.
struct clap_event_transport
{
    clap_event_header header;
    uint32_t flags;
    clap_beattime song_pos_beats;
    clap_sectime song_pos_seconds;
    double tempo;
    double tempo_inc;
    clap_beattime loop_start_beats;
    clap_beattime loop_end_beats;
    clap_sectime loop_start_seconds;
    clap_sectime loop_end_seconds;
    clap_beattime bar_start;
    int32_t bar_number;
    uint16_t tsig_num;
    uint16_t tsig_denom;
};

// Events are read by index from 0 to size - 1, ordered by time; ctx belongs to the host.
struct clap_input_events
{
    void* ctx;
    uint32_t (*size) (const clap_input_events* list);
    const clap_event_header* (*get) (const clap_input_events* list, uint32_t index);
};

// try_push returns false when the host does not accept the event.
struct clap_output_events
{
    void* ctx;
    bool (*try_push) (const clap_output_events* list, const clap_event_header* event);
};

// Only one of data32 and data64 carries samples; bit i of constant_mask is set when channel i
// holds a single value for the whole block, so 0b10 marks channel 1.
struct clap_audio_buffer
{
    float** data32;
    double** data64;
    uint32_t channel_count;
    uint32_t latency;
    uint64_t constant_mask;
};

// steady_time counts samples and is -1 when unknown; transport is null when the host has no
// transport; the port arrays hold audio_inputs_count and audio_outputs_count entries.
struct clap_process
{
    int64_t steady_time;
    uint32_t frames_count;
    const clap_event_transport* transport;
    const clap_audio_buffer* audio_inputs;
    clap_audio_buffer* audio_outputs;
    uint32_t audio_inputs_count;
    uint32_t audio_outputs_count;
    const clap_input_events* in_events;
    const clap_output_events* out_events;
};

// The instance as the host sees it: every function gets this struct back, and plugin_data is the
// plugin's own pointer for finding its state.
struct clap_plugin
{
    const clap_plugin_descriptor* desc;
    void* plugin_data;
    bool (*init) (const clap_plugin* plugin);
    void (*destroy) (const clap_plugin* plugin);
    bool (*activate) (const clap_plugin* plugin, double sample_rate, uint32_t min_frames_count, uint32_t max_frames_count);
    void (*deactivate) (const clap_plugin* plugin);
    bool (*start_processing) (const clap_plugin* plugin);
    void (*stop_processing) (const clap_plugin* plugin);
    void (*reset) (const clap_plugin* plugin);
    clap_process_status (*process) (const clap_plugin* plugin, const clap_process* process);
    const void* (*get_extension) (const clap_plugin* plugin, const char* id);
    void (*on_main_thread) (const clap_plugin* plugin);
};

// in_place_pair is the id of the port whose buffer this one may share for in-place processing, or
// invalidId when there is none.
struct clap_audio_port_info
{
    clap_id id;
    char name[tervane::clap::nameSize];
    uint32_t flags;
    uint32_t channel_count;
    const char* port_type;
    clap_id in_place_pair;
};

struct clap_plugin_audio_ports
{
    uint32_t (*count) (const clap_plugin* plugin, bool is_input);
    bool (*get) (const clap_plugin* plugin, uint32_t index, bool is_input, clap_audio_port_info* info);
};

// One selectable port layout; the main_* fields describe the main input and output and matter only
// when the matching has_main_* is true.
struct clap_audio_ports_config
{
    clap_id id;
    char name[tervane::clap::nameSize];
    uint32_t input_port_count;
    uint32_t output_port_count;
    bool has_main_input;
    uint32_t main_input_channel_count;
    const char* main_input_port_type;
    bool has_main_output;
    uint32_t main_output_channel_count;
    const char* main_output_port_type;
};

struct clap_plugin_audio_ports_config
{
    uint32_t (*count) (const clap_plugin* plugin);
    bool (*get) (const clap_plugin* plugin, uint32_t index, clap_audio_ports_config* config);
    bool (*select) (const clap_plugin* plugin, clap_id config_id);
};

// module is a slash-separated path the host may use to group parameters; cookie is handed back in
// this parameter's events.
struct clap_param_info
{
    clap_id id;
    uint32_t flags;
    void* cookie;
    char name[tervane::clap::nameSize];
    char module[tervane::clap::pathSize];
    double min_value;
    double max_value;
    double default_value;
};

// flush delivers parameter events while process is not running, and may push outgoing events to
// out.
struct clap_plugin_params
{
    uint32_t (*count) (const clap_plugin* plugin);
    bool (*get_info) (const clap_plugin* plugin, uint32_t param_index, clap_param_info* param_info);
    bool (*get_value) (const clap_plugin* plugin, clap_id param_id, double* out_value);
    bool (*value_to_text) (const clap_plugin* plugin, clap_id param_id, double value, char* out_buffer, uint32_t out_buffer_capacity);
    bool (*text_to_value) (const clap_plugin* plugin, clap_id param_id, const char* param_value_text, double* out_value);
    void (*flush) (const clap_plugin* plugin, const clap_input_events* in, const clap_output_events* out);
};

// The host side of params: rescan takes the paramRescan bits, clear drops what the host holds for
// param_id, and request_flush asks for a call to flush.
struct clap_host_params
{
    void (*rescan) (const clap_host* host, uint32_t flags);
    void (*clear) (const clap_host* host, clap_id param_id, uint32_t flags);
    void (*request_flush) (const clap_host* host);
};

// read returns the number of bytes read, 0 at end of stream and -1 on error; fewer bytes than
// asked is not an error.
struct clap_istream
{
    void* ctx;
    int64_t (*read) (const clap_istream* stream, void* buffer, uint64_t size);
};

// write returns the number of bytes written, which may be fewer than size, or -1 on error.
struct clap_ostream
{
    void* ctx;
    int64_t (*write) (const clap_ostream* stream, const void* buffer, uint64_t size);
};

struct clap_plugin_state
{
    bool (*save) (const clap_plugin* plugin, const clap_ostream* stream);
    bool (*load) (const clap_plugin* plugin, const clap_istream* stream);
};

// mark_dirty tells the host the plugin's state changed and needs saving.
struct clap_host_state
{
    void (*mark_dirty) (const clap_host* host);
};

// Latency in samples.
struct clap_plugin_latency
{
    uint32_t (*get) (const clap_plugin* plugin);
};

// Tail length in samples.
struct clap_plugin_tail
{
    uint32_t (*get) (const clap_plugin* plugin);
};

// api names the windowing system and thereby which union member holds the handle; x11 holds the
// window id as unsigned long.
struct clap_window
{
    const char* api;
    union
    {
        void* cocoa;
        unsigned long x11;
        void* win32;
        void* ptr;
    };
};

// The aspect ratio fields matter only when preserve_aspect_ratio is true.
struct clap_gui_resize_hints
{
    bool can_resize_horizontally;
    bool can_resize_vertically;
    bool preserve_aspect_ratio;
    uint32_t aspect_ratio_width;
    uint32_t aspect_ratio_height;
};

// adjust_size rewrites width and height in place to a size the plugin can take.
struct clap_plugin_gui
{
    bool (*is_api_supported) (const clap_plugin* plugin, const char* api, bool is_floating);
    bool (*get_preferred_api) (const clap_plugin* plugin, const char** api, bool* is_floating);
    bool (*create) (const clap_plugin* plugin, const char* api, bool is_floating);
    void (*destroy) (const clap_plugin* plugin);
    bool (*set_scale) (const clap_plugin* plugin, double scale);
    bool (*get_size) (const clap_plugin* plugin, uint32_t* width, uint32_t* height);
    bool (*can_resize) (const clap_plugin* plugin);
    bool (*get_resize_hints) (const clap_plugin* plugin, clap_gui_resize_hints* hints);
    bool (*adjust_size) (const clap_plugin* plugin, uint32_t* width, uint32_t* height);
    bool (*set_size) (const clap_plugin* plugin, uint32_t width, uint32_t height);
    bool (*set_parent) (const clap_plugin* plugin, const clap_window* window);
    bool (*set_transient) (const clap_plugin* plugin, const clap_window* window);
    void (*suggest_title) (const clap_plugin* plugin, const char* title);
    bool (*show) (const clap_plugin* plugin);
    bool (*hide) (const clap_plugin* plugin);
};

// closed is the plugin's report that its floating window closed; was_destroyed tells whether the
// GUI itself is gone too.
struct clap_host_gui
{
    void (*resize_hints_changed) (const clap_host* host);
    bool (*request_resize) (const clap_host* host, uint32_t width, uint32_t height);
    bool (*request_show) (const clap_host* host);
    bool (*request_hide) (const clap_host* host);
    void (*closed) (const clap_host* host, bool was_destroyed);
};

struct clap_plugin_timer_support
{
    void (*on_timer) (const clap_plugin* plugin, clap_id timer_id);
};

// register_timer writes the new id into timer_id; the host then calls on_timer with that id about
// every period_ms.
struct clap_host_timer_support
{
    bool (*register_timer) (const clap_host* host, uint32_t period_ms, clap_id* timer_id);
    bool (*unregister_timer) (const clap_host* host, clap_id timer_id);
};

struct clap_plugin_posix_fd_support
{
    void (*on_fd) (const clap_plugin* plugin, int fd, uint32_t flags);
};

// The flags are the posixFd bits declared below.
struct clap_host_posix_fd_support
{
    bool (*register_fd) (const clap_host* host, int fd, uint32_t flags);
    bool (*modify_fd) (const clap_host* host, int fd, uint32_t flags);
    bool (*unregister_fd) (const clap_host* host, int fd);
};

namespace tervane::clap
{

using ::clap_audio_buffer;
using ::clap_audio_port_info;
using ::clap_audio_ports_config;
using ::clap_beattime;
using ::clap_event_header;
using ::clap_event_param_gesture;
using ::clap_event_param_value;
using ::clap_event_transport;
using ::clap_gui_resize_hints;
using ::clap_host;
using ::clap_host_gui;
using ::clap_host_params;
using ::clap_host_posix_fd_support;
using ::clap_host_state;
using ::clap_host_timer_support;
using ::clap_id;
using ::clap_input_events;
using ::clap_istream;
using ::clap_ostream;
using ::clap_output_events;
using ::clap_param_info;
using ::clap_plugin;
using ::clap_plugin_audio_ports;
using ::clap_plugin_audio_ports_config;
using ::clap_plugin_descriptor;
using ::clap_plugin_entry;
using ::clap_plugin_factory;
using ::clap_plugin_gui;
using ::clap_plugin_latency;
using ::clap_plugin_params;
using ::clap_plugin_posix_fd_support;
using ::clap_plugin_state;
using ::clap_plugin_tail;
using ::clap_plugin_timer_support;
using ::clap_process;
using ::clap_process_status;
using ::clap_sectime;
using ::clap_version;
using ::clap_window;

// Marks an id as absent, for example in_place_pair with no paired port.
static constexpr clap_id invalidId = UINT32_MAX;

/** The ABI revision this layer implements and announces. */
static constexpr clap_version implementedVersion { 1, 2, 7 };

//==============================================================================
// events
enum : uint16_t
{
    // Values of clap_event_header::type; they mean these events only when space_id is
    // coreEventSpaceId.
    eventParamValue = 5,
    eventParamMod = 6,
    eventParamGestureBegin = 7,
    eventParamGestureEnd = 8,
    eventTransport = 9
};

static constexpr uint16_t coreEventSpaceId = 0;
// Set in header flags on events that come from live user input rather than playback.
static constexpr uint32_t eventIsLive = 1u << 0;

// Beat and second times are fixed point: 2.5 beats is stored as 2.5 × 2^31 = 5368709120, and
// dividing by the factor gives the beats back.
static constexpr double beatTimeFactor = (double) (1ll << 31);
static constexpr double secTimeFactor = (double) (1ll << 31);

enum : uint32_t
{
    // Bits of clap_event_transport::flags; the first four say which field groups are valid.
    transportHasTempo = 1u << 0,
    transportHasBeatsTimeline = 1u << 1,
    transportHasSecondsTimeline = 1u << 2,
    transportHasTimeSignature = 1u << 3,
    transportIsPlaying = 1u << 4,
    transportIsRecording = 1u << 5,
    transportIsLoopActive = 1u << 6
};

//==============================================================================
// process
enum : clap_process_status
{
    // Returns of process: processError is 0, so a zero status counts as failure.
    processError = 0,
    processContinue = 1,
    processContinueIfNotQuiet = 2,
    processTail = 3,
    processSleep = 4
};

//==============================================================================
// audio-ports and audio-ports-config
enum : uint32_t
{
    // Marks the main port in clap_audio_port_info::flags.
    audioPortIsMain = 1u << 0
};

//==============================================================================
// params
enum : uint32_t
{
    // Bits of clap_param_info::flags; bit 1 is not declared here, and the gap keeps the others at
    // their ABI values.
    paramIsStepped = 1u << 0,
    paramIsHidden = 1u << 2,
    paramIsReadonly = 1u << 3,
    paramIsBypass = 1u << 4,
    paramIsAutomatable = 1u << 5,
    paramRequiresProcess = 1u << 15,
    paramIsEnum = 1u << 16
};

enum : uint32_t
{
    // Bits for clap_host_params::rescan.
    paramRescanValues = 1u << 0,
    paramRescanText = 1u << 1,
    paramRescanInfo = 1u << 2,
    paramRescanAll = 1u << 3
};

//==============================================================================
// posix-fd-support
enum : uint32_t
{
    // Bits for the flags of register_fd, modify_fd and on_fd.
    posixFdRead = 1u << 0,
    posixFdWrite = 1u << 1,
    posixFdError = 1u << 2
};

//==============================================================================
// Identifiers of the factory and of the extensions, as the ABI spells them.
namespace ids
{
// These are compared by content: a host's copy of the same name lives at another address.
static constexpr const char* pluginFactory = "clap.plugin-factory";
static constexpr const char* audioPorts = "clap.audio-ports";
static constexpr const char* audioPortsConfig = "clap.audio-ports-config";
static constexpr const char* params = "clap.params";
static constexpr const char* state = "clap.state";
static constexpr const char* latency = "clap.latency";
static constexpr const char* tail = "clap.tail";
static constexpr const char* gui = "clap.gui";
static constexpr const char* timerSupport = "clap.timer-support";
static constexpr const char* posixFdSupport = "clap.posix-fd-support";
// The api value of clap_window for X11.
static constexpr const char* windowApiX11 = "x11";
// port_type strings for one- and two-channel ports.
static constexpr const char* portMono = "mono";
static constexpr const char* portStereo = "stereo";
} // namespace ids

//==============================================================================
// Layout checks (x86-64 System V).
#define TERVANE_CLAP_CHECK_SIZE(type, bytes) static_assert (sizeof (type) == (bytes), #type " has the wrong size")
// #type and #field turn the arguments into text, so a failed check names the struct and field;
// offsetof needs the standard-layout structs declared above.
#define TERVANE_CLAP_CHECK_OFFSET(type, field, bytes) static_assert (offsetof (type, field) == (bytes), #type "::" #field " has the wrong offset")

// Each expected offset follows from x86-64 alignment: 4-byte integers, 8-byte pointers and
// doubles, and padding before any field that would be misaligned.
TERVANE_CLAP_CHECK_SIZE (clap_version, 12);

// 12 bytes of version, 4 of padding, then three pointers at 16, 24 and 32, 40 in all.
TERVANE_CLAP_CHECK_SIZE (clap_plugin_entry, 40);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin_entry, init, 16);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin_entry, deinit, 24);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin_entry, get_factory, 32);

// 16 + 9 pointers × 8 = 88.
TERVANE_CLAP_CHECK_SIZE (clap_plugin_descriptor, 88);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin_descriptor, id, 16);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin_descriptor, name, 24);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin_descriptor, vendor, 32);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin_descriptor, url, 40);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin_descriptor, manual_url, 48);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin_descriptor, support_url, 56);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin_descriptor, version, 64);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin_descriptor, description, 72);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin_descriptor, features, 80);

// Three pointers, the first at 0.
TERVANE_CLAP_CHECK_SIZE (clap_plugin_factory, 24);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin_factory, get_plugin_descriptor, 8);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin_factory, create_plugin, 16);

// 16 + 9 pointers × 8 = 88, host_data through request_callback.
TERVANE_CLAP_CHECK_SIZE (clap_host, 88);
TERVANE_CLAP_CHECK_OFFSET (clap_host, host_data, 16);
TERVANE_CLAP_CHECK_OFFSET (clap_host, name, 24);
TERVANE_CLAP_CHECK_OFFSET (clap_host, vendor, 32);
TERVANE_CLAP_CHECK_OFFSET (clap_host, url, 40);
TERVANE_CLAP_CHECK_OFFSET (clap_host, version, 48);
TERVANE_CLAP_CHECK_OFFSET (clap_host, get_extension, 56);
TERVANE_CLAP_CHECK_OFFSET (clap_host, request_restart, 64);
TERVANE_CLAP_CHECK_OFFSET (clap_host, request_process, 72);
TERVANE_CLAP_CHECK_OFFSET (clap_host, request_callback, 80);

// 4 + 4 + 2 + 2 + 4 = 16, with no padding.
TERVANE_CLAP_CHECK_SIZE (clap_event_header, 16);
TERVANE_CLAP_CHECK_OFFSET (clap_event_header, time, 4);
TERVANE_CLAP_CHECK_OFFSET (clap_event_header, space_id, 8);
TERVANE_CLAP_CHECK_OFFSET (clap_event_header, type, 10);
TERVANE_CLAP_CHECK_OFFSET (clap_event_header, flags, 12);

// param_id ends at 20 and padding puts cookie at 24; the int16 fields end at 42, and value is
// padded to 48, making 56.
TERVANE_CLAP_CHECK_SIZE (clap_event_param_value, 56);
TERVANE_CLAP_CHECK_OFFSET (clap_event_param_value, param_id, 16);
TERVANE_CLAP_CHECK_OFFSET (clap_event_param_value, cookie, 24);
TERVANE_CLAP_CHECK_OFFSET (clap_event_param_value, note_id, 32);
TERVANE_CLAP_CHECK_OFFSET (clap_event_param_value, port_index, 36);
TERVANE_CLAP_CHECK_OFFSET (clap_event_param_value, channel, 38);
TERVANE_CLAP_CHECK_OFFSET (clap_event_param_value, key, 40);
TERVANE_CLAP_CHECK_OFFSET (clap_event_param_value, value, 48);

// Alignment is only 4 here, so no tail padding follows param_id: 16 + 4 = 20.
TERVANE_CLAP_CHECK_SIZE (clap_event_param_gesture, 20);
TERVANE_CLAP_CHECK_OFFSET (clap_event_param_gesture, param_id, 16);

// flags at 16 is padded to 24; nine 8-byte fields run from 24 to 96, and bar_number and the two
// uint16 fields fill 96 to 104 exactly.
TERVANE_CLAP_CHECK_SIZE (clap_event_transport, 104);
TERVANE_CLAP_CHECK_OFFSET (clap_event_transport, flags, 16);
TERVANE_CLAP_CHECK_OFFSET (clap_event_transport, song_pos_beats, 24);
TERVANE_CLAP_CHECK_OFFSET (clap_event_transport, song_pos_seconds, 32);
TERVANE_CLAP_CHECK_OFFSET (clap_event_transport, tempo, 40);
TERVANE_CLAP_CHECK_OFFSET (clap_event_transport, tempo_inc, 48);
TERVANE_CLAP_CHECK_OFFSET (clap_event_transport, loop_start_beats, 56);
TERVANE_CLAP_CHECK_OFFSET (clap_event_transport, loop_end_beats, 64);
TERVANE_CLAP_CHECK_OFFSET (clap_event_transport, loop_start_seconds, 72);
TERVANE_CLAP_CHECK_OFFSET (clap_event_transport, loop_end_seconds, 80);
TERVANE_CLAP_CHECK_OFFSET (clap_event_transport, bar_start, 88);
TERVANE_CLAP_CHECK_OFFSET (clap_event_transport, bar_number, 96);
TERVANE_CLAP_CHECK_OFFSET (clap_event_transport, tsig_num, 100);
TERVANE_CLAP_CHECK_OFFSET (clap_event_transport, tsig_denom, 102);

// A ctx pointer, then the function pointers at 8 and 16.
TERVANE_CLAP_CHECK_SIZE (clap_input_events, 24);
TERVANE_CLAP_CHECK_OFFSET (clap_input_events, size, 8);
TERVANE_CLAP_CHECK_OFFSET (clap_input_events, get, 16);
TERVANE_CLAP_CHECK_SIZE (clap_output_events, 16);
TERVANE_CLAP_CHECK_OFFSET (clap_output_events, try_push, 8);

// Two pointers, two uint32 fields, then the uint64 mask at 24.
TERVANE_CLAP_CHECK_SIZE (clap_audio_buffer, 32);
TERVANE_CLAP_CHECK_OFFSET (clap_audio_buffer, data64, 8);
TERVANE_CLAP_CHECK_OFFSET (clap_audio_buffer, channel_count, 16);
TERVANE_CLAP_CHECK_OFFSET (clap_audio_buffer, latency, 20);
TERVANE_CLAP_CHECK_OFFSET (clap_audio_buffer, constant_mask, 24);

// frames_count at 8 is padded to 16 before transport; the two counts share 40 to 48.
TERVANE_CLAP_CHECK_SIZE (clap_process, 64);
TERVANE_CLAP_CHECK_OFFSET (clap_process, frames_count, 8);
TERVANE_CLAP_CHECK_OFFSET (clap_process, transport, 16);
TERVANE_CLAP_CHECK_OFFSET (clap_process, audio_inputs, 24);
TERVANE_CLAP_CHECK_OFFSET (clap_process, audio_outputs, 32);
TERVANE_CLAP_CHECK_OFFSET (clap_process, audio_inputs_count, 40);
TERVANE_CLAP_CHECK_OFFSET (clap_process, audio_outputs_count, 44);
TERVANE_CLAP_CHECK_OFFSET (clap_process, in_events, 48);
TERVANE_CLAP_CHECK_OFFSET (clap_process, out_events, 56);

// Two data pointers and ten function pointers, 12 × 8 = 96.
TERVANE_CLAP_CHECK_SIZE (clap_plugin, 96);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin, plugin_data, 8);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin, init, 16);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin, destroy, 24);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin, activate, 32);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin, deactivate, 40);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin, start_processing, 48);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin, stop_processing, 56);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin, reset, 64);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin, process, 72);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin, get_extension, 80);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin, on_main_thread, 88);

// name spans 4 to 260; channel_count ends at 268 and is padded to 272 for port_type; the fields
// end at 284, padded to 288.
TERVANE_CLAP_CHECK_SIZE (clap_audio_port_info, 288);
TERVANE_CLAP_CHECK_OFFSET (clap_audio_port_info, name, 4);
TERVANE_CLAP_CHECK_OFFSET (clap_audio_port_info, flags, 260);
TERVANE_CLAP_CHECK_OFFSET (clap_audio_port_info, channel_count, 264);
TERVANE_CLAP_CHECK_OFFSET (clap_audio_port_info, port_type, 272);
TERVANE_CLAP_CHECK_OFFSET (clap_audio_port_info, in_place_pair, 280);
TERVANE_CLAP_CHECK_SIZE (clap_plugin_audio_ports, 16);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin_audio_ports, get, 8);

// has_main_input at 268 pads to 272, main_input_channel_count pads from 276 to 280, and
// has_main_output at 288 pads to 292; the last pointer ends at 304.
TERVANE_CLAP_CHECK_SIZE (clap_audio_ports_config, 304);
TERVANE_CLAP_CHECK_OFFSET (clap_audio_ports_config, name, 4);
TERVANE_CLAP_CHECK_OFFSET (clap_audio_ports_config, input_port_count, 260);
TERVANE_CLAP_CHECK_OFFSET (clap_audio_ports_config, output_port_count, 264);
TERVANE_CLAP_CHECK_OFFSET (clap_audio_ports_config, has_main_input, 268);
TERVANE_CLAP_CHECK_OFFSET (clap_audio_ports_config, main_input_channel_count, 272);
TERVANE_CLAP_CHECK_OFFSET (clap_audio_ports_config, main_input_port_type, 280);
TERVANE_CLAP_CHECK_OFFSET (clap_audio_ports_config, has_main_output, 288);
TERVANE_CLAP_CHECK_OFFSET (clap_audio_ports_config, main_output_channel_count, 292);
TERVANE_CLAP_CHECK_OFFSET (clap_audio_ports_config, main_output_port_type, 296);
TERVANE_CLAP_CHECK_SIZE (clap_plugin_audio_ports_config, 24);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin_audio_ports_config, get, 8);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin_audio_ports_config, select, 16);

// name 16 + 256 = 272, module 272 + 1024 = 1296, then three doubles to 1320.
TERVANE_CLAP_CHECK_SIZE (clap_param_info, 1320);
TERVANE_CLAP_CHECK_OFFSET (clap_param_info, flags, 4);
TERVANE_CLAP_CHECK_OFFSET (clap_param_info, cookie, 8);
TERVANE_CLAP_CHECK_OFFSET (clap_param_info, name, 16);
TERVANE_CLAP_CHECK_OFFSET (clap_param_info, module, 272);
TERVANE_CLAP_CHECK_OFFSET (clap_param_info, min_value, 1296);
TERVANE_CLAP_CHECK_OFFSET (clap_param_info, max_value, 1304);
TERVANE_CLAP_CHECK_OFFSET (clap_param_info, default_value, 1312);

// Six function pointers, 48 bytes.
TERVANE_CLAP_CHECK_SIZE (clap_plugin_params, 48);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin_params, get_info, 8);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin_params, get_value, 16);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin_params, value_to_text, 24);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin_params, text_to_value, 32);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin_params, flush, 40);
TERVANE_CLAP_CHECK_SIZE (clap_host_params, 24);
TERVANE_CLAP_CHECK_OFFSET (clap_host_params, clear, 8);
TERVANE_CLAP_CHECK_OFFSET (clap_host_params, request_flush, 16);

TERVANE_CLAP_CHECK_SIZE (clap_istream, 16);
TERVANE_CLAP_CHECK_OFFSET (clap_istream, read, 8);
TERVANE_CLAP_CHECK_SIZE (clap_ostream, 16);
TERVANE_CLAP_CHECK_OFFSET (clap_ostream, write, 8);
TERVANE_CLAP_CHECK_SIZE (clap_plugin_state, 16);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin_state, load, 8);
TERVANE_CLAP_CHECK_SIZE (clap_host_state, 8);

TERVANE_CLAP_CHECK_SIZE (clap_plugin_latency, 8);
TERVANE_CLAP_CHECK_SIZE (clap_plugin_tail, 8);

// The union is pointer-sized, so api plus union is 16 and x11 starts at 8.
TERVANE_CLAP_CHECK_SIZE (clap_window, 16);
TERVANE_CLAP_CHECK_OFFSET (clap_window, x11, 8);
// Three bools at 0 to 2, padding to 4, then two uint32 fields: 12.
TERVANE_CLAP_CHECK_SIZE (clap_gui_resize_hints, 12);
TERVANE_CLAP_CHECK_OFFSET (clap_gui_resize_hints, can_resize_vertically, 1);
TERVANE_CLAP_CHECK_OFFSET (clap_gui_resize_hints, preserve_aspect_ratio, 2);
TERVANE_CLAP_CHECK_OFFSET (clap_gui_resize_hints, aspect_ratio_width, 4);
TERVANE_CLAP_CHECK_OFFSET (clap_gui_resize_hints, aspect_ratio_height, 8);

// Fifteen function pointers, 15 × 8 = 120.
TERVANE_CLAP_CHECK_SIZE (clap_plugin_gui, 120);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin_gui, get_preferred_api, 8);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin_gui, create, 16);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin_gui, destroy, 24);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin_gui, set_scale, 32);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin_gui, get_size, 40);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin_gui, can_resize, 48);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin_gui, get_resize_hints, 56);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin_gui, adjust_size, 64);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin_gui, set_size, 72);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin_gui, set_parent, 80);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin_gui, set_transient, 88);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin_gui, suggest_title, 96);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin_gui, show, 104);
TERVANE_CLAP_CHECK_OFFSET (clap_plugin_gui, hide, 112);
// Five function pointers, 40 bytes.
TERVANE_CLAP_CHECK_SIZE (clap_host_gui, 40);
TERVANE_CLAP_CHECK_OFFSET (clap_host_gui, request_resize, 8);
TERVANE_CLAP_CHECK_OFFSET (clap_host_gui, closed, 32);

// Single-function tables are one pointer, 8 bytes; two and three pointers make 16 and 24.
TERVANE_CLAP_CHECK_SIZE (clap_plugin_timer_support, 8);
TERVANE_CLAP_CHECK_SIZE (clap_host_timer_support, 16);
TERVANE_CLAP_CHECK_OFFSET (clap_host_timer_support, unregister_timer, 8);
TERVANE_CLAP_CHECK_SIZE (clap_plugin_posix_fd_support, 8);
TERVANE_CLAP_CHECK_SIZE (clap_host_posix_fd_support, 24);
TERVANE_CLAP_CHECK_OFFSET (clap_host_posix_fd_support, modify_fd, 8);
TERVANE_CLAP_CHECK_OFFSET (clap_host_posix_fd_support, unregister_fd, 16);

#undef TERVANE_CLAP_CHECK_SIZE
#undef TERVANE_CLAP_CHECK_OFFSET

} // namespace tervane::clap
