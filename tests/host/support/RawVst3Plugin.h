#pragma once

#include <juce_core/juce_core.h>

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <array>
#include <vector>

namespace tervane::test
{

// VST3 interfaces are reference-counted and never deleted through a base pointer: their
// non-virtual destructors are by design.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

/** Parameter changes for one process call: a few queues of a few points each, in fixed
    storage so that handing them to the plug-in allocates nothing on the host's side. */
class FixedParameterChanges : public Steinberg::Vst::IParameterChanges
{
public:
    void clear() noexcept { numQueues = 0; }

    /** Adds a point (normalised value at a sample offset) to the parameter's queue. */
    bool add (Steinberg::Vst::ParamID id, int sampleOffset, double value) noexcept;

    Steinberg::int32 PLUGIN_API getParameterCount() override { return numQueues; }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData (const Steinberg::Vst::ParamID& id, Steinberg::int32& index) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID requested, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    class Queue : public Steinberg::Vst::IParamValueQueue
    {
    public:
        Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
        Steinberg::int32 PLUGIN_API getPointCount() override { return numPoints; }
        Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& sampleOffset, Steinberg::Vst::ParamValue& value) override;
        Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value, Steinberg::int32& index) override;

        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID requested, void** obj) override;
        Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }

        Steinberg::Vst::ParamID id = 0;
        int numPoints = 0;
        std::array<std::pair<Steinberg::int32, Steinberg::Vst::ParamValue>, 16> points {};
    };

    std::array<Queue, 32> queues;
    int numQueues = 0;
};

#pragma GCC diagnostic pop

/** A built VST3 module driven through the VST3 interfaces alone, as a host's engine drives
    it: no host-side wrapper stands between the calls and the module's own code.

    Loads the binary with dlopen, enters the module, creates the audio component from the
    factory and offers set-up, activation, processing and state calls. */
class RawVst3Plugin
{
public:
    explicit RawVst3Plugin (const juce::File& moduleBinary);
    ~RawVst3Plugin();

    bool isLoaded() const noexcept { return processor != nullptr; }
    juce::String getError() const { return error; }

    /** The parameter id JUCE's VST3 client gives a parameter identifier. */
    static Steinberg::Vst::ParamID paramIdFor (const juce::String& identifier);

    Steinberg::tresult setupProcessing (double sampleRate, int maximumBlockSize, Steinberg::int32 sampleSize = Steinberg::Vst::kSample32);
    Steinberg::tresult activateBus (Steinberg::Vst::BusDirection direction, bool shouldBeActive);
    Steinberg::tresult setActive (bool shouldBeActive);
    Steinberg::tresult setProcessing (bool shouldProcess);
    Steinberg::tresult canProcessSampleSize (Steinberg::int32 sampleSize);

    /** One process call on stereo buffers (either may be null to send null channel lists),
        with optional parameter changes and silence flags on the input. */
    Steinberg::tresult process (float* const* inputs, float* const* outputs, int numSamples, Steinberg::Vst::IParameterChanges* changes = nullptr, Steinberg::uint64 inputSilenceFlags = 0, int numChannels = 2);

    /** A call with no buses at all: how hosts flush parameters without audio. */
    Steinberg::tresult processWithoutBuses (Steinberg::Vst::IParameterChanges* changes);

    juce::MemoryBlock getState();
    Steinberg::tresult setState (const juce::MemoryBlock& state);

    Steinberg::Vst::IComponent* getComponent() const noexcept { return component; }
    Steinberg::Vst::IAudioProcessor* getAudioProcessor() const noexcept { return processor; }

private:
    void* library = nullptr;
    Steinberg::IPluginFactory* factory = nullptr;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    juce::String error;
    bool entered = false, initialised = false;
};

} // namespace tervane::test
