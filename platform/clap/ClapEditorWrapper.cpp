/*
 * Hosts the processor's editor as its only child and keeps this component exactly the size of the
 * editor's transformed bounds, so the host sees the size the editor actually appears at.
 * Host-driven changes (setEditorScale, setHostSize) set resizingEditor while they touch the
 * editor, so childBoundsChanged ignores them. Changes the editor makes itself refit the wrapper
 * and are reported through onSizeChanged. adjustHostSize maps a proposed host size into editor
 * coordinates, clamps it with the editor's constrainer and maps it back.
 */
#include "ClapEditorWrapper.h"

namespace tervane::clap
{

ClapEditorWrapper::ClapEditorWrapper (juce::AudioProcessor& p, std::function<void (int, int)> sizeCallback) :
    processor (p),
    onSizeChanged (std::move (sizeCallback))
{
    setOpaque (true);
    // createEditorIfNeeded may return null. Every method checks editor, and the owner can test
    // hasEditor after construction.
    editor.reset (processor.createEditorIfNeeded());

    if (editor != nullptr)
    {
        addAndMakeVisible (editor.get());
        editor->setTopLeftPosition (0, 0);
        fitToEditor();
    }
}

ClapEditorWrapper::~ClapEditorWrapper()
{
    if (editor != nullptr)
    {
        // Menus opened from the editor are dismissed before the editor is destroyed.
        juce::PopupMenu::dismissAllActiveMenus();
        // The processor is told before the editor is deleted, pairing with createEditorIfNeeded in
        // the constructor.
        processor.editorBeingDeleted (editor.get());
        removeChildComponent (editor.get());
        editor.reset();
    }
}

void ClapEditorWrapper::setEditorScale (float scale)
{
    if (editor == nullptr)
        return;

    {
        // The flag stays set while the transform changes, so the resulting childBoundsChanged does
        // not report a size the host itself caused.
        const juce::ScopedValueSetter<bool> svs (resizingEditor, true);
        editor->setScaleFactor (scale);
        editor->setTopLeftPosition (0, 0);
    }

    fitToEditor();
    repaint();
}

juce::Rectangle<int> ClapEditorWrapper::getSizeToContainEditor() const
{
    if (editor == nullptr)
        return {};

    // Example: a 400x300 editor at scale 1.5 covers 600x450 here. A fractional edge such as 600.5
    // rounds up to 601, so the wrapper never clips the editor.
    return getLocalArea (editor.get(), editor->getLocalBounds().toFloat()).getSmallestIntegerContainer().withPosition (0, 0);
}

bool ClapEditorWrapper::isEditorResizable() const
{
    return editor != nullptr && editor->isResizable();
}

bool ClapEditorWrapper::getAspectRatio (double& ratio) const
{
    if (editor == nullptr)
        return false;

    if (auto* constrainer = editor->getConstrainer())
    {
        ratio = constrainer->getFixedAspectRatio();
        // A ratio of 0 means the constrainer has no fixed aspect ratio, and false is returned.
        return ratio > 0.0;
    }

    return false;
}

void ClapEditorWrapper::adjustHostSize (int& width, int& height) const
{
    if (editor == nullptr)
        return;

    // A non-resizable editor replaces any proposal with its current size.
    if (! isEditorResizable())
    {
        const auto size = getSizeToContainEditor();
        width = size.getWidth();
        height = size.getHeight();
        return;
    }

    // Work in the editor's own coordinates, where its constrainer's limits apply.
    auto area = editor->getLocalArea (this, juce::Rectangle<float> ((float) width, (float) height));
    auto w = area.getWidth();
    auto h = area.getHeight();

    if (auto* constrainer = editor->getConstrainer())
    {
        const auto minW = (float) constrainer->getMinimumWidth();
        const auto maxW = (float) constrainer->getMaximumWidth();
        const auto minH = (float) constrainer->getMinimumHeight();
        const auto maxH = (float) constrainer->getMaximumHeight();
        const auto aspect = (float) constrainer->getFixedAspectRatio();

        // Example at scale 2 with limits 300–800 by 200–600 and aspect 1.5: a 1000x500 proposal
        // becomes 500x250 in editor units. 500/250 = 2 > 1.5, so w becomes 375, and the result
        // maps back to 750x500.
        w = juce::jlimit (minW, maxW, w);
        h = juce::jlimit (minH, maxH, h);

        if (aspect > 0.0f)
        {
            if (w / h > aspect)
                w = h * aspect;
            else
                h = w / aspect;
        }
    }

    const auto result = getLocalArea (editor.get(), juce::Rectangle<float> (w, h));
    width = juce::roundToInt (result.getWidth());
    height = juce::roundToInt (result.getHeight());
}

bool ClapEditorWrapper::setHostSize (int width, int height)
{
    if (editor == nullptr)
        return false;

    if (! isEditorResizable())
    {
        const auto size = getSizeToContainEditor();
        // A non-resizable editor accepts only its exact current size.
        return size.getWidth() == width && size.getHeight() == height;
    }

    {
        const juce::ScopedValueSetter<bool> svs (resizingEditor, true);
        const auto area = editor->getLocalArea (this, juce::Rectangle<float> ((float) width, (float) height));
        editor->setBounds (0, 0, juce::roundToInt (area.getWidth()), juce::roundToInt (area.getHeight()));
    }

    // The wrapper takes the host's exact size, not the rounded editor size, so the two can differ
    // by a pixel.
    setSize (width, height);
    return true;
}

void ClapEditorWrapper::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void ClapEditorWrapper::childBoundsChanged (juce::Component* child)
{
    // Only the editor's own size changes pass; host-driven ones are already applied by the caller.
    if (child != editor.get() || resizingEditor)
        return;

    const auto before = getBounds();
    fitToEditor();

    // The host is asked to resize only when the size actually changed.
    if (getBounds() != before && onSizeChanged != nullptr)
        onSizeChanged (getWidth(), getHeight());
}

void ClapEditorWrapper::fitToEditor()
{
    const auto size = getSizeToContainEditor();
    setSize (size.getWidth(), size.getHeight());
}

} // namespace tervane::clap
