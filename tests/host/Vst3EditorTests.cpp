// The built VST3's editor inside a real host window (JUCE's own hosting), under Xvfb.
// Screenshots go to <build>/test-artefacts; the test skips without an X display.

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "TestHelpers.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <set>

namespace
{

juce::File builtBundle()
{
    return juce::File (NIMBRA_VST3_BINARY_DIR).getParentDirectory().getParentDirectory();
}

juce::File artefactFolder()
{
    auto folder = juce::File (NIMBRA_BINARY_DIR).getChildFile ("test-artefacts");
    folder.createDirectory();
    return folder;
}

/** Reads the window's pixels as the X server shows them, including the plug-in's own
    child windows, and writes them as a PNG. Returns the number of distinct colours. */
size_t screenshot (::Display* display, ::Window window, int width, int height, const juce::File& file)
{
    auto* image = ::XGetImage (display, window, 0, 0, (unsigned) width, (unsigned) height, AllPlanes, ZPixmap);

    if (image == nullptr)
        return 0;

    juce::Image picture (juce::Image::RGB, width, height, true);
    std::set<unsigned long> colours;

    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const auto pixel = XGetPixel (image, x, y);
            colours.insert (pixel);
            picture.setPixelAt (x, y, juce::Colour ((juce::uint8) ((pixel >> 16) & 0xff), (juce::uint8) ((pixel >> 8) & 0xff), (juce::uint8) (pixel & 0xff)));
        }
    }

    XDestroyImage (image);

    juce::PNGImageFormat png;
    file.deleteFile();
    juce::FileOutputStream out (file);
    png.writeImageToStream (picture, out);
    return colours.size();
}

/** The X display with the atoms JUCE's window code needs, or null without one. */
::Display* openDisplay()
{
    auto* display = ::XOpenDisplay (nullptr);

    if (display == nullptr)
        return nullptr;

    // Without a window manager these atoms do not exist yet.
    for (const auto* name : { "WM_STATE", "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
        ::XInternAtom (display, name, False);

    ::XSync (display, False);
    return display;
}

TEST (Vst3Editor, OpensInAHostWindowAndPaintsThePedal)
{
    auto* display = openDisplay();

    if (display == nullptr)
        GTEST_SKIP() << "no X display";

    juce::AudioPluginFormatManager formats;
    formats.addFormat (new juce::VST3PluginFormat());
    juce::OwnedArray<juce::PluginDescription> found;
    formats.getFormat (0)->findAllTypesForFile (found, builtBundle().getFullPathName());
    ASSERT_EQ (found.size(), 1);

    juce::String error;
    auto plugin = formats.createPluginInstance (*found[0], 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    plugin->prepareToPlay (48000.0, 512);

    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), 1000);
        EXPECT_EQ (editor->getHeight(), 590);

        juce::Component window;
        window.setOpaque (true);
        window.setBounds (0, 0, editor->getWidth(), editor->getHeight());
        window.addAndMakeVisible (*editor);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);

        // Let the plug-in's window map and paint (its meters animate at 62.5 Hz).
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        for (int i = 0; i < 60; ++i)
        {
            buffer.clear();
            buffer.setSample (0, 0, 0.8f);
            plugin->processBlock (buffer, midi);
            tervane::test::runMessageLoopFor (25);
        }

        auto* peer = window.getPeer();
        ASSERT_NE (peer, nullptr);
        ::XSync (display, False);

        const auto file = artefactFolder().getChildFile ("vst3-editor-controls.png");
        auto colours = screenshot (display, (::Window) peer->getNativeHandle(), window.getWidth(), window.getHeight(), file);

        // On a loaded machine the first paint of the large editor can take longer.
        for (int attempt = 0; attempt < 40 && colours <= 100u; ++attempt)
        {
            plugin->processBlock (buffer, midi);
            tervane::test::runMessageLoopFor (250);
            ::XSync (display, False);
            colours = screenshot (display, (::Window) peer->getNativeHandle(), window.getWidth(), window.getHeight(), file);
        }

        EXPECT_GT (colours, 100u);

        window.removeChildComponent (editor.get());
        plugin->editorBeingDeleted (editor.get());
    }

    plugin->releaseResources();
    plugin.reset();
    ::XCloseDisplay (display);
}

TEST (Vst3Editor, OpensAtTheSavedZoomWithAndWithoutAHostScale)
{
    auto* display = openDisplay();

    if (display == nullptr)
        GTEST_SKIP() << "no X display";

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, builtBundle().getFullPathName());
    ASSERT_EQ (found.size(), 1);

    // ZOOM lives in the per-user settings file, which the plug-in reads when it starts.
    const auto configRoot = juce::File ("~/.config/Tervane");
    const auto settings = configRoot.getChildFile ("Nimbra Nimbra/settings.prefs");

    struct Case
    {
        int zoomIndex;
        float hostScale; // 0: the host never sets a content scale
        int width, height;
    };

    const Case cases[] = {
        { 7, 0.0f, 1500, 885 }, // "150 %"
        { 7, 1.0f, 1500, 885 },
        { 7, 2.0f, 3000, 1770 },
        { 0, 0.0f, 600, 354 }, // "60 %"
        { 0, 2.0f, 1200, 708 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("zoom index " + std::to_string (c.zoomIndex) + ", host scale " + std::to_string (c.hostScale));
        settings.getParentDirectory().createDirectory();
        ASSERT_TRUE (settings.replaceWithText ("<NimbraNimbra_SETTINGS ZOOM=\"" + juce::String (c.zoomIndex) + "\" RESET=\"0.0\"/>"));

        {
            juce::String error;
            auto plugin = format.createInstanceFromDescription (*found[0], 48000.0, 512, error);
            ASSERT_NE (plugin, nullptr) << error;

            std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
            ASSERT_NE (editor, nullptr);

            if (c.hostScale > 0.0f)
                editor->setScaleFactor (c.hostScale);

            EXPECT_EQ (editor->getWidth(), c.width);
            EXPECT_EQ (editor->getHeight(), c.height);

            plugin->editorBeingDeleted (editor.get());
        }

        configRoot.deleteRecursively();
    }

    ::XCloseDisplay (display);
}

} // namespace
