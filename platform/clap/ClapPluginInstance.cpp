/*
 * Presents a JUCE processor to a CLAP host as a single plug-in instance. The constructor fills the
 * clap_plugin table with captureless lambdas, which find the instance again through plugin_data.
 * init creates the runtime and its event loop, then the processor, then the parameter bridge and
 * the gui extension; until it succeeds, the callbacks answer as a plug-in with nothing to offer.
 * activate prepares the processor and a work buffer. process cuts each host block at event times
 * and at maxBlockSize, runs the processor on the work buffer and sends the queued parameter
 * events. The extension tables are static and shared by all instances, and the destructor tears
 * down in the reverse order of init.
 */
#include "ClapPluginInstance.h"

#include "ClapText.h"

#include <cmath>
#include <cstring>

// Defined by the plug-in's own code. init calls it once to create the processor.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace tervane::clap
{

// One counter shared by every instance in the module.
std::atomic<int> ClapPluginInstance::numInstances { 0 };

//==============================================================================
ClapPluginInstance::ClapPluginInstance (const clap_host* h, const clap_plugin_descriptor* descriptor) :
    host (h)
{
    ++numInstances;

    plugin.desc = descriptor;
    plugin.plugin_data = this;
    // Each lambda captures nothing, so it converts to the plain function pointer that the C struct
    // needs, and from(p) recovers the instance.
    plugin.init = [] (const clap_plugin* p)
    { return from (p).init(); };
    // destroy deletes the instance itself, so the clap_plugin struct it contains is gone once this
    // returns.
    plugin.destroy = [] (const clap_plugin* p)
    { delete &from (p); };
    plugin.activate = [] (const clap_plugin* p, double sr, uint32_t minFrames, uint32_t maxFrames)
    { return from (p).activate (sr, minFrames, maxFrames); };
    plugin.deactivate = [] (const clap_plugin* p)
    { from (p).deactivate(); };
    plugin.start_processing = [] (const clap_plugin* p)
    { return from (p).startProcessing(); };
    plugin.stop_processing = [] (const clap_plugin* p)
    { from (p).stopProcessing(); };
    plugin.reset = [] (const clap_plugin* p)
    { from (p).reset(); };
    plugin.process = [] (const clap_plugin* p, const clap_process* pr)
    { return from (p).process (pr); };
    plugin.get_extension = [] (const clap_plugin* p, const char* id)
    { return from (p).getExtension (id); };
    plugin.on_main_thread = [] (const clap_plugin* p)
    { from (p).onMainThread(); };
}

ClapPluginInstance::~ClapPluginInstance()
{
    // runtime is non-null only once init has run. The gui goes first, since its editor refers to
    // the processor. The instance is deactivated if the host left it active. The bridge goes
    // before the processor, so it can stop listening while the processor still exists. The event
    // loop is detached last.
    if (runtime != nullptr)
    {
        guiExtension.reset();

        if (active.load())
            deactivate();

        bridge.reset();

        if (processor != nullptr)
        {
            // The instance is the processor's play head, so the link is cleared before the
            // processor is deleted.
            processor->setPlayHead (nullptr);
            // The processor is deleted while the message manager lock is held, as it was created
            // under it.
            const juce::MessageManagerLock mmLock;
            processor.reset();
        }

        runtime->eventLoop->detach (host);
        runtime.reset();
    }

    --numInstances;
}

ClapPluginInstance& ClapPluginInstance::from (const clap_plugin* p) noexcept
{
    return *static_cast<ClapPluginInstance*> (p->plugin_data);
}

//==============================================================================
bool ClapPluginInstance::init()
{
    // A repeated init does nothing and reports whether the first one produced a processor.
    if (runtime != nullptr)
        return processor != nullptr;

    // A host without get_extension is treated as offering no extensions at all.
    const auto getExt = [this] (const char* id) -> const void*
    {
        return host->get_extension != nullptr ? host->get_extension (host, id) : nullptr;
    };

    const auto* hostParams = static_cast<const clap_host_params*> (getExt (ids::params));
    const auto* hostState = static_cast<const clap_host_state*> (getExt (ids::state));
    const auto* hostGui = static_cast<const clap_host_gui*> (getExt (ids::gui));
    HostLoopAccess loopAccess;
    loopAccess.host = host;
    loopAccess.timers = static_cast<const clap_host_timer_support*> (getExt (ids::timerSupport));
    loopAccess.fds = static_cast<const clap_host_posix_fd_support*> (getExt (ids::posixFdSupport));

    // The runtime and its event loop exist before the processor is created under the message
    // manager lock below.
    runtime = std::make_unique<Runtime>();
    runtime->eventLoop->attach (loopAccess);

    {
        const juce::MessageManagerLock mmLock;
        // In JUCE, a processor's constructor copies this static into its wrapperType, so it must
        // be set before createPluginFilter runs.
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Undefined;

        // No exception may cross into the host's C code.
        try
        {
            processor.reset (::createPluginFilter());
        }
        catch (...)
        {
            // If creation throws, processor stays null and init reports failure.
            processor.reset();
        }
    }

    if (processor == nullptr)
        return false;

    // getPosition answers from the transport that process copies out of each block.
    processor->setPlayHead (this);
    buildPortConfigs();
    bridge = std::make_unique<ClapParameterBridge> (*processor, host, hostParams, hostState);
    guiExtension = std::make_unique<ClapGuiExtension> (*processor, host, hostGui);
    return true;
}

void ClapPluginInstance::buildPortConfigs()
{
    // The candidates are offered in this order, and a config's position in portConfigs becomes its
    // CLAP id.
    static const PortConfig candidates[] = { { "Stereo", 2, 2 }, { "Mono", 1, 1 }, { "Mono to stereo", 1, 2 } };

    portConfigs.clear();

    for (const auto& candidate : candidates)
        if (processor->checkBusesLayoutSupported (layoutFor (candidate)))
            portConfigs.push_back (candidate);

    // The value stays -1 when the current layout matches no supported candidate.
    selectedPortConfig = -1;
    const auto current = processor->getBusesLayout();

    // The last match wins. For example, a processor with no input buses maps both "Stereo" and
    // "Mono to stereo" to the same stereo output, so if both are supported the later one is
    // selected.
    for (size_t i = 0; i < portConfigs.size(); ++i)
        if (layoutFor (portConfigs[i]) == current)
            selectedPortConfig = (int) i;
}

juce::AudioProcessor::BusesLayout ClapPluginInstance::layoutFor (const PortConfig& config) const
{
    // The layout starts from the current one, so only the first input and output buses change and
    // all other buses keep their sets.
    auto layout = processor->getBusesLayout();

    const auto setFor = [] (juce::Array<juce::AudioChannelSet>& buses, int channels)
    {
        // A direction with no buses stays empty rather than gaining a bus.
        if (! buses.isEmpty())
            buses.getReference (0) = juce::AudioChannelSet::canonicalChannelSet (channels);
    };

    setFor (layout.inputBuses, config.inputChannels);
    setFor (layout.outputBuses, config.outputChannels);
    return layout;
}

//==============================================================================
bool ClapPluginInstance::activate (double sampleRate, uint32_t, uint32_t maxFrames)
{
    // A second activate without a deactivate is refused, and so is a sample rate that is not
    // positive.
    if (processor == nullptr || active.load() || sampleRate <= 0.0)
        return false;

    // The host's maximum block size is clamped to 1…16384. A host maximum of 65536 becomes 16384,
    // and process then cuts blocks into slices of at most that length.
    maxBlockSize = (int) juce::jlimit<uint32_t> (1, 16384, maxFrames);

    // The buffer is as wide as the wider side of the processor, and at least 1 channel wide.
    const auto channels = juce::jmax (1, processor->getTotalNumInputChannels(), processor->getTotalNumOutputChannels());
    workBuffer.setSize (channels, maxBlockSize, false, true, false);
    // Space is reserved once here, so the MIDI buffer handed to the processor can hold events
    // without allocating. No MIDI is fed into it.
    midi.ensureSize (256);

    processor->setProcessingPrecision (juce::AudioProcessor::singlePrecision);
    processor->setRateAndBufferSizeDetails (sampleRate, maxBlockSize);
    processor->prepareToPlay (sampleRate, maxBlockSize);

    // The bridge takes the latency it will compare against before process can see the instance as
    // active.
    bridge->activated();
    active.store (true);
    return true;
}

void ClapPluginInstance::deactivate()
{
    // exchange makes a second call do nothing, which lets the destructor call this without knowing
    // whether the host already did.
    if (! active.exchange (false))
        return;

    bridge->deactivated();
    processor->releaseResources();
}

bool ClapPluginInstance::startProcessing()
{
    // Processing can start only between activate and deactivate.
    if (! active.load())
        return false;

    bridge->processingStarted();
    return true;
}

void ClapPluginInstance::stopProcessing()
{
    // This can be called before init has created the bridge, so the pointer is checked.
    if (bridge != nullptr)
        bridge->processingStopped();
}

void ClapPluginInstance::reset()
{
    if (processor != nullptr)
    {
        // The callback lock keeps reset from running while process is inside processBlock.
        const juce::ScopedLock sl (processor->getCallbackLock());
        processor->reset();
    }
}

//==============================================================================
clap_process_status ClapPluginInstance::process (const clap_process* pr)
{
    if (pr == nullptr || processor == nullptr || ! active.load())
        return processError;

    updateTransport (pr->transport);

    // Only the first input port and the first output port are used.
    const auto* in = pr->audio_inputs_count > 0 ? pr->audio_inputs : nullptr;
    auto* out = pr->audio_outputs_count > 0 ? pr->audio_outputs : nullptr;
    const auto frames = pr->frames_count;
    const auto* events = pr->in_events;
    // Without a size function the events are treated as absent, and get is never called.
    const auto numEvents = (events != nullptr && events->size != nullptr) ? events->size (events) : 0u;

    uint32_t eventIndex = 0;
    uint32_t done = 0;

    // Held for the whole call, as JUCE's VST3 client does, rather than once per slice between
    // events. Changes applied under it notify the parameter listeners, which never wait for it.
    const juce::ScopedLock sl (processor->getCallbackLock());

    // A missing header counts as time 0, so the event is applied at the current position.
    const auto nextEventTime = [&]() -> uint32_t
    {
        const auto* h = events->get (events, eventIndex);
        return h != nullptr ? h->time : 0u;
    };

    // Example with maxBlockSize 256, 512 frames and events at times 100 and 300: the processor
    // runs on slices 0–100, 100–300 and 300–512, and each event takes effect at the start of the
    // slice that follows it.
    while (done < frames)
    {
        // Events due now take effect from this sample on.
        while (eventIndex < numEvents && nextEventTime() <= done)
            bridge->applyEvent (events->get (events, eventIndex++));

        auto end = frames;

        if (eventIndex < numEvents)
            end = juce::jmin (frames, nextEventTime());

        // A slice never exceeds maxBlockSize, the width of workBuffer in samples.
        end = juce::jmin (end, done + (uint32_t) maxBlockSize);
        runProcessor (in, out, done, end - done);
        done = end;
    }

    // Events timed at or beyond the end of the block, or every event when frames is 0, are applied
    // after the last slice.
    while (eventIndex < numEvents)
        bridge->applyEvent (events->get (events, eventIndex++));

    // Changes queued during this block, including those the processor made, reach the host in this
    // block's output list.
    bridge->sendQueuedEvents (pr->out_events);
    return processContinue;
}

void ClapPluginInstance::runProcessor (const clap_audio_buffer* in, clap_audio_buffer* out, uint32_t start, uint32_t length)
{
    if (length == 0)
        return;

    // Only 32-bit buffers are read, so a port that carries only 64-bit data counts as having no
    // channels.
    const auto numIn = (in != nullptr && in->data32 != nullptr) ? (int) in->channel_count : 0;
    const auto numOut = (out != nullptr && out->data32 != nullptr) ? (int) out->channel_count : 0;
    const auto processorIns = processor->getTotalNumInputChannels();
    const auto processorOuts = processor->getTotalNumOutputChannels();
    // The channel count is capped at workBuffer's width, which was fixed at activation.
    const auto channels = juce::jmin (workBuffer.getNumChannels(), juce::jmax (processorIns, processorOuts, 1));
    const auto len = (int) length;

    // The processor works on our own buffer: host buffers may be shared between
    // input and output, or have other channel counts than the processor's buses.
    for (int ch = 0; ch < channels; ++ch)
    {
        auto* dest = workBuffer.getWritePointer (ch);

        // When the host has fewer input channels than the processor, the last host channel is
        // repeated; a mono input feeds both channels of a stereo processor. Channels beyond the
        // processor's inputs start silent.
        if (ch < processorIns && numIn > 0 && in->data32[juce::jmin (ch, numIn - 1)] != nullptr)
            juce::FloatVectorOperations::copy (dest, in->data32[juce::jmin (ch, numIn - 1)] + start, len);
        else
            juce::FloatVectorOperations::clear (dest, len);
    }

    {
        // The view points into workBuffer with this slice's exact length, so no samples are
        // copied.
        juce::AudioBuffer<float> view (workBuffer.getArrayOfWritePointers(), channels, len);

        // A suspended processor produces silence for the slice.
        if (processor->isSuspended())
            view.clear();
        else
            processor->processBlock (view, midi);

        // Cleared after every slice, so whatever the processor left in the buffer is neither kept
        // nor forwarded.
        midi.clear();
    }

    for (int ch = 0; ch < numOut; ++ch)
    {
        auto* dest = out->data32[ch];

        if (dest == nullptr)
            continue;

        // Host output channels beyond the processor's outputs repeat its last output; a mono
        // processor fills both channels of a stereo port. A processor with no outputs yields
        // silence.
        if (processorOuts > 0)
            juce::FloatVectorOperations::copy (dest + start, workBuffer.getReadPointer (juce::jmin (ch, processorOuts - 1)), len);
        else
            juce::FloatVectorOperations::clear (dest + start, len);
    }

    // A mask of 0 tells the host that no output channel holds a constant value.
    if (out != nullptr)
        out->constant_mask = 0;
}

void ClapPluginInstance::updateTransport (const clap_event_transport* t)
{
    // Blocks without transport make getPosition return nothing rather than a stale position.
    hasTransport = t != nullptr;

    if (t == nullptr)
        return;

    juce::AudioPlayHead::PositionInfo info;

    if ((t->flags & transportHasTempo) != 0)
        info.setBpm (t->tempo);

    if ((t->flags & transportHasTimeSignature) != 0)
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature { (int) t->tsig_num, (int) t->tsig_denom });

    if ((t->flags & transportHasBeatsTimeline) != 0)
    {
        // CLAP carries beat and second positions as fixed-point integers, and dividing by the
        // factors turns them into quarter notes and seconds.
        info.setPpqPosition ((double) t->song_pos_beats / beatTimeFactor);
        info.setPpqPositionOfLastBarStart ((double) t->bar_start / beatTimeFactor);
        info.setBarCount ((int64_t) t->bar_number);

        // Loop points are set only when the beat timeline is present, because they are given in
        // beats.
        if ((t->flags & transportIsLoopActive) != 0)
            info.setLoopPoints (juce::AudioPlayHead::LoopPoints { (double) t->loop_start_beats / beatTimeFactor,
                                                                  (double) t->loop_end_beats / beatTimeFactor });
    }

    if ((t->flags & transportHasSecondsTimeline) != 0)
        info.setTimeInSeconds ((double) t->song_pos_seconds / secTimeFactor);

    info.setIsPlaying ((t->flags & transportIsPlaying) != 0);
    info.setIsRecording ((t->flags & transportIsRecording) != 0);
    info.setIsLooping ((t->flags & transportIsLoopActive) != 0);
    // Written on the audio thread before the processor runs, which is also where the processor
    // reads it through getPosition.
    position = info;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> ClapPluginInstance::getPosition() const
{
    if (! hasTransport)
        return {};

    return position;
}

//==============================================================================
uint32_t ClapPluginInstance::audioPortCount (bool isInput) const
{
    // Each direction has at most one port, backed by the processor's first bus.
    return (processor != nullptr && processor->getBusCount (isInput) > 0) ? 1u : 0u;
}

bool ClapPluginInstance::audioPortInfo (uint32_t index, bool isInput, clap_audio_port_info* info) const
{
    if (info == nullptr || index >= audioPortCount (isInput))
        return false;

    // The index check above guarantees that bus 0 exists.
    const auto* bus = processor->getBus (isInput, 0);
    const auto channels = bus->getNumberOfChannels();

    std::memset (info, 0, sizeof (*info));
    info->id = 0;
    copyString (info->name, sizeof (info->name), bus->getName());
    info->flags = audioPortIsMain;
    info->channel_count = (uint32_t) channels;
    // Channel counts other than 1 and 2 get no port type.
    info->port_type = channels == 2 ? ids::portStereo : (channels == 1 ? ids::portMono : nullptr);
    // When both directions have a port, they are declared an in-place pair, both with id 0.
    info->in_place_pair = audioPortCount (! isInput) > 0 ? 0 : invalidId;
    return true;
}

uint32_t ClapPluginInstance::portConfigCount() const
{
    return (uint32_t) portConfigs.size();
}

bool ClapPluginInstance::portConfigInfo (uint32_t index, clap_audio_ports_config* config) const
{
    if (config == nullptr || index >= portConfigs.size())
        return false;

    const auto& c = portConfigs[index];
    const auto hasIn = audioPortCount (true) > 0;
    const auto hasOut = audioPortCount (false) > 0;
    const auto typeFor = [] (int channels)
    { return channels == 2 ? ids::portStereo : ids::portMono; };

    std::memset (config, 0, sizeof (*config));
    // The id is the index, which selectPortConfig uses directly.
    config->id = index;
    copyString (config->name, sizeof (config->name), c.name);
    config->input_port_count = hasIn ? 1 : 0;
    config->output_port_count = hasOut ? 1 : 0;
    config->has_main_input = hasIn;
    config->main_input_channel_count = hasIn ? (uint32_t) c.inputChannels : 0;
    config->main_input_port_type = hasIn ? typeFor (c.inputChannels) : nullptr;
    config->has_main_output = hasOut;
    config->main_output_channel_count = hasOut ? (uint32_t) c.outputChannels : 0;
    config->main_output_port_type = hasOut ? typeFor (c.outputChannels) : nullptr;
    return true;
}

bool ClapPluginInstance::selectPortConfig (clap_id configId)
{
    // The layout can change only while inactive, and the id must name one of the listed configs.
    if (active.load() || configId >= portConfigs.size())
        return false;

    // The selection is recorded only if the processor accepts the layout.
    if (! processor->setBusesLayout (layoutFor (portConfigs[configId])))
        return false;

    selectedPortConfig = (int) configId;
    return true;
}

//==============================================================================
bool ClapPluginInstance::saveState (const clap_ostream* stream)
{
    if (processor == nullptr || stream == nullptr || stream->write == nullptr)
        return false;

    juce::MemoryBlock chunk;
    processor->getStateInformation (chunk);

    auto* data = static_cast<const char*> (chunk.getData());
    auto remaining = (uint64_t) chunk.getSize();

    // Hosts may take the data in pieces.
    while (remaining > 0)
    {
        // write reports how many bytes it took, so the loop continues from there. A result of 0, a
        // negative one, or more bytes than were offered ends the save as a failure.
        const auto written = stream->write (stream, data, remaining);

        if (written <= 0 || (uint64_t) written > remaining)
            return false;

        data += written;
        remaining -= (uint64_t) written;
    }

    return true;
}

bool ClapPluginInstance::loadState (const clap_istream* stream)
{
    if (processor == nullptr || stream == nullptr || stream->read == nullptr)
        return false;

    // The cap is 256 MiB (268435456 bytes). The size is checked after each chunk, so a longer
    // stream aborts the load.
    static constexpr uint64_t maximumStateSize = 256u << 20;
    juce::MemoryOutputStream chunk;
    char buffer[4096];

    // Hosts may hand the data over in pieces; 0 marks the end, a negative value an error.
    for (;;)
    {
        const auto numRead = stream->read (stream, buffer, sizeof (buffer));

        // A negative count, or one larger than the buffer, is treated as a failed read.
        if (numRead < 0 || numRead > (int64_t) sizeof (buffer))
            return false;

        if (numRead == 0)
            break;

        chunk.write (buffer, (size_t) numRead);

        if (chunk.getDataSize() > maximumStateSize)
            return false;
    }

    // An empty stream fails without touching the processor.
    if (chunk.getDataSize() == 0)
        return false;

    // A non-null processor means init succeeded, so the bridge exists. It loads the state and has
    // the host rescan.
    bridge->loadProcessorState (chunk.getData(), (int) chunk.getDataSize());
    return true;
}

uint32_t ClapPluginInstance::latency()
{
    return bridge != nullptr ? bridge->reportLatency() : 0;
}

uint32_t ClapPluginInstance::tail() const
{
    if (processor == nullptr)
        return 0;

    static constexpr uint32_t infiniteTail = UINT32_MAX;
    const auto seconds = processor->getTailLengthSeconds();

    // An infinite tail is reported as such. NaN, negative infinity and non-positive lengths become
    // 0.
    if (std::isinf (seconds) && seconds > 0.0)
        return infiniteTail;

    if (! std::isfinite (seconds) || seconds <= 0.0)
        return 0;

    // Before prepareToPlay the processor's sample rate may be 0, so the conversion falls back to
    // 44100.
    const auto sampleRate = processor->getSampleRate() > 0.0 ? processor->getSampleRate() : 44100.0;
    const auto samples = seconds * sampleRate;
    // The result is rounded up: 2.5 s at 48000 Hz gives 120000 samples. A tail of INT32_MAX
    // samples or more is reported as infinite.
    return samples >= (double) INT32_MAX ? infiniteTail : (uint32_t) std::ceil (samples);
}

//==============================================================================
void ClapPluginInstance::onMainThread()
{
    // The event loop's work runs first, then the bridge tells the host about pending processor
    // changes.
    if (runtime != nullptr)
        runtime->eventLoop->handleMainThreadCallback (host);

    if (bridge != nullptr)
        bridge->onMainThread();
}

const void* ClapPluginInstance::getExtension (const char* id) const
{
    // These tables are built once and shared by all instances. Each lambda finds its instance
    // through from(p).
    static const clap_plugin_audio_ports audioPorts {
        [] (const clap_plugin* p, bool isInput)
        { return from (p).audioPortCount (isInput); },
        [] (const clap_plugin* p, uint32_t index, bool isInput, clap_audio_port_info* info)
        { return from (p).audioPortInfo (index, isInput, info); }
    };

    static const clap_plugin_audio_ports_config audioPortsConfig {
        [] (const clap_plugin* p)
        { return from (p).portConfigCount(); },
        [] (const clap_plugin* p, uint32_t index, clap_audio_ports_config* config)
        { return from (p).portConfigInfo (index, config); },
        [] (const clap_plugin* p, clap_id configId)
        { return from (p).selectPortConfig (configId); }
    };

    // Before init, or after a failed one, there is no bridge and no editor: the answers
    // are those of a plug-in that has neither.
    static const clap_plugin_params params {
        [] (const clap_plugin* p)
        {
            // Before init, or after a failed init, the plug-in reports zero parameters.
            const auto* b = from (p).bridge.get();
            return b != nullptr ? b->count() : 0u;
        },
        [] (const clap_plugin* p, uint32_t index, clap_param_info* info)
        {
            const auto* b = from (p).bridge.get();
            return b != nullptr && b->getInfo (index, info);
        },
        [] (const clap_plugin* p, clap_id pid, double* value)
        {
            const auto* b = from (p).bridge.get();
            return b != nullptr && b->getValue (pid, value);
        },
        [] (const clap_plugin* p, clap_id pid, double value, char* buffer, uint32_t capacity)
        {
            const auto* b = from (p).bridge.get();
            return b != nullptr && b->valueToText (pid, value, buffer, capacity);
        },
        [] (const clap_plugin* p, clap_id pid, const char* text, double* value)
        {
            const auto* b = from (p).bridge.get();
            return b != nullptr && b->textToValue (pid, text, value);
        },
        [] (const clap_plugin* p, const clap_input_events* in, const clap_output_events* out)
        {
            if (auto* b = from (p).bridge.get())
                b->flush (in, out);
        }
    };

    static const clap_plugin_state state {
        [] (const clap_plugin* p, const clap_ostream* stream)
        { return from (p).saveState (stream); },
        [] (const clap_plugin* p, const clap_istream* stream)
        { return from (p).loadState (stream); }
    };

    static const clap_plugin_latency latencyExtension { [] (const clap_plugin* p)
                                                        { return from (p).latency(); } };
    static const clap_plugin_tail tailExtension { [] (const clap_plugin* p)
                                                  { return from (p).tail(); } };

    static const clap_plugin_gui gui {
        [] (const clap_plugin* p, const char* api, bool isFloating)
        {
            const auto* g = from (p).guiExtension.get();
            return g != nullptr && g->isApiSupported (api, isFloating);
        },
        [] (const clap_plugin*, const char** api, bool* isFloating)
        { return ClapGuiExtension::getPreferredApi (api, isFloating); },
        [] (const clap_plugin* p, const char* api, bool isFloating)
        {
            auto* g = from (p).guiExtension.get();
            return g != nullptr && g->create (api, isFloating);
        },
        [] (const clap_plugin* p)
        {
            if (auto* g = from (p).guiExtension.get())
                g->destroy();
        },
        [] (const clap_plugin* p, double scale)
        {
            auto* g = from (p).guiExtension.get();
            return g != nullptr && g->setScale (scale);
        },
        [] (const clap_plugin* p, uint32_t* w, uint32_t* h)
        {
            auto* g = from (p).guiExtension.get();
            return g != nullptr && g->getSize (w, h);
        },
        [] (const clap_plugin* p)
        {
            const auto* g = from (p).guiExtension.get();
            return g != nullptr && g->canResize();
        },
        [] (const clap_plugin* p, clap_gui_resize_hints* hints)
        {
            const auto* g = from (p).guiExtension.get();
            return g != nullptr && g->getResizeHints (hints);
        },
        [] (const clap_plugin* p, uint32_t* w, uint32_t* h)
        {
            auto* g = from (p).guiExtension.get();
            return g != nullptr && g->adjustSize (w, h);
        },
        [] (const clap_plugin* p, uint32_t w, uint32_t h)
        {
            auto* g = from (p).guiExtension.get();
            return g != nullptr && g->setSize (w, h);
        },
        [] (const clap_plugin* p, const clap_window* window)
        {
            auto* g = from (p).guiExtension.get();
            return g != nullptr && g->setParent (window);
        },
        [] (const clap_plugin*, const clap_window* window)
        { return ClapGuiExtension::setTransient (window); },
        [] (const clap_plugin*, const char* title)
        { ClapGuiExtension::suggestTitle (title); },
        [] (const clap_plugin* p)
        {
            auto* g = from (p).guiExtension.get();
            return g != nullptr && g->show();
        },
        [] (const clap_plugin* p)
        {
            auto* g = from (p).guiExtension.get();
            return g != nullptr && g->hide();
        }
    };

    // Host timers and file descriptors go to this instance's event loop, and only after init has
    // created it.
    static const clap_plugin_timer_support timerSupport {
        [] (const clap_plugin* p, clap_id timerId)
        {
            auto& self = from (p);

            if (self.runtime != nullptr)
                self.runtime->eventLoop->handleTimer (self.host, timerId);
        }
    };

    static const clap_plugin_posix_fd_support fdSupport {
        [] (const clap_plugin* p, int fd, uint32_t)
        {
            auto& self = from (p);

            if (self.runtime != nullptr)
                self.runtime->eventLoop->handleFd (self.host, fd);
        }
    };

    // A null id matches no extension.
    if (id == nullptr)
        return nullptr;

    const auto is = [id] (const char* name)
    { return std::strcmp (id, name) == 0; };

    if (is (ids::audioPorts))
        return &audioPorts;
    if (is (ids::audioPortsConfig))
        return &audioPortsConfig;
    if (is (ids::params))
        return &params;
    if (is (ids::state))
        return &state;
    if (is (ids::latency))
        return &latencyExtension;
    if (is (ids::tail))
        return &tailExtension;
    // The gui extension is offered only after a successful init, and only when the processor has
    // an editor.
    if (is (ids::gui))
        return (processor != nullptr && processor->hasEditor()) ? &gui : nullptr;
    if (is (ids::timerSupport))
        return &timerSupport;
    if (is (ids::posixFdSupport))
        return &fdSupport;

    return nullptr;
}

} // namespace tervane::clap
