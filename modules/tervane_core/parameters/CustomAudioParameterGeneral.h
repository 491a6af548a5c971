#pragma once

namespace juce::kavo
{

/** Base of every parameter of the library: a JUCE host parameter that also carries
    a real-unit value for the DSP, a change callback, an editor caption, an initial
    value besides the default, replacement texts at the range ends and a lock flag
    that protects it from preset loads.
*/
/** What kind of value a parameter holds, so that editors and tools treat it right without
    asking for its class. */
enum class ParameterKind
{
    linear,
    logarithmic,
    toggle,
    choice
};

class CustomAudioParameterGeneral : public AudioProcessorParameterWithID
{
public:
    CustomAudioParameterGeneral (const String& identifier,
                                 const String& name,
                                 const String& displayNameToUse,
                                 const String& unitLabel,
                                 AudioProcessor::WrapperType wrapperTypeToUse,
                                 int versionHint,
                                 bool isMeta,
                                 bool isAutomatableParameter,
                                 bool isInverted);

    ~CustomAudioParameterGeneral() override = default;

    String getName (int maximumStringLength) const override;
    String getLabel() const override;
    bool isOrientationInverted() const override { return orientationInverted; }
    bool isAutomatable() const override { return automatable; }
    bool isMetaParameter() const override { return metaParameter; }

    /** AAX hosts reset to the initial value, every other format to the default. */
    float getDefaultValue() const override;

    virtual float getRealDefaultValue() const = 0;
    virtual float getNormalisedValue() const = 0;

    String getNameForDisplay() const { return displayName; }
    float getInitValue() const { return initValue; }

    /** The compact text the editor's value labels show. */
    String getTextForCurrentValue (bool fullPrecision) const;

    void setTextAtMinimum (bool shouldShow, const String& text = "OFF");
    void setTextAtMaximum (bool shouldShow, const String& text = "OFF");
    bool isShowingTextAtMinimum() const noexcept { return showTextAtMinimum; }
    bool isShowingTextAtMaximum() const noexcept { return showTextAtMaximum; }
    const String& getTextAtMinimum() const noexcept { return textAtMinimum; }
    const String& getTextAtMaximum() const noexcept { return textAtMaximum; }

    void setLocked (bool shouldBeLocked) noexcept { locked = shouldBeLocked; }
    bool isLocked() const noexcept { return locked; }

    AudioProcessor::WrapperType getWrapperType() const noexcept { return wrapperType; }

    /** Set by each kind's constructor. */
    ParameterKind getKind() const noexcept { return kind; }

protected:
    /** Applies the end-of-range texts; returns true and fills result when one applies. */
    bool getEndOfRangeText (float normalisedValue, String& result) const;

    /** Parses the end-of-range texts; returns true and fills result when one matches. */
    bool getEndOfRangeValue (const String& text, float& result) const;

    static String limitLength (const String& text, int maximumStringLength);

    /** Parses a number as JUCE does, but reads non-finite texts ("nan", "inf") as 0. */
    static double parseFiniteNumber (const String& text);

    ParameterKind kind = ParameterKind::linear;
    bool metaParameter = false;
    bool automatable = true;
    bool orientationInverted = false;
    float initValue = 0.0f;
    String displayName;
    AudioProcessor::WrapperType wrapperType = AudioProcessor::wrapperType_Undefined;
    bool showTextAtMinimum = false;
    String textAtMinimum { "OFF" };
    bool showTextAtMaximum = false;
    String textAtMaximum { "OFF" };
    std::atomic<bool> locked { false };

private:
    String unit;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomAudioParameterGeneral)
};

} // namespace juce::kavo
