/*
 * Declares the logarithmic parameter. It has a real-valued atomic state with fixed bounds and
 * default, host mapping through base-10 logarithms, and a display precision that getText uses.
 */
#pragma once

namespace juce::kavo
{

/** A continuous parameter mapped logarithmically (base 10) over its whole range. */
class CustomAudioParameterDoubleLog : public CustomAudioParameterGeneral
{
public:
    CustomAudioParameterDoubleLog (const String& identifier,
                                   const String& name,
                                   const String& displayName,
                                   double minimum,
                                   double maximum,
                                   double defaultValue,
                                   double initialValue,
                                   std::function<void()> callback,
                                   const String& unitLabel,
                                   AudioProcessor::WrapperType wrapperType,
                                   int versionHint = 1,
                                   bool isMeta = false,
                                   bool isAutomatable = true,
                                   bool isInverted = false);

    CustomAudioParameterDoubleLog (const String& identifier,
                                   const String& name,
                                   double minimum,
                                   double maximum,
                                   double defaultValue,
                                   double initialValue,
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
    float getNormalisedValue() const override { return getValue(); }
    // Reports the largest int as the step count and isDiscrete as false, which marks the range as
    // continuous.
    int getNumSteps() const override { return std::numeric_limits<int>::max(); }
    bool isDiscrete() const override { return false; }
    bool isBoolean() const override { return false; }
    String getText (float normalisedValue, int maximumStringLength) const override;
    float getValueForText (const String& text) const override;

    /** Sets a real value directly (clamped), calling the callback only when it changes.
        The host is not notified.
    */
    void setMappedValue (double newValue);

    // With zero or fewer decimals, getText shows rounded integers.
    void setNumDecimals (int decimals) noexcept { numDecimals = decimals; }

    // Holds the real value in range units, not a normalised one. Writing it directly bypasses the
    // clamp and the callback.
    std::atomic<double> value { 0.0 };
    // A real value, reported normalised by getRealDefaultValue. The starting value is a separate
    // constructor argument.
    const double defaultValue;
    // Both bounds must be above zero and must differ, since the mapping divides by the difference
    // of their logarithms.
    const double minimum;
    const double maximum;

private:
    // Private mappings between real and 0…1 values. Both keep their result inside the valid range.
    double toNormalised (double realValue) const;
    double fromNormalised (double normalisedValue) const;

    // Optional; both setValue and setMappedValue check it before calling.
    std::function<void()> callback;
    // Two decimals unless setNumDecimals changes it.
    int numDecimals = 2;
};

} // namespace juce::kavo
