// A processor whose output shows what the CLAP layer did to it, built into its own .clap
// with the same layer as the plug-in: channel 0 carries the input times GAIN, channel 1
// the number of times GAIN's value was set. Its editor makes one change of GAIN, as a
// user's drag would, when it opens.

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
// The count of value changes ends up in channel 1 of the output, so a test reads from the audio
// how often GAIN was set.
class CountingFloat : public juce::AudioParameterFloat
{
public:
    using juce::AudioParameterFloat::AudioParameterFloat;

    // Atomic because processBlock reads it while the value may be set elsewhere.
    std::atomic<int> changes { 0 };

private:
    // JUCE calls this on every change of the value, whether from the host, the editor or
    // setStateInformation.
    void valueChanged (float) override { ++changes; }
};

class ProbeEditor : public juce::AudioProcessorEditor
{
public:
    // Every editor that opens makes exactly one change of GAIN, to 0.75, inside a gesture, so the
    // count rises by one for each opening.
    ProbeEditor (juce::AudioProcessor& p, juce::RangedAudioParameter& gainToMove) :
        AudioProcessorEditor (p)
    {
        setSize (300, 200);
        gainToMove.beginChangeGesture();
        gainToMove.setValueNotifyingHost (0.75f);
        gainToMove.endChangeGesture();
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::darkblue);
        g.setColour (juce::Colours::yellow);
        g.fillEllipse (getLocalBounds().reduced (40).toFloat());
    }
};

class ProbeProcessor : public juce::AudioProcessor
{
public:
    ProbeProcessor() :
        AudioProcessor (BusesProperties()
                            .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                            .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
        // The processor owns the parameter after addParameter; the raw pointer is kept for
        // processBlock and state.
        gain = new CountingFloat (juce::ParameterID { "GAIN", 1 }, "Gain", 0.0f, 1.0f, 0.25f);
        addParameter (gain);
        addParameter (new juce::AudioParameterChoice (juce::ParameterID { "MODE", 1 }, "Mode", juce::StringArray { "A", "B", "C" }, 1));
        addParameter (bypass = new juce::AudioParameterBool (juce::ParameterID { "BYPASS", 1 }, "Bypass", false));
    }

    const juce::String getName() const override { return "Probe"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override
    {
        // Any layout works as long as input and output have the same channel count.
        return layouts.getMainInputChannels() == layouts.getMainOutputChannels();
    }

    using AudioProcessor::processBlock;

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        const auto g = gain->get();
        // Only channel 0 gets the gain.
        buffer.applyGain (0, 0, buffer.getNumSamples(), g);

        // Channel 1 is overwritten with the count, e.g. 2.0 in every sample after GAIN was set
        // twice.
        if (buffer.getNumChannels() > 1)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (1), (float) gain->changes.load(), buffer.getNumSamples());
    }

    double getTailLengthSeconds() const override { return 0.5; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    // A new editor for every call, each one setting GAIN once.
    juce::AudioProcessorEditor* createEditor() override { return new ProbeEditor (*this, *gain); }
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    juce::AudioProcessorParameter* getBypassParameter() const override { return bypass; }

    // The state is just GAIN as four bytes; MODE and BYPASS are not saved.
    void getStateInformation (juce::MemoryBlock& data) override
    {
        juce::MemoryOutputStream out (data, false);
        out.writeFloat (gain->get());
    }

    void setStateInformation (const void* data, int size) override
    {
        // Only exactly four bytes are taken, anything else is ignored; since GAIN runs from 0 to
        // 1, the stored value is also its normalised value.
        if (size == 4)
            gain->setValueNotifyingHost (juce::MemoryInputStream (data, 4, false).readFloat());
    }

private:
    CountingFloat* gain = nullptr;
    juce::AudioParameterBool* bypass = nullptr;
};
} // namespace

// The JUCE plug-in client calls this to create the processor, and the caller owns the new
// ProbeProcessor.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ProbeProcessor();
}
