/*
 * Checks every host-visible parameter of the processor against a fixed table, in the order
 * getParameters returns them, and then checks the processor shell: the two settings parameters
 * kept out of the host list, identity and buses, the accepted channel layouts, the OFF text of
 * INPUT and OUTPUT at their minimum, and pass-through before prepareToPlay. The table drives one
 * parameterised test per index. normalise turns the table's plain values into the normalised
 * values the parameters report, logarithmically for kind "L" and linearly for every other kind.
 */
#include <gtest/gtest.h>

#include "PluginProcessor.h"

using namespace juce::kavo;

namespace
{

// One table row per parameter, in plain units. defaultValue is what getDefaultValue must report
// and initialValue what a new processor reports from getValue and getInitValue; the two differ for
// MIX (50 against 100), SHIMAMT (50 against 10) and SHIMP (0 against 10).
struct ParameterRow
{
    const char* id;
    const char* name;
    const char* displayName;
    const char* kind; // "F" float, "L" log, "B" bool, "C" choice
    double minimum;
    double maximum;
    double defaultValue;
    double initialValue;
    const char* unit;
};

// The host-visible parameter set, in host order.
const ParameterRow hostParameters[] = {
    { "INPUT", "Input", "INPUT", "F", -80, 80, 0, 0, "dB" },
    { "OUTPUT", "Output", "OUTPUT", "F", -60, 60, 0, 0, "dB" },
    { "FEED", "Feed Input", "FEED", "B", 0, 1, 1, 1, "" },
    { "DECAY", "Decay", "DECAY", "F", 0, 100, 50, 50, "%" },
    { "TONE", "Tone", "TONE", "F", -100, 100, 0, 0, "%" },
    { "MIX", "Mix", "MIX", "F", 0, 100, 50, 100, "%" },
    { "EXCIT", "Exciter", "EXCITER", "F", -100, 100, 0, 0, "%" },
    { "CHAOS", "Chaos", "CHAOS", "F", 0, 100, 0, 0, "%" },
    { "SHIMAMT", "Shimmer Amount", "SHIMMER", "F", 0, 100, 50, 10, "%" },
    { "SHIMDLY", "Shimmer Delay", "DELAY", "F", 200, 3000, 1800, 1800, "ms" },
    { "SHIMP", "Shimmer Pitch", "PITCH", "F", -12, 12, 0, 10, "st." },
    { "LC", "Low-Cut", "LOW CUT", "L", 10, 1000, 50, 50, "Hz" },
    { "HC", "High-Cut", "HIGH CUT", "L", 0.1, 22, 14, 14, "kHz" },
    { "ENGINE", "Engine", "ENGINE", "C", 0, 3, 2, 2, "" },
    { "DRONEF", "Frequency", "Frequency", "L", 32.7, 110, 60, 60, "Hz" },
    { "DRONES", "Smooth Time", "Smooth Time", "L", 10, 30000, 1000, 1000, "ms" },
    { "BYPASS", "Bypass", "Bypass", "B", 0, 1, 0, 0, "" },
};

double normalise (const ParameterRow& row, double v)
{
    // Only the first character of kind is read.
    if (row.kind[0] == 'L')
        return (std::log10 (v) - std::log10 (row.minimum)) / (std::log10 (row.maximum) - std::log10 (row.minimum));

    return (v - row.minimum) / (row.maximum - row.minimum);
}

// gtest builds a new fixture for each instance, so every index sees a freshly constructed
// processor with its initial values.
class ParameterTable : public ::testing::TestWithParam<int>
{
protected:
    NimbraNimbraAudioProcessor processor;
};

TEST_P (ParameterTable, MatchesTheTableInHostOrder)
{
    const auto index = GetParam();
    const auto& row = hostParameters[index];
    // The table index is also the host index, so reordering either side fails here. ASSERT_NE
    // stops the test before param is dereferenced if the cast fails.
    auto* param = dynamic_cast<CustomAudioParameterGeneral*> (processor.getParameters()[index]);

    ASSERT_NE (param, nullptr);
    EXPECT_EQ (param->getParameterID(), juce::String (row.id));
    // A length limit of 1000 keeps the full name, so the whole string is compared.
    EXPECT_EQ (param->getName (1000), juce::String (row.name));
    EXPECT_EQ (param->getNameForDisplay(), juce::String (row.displayName));
    EXPECT_EQ (param->getLabel(), juce::String (row.unit));
    EXPECT_TRUE (param->isAutomatable());
    EXPECT_FALSE (param->isMetaParameter());
    EXPECT_FALSE (param->isOrientationInverted());

    // The 1e-6 tolerance absorbs float rounding of values normalised in double.
    EXPECT_NEAR (param->getDefaultValue(), normalise (row, row.defaultValue), 1.0e-6);
    EXPECT_NEAR (param->getValue(), normalise (row, row.initialValue), 1.0e-6);
    EXPECT_NEAR (param->getInitValue(), normalise (row, row.initialValue), 1.0e-6);

    switch (row.kind[0])
    {
        case 'F':
            EXPECT_NE (dynamic_cast<CustomAudioParameterFloat*> (param), nullptr);
            // Float parameters report int max steps, which is how a continuous parameter is
            // recognised here.
            EXPECT_EQ (param->getNumSteps(), std::numeric_limits<int>::max());
            break;
        case 'L':
            EXPECT_NE (dynamic_cast<CustomAudioParameterDoubleLog*> (param), nullptr);
            EXPECT_FALSE (param->isDiscrete());
            break;
        case 'B':
            EXPECT_NE (dynamic_cast<CustomAudioParameterBool*> (param), nullptr);
            EXPECT_TRUE (param->isBoolean());
            EXPECT_EQ (param->getText (1.0f, 100), "ON");
            EXPECT_EQ (param->getText (0.0f, 100), "OFF");
            break;
        case 'C':
            EXPECT_NE (dynamic_cast<CustomAudioParameterChoice*> (param), nullptr);
            // Four steps match ENGINE's four choices, 0 to 3.
            EXPECT_EQ (param->getNumSteps(), 4);
            break;
        default:
            // A kind letter outside F, L, B and C is a mistake in the table itself.
            FAIL();
    }
}

// Names each instance by its parameter id, so a failure reads as, for example, .../DECAY rather
// than .../3.
std::string parameterName (const ::testing::TestParamInfo<int>& row)
{
    return hostParameters[row.param].id;
}

// Range is half-open: 0..16, one instance per table row, so it must change with the table's
// length.
INSTANTIATE_TEST_SUITE_P (HostParameters, ParameterTable, ::testing::Range (0, 17), parameterName);

TEST (ProcessorShell, HasExactlySeventeenHostParametersAndTwoSettings)
{
    NimbraNimbraAudioProcessor processor;
    // Seventeen host parameters, the same count as the table rows.
    EXPECT_EQ (processor.getParameters().size(), 17);
    ASSERT_EQ (processor.settingsParameters.size(), 2);
    EXPECT_EQ (processor.settingsParameters[0]->getParameterID(), "ZOOM");
    EXPECT_EQ (processor.settingsParameters[1]->getParameterID(), "RESET");
    // ZOOM is not found by the lookup when the second argument is true, but the lookup with false
    // returns paramZoom, so it stays out of the host's list.
    EXPECT_EQ (processor.getParameterForID ("ZOOM", true), nullptr);
    EXPECT_EQ (processor.getParameterForID ("ZOOM", false), processor.paramZoom);
    EXPECT_EQ (processor.paramZoom->choices.joinIntoString ("|"), "60 %|75 %|80 %|90 %|100 %|110 %|125 %|150 %");
    // Index 4 of the joined choices is "100 %".
    EXPECT_EQ (processor.paramZoom->index.load(), 4);
    EXPECT_FALSE (processor.paramReset->value.load());
}

TEST (ProcessorShell, IdentityAndBuses)
{
    NimbraNimbraAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Nimbra Nimbra");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "default preset");
    EXPECT_EQ (processor.getLatencySamples(), 0);
    // An infinite tail length is required, not just a long one.
    EXPECT_TRUE (std::isinf (processor.getTailLengthSeconds()));
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getBypassParameter(), processor.paramBypass);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_STREQ (JucePlugin_Vst3Category, "Fx|Reverb");
    EXPECT_STREQ (JucePlugin_VersionString, "1.0.1");
    EXPECT_EQ (JucePlugin_ManufacturerCode, 0x514c5458); // "QLTX"
    EXPECT_EQ (JucePlugin_PluginCode, 0x44626536); // "Dbe6"
}

