/*
 * Loads a built CLAP module and plays the host for one plug-in at a time. ClapModule opens the
 * library, finds its entry and keeps it initialised; Instance creates a plug-in through that
 * module's factory, caches the extensions it offers and drives activation, processing and state,
 * so the module and the TestHost must both outlive every Instance made from them. TestHost fills
 * the host struct with a back pointer to itself, so each static callback finds its object; the
 * callbacks mostly count requests and note calls made away from the constructing thread. runLoop
 * then serves registered fds, timers and pending callbacks. EventList and EventSink adapt the
 * event-list ABI to plain vectors.
 */
#include "ClapTestHost.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <poll.h>

namespace clapt
{

//==============================================================================
ClapModule::ClapModule (const std::string& path, bool initialise)
{
    // RTLD_NOW resolves every symbol at load, so an unresolved one fails here with a message;
    // RTLD_LOCAL keeps the module's symbols out of the global scope.
    handle = ::dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);

    if (handle == nullptr)
    {
        // entry stays null, so isLoaded reports false and getFactory returns null.
        error = ::dlerror();
        return;
    }

    // clap_entry is a struct, not a function, so the symbol's address is the entry itself.
    entry = static_cast<const hostabi::Entry*> (::dlsym (handle, "clap_entry"));

    // With initialise false, or if init fails, initialised stays false and the destructor skips
    // deinit.
    if (entry != nullptr && initialise)
        initialised = entry->init (path.c_str());
}

ClapModule::~ClapModule()
{
    if (entry != nullptr && initialised)
        entry->deinit();

    // Unloading comes after deinit because deinit is code inside the library.
    if (handle != nullptr)
        ::dlclose (handle);
}

const hostabi::Factory* ClapModule::getFactory() const
{
    if (entry == nullptr)
        return nullptr;

    return static_cast<const hostabi::Factory*> (entry->getFactory ("clap.plugin-factory"));
}

//==============================================================================
TestHost& TestHost::from (const hostabi::Host* h)
{
    // host.data holds the address the object had when constructed, so it must stay at that address
    // while the plug-in can call back.
    return *static_cast<TestHost*> (h->data);
}

// mainThread is whichever thread builds the host; every off-thread counter compares against it.
TestHost::TestHost (bool offerLoop) :
    offerLoopSupport (offerLoop),
    mainThread (std::this_thread::get_id())
{
    host.version = { 1, 2, 7 };
    host.data = this;
    host.name = "clap test host";
    host.vendor = "Tervane tests";
    host.url = "";
    host.versionString = "1.0";
    host.getExtension = getExtension;
    host.requestRestart = [] (const hostabi::Host* h)
    { ++from (h).restartRequests; };
    host.requestProcess = [] (const hostabi::Host*) {};
    // Several requests before the next service collapse into one flag: three requests give
    // callbackRequests 3 but only one onMainThread call.
    host.requestCallback = [] (const hostabi::Host* h)
    {
        ++from (h).callbackRequests;
        from (h).callbackPending = true;
    };
}

