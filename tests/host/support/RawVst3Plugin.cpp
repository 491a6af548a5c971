/*
 * Loads a built VST3 module with dlopen, enters it, creates and initialises the first audio-effect
 * class its factory lists, then queries that component for its audio processor. The destructor
 * undoes only the steps that succeeded, in reverse order, using the entered and initialised flags.
 * The remaining methods forward set-up, activation, processing and state calls straight to the
 * component or processor. FixedParameterChanges and its Queue keep parameter changes in fixed
 * arrays, so adding a queue or a point never allocates and simply fails once the arrays are full.
 */
#include "RawVst3Plugin.h"

#include <public.sdk/source/common/memorystream.h>

#include <dlfcn.h>

using namespace Steinberg;

namespace tervane::test
{

namespace
{
// Hands back self for the requested interface or for FUnknown, and otherwise a null pointer with
// kNoInterface; no reference is added, since both classes here report a constant count of 1.
template <typename Interface>
tresult answer (Interface* self, const TUID requested, void** obj)
{
    if (FUnknownPrivate::iidEqual (requested, Interface::iid) || FUnknownPrivate::iidEqual (requested, FUnknown::iid))
    {
        *obj = self;
        return kResultOk;
    }

    *obj = nullptr;
    return kNoInterface;
}
} // namespace

//==============================================================================
bool FixedParameterChanges::add (Vst::ParamID id, int sampleOffset, double value) noexcept
{
    int32 index = 0;
    // Repeated adds for one id reuse that id's queue and append to it; this fails once all 32
    // queues are taken or the queue already holds 16 points.
    auto* queue = addParameterData (id, index);
    return queue != nullptr && queue->addPoint (sampleOffset, value, index) == kResultOk;
}

Vst::IParamValueQueue* PLUGIN_API FixedParameterChanges::getParameterData (int32 index)
{
    // An index outside the used queues yields null rather than a slot past numQueues.
    return index >= 0 && index < numQueues ? &queues[(size_t) index] : nullptr;
}

Vst::IParamValueQueue* PLUGIN_API FixedParameterChanges::addParameterData (const Vst::ParamID& id, int32& index)
{
    for (int i = 0; i < numQueues; ++i)
    {
        if (queues[(size_t) i].id == id)
        {
            index = i;
            return &queues[(size_t) i];
        }
    }

    // All slots are taken: clear() must reset numQueues before new ids fit.
    if (numQueues == (int) queues.size())
        return nullptr;

    auto& queue = queues[(size_t) numQueues];
    queue.id = id;
    // A reused slot may still hold points from an earlier call, so its count starts again at zero.
    queue.numPoints = 0;
    index = numQueues++;
    return &queue;
}

tresult PLUGIN_API FixedParameterChanges::queryInterface (const TUID requested, void** obj)
{
    return answer<Vst::IParameterChanges> (this, requested, obj);
}

tresult PLUGIN_API FixedParameterChanges::Queue::getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value)
{
    if (index < 0 || index >= numPoints)
        return kInvalidArgument;

    sampleOffset = points[(size_t) index].first;
    value = points[(size_t) index].second;
    return kResultOk;
}

tresult PLUGIN_API FixedParameterChanges::Queue::addPoint (int32 sampleOffset, Vst::ParamValue value, int32& index)
{
    if (numPoints == (int) points.size())
        return kResultFalse;

    points[(size_t) numPoints] = { sampleOffset, value };
    index = numPoints++;
    return kResultOk;
}

tresult PLUGIN_API FixedParameterChanges::Queue::queryInterface (const TUID requested, void** obj)
{
    return answer<Vst::IParamValueQueue> (this, requested, obj);
}

