#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace tervane::clap
{

/**
    The top-level component embedded in the host's window: it owns the processor's editor
    and is always exactly as large as the editor appears, i.e. the editor's own size
    times its scale transform.
*/
class ClapEditorWrapper : public juce::Component
{
public:
    /** onSizeChanged is called (message thread) when the editor changes its own size. */
    ClapEditorWrapper (juce::AudioProcessor& processor, std::function<void (int, int)> onSizeChanged);
    ~ClapEditorWrapper() override;

    bool hasEditor() const noexcept { return editor != nullptr; }

    /** Forwards the host's scale to the editor's setScaleFactor. */
    void setEditorScale (float scale);

    /** The size the host window must have, in physical pixels. */
    juce::Rectangle<int> getSizeToContainEditor() const;

    bool isEditorResizable() const;
    bool getAspectRatio (double& ratio) const;

    /** Turns a size the host proposes into the nearest one the editor accepts. */
    void adjustHostSize (int& width, int& height) const;

    /** Applies a size the host has chosen; returns false if the editor cannot take it. */
    bool setHostSize (int width, int height);

    void paint (juce::Graphics& g) override;
    void childBoundsChanged (juce::Component* child) override;

private:
    void fitToEditor();

    juce::AudioProcessor& processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::function<void (int, int)> onSizeChanged;
    bool resizingEditor = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClapEditorWrapper)
};

} // namespace tervane::clap
