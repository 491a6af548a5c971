#pragma once

namespace juce::kavo
{

/** How a parameter's normalised value shows on each kind of control, and what a control's
    state means for the parameter. The parameter's recorded kind decides: a toggle bound to a
    choice stands for one of its entries, one bound to an on/off parameter for one state.
*/
class ControlValueMapping
{
public:
    /** The radio value of a toggle that stands for the whole on/off state. */
    static constexpr int plainToggle = -1;

    /** The slider's step over 0…1: one per choice, on/off for toggles, none otherwise. */
    static double getSliderInterval (const CustomAudioParameterGeneral& parameter);

    /** Whether a toggle with this radio value shows as on. */
    static bool isToggleOn (const CustomAudioParameterGeneral& parameter, int radioValue);

    /** The value a click on a toggle sets; nothing when its radio value means nothing to
        the parameter's kind.
    */
    static std::optional<float> getValueForToggle (const CustomAudioParameterGeneral& parameter, bool toggleState, int radioValue);

    /** The combo box item showing the parameter's value: items count from 1, one per step. */
    static int getComboBoxItemId (const CustomAudioParameterGeneral& parameter);

    /** The normalised value of a combo box item, clamped to 0…1. */
    static float getValueForComboBoxItem (const CustomAudioParameterGeneral& parameter, int itemId);

private:
    /** Continuous parameters report a huge step count; a combo box needs at least two items. */
    static int getNumComboBoxItems (const CustomAudioParameterGeneral& parameter);
};

} // namespace juce::kavo
