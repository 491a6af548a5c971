/*
 * Translates between a parameter's normalised value and the state of sliders, toggles and combo
 * boxes, choosing the rule by the parameter's recorded kind. Choice parameters are spread evenly
 * over 0…1 with one step per entry, on/off parameters use 0 and 1, and combo boxes number their
 * items from 1.
 */
namespace juce::kavo
{

double ControlValueMapping::getSliderInterval (const CustomAudioParameterGeneral& parameter)
{
    switch (parameter.getKind())
    {
        case ParameterKind::choice:
        {
            const auto numChoices = static_cast<const CustomAudioParameterChoice&> (parameter).numChoices;
            // Example: 5 choices give steps of 1/4 = 0.25; a single choice gets 1.0 so the
            // division never sees zero.
            return numChoices > 1 ? 1.0 / (double) (numChoices - 1) : 1.0;
        }
        case ParameterKind::toggle:
            return 1.0;
        case ParameterKind::linear:
        case ParameterKind::logarithmic:
            break;
    }

    // Zero means a continuous slider for the linear and logarithmic kinds.
    return 0.0;
}

bool ControlValueMapping::isToggleOn (const CustomAudioParameterGeneral& parameter, int radioValue)
{
    switch (parameter.getKind())
    {
        case ParameterKind::toggle:
        {
            // Radio value 0 is the "off" button of a pair.
            const auto on = parameter.getValue() > 0.5f;
            // Any radio value other than 0, plainToggle included, follows the on state.
            return radioValue == 0 ? ! on : on;
        }
        case ParameterKind::choice:
        {
            // A plain toggle on a choice stands for its second entry.
            const auto index = static_cast<const CustomAudioParameterChoice&> (parameter).index.load();
            // Example: radio value 2 is lit only while the choice index is 2.
            return index == (radioValue == plainToggle ? 1 : radioValue);
        }
        case ParameterKind::linear:
        case ParameterKind::logarithmic:
            break;
    }

    return parameter.getValue() > 0.5f;
}

std::optional<float> ControlValueMapping::getValueForToggle (const CustomAudioParameterGeneral& parameter, bool toggleState, int radioValue)
{
    // A plain toggle maps to 0 or 1 for every kind, continuous ones included.
    if (radioValue == plainToggle)
        return toggleState ? 1.0f : 0.0f;

    switch (parameter.getKind())
    {
        case ParameterKind::choice:
        {
            // For radio values the toggle state is ignored: clicking the button always selects its
            // own value. Example: 4 choices and radio value 2 give 2/3; jmax keeps a single choice
            // from dividing by zero.
            const auto steps = jmax (1, static_cast<const CustomAudioParameterChoice&> (parameter).numChoices - 1);
            return jlimit (0.0f, 1.0f, (float) radioValue / (float) steps);
        }
        case ParameterKind::toggle:
            // For an on/off pair this gives 0 for the "off" button and 1 for the other.
            return (float) radioValue;
        case ParameterKind::linear:
        case ParameterKind::logarithmic:
            break;
    }

    return std::nullopt;
}

int ControlValueMapping::getNumComboBoxItems (const CustomAudioParameterGeneral& parameter)
{
    return jmax (2, parameter.getNumSteps());
}

int ControlValueMapping::getComboBoxItemId (const CustomAudioParameterGeneral& parameter)
{
    // Example: value 0.5 with 5 items gives round (0.5 × 4) + 1 = 3.
    return roundToInt (parameter.getValue() * (float) (getNumComboBoxItems (parameter) - 1)) + 1;
}

float ControlValueMapping::getValueForComboBoxItem (const CustomAudioParameterGeneral& parameter, int itemId)
{
    // The inverse of getComboBoxItemId: item 3 of 5 gives 2/4 = 0.5, and out-of-range ids are
    // clamped.
    return jlimit (0.0f, 1.0f, (float) (itemId - 1) / (float) (getNumComboBoxItems (parameter) - 1));
}

} // namespace juce::kavo