TEST (ProcessorShell, LayoutsWiderThanStereoAreRefused)
{
    NimbraNimbraAudioProcessor processor;
    using Set = juce::AudioChannelSet;

    struct Case
    {
        Set in, out;
        bool ok;
    };
    // Mono and stereo are accepted, including mono in with stereo out; 5.1 and quadraphonic
    // outputs are refused.
    const Case cases[] = {
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::mono(), true },
        { Set::mono(), Set::stereo(), true },
        { Set::create5point1(), Set::create5point1(), false },
        { Set::stereo(), Set::quadraphonic(), false },
    };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        // The streamed descriptions name the failing layout pair.
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.ok) << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST (ProcessorShell, InputAndOutputShowOffAtTheirMinimum)
{
    NimbraNimbraAudioProcessor processor;

    // At normalised 0 each gain shows OFF, and parsing "off" in any case and with surrounding
    // spaces returns 0.
    for (auto* param : { processor.paramInput, processor.paramOutput })
    {
        EXPECT_EQ (param->getText (0.0f, 100), "OFF");
        EXPECT_EQ (param->getValueForText ("off"), 0.0f);
        EXPECT_EQ (param->getValueForText ("  Off "), 0.0f);
        param->setValueNotifyingHost (0.0f);
        EXPECT_EQ (param->getTextForCurrentValue (true), "OFF");
    }

    // After setting 0, the stored plain value is the range minimum: -80 dB for INPUT and -60 dB
    // for OUTPUT.
    EXPECT_FLOAT_EQ (processor.paramInput->value.load(), -80.0f);
    EXPECT_FLOAT_EQ (processor.paramOutput->value.load(), -60.0f);
}

TEST (ProcessorShell, BeforePrepareTheBufferPassesUnchanged)
{
    NimbraNimbraAudioProcessor processor;
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;

    // A per-channel ramp makes each sample distinct, so any change or channel swap is caught.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            buffer.setSample (ch, i, (float) (ch + 1) * 0.01f * (float) i);

    juce::AudioBuffer<float> copy (buffer);
    processor.processBlock (buffer, midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ (buffer.getSample (ch, i), copy.getSample (ch, i));
}

} // namespace