const void* TestHost::getExtension (const hostabi::Host* h, const char* extensionId)
{
    // The tables are static and shared by every TestHost; captureless lambdas convert to the ABI's
    // function pointers, and each one finds its host through from.
    static const hostabi::HostParams params {
        [] (const hostabi::Host* hh, uint32_t flags)
        {
            auto& self = from (hh);

            if (std::this_thread::get_id() != self.mainThread)
                ++self.offThreadCalls;

            ++self.rescans;
            // Masks accumulate: a rescan with kRescanValues then one with kRescanText leave
            // rescanFlags at 3.
            self.rescanFlags |= flags;
        },
        [] (const hostabi::Host*, uint32_t, uint32_t) {},
        [] (const hostabi::Host* hh)
        {
            // Allowed from any thread but the audio thread; the tests' audio threads are
            // never the main thread.
            auto& self = from (hh);

            if (std::this_thread::get_id() != self.mainThread)
                ++self.flushRequestsOffMainThread;

            ++self.flushRequests;
        }
    };

    // Every resize, show and hide request is reported as granted without doing anything.
    static const hostabi::HostGui gui {
        [] (const hostabi::Host*) {},
        [] (const hostabi::Host*, uint32_t, uint32_t)
        { return true; },
        [] (const hostabi::Host*)
        { return true; },
        [] (const hostabi::Host*)
        { return true; },
        [] (const hostabi::Host*, bool) {}
    };

    static const hostabi::HostTimerSupport timerSupport {
        [] (const hostabi::Host* hh, uint32_t period, uint32_t* timerId)
        {
            auto& self = from (hh);

            if (std::this_thread::get_id() != self.mainThread)
                ++self.offThreadCalls;

            *timerId = self.nextTimerId++;
            self.timers[*timerId] = period;
            ++self.timerRegistrations;
            return true;
        },
        [] (const hostabi::Host* hh, uint32_t timerId)
        {
            auto& self = from (hh);

            if (std::this_thread::get_id() != self.mainThread)
                ++self.offThreadCalls;

            // True only for a registered id, so unregistering the same id twice fails the second
            // time.
            return self.timers.erase (timerId) == 1;
        }
    };

    static const hostabi::HostFdSupport fdSupport {
        [] (const hostabi::Host* hh, int fd, uint32_t flags)
        {
            auto& self = from (hh);

            if (std::this_thread::get_id() != self.mainThread)
                ++self.offThreadCalls;

            // A second registration of the same fd is refused and leaves the map and counters
            // untouched.
            if (self.fds.count (fd) != 0)
                return false;

            self.fds[fd] = flags;
            // Logs flags from both register and modify, in call order.
            self.fdFlagsSeen.push_back (flags);
            ++self.fdRegistrations;
            return true;
        },
        [] (const hostabi::Host* hh, int fd, uint32_t flags)
        {
            auto& self = from (hh);
            auto it = self.fds.find (fd);

            if (it == self.fds.end())
                return false;

            it->second = flags;
            self.fdFlagsSeen.push_back (flags);
            return true;
        },
        [] (const hostabi::Host* hh, int fd)
        {
            auto& self = from (hh);

            if (std::this_thread::get_id() != self.mainThread)
                ++self.offThreadCalls;

            return self.fds.erase (fd) == 1;
        }
    };

    auto& self = from (h);

    if (std::strcmp (extensionId, "clap.params") == 0)
        return &params;
    if (std::strcmp (extensionId, "clap.gui") == 0)
        return &gui;
    // Timer and fd support are withheld when offerLoopSupport is false, so a test can see how the
    // plug-in behaves on a host without them.
    if (self.offerLoopSupport && std::strcmp (extensionId, "clap.timer-support") == 0)
        return &timerSupport;
    if (self.offerLoopSupport && std::strcmp (extensionId, "clap.posix-fd-support") == 0)
        return &fdSupport;

    return nullptr;
}

void TestHost::clearRequests()
{
    // Only the request counters are reset; registered fds and timers, registration and callback
    // counts, offThreadCalls and callbackPending keep their values.
    flushRequests = 0;
    flushRequestsOffMainThread = 0;
    callbackRequests = 0;
    restartRequests = 0;
    rescans = 0;
    rescanFlags = 0;
}

void TestHost::serviceCallbacks (const hostabi::Plugin* plugin)
{
    // The exchange clears the flag even when plugin is null, so a pending request is dropped in
    // that case.
    if (callbackPending.exchange (false) && plugin != nullptr)
        plugin->onMainThread (plugin);
}

