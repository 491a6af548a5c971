/*
 * Exercises the custom parameter classes through their normalised 0..1 host interface. It covers
 * mapping to real units, text formatting and parsing, clamping, non-finite input, defaults that
 * depend on the plugin wrapper, and which setters fire the change callback. CallbackCounter hands
 * each parameter a callback that counts its calls, so a test can show exactly when notification
 * happens. The rounding rules for choice parameters are pinned down by a parametrised table.
 */
#include <gtest/gtest.h>

#include <tervane_core/tervane_core.h>

using namespace juce::kavo;

namespace
{

// The callback captures this, so the counter must outlive any parameter holding it. Each test
// declares the counter first, so it is destroyed last.
struct CallbackCounter
{
    int calls = 0;
    std::function<void()> callback()
    {
        return [this]
        { ++calls; };
    }
};

// The wrapper type every parameter gets; DefaultDependsOnTheWrapper shows it changes the reported
// default.
const auto vst3 = juce::AudioProcessor::wrapperType_VST3;

// The range is 0..100, so the value 37.3 maps linearly to 0.373. Text gets one decimal when 100
// characters are allowed and none within 2 characters. Parsed text is clamped: "250" gives 1.
// Out-of-range normalised values clamp the stored real value to 0 or 100.
TEST (CustomParameterFloat, MapsLinearlyAndFormatsOneDecimal)
{
    CustomAudioParameterFloat p ("DECAY", "Decay", "DECAY", 0.0f, 100.0f, 50.0f, 37.3f, nullptr, "%", vst3);

    EXPECT_NEAR (p.getValue(), 0.373f, 1.0e-6f);
    EXPECT_EQ (p.getText (0.5f, 100), "50.0");
    EXPECT_EQ (p.getText (0.5f, 2), "50");
    EXPECT_EQ (p.getTextForCurrentValue (true), "37.3 %");
    EXPECT_EQ (p.getTextForCurrentValue (false), "37 %");
    EXPECT_NEAR (p.getValueForText ("25"), 0.25f, 1.0e-6f);
    EXPECT_EQ (p.getValueForText ("250"), 1.0f);

    p.setValue (2.0f);
    EXPECT_EQ (p.value.load(), 100.0f);
    p.setValue (-1.0f);
    EXPECT_EQ (p.value.load(), 0.0f);
}

TEST (CustomParameterFloat, NegativeZeroLosesItsSignWithoutFullPrecision)
{
    // −0.4 rounds to zero for the short text, which must read "0 %" rather than "-0 %". The
    // full-precision text keeps the sign.
    CustomAudioParameterFloat p ("TONE", "Tone", "TONE", -100.0f, 100.0f, 0.0f, -0.4f, nullptr, "%", vst3);
    EXPECT_EQ (p.getTextForCurrentValue (false), "0 %");
    EXPECT_EQ (p.getTextForCurrentValue (true), "-0.4 %");
}

TEST (CustomParameterFloat, UnparsableTextReadsAsZeroInRealUnits)
{
    // Unparsable text, including "nan" and "inf", must read as 0 dB, which on −80..80 maps to (0 +
    // 80) / 160 = 0.5.
    CustomAudioParameterFloat input ("INPUT", "Input", "INPUT", -80.0f, 80.0f, 0.0f, 0.0f, nullptr, "dB", vst3);
    EXPECT_FLOAT_EQ (input.getValueForText ("abc"), 0.5f);
    EXPECT_FLOAT_EQ (input.getValueForText ("nan"), 0.5f);
    EXPECT_FLOAT_EQ (input.getValueForText ("inf"), 0.5f);
}

TEST (CustomParameterFloat, CallbackRunsOnEverySetEvenWithTheSameValue)
{
    CallbackCounter counter;
    // Starts at 100, so the two later setValue (1.0f) calls repeat the current value.
    CustomAudioParameterFloat p ("MIX", "Mix", "MIX", 0.0f, 100.0f, 50.0f, 100.0f, counter.callback(), "%", vst3);

    EXPECT_EQ (counter.calls, 0); // construction does not call it
    p.setValue (1.0f);
    p.setValue (1.0f);
    p.setValueNotifyingHost (0.5f);
    // Two repeated sets plus one host-notifying set make three calls, so no change test suppresses
    // the callback.
    EXPECT_EQ (counter.calls, 3);
}

TEST (CustomParameterFloat, NonFiniteValuesLeaveTheParameterUnchanged)
{
    CallbackCounter counter;
    CustomAudioParameterFloat p ("MIX", "Mix", "MIX", 0.0f, 100.0f, 50.0f, 100.0f, counter.callback(), "%", vst3);

    // NaN and infinity must neither change the stored 100 nor fire the callback.
    p.setValue (std::numeric_limits<float>::quiet_NaN());
    p.setValue (std::numeric_limits<float>::infinity());
    EXPECT_EQ (p.value.load(), 100.0f);
    EXPECT_EQ (counter.calls, 0);
}

TEST (CustomParameterFloat, DefaultDependsOnTheWrapper)
{
    CustomAudioParameterFloat inVst3 ("MIX", "Mix", "MIX", 0.0f, 100.0f, 50.0f, 100.0f, nullptr, "%", vst3);
    CustomAudioParameterFloat inAax ("MIX", "Mix", "MIX", 0.0f, 100.0f, 50.0f, 100.0f, nullptr, "%", juce::AudioProcessor::wrapperType_AAX);

    // For VST3 the default is the 50 argument, 0.5. For AAX it is 1.0, which matches the 100
    // argument instead.
    EXPECT_FLOAT_EQ (inVst3.getDefaultValue(), 0.5f);
    EXPECT_FLOAT_EQ (inAax.getDefaultValue(), 1.0f);
}

TEST (CustomParameterDoubleLog, MapsLogarithmicallyWithTwoDecimals)
{
    // Logarithmic on 10..1000 Hz, so normalised 0.5 is the geometric mean √(10 × 1000) = 100 Hz,
    // shown with two decimals.
    CustomAudioParameterDoubleLog p ("LC", "Low-Cut", "LOW CUT", 10.0, 1000.0, 50.0, 50.0, nullptr, "Hz", vst3);

    EXPECT_EQ (p.getText (0.5f, 100), "100.00");
    p.setValue (0.5f);
    EXPECT_NEAR (p.value.load(), 100.0, 1.0e-4);
    EXPECT_NEAR (p.getValue(), 0.5f, 1.0e-6f);
    EXPECT_NEAR (p.getValueForText ("100"), 0.5f, 1.0e-6f);
    EXPECT_EQ (p.getValueForText ("abc"), 0.0f); // 0 Hz clamps to the minimum
    EXPECT_EQ (p.getValueForText ("5000"), 1.0f);
}

TEST (CustomParameterDoubleLog, SetMappedValueClampsAndCallsOnlyOnChange)
{
    CallbackCounter counter;
    // setMappedValue takes real units. Setting the same 60 again fires nothing. 41.2 is the first
    // call, the clamp from 1000 down to 110 is the second, and NaN leaves 110 in place without a
    // call.
    CustomAudioParameterDoubleLog p ("DRONEF", "Frequency", 32.7, 110.0, 60.0, 60.0, counter.callback(), "Hz", vst3);

    p.setMappedValue (60.0);
    EXPECT_EQ (counter.calls, 0);
    p.setMappedValue (41.2);
    EXPECT_EQ (counter.calls, 1);
    EXPECT_DOUBLE_EQ (p.value.load(), 41.2);
    p.setMappedValue (1000.0);
    EXPECT_DOUBLE_EQ (p.value.load(), 110.0);
    p.setMappedValue (std::numeric_limits<double>::quiet_NaN());
    EXPECT_DOUBLE_EQ (p.value.load(), 110.0);
    EXPECT_EQ (counter.calls, 2);
}

TEST (CustomParameterBool, TextsAndParsing)
{
    CallbackCounter counter;
    // The two texts are the off and on strings, and this parameter starts on.
    CustomAudioParameterBool p ("FEED", "Feed Input", "FEED", true, true, counter.callback(), "OFF", "ON", vst3);

    EXPECT_EQ (p.getValue(), 1.0f);
    // Parsing ignores case for the on text, and any other text means off.
    EXPECT_EQ (p.getValueForText ("on"), 1.0f);
    EXPECT_EQ (p.getValueForText ("ON"), 1.0f);
    EXPECT_EQ (p.getValueForText ("maybe"), 0.0f);
    // Only values above 0.5 read as on; exactly 0.5 is off.
    EXPECT_EQ (p.getText (0.51f, 100), "ON");
    EXPECT_EQ (p.getText (0.5f, 100), "OFF");
    EXPECT_EQ (p.getLabel(), "");

    // 0.5 switches the parameter from on to off, and that change fires the callback once.
    p.setValue (0.5f);
    EXPECT_FALSE (p.value.load());
    EXPECT_EQ (counter.calls, 1);
}

struct ChoiceCase
{
    float normalised;
    int index;
};

class CustomParameterChoiceRounding : public ::testing::TestWithParam<ChoiceCase>
{
};

// Four choices, so the index is the normalised value × 3 rounded half to even and clamped: 1/6
// gives 0.5 and index 0; 0.49 gives 1.47 and index 1; 0.5 gives 1.5 and index 2; 5/6 gives 2.5 and
// index 2; 1.7 and −1 clamp to 3 and 0.
TEST_P (CustomParameterChoiceRounding, RoundsHalvesToEven)
{
    CustomAudioParameterChoice p ("ENGINE", "Engine", "ENGINE", { "Yellow", "Green", "Blue", "Purple" }, 2, 2, nullptr, vst3);
    p.setValue (GetParam().normalised);
    EXPECT_EQ (p.index.load(), GetParam().index);
    EXPECT_EQ (p.getText (GetParam().normalised, 100), p.choices[GetParam().index]);
}

INSTANTIATE_TEST_SUITE_P (Table, CustomParameterChoiceRounding, ::testing::Values (ChoiceCase { 0.0f, 0 }, ChoiceCase { 0.16f, 0 }, ChoiceCase { 1.0f / 6.0f, 0 }, ChoiceCase { 0.49f, 1 }, ChoiceCase { 0.5f, 2 }, ChoiceCase { 5.0f / 6.0f, 2 }, ChoiceCase { 0.9f, 3 }, ChoiceCase { 1.7f, 3 }, ChoiceCase { -1.0f, 0 }));

TEST (CustomParameterChoice, ParsesExactChoicesAndFallsBackToTheLast)
{
    CustomAudioParameterChoice p ("ENGINE", "Engine", "ENGINE", { "Yellow", "Green", "Blue", "Purple" }, 2, 2, nullptr, vst3);

    // "Green" is index 1 of 3 steps, so 1/3. The lowercase text finds no match, and unmatched text
    // falls back to the last choice, 1.0. The default index 2 gives 2/3.
    EXPECT_FLOAT_EQ (p.getValueForText ("Green"), 1.0f / 3.0f);
    EXPECT_EQ (p.getValueForText ("green"), 1.0f);
    EXPECT_EQ (p.getValueForText ("nothing"), 1.0f);
    EXPECT_FLOAT_EQ (p.getDefaultValue(), 2.0f / 3.0f);
    EXPECT_EQ (p.getNumSteps(), 4);
    EXPECT_TRUE (p.isDiscrete());
    EXPECT_FALSE (p.isBoolean());
}

TEST (CustomParameterGeneral, TextAtMaximumAndNameLimits)
{
    // This overload has no short-name argument. With text at maximum set, normalised 1 reads
    // "MAX", and "max" parses back to 1 regardless of case.
    CustomAudioParameterFloat p ("X", "Long Name", -10.0f, 10.0f, 0.0f, 10.0f, nullptr, "dB", vst3);
    p.setTextAtMaximum (true, "MAX");

    EXPECT_EQ (p.getNameForDisplay(), "Long Name");
    // A length limit of 4 truncates the name to "Long".
    EXPECT_EQ (p.getName (4), "Long");
    EXPECT_EQ (p.getText (1.0f, 100), "MAX");
    EXPECT_EQ (p.getTextForCurrentValue (false), "MAX");
    EXPECT_EQ (p.getValueForText ("max"), 1.0f);
}

} // namespace
