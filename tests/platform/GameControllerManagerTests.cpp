/*
 * Tests gin's GameControllerManager against a temporary folder passed as its device folder, where
 * files, named pipes, a socket, a directory and links named "js*" are filled with Linux js_event
 * records. A Recorder listener logs each callback as one line of text, so every test checks the
 * exact sequence of connects, presses, releases and axis moves. Tests either call poll() directly
 * or run the message loop and wait, and they expect reports only when state changes. Every test
 * removes its listener before the manager goes out of scope.
 */
#include <gtest/gtest.h>

#include <gin/gin.h>

#include "TestHelpers.h"

#include <fcntl.h>
#include <linux/joystick.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using gin::GameControllerManager;

namespace
{

// Packs the events back to back in the kernel's binary js_event layout, so a file or pipe holding
// this block reads like a joystick device node.
juce::MemoryBlock encode (std::initializer_list<js_event> events)
{
    juce::MemoryBlock block;

    for (const auto& e : events)
        block.append (&e, sizeof (e));

    return block;
}

// Builds a button record with time 0; initial adds JS_EVENT_INIT, the flag the kernel sets on the
// state it reports right after open. For example, button (1, 1, true) gives number 1, value 1,
// type JS_EVENT_BUTTON | JS_EVENT_INIT.
js_event button (int number, int value, bool initial = false)
{
    return { 0, (__s16) value, (__u8) (JS_EVENT_BUTTON | (initial ? JS_EVENT_INIT : 0)), (__u8) number };
}

js_event axis (int number, int value, bool initial = false)
{
    // Same layout for an axis, whose value is the raw signed 16-bit position that the manager
    // normalises to -1..1.
    return { 0, (__s16) value, (__u8) (JS_EVENT_AXIS | (initial ? JS_EVENT_INIT : 0)), (__u8) number };
}

// Turns each callback into one line of text, so a whole sequence compares with a single
// StringArray equality.
struct Recorder : public GameControllerManager::Listener
{
    void controllerConnected (int index) override { log.add ("connected " + juce::String (index)); }
    void controllerDisconnected (int index) override { log.add ("disconnected " + juce::String (index)); }
    void controllerButtonPressed (int index, int b) override { log.add ("pressed " + juce::String (index) + " " + juce::String (b)); }
    void controllerButtonReleased (int index, int b) override { log.add ("released " + juce::String (index) + " " + juce::String (b)); }

    void controllerAxisMoved (int index, int a, float value) override
    {
        // Three decimals make the log exact: 16384 normalised logs as "0.500", with no float
        // tolerance needed.
        log.add ("axis " + juce::String (index) + " " + juce::String (a) + " " + juce::String (value, 3));
    }

    juce::StringArray log;
};

// Gives each test an empty folder of its own, deleted with its contents afterwards, and a fresh
// Recorder.
struct DeviceFolder : public ::testing::Test
{
    DeviceFolder()
    {
        folder = tervane::test::makeTemporaryHome(); // a fresh folder of its own
    }

    ~DeviceFolder() override { folder.deleteRecursively(); }

