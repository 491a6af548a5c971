// The editor embedded in a real X11 window of the test host, with the host's side of
// timer-support and posix-fd-support driving JUCE's message loop. Skipped without a display.

#include "ClapTestHost.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

using namespace clapt;

namespace
{
// This fixture has its own X server connection, used to make the host's parent windows, count
// their children and read back their pixels.
class ClapGuiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A null display name makes Xlib use the DISPLAY environment variable. When no display can
        // be reached, every test in the fixture is skipped rather than failed.
        display = ::XOpenDisplay (nullptr);

        if (display == nullptr)
            GTEST_SKIP() << "no X display";

        // Without a window manager these atoms do not exist yet, and JUCE's window code
        // fails on them; creating them first stands in for the window manager.
        for (const auto* name : { "WM_STATE", "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
            ::XInternAtom (display, name, False);

        ::XSync (display, False);
    }

    void TearDown() override
    {
        if (display != nullptr)
            ::XCloseDisplay (display);
    }

    ::Window makeParent (uint32_t width, uint32_t height)
    {
        const auto screen = DefaultScreen (display);
        // Makes a plain top-level window at the origin, black inside and at its border, sized to
        // the editor. It is mapped and synced before it is returned, so the plug-in gets a window
        // the server already shows.
        const auto window = ::XCreateSimpleWindow (display, RootWindow (display, screen), 0, 0, width, height, 0, BlackPixel (display, screen), BlackPixel (display, screen));
        ::XMapWindow (display, window);
        ::XSync (display, False);
        return window;
    }

    // Returns the number of direct children the server reports, or -1 when XQueryTree fails. The
    // child list is freed at once because only the count is needed.
    int countChildren (::Window window)
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;

        if (::XQueryTree (display, window, &root, &parent, &children, &count) == 0)
            return -1;

        if (children != nullptr)
            ::XFree (children);

        return (int) count;
    }

    /** The window's pixels as the screen shows them; saved as a PPM next to the test. */
    std::set<unsigned long> screenshotColours (::Window window, uint32_t width, uint32_t height, const char* fileName)
    {
        // Collects the distinct pixel values. A parent that still shows only its black background
        // gives one value, which is why callers wait for at least three.
        std::set<unsigned long> colours;
        auto* image = ::XGetImage (display, window, 0, 0, width, height, AllPlanes, ZPixmap);

        // When the image cannot be read, no file is written and the empty set makes the callers'
        // colour check fail.
        if (image == nullptr)
            return colours;

        std::ofstream ppm (fileName, std::ios::binary);
        // Writes a binary PPM header: the magic, the width and height, then the maximum channel
        // value. Three bytes per pixel follow, row by row.
        ppm << "P6\n"
            << width << " " << height << "\n255\n";

        for (uint32_t y = 0; y < height; ++y)
        {
            for (uint32_t x = 0; x < width; ++x)
            {
                const auto pixel = XGetPixel (image, (int) x, (int) y);
                colours.insert (pixel);
                // Red, green and blue come from bits 16–23, 8–15 and 0–7 of the pixel value; for
                // example 0x336699 gives the bytes 0x33, 0x66 and 0x99.
                const char rgb[] = { (char) ((pixel >> 16) & 0xff), (char) ((pixel >> 8) & 0xff), (char) (pixel & 0xff) };
                ppm.write (rgb, 3);
            }
        }

        XDestroyImage (image);
        return colours;
    }

    ::Display* display = nullptr;
};
} // namespace

