/*
 * Stores a real value as an atomic double and maps it to the host's 0…1 scale along a base-10
 * logarithm of the range, so equal normalised steps multiply the value by equal ratios. Host
 * writes go through setValue and run the callback every time. setMappedValue writes real values
 * directly and runs the callback only on change. Texts show the real value with a set number of
 * decimals unless getEndOfRangeText supplies one first, and parsing mirrors this through
 * getEndOfRangeValue.
 */
namespace juce::kavo
{

CustomAudioParameterDoubleLog::CustomAudioParameterDoubleLog (const String& identifier,
                                                              const String& nameToUse,
                                                              const String& displayNameToUse,
                                                              double minimumToUse,
                                                              double maximumToUse,
                                                              double defaultValueToUse,
                                                              double initialValue,
                                                              std::function<void()> callbackToUse,
                                                              const String& unitLabel,
                                                              AudioProcessor::WrapperType wrapperTypeToUse,
                                                              int versionHint,
                                                              bool isMeta,
                                                              bool isAutomatableParameter,
                                                              bool isInverted) :
    CustomAudioParameterGeneral (identifier, nameToUse, displayNameToUse, unitLabel, wrapperTypeToUse, versionHint, isMeta, isAutomatableParameter, isInverted),
    defaultValue (defaultValueToUse),
    minimum (minimumToUse),
    maximum (maximumToUse),
    callback (std::move (callbackToUse))
{
    kind = ParameterKind::logarithmic;
    value.store (initialValue);
    // initValue is the normalised starting value, clamped to the range by toNormalised.
    initValue = (float) toNormalised (initialValue);
}

// Same as the full constructor, with the name also used as the display name.
CustomAudioParameterDoubleLog::CustomAudioParameterDoubleLog (const String& identifier,
                                                              const String& nameToUse,
                                                              double minimumToUse,
                                                              double maximumToUse,
                                                              double defaultValueToUse,
                                                              double initialValue,
                                                              std::function<void()> callbackToUse,
                                                              const String& unitLabel,
                                                              AudioProcessor::WrapperType wrapperTypeToUse,
                                                              int versionHint,
                                                              bool isMeta,
                                                              bool isAutomatableParameter,
                                                              bool isInverted) :
    CustomAudioParameterDoubleLog (identifier, nameToUse, nameToUse, minimumToUse, maximumToUse, defaultValueToUse, initialValue, std::move (callbackToUse), unitLabel, wrapperTypeToUse, versionHint, isMeta, isAutomatableParameter, isInverted)
{
}

double CustomAudioParameterDoubleLog::toNormalised (double realValue) const
{
    // Clamping before the logarithm keeps out-of-range values at 0 or 1. Both bounds must be above
    // zero, since log10 of zero or of a negative number is not finite.
    const auto clamped = jlimit (minimum, maximum, realValue);
    // With a range of 20…20000 the logs are about 1.301 and 4.301, so 200 gives (2.301 − 1.301) /
    // 3 = 1/3.
    return (std::log10 (clamped) - std::log10 (minimum)) / (std::log10 (maximum) - std::log10 (minimum));
}

double CustomAudioParameterDoubleLog::fromNormalised (double normalisedValue) const
{
    const auto logMin = std::log10 (minimum);
    // The inverse of toNormalised. For example, 0.5 over 20…20000 gives 10^(1.301 + 1.5) ≈ 632.5,
    // the geometric middle of the range.
    const auto v = std::pow (10.0, (std::log10 (maximum) - logMin) * normalisedValue + logMin);
    // The input is not clamped, so normalised values outside 0…1 land beyond the bounds and are
    // clamped here.
    return jlimit (minimum, maximum, v);
}

float CustomAudioParameterDoubleLog::getValue() const
{
    return (float) toNormalised (value.load());
}

void CustomAudioParameterDoubleLog::setValue (float newValue)
{
    if (! std::isfinite (newValue))
        return;

    // The callback runs on every finite write, even one that maps to the value already stored.
    value.exchange (fromNormalised ((double) newValue));

    if (callback)
        callback();
}

void CustomAudioParameterDoubleLog::setMappedValue (double newValue)
{
    if (! std::isfinite (newValue))
        return;

    // The value is clamped before the comparison, so an out-of-range value that clamps to the
    // stored one does not run the callback.
    const auto clamped = jlimit (minimum, maximum, newValue);

    if (clamped != value.load())
    {
        value.exchange (clamped);

        if (callback)
            callback();
    }
}

float CustomAudioParameterDoubleLog::getRealDefaultValue() const
{
    return (float) toNormalised (defaultValue);
}

String CustomAudioParameterDoubleLog::getText (float normalisedValue, int maximumStringLength) const
{
    String text;

    if (! getEndOfRangeText (normalisedValue, text))
    {
        const auto realValue = fromNormalised ((double) normalisedValue);
        // With two decimals, 632.455 shows as "632.46". With zero or fewer decimals the value is
        // rounded to an integer, giving "632".
        text = numDecimals > 0 ? String (realValue, numDecimals) : String (roundToInt (realValue));
    }

    return limitLength (text, maximumStringLength);
}

float CustomAudioParameterDoubleLog::getValueForText (const String& text) const
{
    float result = 0.0f;

    // Texts that getEndOfRangeValue recognises take priority over numeric parsing.
    if (getEndOfRangeValue (text, result))
        return result;

    // The parsed number is clamped to the range inside toNormalised, so a number above the maximum
    // gives 1.
    return (float) toNormalised (parseFiniteNumber (text));
}

} // namespace juce::kavo
