/*
 * Shows help for whichever registered control the pointer rests on. Registration looks up a key's
 * text in the help document and stores it once per key in the parallel keys, descriptions and
 * prefixes lists, while every registered control adds one entry to the parallel component, anchor,
 * key index, flag and area lists. Mouse events from the editor and from each control reach
 * mouseMove and mouseExit, which set the key index under the pointer and restart the hover timer.
 * When the delay has passed, timerCallback builds currentHelpText, optionally shows the bubble,
 * and publishIfChanged sends a change message if the key index differs from the last one
 * published; a second timer clears everything while the component or any ancestor is hidden or
 * detached.
 */
namespace juce::kavo
{

// The processor stays in the signature the maker's editors call; the help needs nothing from it.
InteractiveHelpComponent::InteractiveHelpComponent (SuperAudioProcessor&,
                                                    AudioProcessorEditor& editorToWatch,
                                                    const String& helpDocumentText,
                                                    bool bubbleMessagesEnabledToUse,
                                                    bool separatorStyleToUse) :
    editor (&editorToWatch),
    helpDocument (helpDocumentText),
    bubbleMessagesEnabled (bubbleMessagesEnabledToUse),
    separatorStyle (separatorStyleToUse)
{
    // Clicks pass straight through to the controls underneath.
    setInterceptsMouseClicks (false, false);

    // The bubble starts as a hidden child; showBubble moves it into the editor when needed.
    bubble = std::make_unique<BubbleMessageComponent>();
    bubble->setAlwaysOnTop (true);
    addChildComponent (*bubble);

    // Every move over the editor and anything inside it reaches mouseMove.
    editorToWatch.addMouseListener (this, true);

    // The visibility check runs for the whole life of the component.
    startTimer (visibilityTimerId, visibilityCheckMs);
}

InteractiveHelpComponent::~InteractiveHelpComponent()
{
    // Both timers and all listeners added here and in addEntry are removed so nothing calls back
    // into a deleted object; SafePointer skips components already gone.
    stopTimer (hoverTimerId);
    stopTimer (visibilityTimerId);

    if (auto* e = editor.getComponent())
        e->removeMouseListener (this);

    for (auto& c : registeredComponents)
        if (auto* component = c.getComponent())
            component->removeMouseListener (this);
}

//==============================================================================
void InteractiveHelpComponent::registerComponent (Component* component, CustomAudioParameterGeneral* parameter, bool withName, bool flag, Rectangle<int> area)
{
    registerComponent (component, component, parameter, withName, flag, area);
}

void InteractiveHelpComponent::registerComponent (Component* component, Component* anchor, CustomAudioParameterGeneral* parameter, bool withName, bool flag, Rectangle<int> area)
{
    if (parameter == nullptr)
        return;

    // Example: parameter "Gain" gives the prefix "Gain: ", or "Gain : " with the separator style;
    // 1000 is the maximum name length passed to getName.
    const auto prefix = withName ? parameter->getName (1000) + (separatorStyle ? " : " : ": ")
                                 : String();

    registerComponent (component, anchor, parameter->paramID, prefix, flag, area);
}

void InteractiveHelpComponent::registerComponent (Component* component, const String& key, const String& prefix, bool flag, Rectangle<int> area)
{
    registerComponent (component, component, key, prefix, flag, area);
}

void InteractiveHelpComponent::registerComponent (Component* component, Component* anchor, const String& key, const String& prefix, bool flag, Rectangle<int> area)
{
    if (component == nullptr)
        return;

    // A key already registered reuses its stored description and prefix; the prefix passed now
    // does not replace it.
    const auto existing = keys.indexOf (key);

    if (existing >= 0)
    {
        addEntry (component, anchor, existing, flag, area);
        return;
    }

    // An empty key is never stored, so it can never be matched above.
    if (key.isEmpty())
        return;

    String description;

    // The document is parsed anew for each new key; a missing element or attribute leaves the
    // description empty, and nothing is registered.
    if (auto xml = parseXML (helpDocument))
        if (auto* element = xml->getChildByName (elementName))
            description = element->getStringAttribute (key);

    if (description.isEmpty())
        return;

    keys.add (key);
    descriptions.add (description);
    prefixes.add (prefix);
    // The control's own description is set to the same text.
    component->setDescription (description);

    addEntry (component, anchor, keys.size() - 1, flag, area);
}

void InteractiveHelpComponent::addEntry (Component* component, Component* anchor, int keyIndex, bool flag, Rectangle<int> area)
{
    // Listening to nested children lets parts inside the control report moves too.
    component->addMouseListener (this, true);

    registeredComponents.add (component);
    // A null anchor falls back to the control itself.
    anchorComponents.add (anchor != nullptr ? anchor : component);
    keyIndices.add (keyIndex);
    entryFlags.add (flag);
    hotAreas.add (area);
}

//==============================================================================
void InteractiveHelpComponent::setInteractiveHelpEnabled (bool shouldBeEnabled)
{
    helpEnabled = shouldBeEnabled;

    if (! helpEnabled)
    {
        // Disabling clears everything at once and announces it; enabling changes nothing until the
        // next move finds an entry.
        hideBubble();
        currentHelpText = {};
        currentIndex = -1;
        stopTimer (hoverTimerId);
        sendChangeMessage();
    }
}

//==============================================================================
int InteractiveHelpComponent::findEntryForEvent (const MouseEvent& e) const
{
    auto* target = e.eventComponent;

    if (target == nullptr)
        return -1;

    // The first matching entry in registration order wins; entries whose control has been deleted
    // are skipped.
    for (int i = 0; i < registeredComponents.size(); ++i)
    {
        auto* component = registeredComponents.getReference (i).getComponent();

        if (component == nullptr)
            continue;

        // The text label inside a combo box counts as the box.
        const bool matches = component == target
                             || (dynamic_cast<ComboBox*> (component) != nullptr && target->getParentComponent() == component);

        if (! matches)
            continue;

        const auto& area = hotAreas.getReference (i);

        // An area is tested in the registered control's coordinates: with area (0, 0, 20, 20), a
        // pointer at (30, 5) does not match that entry.
        if (! area.isEmpty() && ! area.contains (e.getEventRelativeTo (component).getPosition()))
            continue;

        return i;
    }

    return -1;
}

void InteractiveHelpComponent::mouseMove (const MouseEvent& e)
{
    // Disabled help or no entries count as being over nothing.
    const auto entry = (helpEnabled && ! registeredComponents.isEmpty()) ? findEntryForEvent (e) : -1;

    if (entry < 0)
    {
        if (currentIndex.load() != -1)
            leaveAllControls (quickDelayMs);

        return;
    }

    const auto keyIndex = keyIndices[entry];

    // Moving to another control under the same key keeps the running timer and the earlier entry.
    if (keyIndex == currentIndex.load())
        return;

    currentIndex = keyIndex;
    currentEntry = entry;
    // Once a bubble shows or bubbles are enabled, the switch takes 10 ms; otherwise the pointer
    // must rest 250 ms.
    restartHoverTimer ((bubble->isVisible() || bubbleMessagesEnabled) ? quickDelayMs : hoverDelayMs);
}

void InteractiveHelpComponent::mouseExit (const MouseEvent& e)
{
    if (currentIndex.load() == -1)
        return;

    // Leaving one part of a control for another registered control keeps the text.
    const auto position = e.getScreenPosition();

    for (auto& c : registeredComponents)
        if (auto* component = c.getComponent())
            if (component->getScreenBounds().contains (position))
                return;

    // The delayed timer callback finds no current index and hides the bubble.
    leaveAllControls (bubbleMessagesEnabled ? quickDelayMs : hoverDelayMs);
}

void InteractiveHelpComponent::leaveAllControls (int delayMs)
{
    currentIndex = -1;
    currentEntry = -1;
    currentHelpText = {};
    restartHoverTimer (delayMs);

    // The cleared line is announced at once instead of waiting for the timer.
    if (shownIndex != -1)
    {
        shownIndex = -1;
        sendChangeMessage();
    }
}

void InteractiveHelpComponent::restartHoverTimer (int milliseconds)
{
    // The deadline lets timerCallback tell a timer that fired too early from one that is due.
    hoverDeadline = Time::getMillisecondCounterHiRes() + milliseconds;
    stopTimer (hoverTimerId);
    startTimer (hoverTimerId, milliseconds);
}

//==============================================================================
void InteractiveHelpComponent::timerCallback (int timerID)
{
    if (timerID == hoverTimerId)
    {
        stopTimer (hoverTimerId);

        // A timer started between two wakes of JUCE's timer thread can fire early by up to
        // the time since its last wake; the hover delay must not be shorter than asked.
        const auto remaining = hoverDeadline - Time::getMillisecondCounterHiRes();

        // Example: asked for 250 ms, fired after 243: 7 ms remain, so the timer restarts for 7.
        if (remaining >= 1.0)
        {
            startTimer (hoverTimerId, jmax (1, roundToInt (remaining)));
            return;
        }

        const auto index = currentIndex.load();

        // No current key, or an index past the stored keys, clears the line and the bubble.
        if (index < 0 || index >= keys.size())
        {
            hideBubble();
            currentHelpText = {};
        }
        else
        {
            const auto& description = descriptions[index];
            // Example: prefix "Gain: " and description "Sets the level" publish "Gain: Sets the
            // level".
            currentHelpText = prefixes[index] + description;

            if (bubbleMessagesEnabled && description.isNotEmpty())
                showBubble (currentEntry, description);
        }
    }
    else if (timerID == visibilityTimerId)
    {
        // A hidden editor (or a window that hid it) must not keep a stale line.
        bool hidden = ! isVisible();

        // The walk stops at the first hidden ancestor.
        for (auto* p = getParentComponent(); p != nullptr && ! hidden; p = p->getParentComponent())
            hidden = ! p->isVisible();

        // A component with no parent counts as hidden.
        if (getParentComponent() == nullptr)
            hidden = true;

        if (hidden)
        {
            hideBubble();
            currentHelpText = {};
            currentIndex = -1;
            currentEntry = -1;
        }
    }

    // Both timers end here, so a hover result and a visibility clear are announced the same way.
    publishIfChanged();
}

void InteractiveHelpComponent::publishIfChanged()
{
    const auto index = currentIndex.load();

    // Only a change of key index is announced, which keeps listeners from repainting on every
    // tick.
    if (index != shownIndex)
    {
        shownIndex = index;
        sendChangeMessage();
    }
}

//==============================================================================
void InteractiveHelpComponent::hideBubble()
{
    if (bubble != nullptr)
        bubble->setVisible (false);
}

void InteractiveHelpComponent::showBubble (int entryIndex, const String& text)
{
    // The entry index may be -1, so it is checked before reading the anchor list.
    auto* anchor = isPositiveAndBelow (entryIndex, anchorComponents.size())
                       ? anchorComponents.getReference (entryIndex).getComponent()
                       : nullptr;
    auto* parent = getParentComponent();

    if (anchor == nullptr || parent == nullptr)
        return;

    // The bubble lives in the editor so that it can sit anywhere inside it.
    if (bubble->getParentComponent() != parent)
        parent->addChildComponent (*bubble);

    AttributedString message;
    message.append (text, font, Colours::white);
    // The bubble hides after bubbleDurationMs or a click and is kept for reuse rather than
    // deleted.
    bubble->showAt (anchor, message, bubbleDurationMs, true, false);
    // Raising it above its siblings does not take keyboard focus.
    bubble->toFront (false);
}

} // namespace juce::kavo
