/*
 * Declares a continuous parameter that keeps its real-unit value in the public atomic `value`,
 * which the DSP reads, while the host works with a 0…1 value through getValue and setValue.
 * Conversions between the two go through toNormalised and fromNormalised over `range`.
 * getNormalisedValue forwards to getValue, so the base class's end-of-range texts test the same
 * value the host sees. The callback passed to the constructor is kept in `callback`.
 */
#pragma once

namespace juce::kavo
{

/** A continuous parameter with a linear mapping between its range and 0…1. */
class CustomAudioParameterFloat : public CustomAudioParameterGeneral
{
public:
    // The second constructor takes the same arguments except displayName.
    CustomAudioParameterFloat (const String& identifier,
                               const String& name,
                               const String& displayName,
                               float minimum,
                               float maximum,
                               float defaultValue,
                               float initialValue,
                               std::function<void()> callback,
                               const String& unitLabel,
                               AudioProcessor::WrapperType wrapperType,
                               int versionHint = 1,
                               bool isMeta = false,
                               bool isAutomatable = true,
                               bool isInverted = false);

    CustomAudioParameterFloat (const String& identifier,
                               const String& name,
                               float minimum,
                               float maximum,
                               float defaultValue,
                               float initialValue,
                               std::function<void()> callback,
                               const String& unitLabel,
                               AudioProcessor::WrapperType wrapperType,
                               int versionHint = 1,
                               bool isMeta = false,
                               bool isAutomatable = true,
                               bool isInverted = false);

    float getValue() const override;
    void setValue (float newValue) override;
    float getRealDefaultValue() const override;
    // The base class compares this against exactly 0 and 1 to decide whether an end-of-range text
    // replaces the number.
    float getNormalisedValue() const override { return getValue(); }
    // The largest int, with isDiscrete false, tells hosts the value has no step grid.
    int getNumSteps() const override { return std::numeric_limits<int>::max(); }
    bool isDiscrete() const override { return false; }
    bool isBoolean() const override { return false; }
    String getText (float normalisedValue, int maximumStringLength) const override;
    float getValueForText (const String& text) const override;

    const NormalisableRange<float>& getRange() const noexcept { return range; }
    // Only sets the count; a negative value is stored unchanged.
    void setNumDecimals (int decimals) noexcept { numDecimals = decimals; }

    /** Real-unit value, read directly by the DSP. */
    std::atomic<float> value { 0.0f };
    // Const, so it is fixed at construction; getRealDefaultValue is the virtual route the base
    // class uses to reach a default.
    const float defaultValue;

private:
    float toNormalised (float realValue) const;
    float fromNormalised (float normalisedValue) const;

    NormalisableRange<float> range;
    std::function<void()> callback;
    // Starts at one decimal place until setNumDecimals changes it.
    int numDecimals = 1;
};

} // namespace juce::kavo
