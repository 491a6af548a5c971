/*
 * Watches joystick nodes in a folder (by default /dev/input/js*) and reports their buttons and
 * axes to listeners from a JUCE timer. The timer runs only after a listener has been added: each
 * tick, poll rescans the folder at most once per scanInterval, opening new nodes keyed by the
 * trailing number of their name and closing vanished ones, then reads every open device. Raw bytes
 * are cut into js_event records, with a partial record carried in Device::pending to the next
 * read, and handleEvent updates the button and axis maps, notifying listeners only of real changes
 * after the kernel's initial state reports. A device whose read fails is remembered by inode in
 * failedNodes and is not reopened until its node is replaced.
 */
#include "GameControllerManager.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/joystick.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gin
{

// readDevice cuts the byte stream by sizeof (js_event), so the record must have the kernel's
// 8-byte layout.
static_assert (sizeof (js_event) == 8, "the kernel's joystick event record is 8 bytes");

GameControllerManager::GameControllerManager() :
    GameControllerManager (juce::File ("/dev/input"), "js*")
{
}

// pollInterval is clamped to at least 1 ms; a scanInterval of 0 or less rescans the folder on
// every poll.
GameControllerManager::GameControllerManager (const juce::File& deviceFolder,
                                              const juce::String& devicePattern,
                                              int pollIntervalMs,
                                              int scanIntervalMs) :
    folder (deviceFolder),
    pattern (devicePattern),
    pollInterval (juce::jmax (1, pollIntervalMs)),
    scanInterval (juce::jmax (0, scanIntervalMs))
{
}

GameControllerManager::~GameControllerManager()
{
    stopTimer();

    // Closes without notifying, so listeners hear of no disconnect during destruction.
    while (! devices.empty())
        closeDevice (devices.begin()->first, false);
}

//==============================================================================
void GameControllerManager::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);

    if (! isTimerRunning())
    {
        // Forces a scan on the first tick, so devices already plugged in are opened without
        // waiting out scanInterval.
        scannedOnce = false;
        startTimer (pollInterval);
    }
}

void GameControllerManager::removeListener (Listener* listener)
{
    listeners.removeFirstMatchingValue (listener);

    // Open devices stay open while the timer is stopped.
    if (listeners.isEmpty())
        stopTimer();
}

juce::Array<int> GameControllerManager::getConnectedControllers() const
{
    juce::Array<int> result;

    for (const auto& entry : devices)
        result.add (entry.first);

    return result;
}

int GameControllerManager::getNumButtons (int controllerIndex) const
{
    const auto it = devices.find (controllerIndex);
    // An unknown controller has 0 buttons; the count is of button numbers the device has reported
    // so far.
    return it != devices.end() ? (int) it->second.buttons.size() : 0;
}

int GameControllerManager::getNumAxes (int controllerIndex) const
{
    const auto it = devices.find (controllerIndex);
    return it != devices.end() ? (int) it->second.axes.size() : 0;
}

bool GameControllerManager::isButtonDown (int controllerIndex, int button) const
{
    const auto it = devices.find (controllerIndex);

    if (it == devices.end())
        return false;

    const auto b = it->second.buttons.find (button);
    // A button never reported reads as up.
    return b != it->second.buttons.end() && b->second;
}

float GameControllerManager::getAxisPosition (int controllerIndex, int axis) const
{
    const auto it = devices.find (controllerIndex);

    if (it == devices.end())
        return 0.0f;

    const auto a = it->second.axes.find (axis);
    return a != it->second.axes.end() ? a->second : 0.0f;
}

float GameControllerManager::normaliseAxisValue (int rawValue) noexcept
{
    // Maps the kernel's signed 16-bit value to -1..1: 32767 gives 1.0, 16384 about 0.5, and -32768
    // gives -1.00003, clamped to -1.
    return juce::jlimit (-1.0f, 1.0f, (float) rawValue / 32767.0f);
}

template <typename Callback>
void GameControllerManager::callListeners (Callback&& callback)
{
    // A listener may remove itself (or another) from inside its callback.
    const auto current = listeners;

    // The membership check skips a listener removed by an earlier callback in this same pass; one
    // added meanwhile is not called until the next call.
    for (auto* l : current)
        if (listeners.contains (l))
            callback (*l);
}

//==============================================================================
void GameControllerManager::timerCallback()
{
    poll();
}

void GameControllerManager::poll()
{
    const auto now = juce::Time::getMillisecondCounter();

    // Unsigned subtraction keeps the interval right across the counter's wraparound: lastScanTime
    // 0xFFFFFFF0 and now 0x10 give 32.
    if (! scannedOnce || now - lastScanTime >= (juce::uint32) scanInterval)
        scanDevices();

    // Reading may disconnect a device, so walk over a copy of the indices.
    for (auto index : getConnectedControllers())
    {
        const auto it = devices.find (index);

        if (it != devices.end() && ! readDevice (index, it->second))
        {
            // Remembering the inode keeps scanDevices from reopening the same failing node on
            // every scan.
            failedNodes[it->second.file.getFullPathName()] = it->second.node;
            closeDevice (index, true);
        }
    }
}