//==============================================================================
RawVst3Plugin::RawVst3Plugin (const juce::File& moduleBinary)
{
    // RTLD_NOW resolves every symbol at load time, so an unresolved one fails here with a dlerror
    // message instead of partway through a test.
    library = dlopen (moduleBinary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

    if (library == nullptr)
    {
        error = "dlopen: " + juce::String (dlerror());
        return;
    }

    using ModuleEntryFunction = bool (*) (void*);
    using GetFactoryFunction = IPluginFactory* (*) ();
    auto moduleEntry = reinterpret_cast<ModuleEntryFunction> (dlsym (library, "ModuleEntry"));
    auto getFactory = reinterpret_cast<GetFactoryFunction> (dlsym (library, "GetPluginFactory"));

    // The module must accept ModuleEntry before its factory is used; if it does not, entered stays
    // false and the destructor skips ModuleExit.
    if (moduleEntry == nullptr || getFactory == nullptr || ! moduleEntry (library))
    {
        error = "the module has no usable entry points";
        return;
    }

    // Set before the factory is fetched, so ModuleExit still runs when any later step fails.
    entered = true;
    factory = getFactory();

    if (factory == nullptr)
    {
        error = "no factory";
        return;
    }

    for (int32 i = 0; i < factory->countClasses(); ++i)
    {
        PClassInfo info {};

        if (factory->getClassInfo (i, &info) == kResultOk && juce::String (info.category) == kVstAudioEffectClass)
        {
            // The result is not checked here: component stays null on failure, and the check below
            // reports it.
            factory->createInstance (info.cid, Vst::IComponent::iid, reinterpret_cast<void**> (&component));
            break;
        }
    }

    if (component == nullptr || component->initialize (nullptr) != kResultOk)
    {
        error = "no audio component";
        return;
    }

    initialised = true;

    // isLoaded tests processor, so a component without this interface counts as not loaded.
    if (component->queryInterface (Vst::IAudioProcessor::iid, reinterpret_cast<void**> (&processor)) != kResultOk)
    {
        processor = nullptr;
        error = "the component is no audio processor";
    }
}

// Releases run in reverse order of acquisition: the objects go before ModuleExit, and ModuleExit
// before dlclose, because the module's code must stay mapped while its objects are released.
RawVst3Plugin::~RawVst3Plugin()
{
    if (processor != nullptr)
        processor->release();

    if (component != nullptr)
    {
        if (initialised)
            component->terminate();

        component->release();
    }

    if (factory != nullptr)
        factory->release();

    if (entered)
        if (auto moduleExit = reinterpret_cast<bool (*)()> (dlsym (library, "ModuleExit")))
            moduleExit();

    if (library != nullptr)
        dlclose (library);
}

// For example, a hash of 0x80000005 becomes id 5.
Vst::ParamID RawVst3Plugin::paramIdFor (const juce::String& identifier)
{
    // JUCE's client hashes the identifier and keeps the top bit clear.
    return static_cast<Vst::ParamID> (identifier.hashCode()) & 0x7fffffffu;
}

tresult RawVst3Plugin::setupProcessing (double sampleRate, int maximumBlockSize, int32 sampleSize)
{
    // Aggregate order: process mode, sample size, maximum samples per block, sample rate.
    Vst::ProcessSetup setup { Vst::kRealtime, sampleSize, maximumBlockSize, sampleRate };
    return processor->setupProcessing (setup);
}

tresult RawVst3Plugin::activateBus (Vst::BusDirection direction, bool shouldBeActive)
{
    // Only audio bus 0 in the given direction is switched.
    return component->activateBus (Vst::kAudio, direction, 0, shouldBeActive);
}

tresult RawVst3Plugin::setActive (bool shouldBeActive) { return component->setActive (shouldBeActive); }
tresult RawVst3Plugin::setProcessing (bool shouldProcess) { return processor->setProcessing (shouldProcess); }
tresult RawVst3Plugin::canProcessSampleSize (int32 sampleSize) { return processor->canProcessSampleSize (sampleSize); }

tresult RawVst3Plugin::process (float* const* inputs, float* const* outputs, int numSamples, Vst::IParameterChanges* changes, uint64 inputSilenceFlags, int numChannels)
{
    // Input and output share numChannels; only the 32-bit channel pointers are set, to match
    // kSample32 below.
    Vst::AudioBusBuffers in {}, out {};
    in.numChannels = numChannels;
    in.silenceFlags = inputSilenceFlags;
    in.channelBuffers32 = const_cast<float**> (inputs);
    out.numChannels = numChannels;
    out.channelBuffers32 = const_cast<float**> (outputs);

    Vst::ProcessData data {};
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = numSamples;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &in;
    data.outputs = &out;
    data.inputParameterChanges = changes;
    return processor->process (data);
}

tresult RawVst3Plugin::processWithoutBuses (Vst::IParameterChanges* changes)
{
    // Value-initialisation leaves numSamples, numInputs and numOutputs at zero and the bus
    // pointers null.
    Vst::ProcessData data {};
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.inputParameterChanges = changes;
    return processor->process (data);
}

juce::MemoryBlock RawVst3Plugin::getState()
{
    MemoryStream stream;
    // The result of getState is ignored, so a failed call returns whatever was written, possibly
    // nothing.
    component->getState (&stream);
    return { stream.getData(), (size_t) stream.getSize() };
}

tresult RawVst3Plugin::setState (const juce::MemoryBlock& state)
{
    MemoryStream stream (const_cast<void*> (state.getData()), (TSize) state.getSize());
    return component->setState (&stream);
}

} // namespace tervane::test