void TestHost::runLoop (const hostabi::Plugin* plugin, int milliseconds)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto end = start + std::chrono::milliseconds (milliseconds);
    std::map<uint32_t, Clock::time_point> nextFire;

    // Timers registered before the loop first fire one period after it starts.
    for (const auto& t : timers)
        nextFire[t.first] = start + std::chrono::milliseconds (t.second);

    // Looked up once per run; without the plug-in's side of an extension, its fds and timers are
    // polled but never called.
    const auto* timerExt = static_cast<const hostabi::TimerSupport*> (plugin->getExtension (plugin, "clap.timer-support"));
    const auto* fdExt = static_cast<const hostabi::FdSupport*> (plugin->getExtension (plugin, "clap.posix-fd-support"));

    while (Clock::now() < end)
    {
        std::vector<pollfd> pfds;

        for (const auto& f : fds)
            pfds.push_back ({ f.first, (short) (((f.second & hostabi::kFdRead) != 0) ? POLLIN : 0), 0 });

        ::poll (pfds.data(), (nfds_t) pfds.size(), 5);

        // The 5 ms poll timeout also paces the timers and callbacks below; with no fds, poll just
        // sleeps.
        for (const auto& p : pfds)
        {
            // fds.count is checked again because an earlier onFd in this pass may have
            // unregistered this fd; onFd is always told kFdRead, even on error or hangup.
            if ((p.revents & (POLLIN | POLLERR | POLLHUP)) != 0 && fds.count (p.fd) != 0 && fdExt != nullptr)
            {
                ++fdCallbacks;
                fdExt->onFd (plugin, p.fd, hostabi::kFdRead);
            }
        }

        const auto now = Clock::now();

        // Iterates a copy because onTimer may register or unregister timers, which would disturb a
        // walk over the live map.
        for (const auto& t : std::map<uint32_t, uint32_t> (timers))
        {
            auto& due = nextFire[t.first];

            // A timer registered during the run has no entry, and operator[] creates a zero time
            // point, so it is scheduled one period from now.
            if (due.time_since_epoch().count() == 0)
                due = now + std::chrono::milliseconds (t.second);

            if (now >= due && timerExt != nullptr && timers.count (t.first) != 0)
            {
                ++timerCallbacks;
                timerExt->onTimer (plugin, t.first);
                // The next deadline counts from now, not from the missed one: a 10 ms timer served
                // at 13 ms next fires at 23 ms, with no catching up.
                due = now + std::chrono::milliseconds (t.second);
            }
        }

        serviceCallbacks (plugin);
    }
}

//==============================================================================
EventList::EventList()
{
    // ctx holds the address at construction, so the list must not move while the plug-in reads it.
    list.ctx = this;
    list.size = [] (const hostabi::InputEvents* l)
    { return (uint32_t) static_cast<const EventList*> (l->ctx)->events.size(); };
    list.get = [] (const hostabi::InputEvents* l, uint32_t index) -> const hostabi::EventHeader*
    {
        const auto& e = static_cast<const EventList*> (l->ctx)->events;
        // Each event sits at the start of its own byte vector, so the header pointer sees the
        // whole event; an index past the end yields null.
        return index < e.size() ? reinterpret_cast<const hostabi::EventHeader*> (e[index].data()) : nullptr;
    };
}

void EventList::addValue (uint32_t time, uint32_t paramId, double value)
{
    hostabi::ParamValueEvent e {};
    // The size field is 56, the layout asserted for value events.
    e.header = { (uint32_t) sizeof (e), time, 0, hostabi::kParamValue, 0 };
    e.paramId = paramId;
    // -1 is the ABI's wildcard, so the change applies to the parameter as a whole rather than to
    // one note, port, channel or key.
    e.noteId = -1;
    e.portIndex = -1;
    e.channel = -1;
    e.key = -1;
    e.value = value;
    std::vector<uint8_t> bytes (sizeof (e));
    // Stored as raw bytes so events of different sizes share one vector; the vector's storage
    // comes from operator new, which is aligned enough for the double inside.
    std::memcpy (bytes.data(), &e, sizeof (e));
    events.push_back (std::move (bytes));
}

void EventList::addGesture (uint32_t time, uint32_t paramId, bool begin)
{
    hostabi::ParamGestureEvent e {};
    e.header = { (uint32_t) sizeof (e), time, 0, begin ? hostabi::kGestureBegin : hostabi::kGestureEnd, 0 };
    e.paramId = paramId;
    std::vector<uint8_t> bytes (sizeof (e));
    std::memcpy (bytes.data(), &e, sizeof (e));
    events.push_back (std::move (bytes));
}

