// The layer's one X error mechanism, on a real display: errors on JUCE's connection never
// reach the host's handler, the host's own errors always do. Skipped without a display.

// GoogleTest first: JUCE's X11 headers bring in macros (None, Bool) that clash with it.
#include <gtest/gtest.h>

#include "XErrorFilter.h"

#include <X11/Xlib.h>

#include <vector>

using tervane::clap::XErrorFilter;

namespace
{
/** Stands in for the error handlers a host installs, before or after the plug-in loads. */
struct RecordingHandlers
{
    static int early (::Display* display, XErrorEvent*)
    {
        earlyErrors.push_back (display);
        return 0;
    }

    static int late (::Display* display, XErrorEvent*)
    {
        lateErrors.push_back (display);
        return 0;
    }

    static inline std::vector<::Display*> earlyErrors, lateErrors;
};

class ClapXErrorFilterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hostDisplay = ::XOpenDisplay (nullptr);

        if (hostDisplay == nullptr)
            GTEST_SKIP() << "no X display";

        juceDisplay = juce::XWindowSystem::getInstance()->getDisplay();
        ASSERT_NE (juceDisplay, nullptr);

        RecordingHandlers::earlyErrors.clear();
        RecordingHandlers::lateErrors.clear();
        previous = ::XSetErrorHandler (RecordingHandlers::early);
    }

    void TearDown() override
    {
        if (hostDisplay == nullptr)
            return;

        ::XSetErrorHandler (previous);
        ::XCloseDisplay (hostDisplay);
    }

    /** A request on a window that no longer exists, as after the host closed a parent
        window; its error arrives at the sync. */
    static void failingRequest (::Display* display)
    {
        const auto window = ::XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 10, 10, 0, 0, 0);
        ::XDestroyWindow (display, window);
        ::XMapWindow (display, window);
        ::XSync (display, False);
    }

    ::Display* hostDisplay = nullptr;
    ::Display* juceDisplay = nullptr;
    XErrorHandler previous = nullptr;
};
} // namespace

TEST_F (ClapXErrorFilterTest, TakesJucesErrorsAndPassesTheHostsOn)
{
    {
        const XErrorFilter filter;

        failingRequest (juceDisplay);
        EXPECT_TRUE (RecordingHandlers::earlyErrors.empty()) << "JUCE's error reached the host";

        failingRequest (hostDisplay);
        EXPECT_EQ (RecordingHandlers::earlyErrors, (std::vector<::Display*> { hostDisplay })) << "the host's own error was lost";
    }

    // Gone with the filter: the host's handler is in place again.
    failingRequest (juceDisplay);
    EXPECT_EQ (RecordingHandlers::earlyErrors.size(), 2u);
}

TEST_F (ClapXErrorFilterTest, ACaptureTakesJucesErrorsEvenFromAHandlerInstalledLater)
{
    const XErrorFilter filter;

    // The host installs a handler of its own once the plug-in is loaded.
    const auto filterHandler = ::XSetErrorHandler (RecordingHandlers::late);

    {
        const XErrorFilter::ScopedCapture capture;
        const auto window = ::XCreateSimpleWindow (juceDisplay, DefaultRootWindow (juceDisplay), 0, 0, 10, 10, 0, 0, 0);
        ::XDestroyWindow (juceDisplay, window);
        ::XMapWindow (juceDisplay, window); // its error arrives when the capture ends
    }

    ::XSync (juceDisplay, False); // anything the capture left unanswered now meets the host's handler
    EXPECT_TRUE (RecordingHandlers::lateErrors.empty()) << "JUCE's error reached the host";

    // The host's handler has its place back.
    failingRequest (hostDisplay);
    EXPECT_EQ (RecordingHandlers::lateErrors, (std::vector<::Display*> { hostDisplay }));
    EXPECT_TRUE (RecordingHandlers::earlyErrors.empty());

    ::XSetErrorHandler (filterHandler);
}
