#pragma once

#include <variant>

namespace juce::kavo
{

/** One control bound to a parameter by the editor base: the control (not owned), the
    parameter's identifier, the radio value of a toggle, and the box around the control (an
    empty placeholder for a control bound without one).
*/
class ControlBinding
{
public:
    /** The kinds of control the editor base binds, in the order it lists them. */
    using Control = std::variant<Slider*, Button*, ComboBox*, Label*, TextEditor*>;

    ControlBinding (Control controlToBind,
                    const String& parameterIDToUse,
                    int radioValueToUse,
                    std::unique_ptr<SuperAudioComponent> boxToOwn);

    Component* getComponent() const noexcept { return getComponentOf (control); }

    static Component* getComponentOf (const Control& control) noexcept;

    /** The control when it is of this kind, else null. */
    template <typename ControlType>
    ControlType* getControlAs() const noexcept
    {
        if (auto* held = std::get_if<ControlType*> (&control))
            return *held;

        return nullptr;
    }

    /** The position of the control's kind in Control: lists of controls put sliders first. */
    size_t getKindOrder() const noexcept { return control.index(); }

    const String& getParameterID() const noexcept { return parameterID; }

    /** Toggles only: the choice this toggle stands for (ControlValueMapping::plainToggle for
        the whole on/off state).
    */
    int getRadioValue() const noexcept { return radioValue; }

    SuperAudioComponent& getBox() const noexcept { return *box; }

    /** Shows the parameter's value on the control and in its box, without notifying
        anyone. A text editor being typed into is left alone.
    */
    void showValueOf (const CustomAudioParameterGeneral& parameter) const;

    /** Whether the control shows another value than the parameter's. Only sliders and
        toggles can tell; the other kinds follow through showValueOf() alone.
    */
    bool isOutOfStepWith (const CustomAudioParameterGeneral& parameter) const;

    /** A stepped slider holds its value snapped in double precision while the parameter
        reports a float: differences below this are not changes.
    */
    static constexpr double sliderTolerance = 1.0e-6;

private:
    const Control control;
    const String parameterID;
    const int radioValue;
    const std::unique_ptr<SuperAudioComponent> box;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlBinding)
};

} // namespace juce::kavo
