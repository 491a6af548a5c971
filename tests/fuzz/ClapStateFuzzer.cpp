// The CLAP state stream: hosts hand a project's bytes over in pieces of their choosing
// and may end the stream with an error. The module's entry point, factory and instance
// are linked in and driven through the ABI as a host drives them.

#include "FuzzSupport.h"

#include "ClapAbi.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

using namespace tervane::clap;
using namespace tervane::fuzz;

extern "C" const clap_plugin_entry clap_entry;

namespace
{
// The fuzzer's thread is the host's main thread; the plug-in's message loop runs on it
// through the one timer the host offers.
struct FuzzHost
{
    clap_host host {};
    clap_host_timer_support timers {};
    clap_id timerId = invalidId;
    bool callbackRequested = false;

    FuzzHost()
    {
        host.clap_version_ = implementedVersion;
        host.host_data = this;
        host.name = "fuzz host";
        host.vendor = "Tervane tests";
        host.url = "";
        host.version = "1";
        host.get_extension = [] (const clap_host* h, const char* id) -> const void*
        { return std::strcmp (id, ids::timerSupport) == 0 ? &self (h).timers : nullptr; };
        host.request_restart = [] (const clap_host*) {};
        host.request_process = [] (const clap_host*) {};
        host.request_callback = [] (const clap_host* h)
        { self (h).callbackRequested = true; };

        timers.register_timer = [] (const clap_host* h, uint32_t, clap_id* id)
        {
            *id = self (h).timerId = 1;
            return true;
        };
        timers.unregister_timer = [] (const clap_host* h, clap_id)
        {
            self (h).timerId = invalidId;
            return true;
        };
    }

    static FuzzHost& self (const clap_host* h) { return *static_cast<FuzzHost*> (h->host_data); }
};

struct Plugin
{
    FuzzHost fuzzHost;
    const clap_plugin* plugin = nullptr;
    const clap_plugin_state* state = nullptr;
    const clap_plugin_timer_support* timer = nullptr;

    Plugin()
    {
        clap_entry.init ("");
        const auto* factory = static_cast<const clap_plugin_factory*> (clap_entry.get_factory (ids::pluginFactory));
        plugin = factory->create_plugin (factory, &fuzzHost.host, factory->get_plugin_descriptor (factory, 0)->id);

        if (plugin == nullptr || ! plugin->init (plugin))
            fail ("the plug-in does not start");

        state = static_cast<const clap_plugin_state*> (plugin->get_extension (plugin, ids::state));
        timer = static_cast<const clap_plugin_timer_support*> (plugin->get_extension (plugin, ids::timerSupport));

        if (state == nullptr || timer == nullptr)
            fail ("the plug-in lacks the state or timer extension");
    }

    void serviceMainThread()
    {
        if (fuzzHost.timerId != invalidId)
            timer->on_timer (plugin, fuzzHost.timerId);

        if (std::exchange (fuzzHost.callbackRequested, false))
            plugin->on_main_thread (plugin);
    }
};

Plugin& thePlugin()
{
    // Never destroyed: it outlives every input.
    static auto* plugin = new Plugin();
    return *plugin;
}

/** Serves the bytes in pieces of at most pieceSize; ends with 0, or with -1 when failing. */
struct ReadSource
{
    const uint8_t* data;
    size_t size;
    size_t pieceSize;
    bool endWithError;
    size_t position = 0;

    static int64_t read (const clap_istream* stream, void* buffer, uint64_t capacity)
    {
        auto& source = *static_cast<ReadSource*> (stream->ctx);
        const auto left = source.size - source.position;

        if (left == 0)
            return source.endWithError ? -1 : 0;

        const auto n = (size_t) std::min<uint64_t> ({ capacity, (uint64_t) source.pieceSize, (uint64_t) left });
        std::memcpy (buffer, source.data + source.position, n);
        source.position += n;
        return (int64_t) n;
    }
};

bool load (const clap_plugin_state& state, const clap_plugin* plugin, const uint8_t* data, size_t size, size_t pieceSize, bool endWithError)
{
    ReadSource source { data, size, pieceSize, endWithError };
    const clap_istream stream { &source, ReadSource::read };
    return state.load (plugin, &stream);
}

std::vector<uint8_t> save (const clap_plugin_state& state, const clap_plugin* plugin)
{
    std::vector<uint8_t> data;
    const clap_ostream stream { &data, [] (const clap_ostream* s, const void* buffer, uint64_t size) -> int64_t
                                {
                                    auto& out = *static_cast<std::vector<uint8_t>*> (s->ctx);
                                    const auto* bytes = static_cast<const uint8_t*> (buffer);
                                    out.insert (out.end(), bytes, bytes + size);
                                    return (int64_t) size;
                                } };

    if (! state.save (plugin, &stream))
        fail ("the plug-in cannot save its state");

    return data;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    useScratchHome();
    thePlugin();
    return 0;
}

// The first byte chooses how the host hands the rest over: bits 0-6 the piece size
// (0: 4096 bytes), bit 7 an error instead of the end of the stream.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    auto& p = thePlugin();
    const auto pieceSize = (data[0] & 0x7f) == 0 ? (size_t) 4096 : (size_t) (data[0] & 0x7f);
    const auto endWithError = (data[0] & 0x80) != 0;

    const auto loaded = load (*p.state, p.plugin, data + 1, size - 1, pieceSize, endWithError);
    p.serviceMainThread();

    if (loaded && endWithError)
        fail ("a stream that ended with an error was taken");

    // Whatever was accepted, the state saved now loads back to itself. Most mutations are
    // refused and leave the last state checked so far.
    static std::vector<uint8_t> lastChecked;
    const auto saved = save (*p.state, p.plugin);

    if (saved == lastChecked)
        return 0;

    if (! load (*p.state, p.plugin, saved.data(), saved.size(), saved.size(), false))
        fail ("a saved state is refused");

    p.serviceMainThread();

    if (save (*p.state, p.plugin) != saved)
        fail ("a saved state does not load back to itself");

    lastChecked = saved;
    return 0;
}