    juce::File folder;
    Recorder recorder;
};

//==============================================================================
TEST (GameControllerAxes, NormaliseToPlusMinusOne)
{
    EXPECT_FLOAT_EQ (GameControllerManager::normaliseAxisValue (0), 0.0f);
    EXPECT_FLOAT_EQ (GameControllerManager::normaliseAxisValue (32767), 1.0f);
    // Both -32767 and -32768 must give exactly -1, so the one extra negative step never goes past
    // -1.
    EXPECT_FLOAT_EQ (GameControllerManager::normaliseAxisValue (-32767), -1.0f);
    EXPECT_FLOAT_EQ (GameControllerManager::normaliseAxisValue (-32768), -1.0f);
    EXPECT_NEAR (GameControllerManager::normaliseAxisValue (16384), 0.5f, 1.0e-4f);
}

TEST_F (DeviceFolder, MissingFolderMeansNoControllerAndNoNoise)
{
    // A folder that does not exist gives no controllers and no callbacks, with no error.
    GameControllerManager manager (folder.getChildFile ("absent"), "js*", 5, 0);
    manager.addListener (&recorder);
    tervane::test::runMessageLoopFor (60);
    manager.poll();

    EXPECT_TRUE (manager.getConnectedControllers().isEmpty());
    EXPECT_TRUE (recorder.log.isEmpty());
    manager.removeListener (&recorder);
}

TEST_F (DeviceFolder, ReadsRecordedEventsAndReportsOnlyChanges)
{
    // What the kernel sends on open (the initial state), then the user's actions.
    const auto data = encode ({ button (0, 0, true), button (1, 1, true), axis (0, 0, true), axis (1, -32767, true), button (0, 1), button (0, 0), axis (0, 16384), axis (0, 16384), axis (1, 32767), button (1, 0) });
    // Only "js2" matches the pattern; "mouse0" must be skipped, and the index reported is the
    // number in the device's name.
    folder.getChildFile ("js2").replaceWithData (data.getData(), data.getSize());
    folder.getChildFile ("mouse0").replaceWithText ("not a joystick");

    GameControllerManager manager (folder, "js*", 5, 0);
    manager.addListener (&recorder);
    ASSERT_TRUE (tervane::test::runMessageLoopUntil ([&]
                                                     { return recorder.log.size() >= 6; },
                                                     2000));

    // The INIT records set the starting state without callbacks. Then button 0 goes down and up,
    // the second identical axis 0 value is not reported again, axis 1 goes from -1 to 1, and
    // button 1, down from the start, is released: six entries.
    EXPECT_EQ (recorder.log, juce::StringArray ({ "connected 2", "pressed 2 0", "released 2 0", "axis 2 0 0.500", "axis 2 1 1.000", "released 2 1" }));
    EXPECT_EQ (manager.getConnectedControllers(), juce::Array<int> ({ 2 }));
    EXPECT_EQ (manager.getNumButtons (2), 2);
    EXPECT_EQ (manager.getNumAxes (2), 2);
    EXPECT_FLOAT_EQ (manager.getAxisPosition (2, 1), 1.0f);

    // Nothing more comes from the exhausted file.
    tervane::test::runMessageLoopFor (50);
    EXPECT_EQ (recorder.log.size(), 6);

    manager.removeListener (&recorder);
}

TEST_F (DeviceFolder, PipeDeliversEventsAsTheyComeEvenSplit)
{
    const auto path = folder.getChildFile ("js0").getFullPathName();
    // A named pipe, so data can arrive after the manager has opened the node.
    ASSERT_EQ (::mkfifo (path.toRawUTF8(), 0600), 0);

    GameControllerManager manager (folder, "js*", 5, 0);
    manager.addListener (&recorder);
    // This poll opens the pipe's read end and connects it before any writer exists.
    manager.poll();
    ASSERT_EQ (recorder.log, juce::StringArray ("connected 0"));

    // A non-blocking open for writing succeeds only because the manager already holds the read end
    // open.
    const auto writer = ::open (path.toRawUTF8(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE (writer, 0);

    const auto data = encode ({ axis (3, -32767), button (7, 1) });
    ASSERT_EQ (::write (writer, data.getData(), 5), 5); // a record cut in the middle
    manager.poll();
    // The five bytes of a partial record give no callback: they must be held until the rest
    // arrives, not dropped or decoded early.
    EXPECT_EQ (recorder.log.size(), 1);

    // The remaining bytes finish the axis record and carry the whole button record; both come out
    // in order on the next poll.
    ASSERT_EQ (::write (writer, static_cast<const char*> (data.getData()) + 5, data.getSize() - 5), (ssize_t) data.getSize() - 5);
    manager.poll();
    EXPECT_EQ (recorder.log, juce::StringArray ({ "connected 0", "axis 0 3 -1.000", "pressed 0 7" }));
    EXPECT_TRUE (manager.isButtonDown (0, 7));

    ::close (writer);
    manager.removeListener (&recorder);
}

TEST_F (DeviceFolder, UnpluggedDeviceDisconnectsAndComesBack)
{
    auto device = folder.getChildFile ("js1");
    // An empty regular file is enough to connect; it delivers no events.
    device.replaceWithText ({});

    GameControllerManager manager (folder, "js*", 5, 0);
    manager.addListener (&recorder);
    manager.poll();
    ASSERT_EQ (recorder.log, juce::StringArray ("connected 1"));

    // Deleting the node between polls disconnects index 1; recreating it connects the same index
    // again.
    device.deleteFile();
    manager.poll();
    EXPECT_EQ (recorder.log, juce::StringArray ({ "connected 1", "disconnected 1" }));
    EXPECT_TRUE (manager.getConnectedControllers().isEmpty());

    device.replaceWithText ({});
    manager.poll();
    EXPECT_EQ (recorder.log.joinIntoString (","), "connected 1,disconnected 1,connected 1");
    manager.removeListener (&recorder);
}

TEST_F (DeviceFolder, DeviceFailingToReadIsDroppedUntilItsNodeIsReplaced)
{
    // This process's own memory file opens but cannot be read at offset 0 (EIO), like a
    // controller unplugged while open (ENODEV).
    auto device = folder.getChildFile ("js5");
    ASSERT_EQ (::symlink ("/proc/self/mem", device.getFullPathName().toRawUTF8()), 0);

    GameControllerManager manager (folder, "js*", 5, 0);
    manager.addListener (&recorder);
    // The node opens, so it connects, but its first read fails, so the same poll also disconnects
    // it.
    manager.poll();
    EXPECT_EQ (recorder.log, juce::StringArray ({ "connected 5", "disconnected 5" }));

    // The same broken node is not retried...
    manager.poll();
    manager.poll();
    EXPECT_EQ (recorder.log.size(), 2);

    // ...but a new node under the same name is.
    device.deleteFile();
    // Removing the link first means the new file is a plain file at that name, not something
    // reached through the link.
    device.replaceWithText ({});
    manager.poll();
    EXPECT_EQ (recorder.log.joinIntoString (","), "connected 5,disconnected 5,connected 5");
    manager.removeListener (&recorder);
}

TEST_F (DeviceFolder, DevicesThatCannotBeOpenedAreIgnored)
{
    // No permission (for a user other than root), a socket (never opens), a folder and a
    // dangling link: none of them connects, none makes a sound.
    auto locked = folder.getChildFile ("js0");
    locked.replaceWithText ("x");
    ::chmod (locked.getFullPathName().toRawUTF8(), 0);
    // Root ignores mode 0, so the expected result depends on what access() reports for the user
    // running the test.
    const bool lockedIsReadable = ::access (locked.getFullPathName().toRawUTF8(), R_OK) == 0;

    const auto socketPath = folder.getChildFile ("js1").getFullPathName();
    const auto sock = ::socket (AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE (sock, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // Copies at most one byte less than sun_path, leaving room for the terminating null.
    socketPath.copyToUTF8 (address.sun_path, sizeof (address.sun_path) - 1);
    // Binding creates the socket's node at "js1" inside the folder.
    ASSERT_EQ (::bind (sock, reinterpret_cast<sockaddr*> (&address), sizeof (address)), 0);

    folder.getChildFile ("js2").createDirectory();
    ASSERT_EQ (::symlink ("/nonexistent/js", folder.getChildFile ("js3").getFullPathName().toRawUTF8()), 0);

    GameControllerManager manager (folder, "js*", 5, 0);
    manager.addListener (&recorder);
    manager.poll();
    // Running the message loop as well lets any timer-driven poll run too, so a late callback
    // would still be caught.
    tervane::test::runMessageLoopFor (30);

    if (lockedIsReadable)
    {
        // Root reads anything: only the locked file connects.
        EXPECT_EQ (recorder.log, juce::StringArray ("connected 0"));
    }
    else
    {
        EXPECT_TRUE (recorder.log.isEmpty());
    }

    manager.removeListener (&recorder);
    ::close (sock);
}

TEST_F (DeviceFolder, PollingStopsWithTheLastListener)
{
    folder.getChildFile ("js0").replaceWithText ({});
    GameControllerManager manager (folder, "js*", 5, 0);

    // With no listener nothing polls, so the existing "js0" is not connected.
    tervane::test::runMessageLoopFor (30);
    EXPECT_TRUE (manager.getConnectedControllers().isEmpty());

    manager.addListener (&recorder);
    // Adding the first listener starts polling: the connect arrives through the message loop
    // without a call to poll().
    EXPECT_TRUE (tervane::test::runMessageLoopUntil ([&]
                                                     { return recorder.log.size() == 1; },
                                                     1000));

    manager.removeListener (&recorder);
    // Once the last listener is gone, deleting the node brings no disconnect, which shows polling
    // has stopped.
    folder.getChildFile ("js0").deleteFile();
    tervane::test::runMessageLoopFor (30);
    EXPECT_EQ (recorder.log.size(), 1);
}

TEST (GameControllerDefault, RunsWithTheRealDeviceFolder)
{
    // Whatever this machine has plugged in, construction, polling and destruction are quiet.
    Recorder recorder;
    {
        // Default construction uses the machine's real device folder; whatever is plugged in, the
        // test only requires that nothing crashes or hangs.
        GameControllerManager manager;
        manager.addListener (&recorder);
        manager.poll();
        tervane::test::runMessageLoopFor (30);
        manager.removeListener (&recorder);
    }
    SUCCEED();
}

} // namespace
