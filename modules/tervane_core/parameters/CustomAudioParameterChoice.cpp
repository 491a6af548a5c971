/*
 * Stores the selected entry of a fixed list of texts as an atomic index. It converts between that
 * index and the host's 0…1 scale by spreading the entries evenly, with the first at 0 and the last
 * at 1. Writes round to the nearest entry and run the optional callback. Texts are looked up in
 * the same list, so display and parsing share the entries.
 */
namespace juce::kavo
{

CustomAudioParameterChoice::CustomAudioParameterChoice (const String& identifier,
                                                        const String& nameToUse,
                                                        const String& displayNameToUse,
                                                        const StringArray& choicesToUse,
                                                        int defaultIndexToUse,
                                                        int initialIndex,
                                                        std::function<void()> callbackToUse,
                                                        AudioProcessor::WrapperType wrapperTypeToUse,
                                                        int versionHint,
                                                        bool isMeta,
                                                        bool isAutomatableParameter,
                                                        bool isInverted) :
    CustomAudioParameterGeneral (identifier, nameToUse, displayNameToUse, {}, wrapperTypeToUse, versionHint, isMeta, isAutomatableParameter, isInverted),
    choices (choicesToUse),
    defaultIndex (defaultIndexToUse),
    numChoices (choicesToUse.size()),
    callback (std::move (callbackToUse))
{
    kind = ParameterKind::choice;
    index.store (initialIndex);
    // The starting selection is also kept normalised as initValue, through the same mapping the
    // host sees.
    initValue = indexToNormalised (initialIndex);
}

// Same as the full constructor, with the name also used as the display name.
CustomAudioParameterChoice::CustomAudioParameterChoice (const String& identifier,
                                                        const String& nameToUse,
                                                        const StringArray& choicesToUse,
                                                        int defaultIndexToUse,
                                                        int initialIndex,
                                                        std::function<void()> callbackToUse,
                                                        AudioProcessor::WrapperType wrapperTypeToUse,
                                                        int versionHint,
                                                        bool isMeta,
                                                        bool isAutomatableParameter,
                                                        bool isInverted) :
    CustomAudioParameterChoice (identifier, nameToUse, nameToUse, choicesToUse, defaultIndexToUse, initialIndex, std::move (callbackToUse), wrapperTypeToUse, versionHint, isMeta, isAutomatableParameter, isInverted)
{
}

float CustomAudioParameterChoice::indexToNormalised (int choiceIndex) const
{
    // With zero or one entries there is no span to divide, so every index maps to 0. The division
    // below therefore never sees a zero divisor.
    if (numChoices < 2)
        return 0.0f;

    // Entries sit evenly from 0 to 1. With four entries, index 2 gives 2/3 ≈ 0.667, and an index
    // of 5 gives 5/3, which is clamped to 1.
    return jlimit (0.0f, 1.0f, (float) choiceIndex / (float) (numChoices - 1));
}

// jmax keeps the upper bound at 0 for an empty list, so the result is then 0 rather than a
// negative index.
int CustomAudioParameterChoice::normalisedToIndex (float normalisedValue) const
{
    // roundToInt rounds halves to even, so 0.5 of four choices gives index 2.
    return jlimit (0, jmax (0, numChoices - 1), roundToInt ((float) (numChoices - 1) * normalisedValue));
}

float CustomAudioParameterChoice::getValue() const
{
    return indexToNormalised (index.load());
}

void CustomAudioParameterChoice::setValue (float newValue)
{
    if (! std::isfinite (newValue))
        return;

    // Stores the rounded index, not the normalised value, so a later getValue snaps to the entry.
    // For example, 0.4 with four entries stores index 1 and reads back as 1/3. The callback runs
    // on every finite write.
    index.exchange (normalisedToIndex (newValue));

    if (callback)
        callback();
}

float CustomAudioParameterChoice::getRealDefaultValue() const
{
    return indexToNormalised (defaultIndex);
}

String CustomAudioParameterChoice::getText (float normalisedValue, int maximumStringLength) const
{
    if (! std::isfinite (normalisedValue))
        return {};

    const auto choiceIndex = normalisedToIndex (normalisedValue);

    // Guards an empty list, where normalisedToIndex returns 0 but no entry 0 exists.
    if (! isPositiveAndBelow (choiceIndex, choices.size()))
        return {};

    return limitLength (choices[choiceIndex], maximumStringLength);
}

float CustomAudioParameterChoice::getValueForText (const String& text) const
{
    // The false argument asks for a case-sensitive exact match against the entries.
    const auto choiceIndex = choices.indexOf (text, false);

    if (choiceIndex < 0)
        return 1.0f;

    return indexToNormalised (choiceIndex);
}

} // namespace juce::kavo
