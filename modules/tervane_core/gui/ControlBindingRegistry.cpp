/*
 * Keeps every bound control of the editor in one owned list and answers two questions about it:
 * which binding belongs to a given component, and which components show a given parameter.
 * Bindings are appended in registration order and stay at stable addresses until clear() deletes
 * them together with their boxes.
 */
namespace juce::kavo
{

ControlBinding& ControlBindingRegistry::add (ControlBinding::Control control,
                                             const String& parameterID,
                                             int radioValue,
                                             std::unique_ptr<SuperAudioComponent> box)
{
    // The OwnedArray takes the new binding, and with it the box; the reference stays valid until
    // clear() or the registry's destruction.
    return *bindings.add (new ControlBinding (control, parameterID, radioValue, std::move (box)));
}

ControlBinding* ControlBindingRegistry::find (const Component* control) const
{
    if (control == nullptr)
        return nullptr;

    // A linear scan in registration order, so a control bound twice is found through its first
    // binding.
    for (auto* binding : bindings)
        if (binding->getComponent() == control)
            return binding;

    return nullptr;
}

Array<Component*> ControlBindingRegistry::getControlsFor (const String& parameterID) const
{
    Array<ControlBinding*> matches;

    for (auto* binding : bindings)
        if (binding->getParameterID() == parameterID)
            matches.add (binding);

    // A stable sort groups the matches by kind while keeping registration order inside each kind.
    std::stable_sort (matches.begin(), matches.end(), [] (const ControlBinding* a, const ControlBinding* b)
                      { return a->getKindOrder() < b->getKindOrder(); });

    Array<Component*> controls;

    for (auto* binding : matches)
        controls.add (binding->getComponent());

    return controls;
}

void ControlBindingRegistry::clear()
{
    bindings.clear();
}

} // namespace juce::kavo
