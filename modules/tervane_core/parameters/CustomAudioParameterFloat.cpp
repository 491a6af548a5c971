/*
 * Stores a real value as an atomic float and maps it linearly to the host's 0…1 scale across the
 * range built from the minimum and maximum. Host writes go through setValue, which rejects
 * non-finite input, clamps and runs the optional callback. Texts show the real value with
 * numDecimals places unless getEndOfRangeText supplies one. Parsing mirrors this through
 * getEndOfRangeValue and parseFiniteNumber.
 */
namespace juce::kavo
{

CustomAudioParameterFloat::CustomAudioParameterFloat (const String& identifier,
                                                      const String& nameToUse,
                                                      const String& displayNameToUse,
                                                      float minimum,
                                                      float maximum,
                                                      float defaultValueToUse,
                                                      float initialValue,
                                                      std::function<void()> callbackToUse,
                                                      const String& unitLabel,
                                                      AudioProcessor::WrapperType wrapperTypeToUse,
                                                      int versionHint,
                                                      bool isMeta,
                                                      bool isAutomatableParameter,
                                                      bool isInverted) :
    CustomAudioParameterGeneral (identifier, nameToUse, displayNameToUse, unitLabel, wrapperTypeToUse, versionHint, isMeta, isAutomatableParameter, isInverted),
    defaultValue (defaultValueToUse),
    range (minimum, maximum),
    callback (std::move (callbackToUse))
{
    value.store (initialValue);
    // initValue is the normalised starting value, clamped to 0…1 by toNormalised.
    initValue = toNormalised (initialValue);
}

// Same as the full constructor, with the name also used as the display name.
CustomAudioParameterFloat::CustomAudioParameterFloat (const String& identifier,
                                                      const String& nameToUse,
                                                      float minimum,
                                                      float maximum,
                                                      float defaultValueToUse,
                                                      float initialValue,
                                                      std::function<void()> callbackToUse,
                                                      const String& unitLabel,
                                                      AudioProcessor::WrapperType wrapperTypeToUse,
                                                      int versionHint,
                                                      bool isMeta,
                                                      bool isAutomatableParameter,
                                                      bool isInverted) :
    CustomAudioParameterFloat (identifier, nameToUse, nameToUse, minimum, maximum, defaultValueToUse, initialValue, std::move (callbackToUse), unitLabel, wrapperTypeToUse, versionHint, isMeta, isAutomatableParameter, isInverted)
{
}

float CustomAudioParameterFloat::toNormalised (float realValue) const
{
    // Clamps the result rather than the input: with a range of 0…10, 2.5 gives 0.25 and 12 gives
    // 1. The bounds must differ, since their difference is the divisor.
    return jlimit (0.0f, 1.0f, (realValue - range.start) / (range.end - range.start));
}

float CustomAudioParameterFloat::fromNormalised (float normalisedValue) const
{
    // Clamps the input first, so over 0…10 a value of 1.2 gives 10 and 0.5 gives 5.
    return range.start + jlimit (0.0f, 1.0f, normalisedValue) * (range.end - range.start);
}

float CustomAudioParameterFloat::getValue() const
{
    return toNormalised (value.load());
}

void CustomAudioParameterFloat::setValue (float newValue)
{
    // NaN would pass any clamp and reach the DSP and the user's project.
    if (! std::isfinite (newValue))
        return;

    // Stores the real value, so getValue recomputes the normalised one on each read. The callback
    // runs after every finite write, whether or not the value changed.
    value.exchange (fromNormalised (newValue));

    if (callback)
        callback();
}

float CustomAudioParameterFloat::getRealDefaultValue() const
{
    return toNormalised (defaultValue);
}

String CustomAudioParameterFloat::getText (float normalisedValue, int maximumStringLength) const
{
    String text;

    if (! getEndOfRangeText (normalisedValue, text))
    {
        const auto realValue = fromNormalised (normalisedValue);
        // With two decimals, 3.14159 shows as "3.14". With zero or fewer decimals the value is
        // rounded, giving "3".
        text = numDecimals > 0 ? String (realValue, numDecimals) : String (roundToInt (realValue));
    }

    return limitLength (text, maximumStringLength);
}

float CustomAudioParameterFloat::getValueForText (const String& text) const
{
    float result = 0.0f;

    // Texts that getEndOfRangeValue recognises are checked before numeric parsing.
    if (getEndOfRangeValue (text, result))
        return result;

    // The parsed number is clamped by toNormalised, so a number above the maximum gives 1 and one
    // below the minimum gives 0.
    return toNormalised ((float) parseFiniteNumber (text));
}

} // namespace juce::kavo
