#pragma once

namespace juce::kavo
{

/** The editor base's bound controls, in registration order, whatever their kind. */
class ControlBindingRegistry
{
public:
    ControlBindingRegistry() = default;

    /** Records a bound control; the registry owns its box from now on. */
    ControlBinding& add (ControlBinding::Control control,
                         const String& parameterID,
                         int radioValue,
                         std::unique_ptr<SuperAudioComponent> box);

    /** The first binding of a control, or null when it is not bound. */
    ControlBinding* find (const Component* control) const;

    /** Every control bound to the parameter, sliders first, then the other kinds in the
        order of ControlBinding::Control; registration order within a kind.
    */
    Array<Component*> getControlsFor (const String& parameterID) const;

    const OwnedArray<ControlBinding>& getBindings() const noexcept { return bindings; }

    /** Forgets every control and deletes the boxes. */
    void clear();

private:
    OwnedArray<ControlBinding> bindings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlBindingRegistry)
};

} // namespace juce::kavo
