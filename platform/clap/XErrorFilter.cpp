#include "XErrorFilter.h"

namespace tervane::clap
{

namespace
{
XErrorHandler previousHandler = nullptr;
} // namespace

XErrorFilter::XErrorFilter()
{
    // JUCE binds the X11 functions when it opens its display, which may not have
    // happened yet; until then they do nothing.
    auto* symbols = juce::X11Symbols::getInstance();
    symbols->loadAllSymbols();
    previousHandler = symbols->xSetErrorHandler (handleError);
}

XErrorFilter::~XErrorFilter()
{
    auto* symbols = juce::X11Symbols::getInstance();
    const auto current = symbols->xSetErrorHandler (previousHandler);

    // Someone installed a handler after us: leave theirs in place.
    if (current != handleError)
        symbols->xSetErrorHandler (current);

    previousHandler = nullptr;
}

XErrorFilter::ScopedCapture::ScopedCapture() :
    previous (juce::X11Symbols::getInstance()->xSetErrorHandler (handleError))
{
}

XErrorFilter::ScopedCapture::~ScopedCapture()
{
    if (auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating())
        if (auto* display = windowSystem->getDisplay())
            juce::X11Symbols::getInstance()->xSync (display, False);

    juce::X11Symbols::getInstance()->xSetErrorHandler (previous);
}

void XErrorFilter::sync()
{
    const ScopedCapture capture;
}

int XErrorFilter::handleError (::Display* display, XErrorEvent* event)
{
    if (auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating())
        if (display == windowSystem->getDisplay())
            return 0;

    return previousHandler != nullptr ? previousHandler (display, event) : 0;
}

} // namespace tervane::clap