TEST_F (ClapGuiTest, EmbedsRepaintsAndCleansUp)
{
    ClapModule module (NIMBRA_CLAP_FILE);
    TestHost host;

    {
        Instance instance (module, host);
        ASSERT_TRUE (instance.isValid());
        ASSERT_NE (instance.gui, nullptr);
        // The instance alone, before any editor exists, has already registered file descriptors
        // with the host.
        EXPECT_FALSE (host.fds.empty()) << "JUCE's message queue is served by the host";

        const char* api = nullptr;
        bool floating = true;
        // floating starts as true, so the check below proves that the plug-in wrote false for an
        // embedded window.
        ASSERT_TRUE (instance.gui->getPreferredApi (instance.plugin, &api, &floating));
        EXPECT_STREQ (api, "x11");
        EXPECT_FALSE (floating);
        ASSERT_TRUE (instance.gui->isApiSupported (instance.plugin, "x11", false));
        ASSERT_TRUE (instance.gui->create (instance.plugin, "x11", false));

        uint32_t width = 0, height = 0;
        // The scale is set to 1.0 before the size is read, so width and height can size the parent
        // directly.
        ASSERT_TRUE (instance.gui->setScale (instance.plugin, 1.0));
        ASSERT_TRUE (instance.gui->getSize (instance.plugin, &width, &height));
        ASSERT_GT (width, 0u);
        ASSERT_GT (height, 0u);

        const auto parent = makeParent (width, height);
        const hostabi::Window window { "x11", parent };
        ASSERT_TRUE (instance.gui->setParent (instance.plugin, &window));

        // Some hosts look for the plug-in's window right after set_parent.
        EXPECT_EQ (countChildren (parent), 1);

        ASSERT_TRUE (instance.gui->show (instance.plugin));
        // Running the host's loop drives JUCE through the host's timer and fd callbacks. The two
        // counters checked next show that this path was taken.
        host.runLoop (instance.plugin, 1000);

        EXPECT_GT (host.fdCallbacks, 0) << "the host's loop drove JUCE";
        EXPECT_GT (host.timerCallbacks, 0);

        // A loaded machine may need longer than a second for the first paint of a large editor.
        auto colours = screenshotColours (parent, width, height, "clap_editor_screenshot.ppm");

        // Tries up to 40 more passes of 250, rereading the window until three colours show. The
        // file is rewritten each time and keeps the last attempt.
        for (int attempt = 0; attempt < 40 && colours.size() < 3u; ++attempt)
        {
            host.runLoop (instance.plugin, 250);
            colours = screenshotColours (parent, width, height, "clap_editor_screenshot.ppm");
        }

        EXPECT_GE (colours.size(), 3u) << "the editor painted something";

        // The loop runs once more between hide and destroy, so the work that hide queued is
        // handled while the editor still exists.
        ASSERT_TRUE (instance.gui->hide (instance.plugin));
        host.runLoop (instance.plugin, 100);
        instance.gui->destroy (instance.plugin);

        ::XDestroyWindow (display, parent);
        ::XSync (display, False);
    }

    // Checked after the instance has left scope: closing the editor and destroying the instance
    // must undo every fd and timer registration.
    EXPECT_TRUE (host.fds.empty()) << "every fd was unregistered";
    EXPECT_TRUE (host.timers.empty()) << "every timer was unregistered";
    EXPECT_EQ (host.offThreadCalls.load(), 0) << "host calls stay on its main thread";

    // Every flag value ever passed when an fd was registered is compared with read-only.
    for (const auto flags : host.fdFlagsSeen)
        EXPECT_EQ (flags, hostabi::kFdRead) << "JUCE only ever reads its descriptors";
}

TEST_F (ClapGuiTest, SurvivesTheHostClosingTheParentFirst)
{
    ClapModule module (NIMBRA_CLAP_FILE);
    TestHost host;

    {
        Instance instance (module, host);
        ASSERT_TRUE (instance.isValid());
        ASSERT_TRUE (instance.gui->create (instance.plugin, "x11", false));
        // A scale other than 1 means that a scaled editor is torn down after its parent has gone.
        ASSERT_TRUE (instance.gui->setScale (instance.plugin, 1.25));

        uint32_t width = 0, height = 0;
        ASSERT_TRUE (instance.gui->getSize (instance.plugin, &width, &height));

        const auto parent = makeParent (width, height);
        const hostabi::Window window { "x11", parent };
        ASSERT_TRUE (instance.gui->setParent (instance.plugin, &window));
        ASSERT_TRUE (instance.gui->show (instance.plugin));
        // The loop runs after show and again after the parent is destroyed, so the editor handles
        // the window's disappearance before destroy is called.
        host.runLoop (instance.plugin, 200);

        ::XDestroyWindow (display, parent);
        ::XSync (display, False);
        host.runLoop (instance.plugin, 200);

        instance.gui->destroy (instance.plugin);
        host.runLoop (instance.plugin, 100);

        // The instance still works, and a new editor can open in a new window.
        ASSERT_TRUE (instance.gui->create (instance.plugin, "x11", false));
        const auto second = makeParent (width, height);
        const hostabi::Window secondWindow { "x11", second };
        ASSERT_TRUE (instance.gui->setParent (instance.plugin, &secondWindow));
        host.runLoop (instance.plugin, 200);
        instance.gui->destroy (instance.plugin);
        ::XDestroyWindow (display, second);
        ::XSync (display, False);
    }

    // Even with the parent destroyed first, no host registration may outlive the instance.
    EXPECT_TRUE (host.fds.empty());
    EXPECT_TRUE (host.timers.empty());
}

