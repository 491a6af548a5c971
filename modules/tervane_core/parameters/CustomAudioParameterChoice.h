/*
 * Declares the list-choice parameter. It has a fixed list of texts, an atomic selected index and
 * mapping helpers that turn indices into the host's 0…1 values and back. The list and its size are
 * fixed at construction, so every mapping uses the same count.
 */
#pragma once

namespace juce::kavo
{

/** A parameter that selects one entry of a list of texts. */
class CustomAudioParameterChoice : public CustomAudioParameterGeneral
{
public:
    CustomAudioParameterChoice (const String& identifier,
                                const String& name,
                                const String& displayName,
                                const StringArray& choices,
                                int defaultIndex,
                                int initialIndex,
                                std::function<void()> callback,
                                AudioProcessor::WrapperType wrapperType,
                                int versionHint = 1,
                                bool isMeta = false,
                                bool isAutomatable = true,
                                bool isInverted = false);

    CustomAudioParameterChoice (const String& identifier,
                                const String& name,
                                const StringArray& choices,
                                int defaultIndex,
                                int initialIndex,
                                std::function<void()> callback,
                                AudioProcessor::WrapperType wrapperType,
                                int versionHint = 1,
                                bool isMeta = false,
                                bool isAutomatable = true,
                                bool isInverted = false);

    float getValue() const override;
    void setValue (float newValue) override;
    float getRealDefaultValue() const override;
    float getNormalisedValue() const override { return getValue(); }
    // One step per entry, matching the evenly spaced values that indexToNormalised produces.
    int getNumSteps() const override { return numChoices; }
    bool isDiscrete() const override { return true; }
    bool isBoolean() const override { return false; }
    String getText (float normalisedValue, int maximumStringLength) const override;
    float getValueForText (const String& text) const override;

    /** Normalised value of a choice index, clamped to 0…1. */
    float indexToNormalised (int choiceIndex) const;

    /** Nearest index of a normalised value (ties to even), clamped to the list. */
    int normalisedToIndex (float normalisedValue) const;

    // The entries in index order. Index 0 maps to 0 and the last entry maps to 1.
    const StringArray choices;
    // Holds the selected index, not a normalised value. Writing it directly bypasses setValue and
    // its callback.
    std::atomic<int> index { 0 };
    // Reported normalised by getRealDefaultValue. The starting selection is a separate constructor
    // argument.
    const int defaultIndex;
    // Copied from choices.size() at construction; the mappings divide by one less than this.
    const int numChoices;

private:
    // Optional; setValue checks it before calling.
    std::function<void()> callback;
};

} // namespace juce::kavo
