/*
 * Implements the shared, non-virtual side of every parameter. The constructor hands the
 * identifier, version hint and unit label to JUCE's AudioProcessorParameterWithID and keeps the
 * flags the overrides report. getDefaultValue picks the initial or the real default by host
 * format. getTextForCurrentValue builds the editor's compact label, replacing the number with a
 * fixed word at either end of the range. The protected helpers let subclasses apply those same
 * words in getText and getValueForText, cap name lengths and parse numbers without letting a
 * non-finite value through.
 */
namespace juce::kavo
{

CustomAudioParameterGeneral::CustomAudioParameterGeneral (const String& identifier,
                                                          const String& nameToUse,
                                                          const String& displayNameToUse,
                                                          const String& unitLabel,
                                                          AudioProcessor::WrapperType wrapperTypeToUse,
                                                          int versionHint,
                                                          bool isMeta,
                                                          bool isAutomatableParameter,
                                                          bool isInverted) :
    AudioProcessorParameterWithID (ParameterID { identifier, versionHint },
                                   nameToUse,
                                   AudioProcessorParameterWithIDAttributes().withLabel (unitLabel)),
    metaParameter (isMeta),
    automatable (isAutomatableParameter),
    orientationInverted (isInverted),
    displayName (displayNameToUse),
    wrapperType (wrapperTypeToUse),
    unit (unitLabel)
{
}

String CustomAudioParameterGeneral::getName (int maximumStringLength) const
{
    // A maximumStringLength of zero or less means no limit.
    return limitLength (name, maximumStringLength);
}

String CustomAudioParameterGeneral::getLabel() const
{
    return unit;
}

float CustomAudioParameterGeneral::getDefaultValue() const
{
    // initValue is returned as stored, with no conversion.
    if (wrapperType == AudioProcessor::wrapperType_AAX)
        return initValue;

    return getRealDefaultValue();
}

String CustomAudioParameterGeneral::getTextForCurrentValue (bool fullPrecision) const
{
    const auto normalised = getNormalisedValue();

    // Both tests are exact float comparisons, so a value just inside an end shows its number. When
    // both words are enabled and the value is 0, the minimum word wins.
    if (showTextAtMinimum && normalised == 0.0f)
        return textAtMinimum;

    if (showTextAtMaximum && normalised == 1.0f)
        return textAtMaximum;

    // The limit of 1000 is set well above any number text, so getText does not cut the result.
    auto text = getText (getValue(), 1000);

    // Compact text truncates rather than rounds: "12.7" becomes "12", and "-0.4" becomes "-0" and
    // then "0" after the sign is dropped.
    if (! fullPrecision)
    {
        if (text.containsChar ('.'))
            text = text.upToFirstOccurrenceOf (".", false, false);

        if (text.startsWith ("-0"))
            text = text.substring (1);
    }

    // A unit of "dB" turns "12" into "12 dB"; the end-of-range words returned above never get the
    // unit.
    if (unit.isNotEmpty())
        text << " " << unit;

    return text;
}

void CustomAudioParameterGeneral::setTextAtMinimum (bool shouldShow, const String& text)
{
    showTextAtMinimum = shouldShow;
    textAtMinimum = text;
}

void CustomAudioParameterGeneral::setTextAtMaximum (bool shouldShow, const String& text)
{
    showTextAtMaximum = shouldShow;
    textAtMaximum = text;
}

// This applies the same rules as getTextForCurrentValue, but for any normalised value a subclass
// passes in.
bool CustomAudioParameterGeneral::getEndOfRangeText (float normalisedValue, String& result) const
{
    if (showTextAtMinimum && normalisedValue == 0.0f)
    {
        result = textAtMinimum;
        return true;
    }

    if (showTextAtMaximum && normalisedValue == 1.0f)
    {
        result = textAtMaximum;
        return true;
    }

    return false;
}

// Matching ignores surrounding spaces and letter case, so " off " matches the default "OFF".
// Because both words default to "OFF", the minimum is checked first and wins when both are shown.
bool CustomAudioParameterGeneral::getEndOfRangeValue (const String& text, float& result) const
{
    const auto trimmed = text.trim();

    if (showTextAtMinimum && trimmed.equalsIgnoreCase (textAtMinimum))
    {
        result = 0.0f;
        return true;
    }

    if (showTextAtMaximum && trimmed.equalsIgnoreCase (textAtMaximum))
    {
        result = 1.0f;
        return true;
    }

    return false;
}

// Cuts to the first maximumStringLength characters when that is positive; otherwise the text is
// returned whole.
String CustomAudioParameterGeneral::limitLength (const String& text, int maximumStringLength)
{
    if (maximumStringLength > 0)
        return text.substring (0, maximumStringLength);

    return text;
}

double CustomAudioParameterGeneral::parseFiniteNumber (const String& text)
{
    const auto value = text.getDoubleValue();
    // JUCE's getDoubleValue gives 0 for text without a number; this also turns "inf" or "nan" into
    // 0.0.
    return std::isfinite (value) ? value : 0.0;
}

} // namespace juce::kavo
