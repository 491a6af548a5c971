#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tervane::clap
{

/**
    Keeps X errors on JUCE's own display connection away from the host's error handler:
    the layer's one way of dealing with X errors.

    Inside a plug-in JUCE installs no X error handler, so an error such as a request on a
    window that died with the host's parent window reaches the host's handler, and Xlib's
    default one ends the process. While one of these exists, errors on JUCE's connection
    are ignored (as JUCE does in a stand-alone application) and all others still go to the
    handler that was installed before.
*/
class XErrorFilter
{
public:
    XErrorFilter();
    ~XErrorFilter();

    /**
        Main thread, while a filter exists, around work that may raise errors on JUCE's
        connection, such as closing a window whose parent the host destroyed: the filter
        takes them even if the host has installed a handler of its own since. At the end,
        JUCE's requests are synced, so that their errors arrive before the host's handler
        gets its place back.
    */
    class ScopedCapture
    {
    public:
        ScopedCapture();
        ~ScopedCapture();

    private:
        XErrorHandler previous = nullptr;

        JUCE_DECLARE_NON_COPYABLE (ScopedCapture)
    };

    /** Main thread, while a filter exists: waits until the X server has answered every
        request JUCE sent, so that its windows exist (or are gone) when this returns. */
    static void sync();

private:
    static int handleError (::Display* display, XErrorEvent* event);

    JUCE_DECLARE_NON_COPYABLE (XErrorFilter)
};

} // namespace tervane::clap
