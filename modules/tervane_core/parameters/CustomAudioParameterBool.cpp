/*
 * Stores an on/off state as an atomic bool and maps it to the host's 0…1 scale. Reads report
 * exactly 0 or 1, writes above 0.5 switch it on, and each accepted write runs the optional
 * callback. Text conversion uses the two state texts given at construction, so display and parsing
 * share the same pair.
 */
namespace juce::kavo
{

CustomAudioParameterBool::CustomAudioParameterBool (const String& identifier,
                                                    const String& nameToUse,
                                                    const String& displayNameToUse,
                                                    bool defaultValueToUse,
                                                    bool initialValue,
                                                    std::function<void()> callbackToUse,
                                                    const String& offTextToUse,
                                                    const String& onTextToUse,
                                                    AudioProcessor::WrapperType wrapperTypeToUse,
                                                    int versionHint,
                                                    bool isMeta,
                                                    bool isAutomatableParameter,
                                                    bool isInverted) :
    CustomAudioParameterGeneral (identifier, nameToUse, displayNameToUse, {}, wrapperTypeToUse, versionHint, isMeta, isAutomatableParameter, isInverted),
    defaultValue (defaultValueToUse),
    offText (offTextToUse),
    onText (onTextToUse),
    callback (std::move (callbackToUse))
{
    kind = ParameterKind::toggle;
    value.store (initialValue);
    // The starting state is also kept in normalised form as initValue. It comes from initialValue,
    // not defaultValue, which getRealDefaultValue reports separately, so the two may differ.
    initValue = initialValue ? 1.0f : 0.0f;
}

// Same as the full constructor, with the name also used as the display name.
CustomAudioParameterBool::CustomAudioParameterBool (const String& identifier,
                                                    const String& nameToUse,
                                                    bool defaultValueToUse,
                                                    bool initialValue,
                                                    std::function<void()> callbackToUse,
                                                    const String& offTextToUse,
                                                    const String& onTextToUse,
                                                    AudioProcessor::WrapperType wrapperTypeToUse,
                                                    int versionHint,
                                                    bool isMeta,
                                                    bool isAutomatableParameter,
                                                    bool isInverted) :
    CustomAudioParameterBool (identifier, nameToUse, nameToUse, defaultValueToUse, initialValue, std::move (callbackToUse), offTextToUse, onTextToUse, wrapperTypeToUse, versionHint, isMeta, isAutomatableParameter, isInverted)
{
}

float CustomAudioParameterBool::getValue() const
{
    return value.load() ? 1.0f : 0.0f;
}

void CustomAudioParameterBool::setValue (float newValue)
{
    // A NaN or infinite value is dropped before anything changes, so neither the state nor the
    // callback is touched.
    if (! std::isfinite (newValue))
        return;

    // Exactly 0.5 counts as off and 0.51 counts as on. The callback runs after every finite write,
    // even one that leaves the state unchanged.
    value.exchange (newValue > 0.5f);

    if (callback)
        callback();
}

float CustomAudioParameterBool::getRealDefaultValue() const
{
    return defaultValue ? 1.0f : 0.0f;
}

String CustomAudioParameterBool::getText (float normalisedValue, int maximumStringLength) const
{
    // Uses the same 0.5 threshold as setValue, so a value's text always names the state that value
    // would set.
    return limitLength (normalisedValue > 0.5f ? onText : offText, maximumStringLength);
}

float CustomAudioParameterBool::getValueForText (const String& text) const
{
    // The false argument makes the natural comparison case-insensitive. Only a match to onText
    // gives 1; offText and any other text give 0.
    return text.compareNatural (onText, false) == 0 ? 1.0f : 0.0f;
}

} // namespace juce::kavo
