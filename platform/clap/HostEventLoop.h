#pragma once

#include "ClapAbi.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>
#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace tervane::clap
{

/** What one plug-in instance's host offers to run JUCE's message loop. */
struct HostLoopAccess
{
    const clap_host* host = nullptr;
    const clap_host_timer_support* timers = nullptr;
    const clap_host_posix_fd_support* fds = nullptr;

    bool canDriveLoop() const noexcept
    {
        const auto hasFds = fds != nullptr && fds->register_fd != nullptr && fds->unregister_fd != nullptr;
        const auto hasTimers = timers != nullptr && timers->register_timer != nullptr && timers->unregister_timer != nullptr;
        return host != nullptr && (hasFds || hasTimers);
    }
};

/**
    Runs JUCE's Linux message loop on the host's main thread.

    Until a host that offers posix-fd-support or timer-support is attached, a thread inside
    the plug-in serves JUCE's messages. Once one is attached, that thread stops, the host's
    main thread becomes JUCE's message thread, and every file descriptor JUCE watches (its
    message queue and the X11 connection) is registered with that host for reading, plus one
    timer that catches anything an fd callback missed. All instances of the module share one
    loop; it is connected to the first attached host and moves to the next when that one goes.
*/
class HostEventLoop : private juce::LinuxEventLoopInternal::Listener
{
public:
    HostEventLoop();
    ~HostEventLoop() override;

    /** Main thread. Returns true when this host drives the loop (now or later). */
    bool attach (const HostLoopAccess& access);

    /** Main thread. Unregisters everything registered with this host. */
    void detach (const clap_host* host);

    /** Host callbacks, on the main thread. */
    void handleFd (const clap_host* host, int fd);
    void handleTimer (const clap_host* host, clap_id timerId);
    void handleMainThreadCallback (const clap_host* host);

    bool isDrivenByHost() const;

    static constexpr uint32_t timerPeriodMs = 20;

private:
    void fdCallbacksChanged() override;

    void connectFirst();
    void disconnect();
    void syncFds();
    void takeOverMessageThread();
    void dispatchPending();
    bool isConnectedTo (const clap_host* host) const;

    juce::SharedResourcePointer<juce::MessageThread> messageThread;

    mutable std::recursive_mutex lock;
    std::vector<HostLoopAccess> attached;
    HostLoopAccess connected;
    std::set<int> registeredFds;
    clap_id timerId = invalidId;
    std::thread::id mainThread;
    std::atomic<bool> resyncPending { false };
    bool dispatching = false;

    JUCE_DECLARE_NON_COPYABLE (HostEventLoop)
};

} // namespace tervane::clap