TEST_F (ClapGuiTest, RunsOnItsOwnThreadWhenTheHostOffersNoLoop)
{
    ClapModule module (NIMBRA_CLAP_FILE);
    // Passing false gives a host that offers no loop, so the plug-in must drive its message loop
    // on a thread of its own.
    TestHost host (false);
    Instance instance (module, host);
    ASSERT_TRUE (instance.isValid());
    ASSERT_TRUE (instance.gui->create (instance.plugin, "x11", false));

    uint32_t width = 0, height = 0;
    ASSERT_TRUE (instance.gui->getSize (instance.plugin, &width, &height));
    const auto parent = makeParent (width, height);
    const hostabi::Window window { "x11", parent };
    ASSERT_TRUE (instance.gui->setParent (instance.plugin, &window));
    ASSERT_TRUE (instance.gui->show (instance.plugin));

    // Nobody pumps anything here: the plug-in's own message thread paints. A loaded machine
    // may need longer than a second for the first paint of a large editor.
    auto colours = screenshotColours (parent, width, height, "clap_editor_screenshot_own_thread.ppm");

    // Waits up to 40 times 250 ms, about ten seconds, before the colour check gives up.
    for (int attempt = 0; attempt < 40 && colours.size() < 3u; ++attempt)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (250));
        colours = screenshotColours (parent, width, height, "clap_editor_screenshot_own_thread.ppm");
    }

    EXPECT_GE (colours.size(), 3u) << "the editor painted something";

    instance.gui->destroy (instance.plugin);
    ::XDestroyWindow (display, parent);
    ::XSync (display, False);
}

TEST_F (ClapGuiTest, EditorOpensAtTheSavedZoomWhateverTheHostScale)
{
    // ZOOM lives in the per-user settings file, which the plug-in reads when it starts.
    const auto settingsFolder = std::filesystem::path (std::getenv ("HOME")) / ".config/Tervane/Nimbra Nimbra";

    // One editor opening: the zoom index written to the settings file, the host scale, and the
    // size that the editor must report.
    struct Case
    {
        int zoomIndex;
        double hostScale; // 0: the host never calls set_scale, which is optional
        uint32_t width, height;
    };

    // The host scale multiplies the saved zoom. Index 7 gives 1500 by 885 with no scale or with
    // 1.0, and 3000 by 1770 at 2.0. Index 0 gives 600 by 354, which doubles to 1200 by 708.
    const Case cases[] = {
        { 7, 0.0, 1500, 885 }, // "150 %"
        { 7, 1.0, 1500, 885 },
        { 7, 2.0, 3000, 1770 },
        { 0, 0.0, 600, 354 }, // "60 %"
        { 0, 2.0, 1200, 708 },
    };

    ClapModule module (NIMBRA_CLAP_FILE);
    TestHost host;

    // The settings file is written before each instance is created, because it is read at start.
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("zoom index " + std::to_string (c.zoomIndex) + ", host scale " + std::to_string (c.hostScale));
        std::filesystem::create_directories (settingsFolder);
        std::ofstream (settingsFolder / "settings.prefs") << "<NimbraNimbra_SETTINGS ZOOM=\"" << c.zoomIndex << "\" RESET=\"0.0\"/>";

        {
            Instance instance (module, host);
            ASSERT_TRUE (instance.isValid());
            ASSERT_TRUE (instance.gui->create (instance.plugin, "x11", false));

            // With a host scale of 0, set_scale is never called, so the size comes from the saved
            // zoom alone.
            if (c.hostScale > 0.0)
            {
                ASSERT_TRUE (instance.gui->setScale (instance.plugin, c.hostScale));
            }

            uint32_t width = 0, height = 0;
            ASSERT_TRUE (instance.gui->getSize (instance.plugin, &width, &height));
            EXPECT_EQ (width, c.width);
            EXPECT_EQ (height, c.height);
            instance.gui->destroy (instance.plugin);
        }

        std::error_code ignored;
        // Removes the folder above settingsFolder as well. Errors are collected in ignored instead
        // of being thrown, so a missing folder does not fail the case, and the next case starts
        // without the file.
        std::filesystem::remove_all (settingsFolder.parent_path(), ignored);
    }
}
