namespace juce::kavo
{

ControlBinding::ControlBinding (Control controlToBind,
                                const String& parameterIDToUse,
                                int radioValueToUse,
                                std::unique_ptr<SuperAudioComponent> boxToOwn) :
    control (controlToBind),
    parameterID (parameterIDToUse),
    radioValue (radioValueToUse),
    box (std::move (boxToOwn))
{
    jassert (getComponent() != nullptr && box != nullptr);
}

Component* ControlBinding::getComponentOf (const Control& control) noexcept
{
    return std::visit ([] (auto* held) -> Component*
                       { return held; },
                       control);
}

} // namespace juce::kavo
