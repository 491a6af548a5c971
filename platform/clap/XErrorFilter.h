#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tervane::clap
{

/**
    Keeps X errors on JUCE's own display connection away from the host's error handler.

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

private:
    static int handleError (::Display* display, XErrorEvent* event);

    JUCE_DECLARE_NON_COPYABLE (XErrorFilter)
};

} // namespace tervane::clap
