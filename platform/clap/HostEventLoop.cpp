/*
 * Hands JUCE's Linux message loop to a CLAP host's main thread and back. attach records each host
 * that can drive the loop; the first one is connected: its calling thread becomes JUCE's message
 * thread, and every descriptor JUCE watches is registered with it, plus one timer. The host's fd
 * and timer callbacks then run JUCE's handler for that descriptor or drain queued messages. A
 * descriptor change that cannot be applied at once is deferred through resyncPending to the next
 * main-thread callback. detach unregisters everything, then connects the next attached host, or
 * restarts the plug-in's own message thread when none is left.
 */
#include "HostEventLoop.h"

namespace juce
{
// Implemented in JUCE's Linux messaging; serves whatever is ready without waiting.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace tervane::clap
{

HostEventLoop::HostEventLoop()
{
    juce::LinuxEventLoopInternal::registerLinuxEventLoopListener (*this);
}

HostEventLoop::~HostEventLoop()
{
    {
        const std::lock_guard<std::recursive_mutex> sl (lock);
        jassert (attached.empty());
        // Unregisters whatever is still registered with the connected host before the listener is
        // removed.
        disconnect();
        attached.clear();
    }

    juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener (*this);

    // Whoever still uses JUCE after us needs a thread that serves its messages.
    if (! messageThread->isRunning())
        messageThread->start();
}

bool HostEventLoop::attach (const HostLoopAccess& access)
{
    if (! access.canDriveLoop())
        return false;

    const std::lock_guard<std::recursive_mutex> sl (lock);

    // Capable hosts queue in attach order, so when the connected one detaches, the next in line
    // takes over.
    attached.push_back (access);

    if (connected.host == nullptr)
    {
        // Only the first capable host connects; its thread is recorded for fdCallbacksChanged to
        // compare against, and it becomes JUCE's message thread before any descriptor is
        // registered.
        mainThread = std::this_thread::get_id();
        takeOverMessageThread();
        connectFirst();
    }

    return true;
}

void HostEventLoop::detach (const clap_host* host)
{
    const std::lock_guard<std::recursive_mutex> sl (lock);

    const auto wasConnected = isConnectedTo (host);

    if (wasConnected)
        disconnect();

    attached.erase (std::remove_if (attached.begin(), attached.end(), [host] (const auto& a)
                                    { return a.host == host; }),
                    attached.end());

    // A host that was attached but never connected had nothing registered, so dropping it from the
    // list is enough.
    if (! wasConnected)
        return;

    if (! attached.empty())
    {
        // connectFirst takes the new front of the list and registers with it from scratch.
        connectFirst();
    }
    else if (! messageThread->isRunning())
    {
        // Nobody drives the loop any more: the plug-in's own thread takes over again.
        messageThread->start();
    }
}

bool HostEventLoop::isDrivenByHost() const
{
    const std::lock_guard<std::recursive_mutex> sl (lock);
    return connected.host != nullptr;
}

bool HostEventLoop::isConnectedTo (const clap_host* host) const
{
    return host != nullptr && connected.host == host;
}

void HostEventLoop::handleFd (const clap_host* host, int fd)
{
    {
        const std::lock_guard<std::recursive_mutex> sl (lock);

        // Callbacks from a host that is no longer connected are ignored.
        if (! isConnectedTo (host))
            return;

        takeOverMessageThread();
    }

    // JUCE's handler runs with the lock released.
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (fd);

    // Applies a resync deferred by fdCallbacksChanged without waiting for the host's own
    // main-thread callback.
    if (resyncPending.load())
        handleMainThreadCallback (host);
}

void HostEventLoop::handleTimer (const clap_host* host, clap_id id)
{
    {
        const std::lock_guard<std::recursive_mutex> sl (lock);

        // Only the timer this loop registered counts; timerId stays invalidId if the host refused
        // it.
        if (! isConnectedTo (host) || id != timerId)
            return;

        takeOverMessageThread();
    }

    dispatchPending();

    if (resyncPending.load())
        handleMainThreadCallback (host);
}

void HostEventLoop::handleMainThreadCallback (const clap_host* host)
{
    const std::lock_guard<std::recursive_mutex> sl (lock);

    // exchange clears the flag before syncing, so a change reported during syncFds sets it again
    // instead of being lost.
    if (isConnectedTo (host) && resyncPending.exchange (false))
        syncFds();
}

void HostEventLoop::fdCallbacksChanged()
{
    // JUCE added or removed a descriptor (its X11 connection opens with the first window).
    const std::unique_lock<std::recursive_mutex> sl (lock, std::try_to_lock);

    if (! sl.owns_lock())
    {
        // Whoever holds the lock is on the main thread and syncs on its next callback.
        resyncPending.store (true);
        return;
    }

    // With no host connected, the plug-in's own thread serves JUCE and nothing needs registering.
    if (connected.host == nullptr)
        return;

    if (std::this_thread::get_id() == mainThread)
    {
        syncFds();
        return;
    }

    // Host calls belong on its main thread: ask for a callback there.
    resyncPending.store (true);

    if (connected.host->request_callback != nullptr)
        connected.host->request_callback (connected.host);
}

void HostEventLoop::connectFirst()
{
    if (attached.empty())
        return;

    connected = attached.front();
    // Registration starts empty, so nothing registered with an earlier host carries over to this
    // one.
    registeredFds.clear();
    timerId = invalidId;

    syncFds();

    if (connected.timers != nullptr && connected.timers->register_timer != nullptr)
    {
        clap_id id = invalidId;

        // timerId is set only on success, so disconnect never unregisters a timer the host
        // refused.
        if (connected.timers->register_timer (connected.host, timerPeriodMs, &id))
            timerId = id;
    }
}

void HostEventLoop::disconnect()
{
    if (connected.host == nullptr)
        return;

    // Unregisters exactly the descriptors the host accepted, as tracked in registeredFds.
    if (connected.fds != nullptr && connected.fds->unregister_fd != nullptr)
        for (auto fd : registeredFds)
            connected.fds->unregister_fd (connected.host, fd);

    if (timerId != invalidId && connected.timers != nullptr && connected.timers->unregister_timer != nullptr)
        connected.timers->unregister_timer (connected.host, timerId);

    registeredFds.clear();
    timerId = invalidId;
    connected = {};
    // A pending resync belonged to the old host; connectFirst syncs anyway.
    resyncPending.store (false);
}

void HostEventLoop::syncFds()
{
    // Needs both functions; a host that offers only timers is served by the timer alone.
    if (connected.fds == nullptr || connected.fds->register_fd == nullptr || connected.fds->unregister_fd == nullptr)
        return;

    const auto current = juce::LinuxEventLoopInternal::getRegisteredFds();
    const std::set<int> wanted (current.begin(), current.end());

    // Diffs against JUCE's current set: registered {5,7} and wanted {7,9} unregister 5 and
    // register 9, leaving 7 untouched.
    for (auto it = registeredFds.begin(); it != registeredFds.end();)
    {
        if (wanted.count (*it) == 0)
        {
            connected.fds->unregister_fd (connected.host, *it);
            it = registeredFds.erase (it);
        }
        else
        {
            ++it;
        }
    }

    // JUCE only ever waits for its descriptors to become readable.
    for (auto fd : wanted)
        if (registeredFds.count (fd) == 0 && connected.fds->register_fd (connected.host, fd, posixFdRead))
            registeredFds.insert (fd);
}

void HostEventLoop::takeOverMessageThread()
{
    auto* mm = juce::MessageManager::getInstance();

    if (mm->isThisTheMessageThread())
        return;

    // The plug-in's own thread is stopped before this thread is declared the message thread.
    if (messageThread->isRunning())
        messageThread->stop();

    mm->setCurrentThreadAsMessageThread();
}

void HostEventLoop::dispatchPending()
{
    // A nested call made while messages are being dispatched returns at once.
    if (dispatching)
        return;

    const juce::ScopedValueSetter<bool> svs (dispatching, true);

    // Bounded, so that a message that keeps posting itself cannot hold the host's thread.
    for (int i = 0; i < 64; ++i)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            break;
}

} // namespace tervane::clap
