#pragma once

#include <juce_events/juce_events.h>

#include <map>

namespace gin
{

/** Watches the Linux joystick devices (the kernel's joystick interface, /dev/input/js*)
    and reports their buttons and axes to listeners on the message thread.

    Polling runs on a message-thread timer while at least one listener is registered: the
    open devices are read without blocking on every tick, and the device folder is scanned
    for new or vanished devices at a slower rate. Missing folders, devices that cannot be
    opened (no permission, wrong kind of file) and devices unplugged while open are all
    handled silently: they simply are not, or are no longer, connected.

    Controllers are numbered by their device file (js0 is controller 0). The state a device
    reports when it is opened only initialises the stored state: listeners hear about later
    changes, so plugging a controller in does not move anything.
*/
class GameControllerManager : private juce::Timer
{
public:
    /** Callbacks come on the message thread, from inside poll(); they must not call poll()
        or scanDevices() themselves.
    */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        virtual void controllerConnected (int /*controllerIndex*/) {}
        virtual void controllerDisconnected (int /*controllerIndex*/) {}
        virtual void controllerButtonPressed (int /*controllerIndex*/, int /*button*/) {}
        virtual void controllerButtonReleased (int /*controllerIndex*/, int /*button*/) {}

        /** value is normalised to [-1, 1]. */
        virtual void controllerAxisMoved (int /*controllerIndex*/, int /*axis*/, float /*value*/) {}
    };

    static constexpr int defaultPollIntervalMs = 20;
    static constexpr int defaultScanIntervalMs = 1000;

    /** Watches /dev/input/js*. */
    GameControllerManager();

    /** Watches the files matching devicePattern in deviceFolder. */
    GameControllerManager (const juce::File& deviceFolder,
                           const juce::String& devicePattern,
                           int pollIntervalMs = defaultPollIntervalMs,
                           int scanIntervalMs = defaultScanIntervalMs);

    ~GameControllerManager() override;

    /** Polling starts with the first listener and stops with the last. */
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** Indices of the controllers currently open, in ascending order. */
    juce::Array<int> getConnectedControllers() const;

    int getNumButtons (int controllerIndex) const;
    int getNumAxes (int controllerIndex) const;
    bool isButtonDown (int controllerIndex, int button) const;

    /** Last known position of an axis in [-1, 1] (0 when unknown). */
    float getAxisPosition (int controllerIndex, int axis) const;

    /** One polling step: scan the folder when a scan is due, then read every open device.
        The timer calls it; it can also be called directly.
    */
    void poll();

    /** Scans the folder at once: opens new devices and drops vanished ones. */
    void scanDevices();

    /** Kernel axis values span -32767 to 32767 (-32768 can occur); the result is clamped. */
    static float normaliseAxisValue (int rawValue) noexcept;

private:
    struct Device
    {
        juce::File file;
        int descriptor = -1;
        juce::uint64 node = 0;
        juce::MemoryBlock pending; // a partial event left over from the last read
        std::map<int, bool> buttons;
        std::map<int, float> axes;
    };

    void timerCallback() override;
    void openDevice (const juce::File& file, int controllerIndex);
    void closeDevice (int controllerIndex, bool notify);
    bool readDevice (int controllerIndex, Device& device);
    void handleEvent (int controllerIndex, Device& device, const unsigned char* eventBytes);

    const juce::File folder;
    const juce::String pattern;
    const int pollInterval;
    const int scanInterval;
    juce::uint32 lastScanTime = 0;
    bool scannedOnce = false;

    std::map<int, Device> devices;

    // Device nodes (path and inode) that opened but then failed to read: not retried while
    // that same node exists, so a broken node does not connect and disconnect on every
    // scan, while a controller plugged in again (a new node) is opened at once.
    std::map<juce::String, juce::uint64> failedNodes;

    static juce::uint64 getNodeIdentity (const juce::File& file);

    // A plain array rather than juce::ListenerList, whose iterator trips GCC 12's
    // false dangling-pointer warning.
    juce::Array<Listener*> listeners;

    template <typename Callback>
    void callListeners (Callback&& callback);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GameControllerManager)
};

} // namespace gin