void GameControllerManager::scanDevices()
{
    scannedOnce = true;
    lastScanTime = juce::Time::getMillisecondCounter();

    juce::Array<juce::File> found;

    // A missing folder counts as no devices, so every open one is closed below.
    if (folder.isDirectory())
        found = folder.findChildFiles (juce::File::findFilesAndDirectories, false, pattern);

    juce::StringArray foundPaths;

    for (const auto& file : found)
        foundPaths.add (file.getFullPathName());

    // Unplugged devices disappear from the folder; a device that failed is retried once
    // its node has been replaced.
    for (auto index : getConnectedControllers())
        if (! foundPaths.contains (devices[index].file.getFullPathName()))
            closeDevice (index, true);

    // An entry is dropped once the path's inode differs, or the node is gone (identity 0), so the
    // loop below may open a replacement.
    for (auto it = failedNodes.begin(); it != failedNodes.end();)
    {
        if (getNodeIdentity (juce::File (it->first)) != it->second)
            it = failedNodes.erase (it);
        else
            ++it;
    }

    for (const auto& file : found)
    {
        if (failedNodes.find (file.getFullPathName()) != failedNodes.end())
            continue;

        // js2 becomes controller 2; a name with no trailing digits gives 0, the index is never
        // negative, and of two names ending in the same number only the first opened is used.
        const auto index = juce::jmax (0, file.getFileName().getTrailingIntValue());

        if (devices.find (index) == devices.end())
            openDevice (file, index);
    }
}

juce::uint64 GameControllerManager::getNodeIdentity (const juce::File& file)
{
    struct stat info
    {
    };

    // 0 for a vanished node: never equal to a real inode number.
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (juce::uint64) info.st_ino : 0;
}

//==============================================================================
void GameControllerManager::openDevice (const juce::File& file, int controllerIndex)
{
    // Non-blocking, so reads on the timer's thread return EAGAIN instead of waiting; close-on-exec
    // keeps the descriptor out of child processes.
    const auto descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

    // No permission, no such device or not a device: silently not connected.
    if (descriptor < 0)
        return;

    struct stat info
    {
    };

    // findChildFiles also returns directories, which can be opened read-only, so fstat rejects
    // them here.
    if (::fstat (descriptor, &info) != 0 || S_ISDIR (info.st_mode))
    {
        ::close (descriptor);
        return;
    }

    auto& device = devices[controllerIndex];
    device.file = file;
    device.descriptor = descriptor;
    // The inode lets a later read failure mark this exact node in failedNodes.
    device.node = (juce::uint64) info.st_ino;

    callListeners ([controllerIndex] (Listener& l)
                   { l.controllerConnected (controllerIndex); });
}

void GameControllerManager::closeDevice (int controllerIndex, bool notify)
{
    const auto it = devices.find (controllerIndex);

    if (it == devices.end())
        return;

    if (it->second.descriptor >= 0)
        ::close (it->second.descriptor);

    // Erasing also drops the carried partial record and the button and axis state, so a
    // reconnected device starts fresh.
    devices.erase (it);

    if (notify)
        callListeners ([controllerIndex] (Listener& l)
                       { l.controllerDisconnected (controllerIndex); });
}

bool GameControllerManager::readDevice (int controllerIndex, Device& device)
{
    constexpr size_t eventSize = sizeof (js_event);
    // Room for 32 records; a carried partial record goes to the front and the read fills the rest.
    unsigned char buffer[eventSize * 32];

    for (;;)
    {
        const auto carried = device.pending.getSize();
        if (carried > 0)
            std::memcpy (buffer, device.pending.getData(), carried);

        const auto bytesRead = ::read (device.descriptor, buffer + carried, sizeof (buffer) - carried);

        if (bytesRead < 0)
        {
            if (errno == EINTR)
                continue;

            // Nothing waiting; any other error (ENODEV after an unplug) ends the device.
            return errno == EAGAIN || errno == EWOULDBLOCK;
        }

        // End of file: a plain file or a pipe with nobody writing has nothing more for now.
        if (bytesRead == 0)
            return true;

        const auto available = carried + (size_t) bytesRead;
        // Only whole records are handled: 3 carried bytes plus a 21-byte read give 24, three
        // records and nothing carried; with a 20-byte read, 23 give two records and 7 carried
        // bytes.
        const auto whole = available - available % eventSize;

        device.pending.reset();
        if (whole < available)
            device.pending.append (buffer + whole, available - whole);

        // Listeners run on this thread and cannot reach the device map except through
        // poll() and scanDevices(), which they must not call, so the reference stays valid.
        for (size_t offset = 0; offset < whole; offset += eventSize)
            handleEvent (controllerIndex, device, buffer + offset);

        // A read that fills the buffer may have left more waiting, so the loop reads again.
        if (available < sizeof (buffer))
            return true;
    }
}

void GameControllerManager::handleEvent (int controllerIndex, Device& device, const unsigned char* eventBytes)
{
    js_event event;
    std::memcpy (&event, eventBytes, sizeof (event));

    // JS_EVENT_INIT marks the kernel's reports of current state when a device is opened; they fill
    // the maps without notifying.
    const bool initial = (event.type & JS_EVENT_INIT) != 0;
    const auto type = event.type & ~JS_EVENT_INIT;
    const int number = event.number;

    if (type == JS_EVENT_BUTTON)
    {
        const bool down = event.value != 0;
        const auto previous = device.buttons.find (number);
        // A button's first report notifies only if it is down, since an unreported button already
        // reads as up.
        const bool changed = previous == device.buttons.end() ? down : previous->second != down;
        device.buttons[number] = down;

        if (initial || ! changed)
            return;

        if (down)
            callListeners ([=] (Listener& l)
                           { l.controllerButtonPressed (controllerIndex, number); });
        else
            callListeners ([=] (Listener& l)
                           { l.controllerButtonReleased (controllerIndex, number); });
    }
    else if (type == JS_EVENT_AXIS)
    {
        const auto value = normaliseAxisValue (event.value);
        const auto previous = device.axes.find (number);
        // An axis's first report always counts as a change, even at 0.
        const bool changed = previous == device.axes.end() || previous->second != value;
        device.axes[number] = value;

        if (initial || ! changed)
            return;

        callListeners ([=] (Listener& l)
                       { l.controllerAxisMoved (controllerIndex, number, value); });
    }
}

} // namespace gin
