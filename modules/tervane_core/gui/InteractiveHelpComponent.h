#pragma once

namespace juce::kavo
{

/** Tells the user what the control under the mouse pointer does.

    Controls are registered under a help key (normally a parameter identifier) whose text
    comes from the "Parameters" element of an XML help document. The component watches the
    mouse over the whole editor; when the pointer has rested on a registered control for a
    moment it publishes "prefix + description" in currentHelpText (and, when enabled, in a
    speech bubble next to the control). It sends a change message whenever the published
    key changes. It paints nothing and never takes a click.
*/
class InteractiveHelpComponent : public Component,
                                 public MultiTimer,
                                 public ChangeBroadcaster
{
public:
    enum TimerIds
    {
        hoverTimerId = 1,
        visibilityTimerId = 2
    };

    static constexpr int hoverDelayMs = 250;
    static constexpr int quickDelayMs = 10;
    static constexpr int visibilityCheckMs = 200;
    static constexpr int bubbleDurationMs = 2000;

    InteractiveHelpComponent (SuperAudioProcessor& processor,
                              AudioProcessorEditor& editor,
                              const String& helpDocument,
                              bool bubbleMessagesEnabled,
                              bool separatorStyle);

    ~InteractiveHelpComponent() override;

    //==============================================================================
    /** Registers a control under its parameter's identifier; with withName the text starts
        with the parameter's name as the host shows it, then ": ".
    */
    void registerComponent (Component* component, CustomAudioParameterGeneral* parameter, bool withName, bool flag, Rectangle<int> area = {});
    void registerComponent (Component* component, Component* anchor, CustomAudioParameterGeneral* parameter, bool withName, bool flag, Rectangle<int> area = {});

    /** Registers a control under any key of the help document, with a prefix of its own.
        A key the document has no text for registers nothing. The area, in the component's
        own coordinates, limits the sensitive part (empty: the whole component); the anchor is
        what the bubble points at.
    */
    void registerComponent (Component* component, const String& key, const String& prefix, bool flag, Rectangle<int> area = {});
    void registerComponent (Component* component, Component* anchor, const String& key, const String& prefix, bool flag, Rectangle<int> area = {});

    void setInteractiveHelpEnabled (bool shouldBeEnabled);
    bool isInteractiveHelpEnabled() const noexcept { return helpEnabled; }

    void setInteractiveHelpBubbleMessagesEnabled (bool shouldBeEnabled) { bubbleMessagesEnabled = shouldBeEnabled; }
    bool areBubbleMessagesEnabled() const noexcept { return bubbleMessagesEnabled; }

    //==============================================================================
    /** The published help line, "" when none. Read by the editor. */
    String currentHelpText;

    /** Key index under the pointer (-1: none) and key index last published. */
    int getCurrentIndex() const noexcept { return currentIndex.load(); }
    int getShownIndex() const noexcept { return shownIndex; }

    const StringArray& getKeys() const noexcept { return keys; }
    const StringArray& getDescriptions() const noexcept { return descriptions; }
    const StringArray& getPrefixes() const noexcept { return prefixes; }
    int getNumRegisteredComponents() const noexcept { return registeredComponents.size(); }

    //==============================================================================
    void mouseMove (const MouseEvent& e) override;
    void mouseExit (const MouseEvent& e) override;
    void timerCallback (int timerID) override;

private:
    void addEntry (Component* component, Component* anchor, int keyIndex, bool flag, Rectangle<int> area);
    int findEntryForEvent (const MouseEvent& e) const;
    void restartHoverTimer (int milliseconds);
    void leaveAllControls (int delayMs);
    void publishIfChanged();
    void hideBubble();
    void showBubble (int entryIndex, const String& text);

    Component::SafePointer<Component> editor;
    const String helpDocument;
    const String elementName { "Parameters" };

    StringArray keys, descriptions, prefixes;
    Array<Component::SafePointer<Component>> registeredComponents, anchorComponents;
    Array<int> keyIndices;
    Array<bool> entryFlags;
    Array<Rectangle<int>> hotAreas;

    std::atomic<int> currentIndex { -1 };
    int currentEntry = -1; // registered entry under the pointer, for the bubble's anchor
    double hoverDeadline = 0.0;
    int shownIndex = -1;
    bool helpEnabled = true;
    bool bubbleMessagesEnabled = false;
    bool separatorStyle = false;

    std::unique_ptr<BubbleMessageComponent> bubble;
    Font font { 14.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InteractiveHelpComponent)
};

} // namespace juce::kavo
