/*
 * Implements the host's GUI calls for an embedded X11 window around a single ClapEditorWrapper,
 * which create builds and destroy (also run by the destructor) releases. Calls that touch
 * components take a MessageManagerLock first. The scale the host sets is stored, so a value given
 * before create still reaches the editor. Host sizes are capped at maximumSide before becoming int
 * and passed to the wrapper. When the editor resizes itself, the wrapper's callback forwards the
 * new size to the host's request_resize.
 */
#include "ClapGuiExtension.h"

#include "XErrorFilter.h"

#include <cmath>
#include <cstring>

namespace tervane::clap
{

namespace
{
// Hosts may propose any size; JUCE's components stay well inside int.
constexpr uint32_t maximumSide = 32768;

// The aspect ratio goes to the host as a fraction with this denominator.
constexpr double aspectRatioDenominator = 10000.0;
} // namespace

ClapGuiExtension::ClapGuiExtension (juce::AudioProcessor& p, const clap_host* h, const clap_host_gui* g) :
    processor (p),
    host (h),
    hostGui (g)
{
}

ClapGuiExtension::~ClapGuiExtension()
{
    destroy();
}

bool ClapGuiExtension::isApiSupported (const char* api, bool isFloating) const
{
    // Floating windows are refused, and X11 is the only API named.
    return processor.hasEditor() && ! isFloating && api != nullptr && std::strcmp (api, ids::windowApiX11) == 0;
}

bool ClapGuiExtension::getPreferredApi (const char** api, bool* isFloating)
{
    if (api == nullptr || isFloating == nullptr)
        return false;

    *api = ids::windowApiX11;
    *isFloating = false;
    return true;
}

bool ClapGuiExtension::create (const char* api, bool isFloating)
{
    // A second create without a destroy in between fails.
    if (! isApiSupported (api, isFloating) || editorWrapper != nullptr)
        return false;

    const juce::MessageManagerLock mmLock;

    // The callback captures this. That stays valid because the wrapper is owned here and reset in
    // destroy.
    editorWrapper = std::make_unique<ClapEditorWrapper> (processor, [this] (int w, int h)
                                                         {
                                                             if (hostGui != nullptr && hostGui->request_resize != nullptr)
                                                                 hostGui->request_resize (host, (uint32_t) w, (uint32_t) h); });

    // With no editor, the empty wrapper is dropped and create fails.
    if (! editorWrapper->hasEditor())
    {
        editorWrapper.reset();
        return false;
    }

    // Always, as JUCE's VST3 client does: an editor applies its own zoom in its scale,
    // and hosts need not call set_scale at all.
    editorWrapper->setEditorScale ((float) scale);
    return true;
}

void ClapGuiExtension::destroy()
{
    if (editorWrapper == nullptr)
        return;

    const juce::MessageManagerLock mmLock;

    // The host may have destroyed the parent window already.
    const XErrorFilter::ScopedCapture capture;

    // The component is hidden and detached from its native peer before it is deleted.
    editorWrapper->setVisible (false);
    editorWrapper->removeFromDesktop();
    editorWrapper.reset();
}

bool ClapGuiExtension::setScale (double newScale)
{
    // NaN, infinities, zero and negative scales are rejected, and the stored scale is kept.
    if (! std::isfinite (newScale) || newScale <= 0.0)
        return false;

    // The value is stored even without a wrapper, so create can apply it later.
    scale = newScale;

    if (editorWrapper != nullptr)
    {
        const juce::MessageManagerLock mmLock;
        editorWrapper->setEditorScale ((float) scale);
    }

    return true;
}

bool ClapGuiExtension::getSize (uint32_t* width, uint32_t* height)
{
    if (editorWrapper == nullptr || width == nullptr || height == nullptr)
        return false;

    const juce::MessageManagerLock mmLock;
    const auto size = editorWrapper->getSizeToContainEditor();
    *width = (uint32_t) size.getWidth();
    *height = (uint32_t) size.getHeight();
    return true;
}

bool ClapGuiExtension::canResize() const
{
    return editorWrapper != nullptr && editorWrapper->isEditorResizable();
}

bool ClapGuiExtension::getResizeHints (clap_gui_resize_hints* hints) const
{
    if (editorWrapper == nullptr || hints == nullptr)
        return false;

    const auto resizable = editorWrapper->isEditorResizable();
    double ratio = 0.0;
    const auto fixedRatio = editorWrapper->getAspectRatio (ratio);

    hints->can_resize_horizontally = resizable;
    hints->can_resize_vertically = resizable;
    hints->preserve_aspect_ratio = resizable && fixedRatio;
    // Example: ratio 1.5 gives 15000/10000, and 4/3 gives 13333/10000 after rounding.
    hints->aspect_ratio_width = fixedRatio ? (uint32_t) juce::roundToInt (ratio * aspectRatioDenominator) : 0;
    hints->aspect_ratio_height = fixedRatio ? (uint32_t) aspectRatioDenominator : 0;
    return true;
}

bool ClapGuiExtension::adjustSize (uint32_t* width, uint32_t* height)
{
    if (editorWrapper == nullptr || width == nullptr || height == nullptr)
        return false;

    const juce::MessageManagerLock mmLock;
    // The cap comes before the cast, so a proposal of 4000000000 becomes 32768 instead of a
    // negative int.
    auto w = (int) juce::jmin (*width, maximumSide);
    auto h = (int) juce::jmin (*height, maximumSide);
    editorWrapper->adjustHostSize (w, h);
    *width = (uint32_t) juce::jmax (1, w);
    *height = (uint32_t) juce::jmax (1, h);
    return true;
}

bool ClapGuiExtension::setSize (uint32_t width, uint32_t height)
{
    if (editorWrapper == nullptr)
        return false;

    const juce::MessageManagerLock mmLock;
    // This returns false when a non-resizable editor's size differs from the request.
    return editorWrapper->setHostSize ((int) juce::jmin (width, maximumSide), (int) juce::jmin (height, maximumSide));
}

bool ClapGuiExtension::setParent (const clap_window* window)
{
    // A zero window handle is rejected. A null api string is accepted and treated as X11.
    if (editorWrapper == nullptr || window == nullptr || window->x11 == 0
        || (window->api != nullptr && std::strcmp (window->api, ids::windowApiX11) != 0))
        return false;

    const juce::MessageManagerLock mmLock;

    // The window exists and sits in the host's window as soon as this returns: some
    // hosts look for it right away.
    editorWrapper->setOpaque (true);
    // The host's X11 window handle becomes the native parent of the wrapper's peer.
    editorWrapper->addToDesktop (0, (void*) (juce::pointer_sized_uint) window->x11);
    editorWrapper->setVisible (true);
    XErrorFilter::sync();

    // Success depends on a native peer having been created.
    return editorWrapper->getPeer() != nullptr;
}

bool ClapGuiExtension::show()
{
    if (editorWrapper == nullptr)
        return false;

    const juce::MessageManagerLock mmLock;
    // show and hide only toggle visibility; the window stays attached to the host's parent.
    editorWrapper->setVisible (true);
    XErrorFilter::sync();
    return true;
}

bool ClapGuiExtension::hide()
{
    if (editorWrapper == nullptr)
        return false;

    const juce::MessageManagerLock mmLock;
    editorWrapper->setVisible (false);
    XErrorFilter::sync();
    return true;
}

} // namespace tervane::clap