EventSink::EventSink()
{
    list.ctx = this;
    // Value and gesture events are recorded with their time; any other type is dropped but still
    // reported as accepted.
    list.tryPush = [] (const hostabi::OutputEvents* l, const hostabi::EventHeader* h)
    {
        auto& self = *static_cast<EventSink*> (l->ctx);

        if (h->type == hostabi::kParamValue)
        {
            const auto* e = reinterpret_cast<const hostabi::ParamValueEvent*> (h);
            self.events.push_back ({ h->type, e->paramId, e->value, h->time });
        }
        else if (h->type == hostabi::kGestureBegin || h->type == hostabi::kGestureEnd)
        {
            const auto* e = reinterpret_cast<const hostabi::ParamGestureEvent*> (h);
            self.events.push_back ({ h->type, e->paramId, 0.0, h->time });
        }

        return true;
    };
}

//==============================================================================
Instance::Instance (const ClapModule& module, TestHost& h, const char* pluginId) :
    host (h)
{
    // Without a factory, plugin stays null and isValid reports false.
    const auto* factory = module.getFactory();

    if (factory == nullptr)
        return;

    const auto* descriptor = factory->descriptor (factory, 0);
    // With no id given, the factory's first descriptor decides which plug-in is made.
    plugin = factory->create (factory, host.get(), pluginId != nullptr ? pluginId : descriptor->id);

    if (plugin == nullptr)
        return;

    initialised = plugin->init (plugin);

    // Extensions are queried even if init failed; any may be null, and getParamInfos, getValue,
    // valueToText, saveState and loadState need theirs to be non-null.
    params = static_cast<const hostabi::Params*> (plugin->getExtension (plugin, "clap.params"));
    state = static_cast<const hostabi::State*> (plugin->getExtension (plugin, "clap.state"));
    audioPorts = static_cast<const hostabi::AudioPorts*> (plugin->getExtension (plugin, "clap.audio-ports"));
    latency = static_cast<const hostabi::Latency*> (plugin->getExtension (plugin, "clap.latency"));
    tail = static_cast<const hostabi::Tail*> (plugin->getExtension (plugin, "clap.tail"));
    gui = static_cast<const hostabi::Gui*> (plugin->getExtension (plugin, "clap.gui"));
}

Instance::~Instance()
{
    if (plugin == nullptr)
        return;

    // Processing and activation end before destroy, the order the plug-in's lifecycle needs.
    deactivate();
    plugin->destroy (plugin);
}

std::vector<hostabi::ParamInfo> Instance::getParamInfos() const
{
    std::vector<hostabi::ParamInfo> result;

    for (uint32_t i = 0; i < params->count (plugin); ++i)
    {
        hostabi::ParamInfo info {};

        // An index whose getInfo fails is skipped, so the result can be shorter than count.
        if (params->getInfo (plugin, i, &info))
            result.push_back (info);
    }

    return result;
}

double Instance::getValue (uint32_t id) const
{
    // If getValue fails without writing, -1.0 comes back, which cannot be told apart from a real
    // -1.0.
    double v = -1.0;
    params->getValue (plugin, id, &v);
    return v;
}

std::string Instance::valueToText (uint32_t id, double value) const
{
    char buffer[256] = {};

    // The buffer is zeroed and its full size passed, so the plug-in's text is bounded by 256
    // bytes.
    if (! params->valueToText (plugin, id, value, buffer, sizeof (buffer)))
        return "<failed>";

    return buffer;
}

bool Instance::activate (double sampleRate, uint32_t maxFrames)
{
    // Deactivating first makes a second activate a full restart rather than a repeated call.
    deactivate();
    // Asks for blocks of 1 to maxFrames frames; processing starts only if activation succeeded,
    // and the result needs both.
    active = plugin->activate (plugin, sampleRate, 1, maxFrames);

    if (active)
        processing = plugin->startProcessing (plugin);

    return active && processing;
}

void Instance::stopProcessing()
{
    if (processing)
        plugin->stopProcessing (plugin);

    processing = false;
}

void Instance::deactivate()
{
    if (processing)
        plugin->stopProcessing (plugin);

    if (active)
        plugin->deactivate (plugin);

    active = processing = false;
}

