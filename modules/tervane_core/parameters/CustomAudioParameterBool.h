/*
 * Declares the on/off parameter type. It has a public atomic state, a fixed default, two fixed
 * state texts and a private callback that setValue runs.
 */
#pragma once

namespace juce::kavo
{

/** An on/off parameter with its own texts for both states. */
class CustomAudioParameterBool : public CustomAudioParameterGeneral
{
public:
    CustomAudioParameterBool (const String& identifier,
                              const String& name,
                              const String& displayName,
                              bool defaultValue,
                              bool initialValue,
                              std::function<void()> callback,
                              const String& offText,
                              const String& onText,
                              AudioProcessor::WrapperType wrapperType,
                              int versionHint = 1,
                              bool isMeta = false,
                              bool isAutomatable = true,
                              bool isInverted = false);

    CustomAudioParameterBool (const String& identifier,
                              const String& name,
                              bool defaultValue,
                              bool initialValue,
                              std::function<void()> callback,
                              const String& offText,
                              const String& onText,
                              AudioProcessor::WrapperType wrapperType,
                              int versionHint = 1,
                              bool isMeta = false,
                              bool isAutomatable = true,
                              bool isInverted = false);

    float getValue() const override;
    void setValue (float newValue) override;
    float getRealDefaultValue() const override;
    // Reports two steps and is both discrete and boolean, matching the 0 or 1 that getValue
    // returns.
    float getNormalisedValue() const override { return getValue(); }
    int getNumSteps() const override { return 2; }
    bool isDiscrete() const override { return true; }
    bool isBoolean() const override { return true; }
    String getText (float normalisedValue, int maximumStringLength) const override;
    float getValueForText (const String& text) const override;

    // The live state. Writing it directly bypasses setValue, so the callback does not run.
    std::atomic<bool> value { false };
    // Fixed at construction and reported, normalised, by getRealDefaultValue. The starting state
    // comes from a separate argument.
    const bool defaultValue;
    // Texts for the off and on states. getText uses both, and getValueForText uses only onText.
    const String offText;
    const String onText;

private:
    // May be empty; setValue checks it before calling.
    std::function<void()> callback;
};

} // namespace juce::kavo
