#pragma once

#include "ClapAbi.h"
#include "ClapEditorWrapper.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace tervane::clap
{

/**
    The gui extension: the processor's editor embedded in a window of the host's, on X11.

    Every call comes on the host's main thread, which is, or waits for, JUCE's message
    thread. The editor lives in a ClapEditorWrapper that is always exactly as large as the
    editor appears, so the sizes exchanged with the host are the wrapper's.
*/
class ClapGuiExtension
{
public:
    /** hostGui may be null: the editor's own size changes then reach no one. */
    ClapGuiExtension (juce::AudioProcessor& processor, const clap_host* host, const clap_host_gui* hostGui);

    /** Closes the editor if the host left it open. */
    ~ClapGuiExtension();

    bool isApiSupported (const char* api, bool isFloating) const;
    static bool getPreferredApi (const char** api, bool* isFloating);
    bool create (const char* api, bool isFloating);
    void destroy();
    bool setScale (double scale);
    bool getSize (uint32_t* width, uint32_t* height);
    bool canResize() const;
    bool getResizeHints (clap_gui_resize_hints* hints) const;
    bool adjustSize (uint32_t* width, uint32_t* height);
    bool setSize (uint32_t width, uint32_t height);
    bool setParent (const clap_window* window);
    bool show();
    bool hide();

    // The editor always lives in the host's window: it has no floating window to place or name.
    static bool setTransient (const clap_window*) { return false; }
    static void suggestTitle (const char*) {}

private:
    juce::AudioProcessor& processor;
    const clap_host* const host;
    const clap_host_gui* const hostGui;

    std::unique_ptr<ClapEditorWrapper> editorWrapper;
    double scale = 1.0;

    JUCE_DECLARE_NON_COPYABLE (ClapGuiExtension)
};

} // namespace tervane::clap