int32_t Instance::process (float* const* inputs,
                           uint32_t numInputs,
                           float* const* outputs,
                           uint32_t numOutputs,
                           uint32_t frames,
                           const EventList* in,
                           EventSink* out)
{
    // A shared empty list serves when no input is given; output events go to a sink local to this
    // call and are lost.
    static const EventList noEvents;
    EventSink discard;

    // Only 32-bit data is offered, with latency and constantMask 0 so no channel is marked
    // constant.
    hostabi::AudioBuffer inBuffer { const_cast<float**> (inputs), nullptr, numInputs, 0, 0 };
    hostabi::AudioBuffer outBuffer { const_cast<float**> (outputs), nullptr, numOutputs, 0, 0 };

    hostabi::Process p {};
    p.steadyTime = steadyTime;
    p.framesCount = frames;
    p.transport = nullptr;
    p.audioInputs = &inBuffer;
    p.audioOutputs = &outBuffer;
    // Exactly one port on each side, whatever the channel counts.
    p.audioInputsCount = 1;
    p.audioOutputsCount = 1;
    p.inEvents = (in != nullptr ? in : &noEvents)->get();
    p.outEvents = (out != nullptr ? out : &discard)->get();

    // steadyTime advances by each block's size: blocks of 512 frames carry 0, 512, 1024 and so on.
    steadyTime += frames;
    return plugin->process (plugin, &p);
}

namespace
{
struct WriteTarget
{
    std::vector<uint8_t>* data;
    size_t chunk;
};

struct ReadSource
{
    const std::vector<uint8_t>* data;
    size_t position;
    size_t chunk;
};
} // namespace

bool Instance::saveState (std::vector<uint8_t>& data, size_t chunkSize) const
{
    // Cleared so the vector holds only this save's bytes.
    data.clear();
    WriteTarget target { &data, chunkSize };
    hostabi::OStream stream { &target, [] (const hostabi::OStream* s, const void* buffer, uint64_t size) -> int64_t
                              {
                                  auto& t = *static_cast<WriteTarget*> (s->ctx);
                                  // Each write takes at most chunk bytes and reports how many, so
                                  // the plug-in must loop: with chunk 3, a 10-byte write returns
                                  // 3.
                                  const auto n = (size_t) std::min<uint64_t> (size, t.chunk);
                                  const auto* bytes = static_cast<const uint8_t*> (buffer);
                                  t.data->insert (t.data->end(), bytes, bytes + n);
                                  return (int64_t) n;
                              } };
    return state->save (plugin, &stream);
}

bool Instance::loadState (const std::vector<uint8_t>& data, size_t chunkSize) const
{
    ReadSource source { &data, 0, chunkSize };
    hostabi::IStream stream { &source, [] (const hostabi::IStream* s, void* buffer, uint64_t size) -> int64_t
                              {
                                  auto& src = *static_cast<ReadSource*> (s->ctx);
                                  // n is the smallest of the request, the chunk and what remains:
                                  // with 10 bytes, position 8, chunk 4 and a 100-byte request, 2
                                  // bytes come back, then 0 to mark the end.
                                  const auto n = (size_t) std::min (std::min (size, (uint64_t) src.chunk), (uint64_t) (src.data->size() - src.position));
                                  if (n == 0)
                                      return 0; // an empty vector's data() may be null: no memcpy from it

                                  std::memcpy (buffer, src.data->data() + src.position, n);
                                  src.position += n;
                                  return (int64_t) n;
                              } };
    return state->load (plugin, &stream);
}

//==============================================================================
uint32_t expectedParamId (const std::string& identifier)
{
    uint32_t hash = 0;

    // Each byte enters as unsigned, so bytes above 127 count as 128 to 255; the sum wraps modulo
    // 2^32. For "ab": 97, then 31 × 97 + 98 = 3105.
    for (auto c : identifier)
        hash = 31u * hash + (uint32_t) (unsigned char) c;

    // Clearing the top bit keeps the id within 0 to 0x7fffffff.
    return hash & 0x7fffffffu;
}

std::string makeTemporaryHome()
{
    char pattern[] = "/tmp/clap-test-home-XXXXXX";
    // mkdtemp fills in the array's Xs in place and creates the folder; if that fails the result
    // falls back to /tmp itself.
    const auto* dir = ::mkdtemp (pattern);
    return dir != nullptr ? std::string (dir) : std::string ("/tmp");
}

} // namespace clapt
