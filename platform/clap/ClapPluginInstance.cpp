#include "ClapPluginInstance.h"

#include <cmath>
#include <cstring>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace tervane::clap
{

namespace
{
enum MainThreadRequest : uint32_t
{
    requestRescanValues = 1u << 0,
    requestCheckInfo = 1u << 1,
    requestCheckLatency = 1u << 2,
    requestMarkDirty = 1u << 3,
    requestFlush = 1u << 4
};

void copyString (char* destination, size_t capacity, const juce::String& text)
{
    if (capacity == 0)
        return;

    std::memset (destination, 0, capacity);
    text.copyToUTF8 (destination, capacity);
}

int ignoreXErrors (::Display*, XErrorEvent*)
{
    return 0;
}

/** Keeps X errors from reaching whatever handler the host installed, e.g. for a parent
        window the host destroyed before it told us to let go of it.
    */
struct ScopedXErrorTrap
{
    ScopedXErrorTrap() :
        previous (juce::X11Symbols::getInstance()->xSetErrorHandler (ignoreXErrors)) {}

    ~ScopedXErrorTrap()
    {
        syncDisplay();
        juce::X11Symbols::getInstance()->xSetErrorHandler (previous);
    }

    static void syncDisplay()
    {
        if (auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating())
            if (auto* display = windowSystem->getDisplay())
                juce::X11Symbols::getInstance()->xSync (display, False);
    }

    XErrorHandler previous;
};
} // namespace

std::atomic<int> ClapPluginInstance::numInstances { 0 };

//==============================================================================
double ClapPluginInstance::Parameter::toHostValue (float normalised) const noexcept
{
    if (numSteps > 1)
        return (double) juce::roundToInt (juce::jlimit (0.0f, 1.0f, normalised) * (float) (numSteps - 1));

    return (double) normalised;
}

float ClapPluginInstance::Parameter::toNormalised (double hostValue) const noexcept
{
    if (! std::isfinite (hostValue))
        hostValue = 0.0;

    if (numSteps > 1)
        return (float) juce::jlimit (0.0, 1.0, std::round (hostValue) / (double) (numSteps - 1));

    return (float) juce::jlimit (0.0, 1.0, hostValue);
}

//==============================================================================
ClapPluginInstance::ClapPluginInstance (const clap_host* h, const clap_plugin_descriptor* descriptor) :
    host (h)
{
    ++numInstances;

    plugin.desc = descriptor;
    plugin.plugin_data = this;
    plugin.init = [] (const clap_plugin* p)
    { return from (p).init(); };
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
    if (runtime != nullptr)
    {
        if (editorWrapper != nullptr)
            guiDestroy();

        if (active.load())
            deactivate();

        if (processor != nullptr)
        {
            processor->removeListener (this);
            processor->setPlayHead (nullptr);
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
    if (runtime != nullptr)
        return processor != nullptr;

    const auto getExt = [this] (const char* id) -> const void*
    {
        return host->get_extension != nullptr ? host->get_extension (host, id) : nullptr;
    };

    hostParams = static_cast<const clap_host_params*> (getExt (ids::params));
    hostState = static_cast<const clap_host_state*> (getExt (ids::state));
    hostGui = static_cast<const clap_host_gui*> (getExt (ids::gui));
    loopAccess.host = host;
    loopAccess.timers = static_cast<const clap_host_timer_support*> (getExt (ids::timerSupport));
    loopAccess.fds = static_cast<const clap_host_posix_fd_support*> (getExt (ids::posixFdSupport));

    runtime = std::make_unique<Runtime>();
    runtime->eventLoop->attach (loopAccess);

    {
        const juce::MessageManagerLock mmLock;
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Undefined;

        // No exception may cross into the host's C code.
        try
        {
            processor.reset (::createPluginFilter());
        }
        catch (...)
        {
            processor.reset();
        }
    }

    if (processor == nullptr)
        return false;

    processor->setPlayHead (this);
    latencyReportedToHost = processor->getLatencySamples();
    buildParameterList();
    buildPortConfigs();
    processor->addListener (this);
    return true;
}

void ClapPluginInstance::buildParameterList()
{
    const auto* bypass = processor->getBypassParameter();
    const auto& params = processor->getParameters();

    parameters.clear();
    idToIndex.clear();

    for (auto* p : params)
    {
        Parameter entry;
        entry.parameter = p;

        // The same id JUCE's VST3 client derives from the parameter identifier, so that
        // ids never depend on the parameter order.
        juce::String identifier;

        if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            identifier = withId->getParameterID();
        else
            identifier = juce::String (p->getParameterIndex());

        entry.id = (clap_id) ((uint32_t) identifier.hashCode() & 0x7fffffffu);

        const auto steps = p->getNumSteps();

        if ((p->isDiscrete() || p->isBoolean()) && steps >= 2 && steps <= 0x10000)
            entry.numSteps = steps;

        entry.isBypass = p == bypass;
        entry.reportedName = p->getName (nameSize - 1);
        idToIndex.emplace_back (entry.id, (int) parameters.size());
        parameters.push_back (entry);
    }

    std::sort (idToIndex.begin(), idToIndex.end());

    // Two identifiers with the same hash would make one of them unreachable.
    jassert (std::adjacent_find (idToIndex.begin(), idToIndex.end(), [] (auto a, auto b)
                                 { return a.first == b.first; })
             == idToIndex.end());
}

void ClapPluginInstance::buildPortConfigs()
{
    static const PortConfig candidates[] = { { "Stereo", 2, 2 }, { "Mono", 1, 1 }, { "Mono to stereo", 1, 2 } };

    portConfigs.clear();

    for (const auto& candidate : candidates)
        if (processor->checkBusesLayoutSupported (layoutFor (candidate)))
            portConfigs.push_back (candidate);

    selectedPortConfig = -1;
    const auto current = processor->getBusesLayout();

    for (size_t i = 0; i < portConfigs.size(); ++i)
        if (layoutFor (portConfigs[i]) == current)
            selectedPortConfig = (int) i;
}

juce::AudioProcessor::BusesLayout ClapPluginInstance::layoutFor (const PortConfig& config) const
{
    auto layout = processor->getBusesLayout();

    const auto setFor = [] (juce::Array<juce::AudioChannelSet>& buses, int channels)
    {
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
    if (processor == nullptr || active.load() || sampleRate <= 0.0)
        return false;

    maxBlockSize = (int) juce::jlimit<uint32_t> (1, 16384, maxFrames);

    const auto channels = juce::jmax (1, processor->getTotalNumInputChannels(), processor->getTotalNumOutputChannels());
    workBuffer.setSize (channels, maxBlockSize, false, true, false);
    midi.ensureSize (256);

    processor->setProcessingPrecision (juce::AudioProcessor::singlePrecision);
    processor->setRateAndBufferSizeDetails (sampleRate, maxBlockSize);
    processor->prepareToPlay (sampleRate, maxBlockSize);

    // The host reads the latency while activating: this is the value it works with.
    latencyReportedToHost = processor->getLatencySamples();
    active.store (true);
    return true;
}

void ClapPluginInstance::deactivate()
{
    if (! active.exchange (false))
        return;

    processing.store (false);
    processor->releaseResources();
}

bool ClapPluginInstance::startProcessing()
{
    if (! active.load())
        return false;

    processing.store (true);
    return true;
}

void ClapPluginInstance::stopProcessing()
{
    processing.store (false);

    // Events queued while processing were waiting for a next block that may now never
    // come. This is the audio thread, where a flush may not be requested: the main
    // thread asks for it.
    if (outputFifo.getNumReady() > 0)
    {
        mainThreadRequests.fetch_or (requestFlush);
        requestMainThreadCallback();
    }
}

void ClapPluginInstance::reset()
{
    if (processor != nullptr)
    {
        const juce::ScopedLock sl (processor->getCallbackLock());
        processor->reset();
    }
}

//==============================================================================
const ClapPluginInstance::Parameter* ClapPluginInstance::findParameter (clap_id id) const noexcept
{
    const auto it = std::lower_bound (idToIndex.begin(), idToIndex.end(), std::make_pair (id, 0));

    if (it == idToIndex.end() || it->first != id)
        return nullptr;

    return &parameters[(size_t) it->second];
}

void ClapPluginInstance::applyEvent (const clap_event_header* header)
{
    if (header == nullptr || header->space_id != coreEventSpaceId || header->type != eventParamValue
        || header->size < sizeof (clap_event_param_value))
        return;

    const auto* event = reinterpret_cast<const clap_event_param_value*> (header);
    const auto* entry = findParameter (event->param_id);

    if (entry == nullptr)
        return;

    auto* p = entry->parameter;
    const auto newValue = entry->toNormalised (event->value);
    const auto current = p->getValue();

    // Hosts often resend unchanged values every block; those must not run the change
    // callbacks again.
    if (entry->numSteps > 1 ? entry->toHostValue (current) == entry->toHostValue (newValue) : current == newValue)
        return;

    const ScopedThreadMark applying (hostChangeThread);
    p->setValue (newValue);
    p->sendValueChangedMessageToListeners (newValue);
}

clap_process_status ClapPluginInstance::process (const clap_process* pr)
{
    if (pr == nullptr || processor == nullptr || ! active.load())
        return processError;

    updateTransport (pr->transport);

    const auto* in = pr->audio_inputs_count > 0 ? pr->audio_inputs : nullptr;
    auto* out = pr->audio_outputs_count > 0 ? pr->audio_outputs : nullptr;
    const auto frames = pr->frames_count;
    const auto* events = pr->in_events;
    const auto numEvents = (events != nullptr && events->size != nullptr) ? events->size (events) : 0u;

    uint32_t eventIndex = 0;
    uint32_t done = 0;

    // Held for the whole call, as JUCE's VST3 client does, rather than once per slice between
    // events. Changes applied under it notify the parameter listeners, which never wait for it.
    const juce::ScopedLock sl (processor->getCallbackLock());

    const auto nextEventTime = [&]() -> uint32_t
    {
        const auto* h = events->get (events, eventIndex);
        return h != nullptr ? h->time : 0u;
    };

    while (done < frames)
    {
        // Events due now take effect from this sample on.
        while (eventIndex < numEvents && nextEventTime() <= done)
            applyEvent (events->get (events, eventIndex++));

        auto end = frames;

        if (eventIndex < numEvents)
            end = juce::jmin (frames, nextEventTime());

        end = juce::jmin (end, done + (uint32_t) maxBlockSize);
        runProcessor (in, out, done, end - done);
        done = end;
    }

    while (eventIndex < numEvents)
        applyEvent (events->get (events, eventIndex++));

    drainOutputEvents (pr->out_events);
    return processContinue;
}

void ClapPluginInstance::runProcessor (const clap_audio_buffer* in, clap_audio_buffer* out, uint32_t start, uint32_t length)
{
    if (length == 0)
        return;

    const auto numIn = (in != nullptr && in->data32 != nullptr) ? (int) in->channel_count : 0;
    const auto numOut = (out != nullptr && out->data32 != nullptr) ? (int) out->channel_count : 0;
    const auto processorIns = processor->getTotalNumInputChannels();
    const auto processorOuts = processor->getTotalNumOutputChannels();
    const auto channels = juce::jmin (workBuffer.getNumChannels(), juce::jmax (processorIns, processorOuts, 1));
    const auto len = (int) length;

    // The processor works on our own buffer: host buffers may be shared between
    // input and output, or have other channel counts than the processor's buses.
    for (int ch = 0; ch < channels; ++ch)
    {
        auto* dest = workBuffer.getWritePointer (ch);

        if (ch < processorIns && numIn > 0 && in->data32[juce::jmin (ch, numIn - 1)] != nullptr)
            juce::FloatVectorOperations::copy (dest, in->data32[juce::jmin (ch, numIn - 1)] + start, len);
        else
            juce::FloatVectorOperations::clear (dest, len);
    }

    {
        juce::AudioBuffer<float> view (workBuffer.getArrayOfWritePointers(), channels, len);

        if (processor->isSuspended())
            view.clear();
        else
            processor->processBlock (view, midi);

        midi.clear();
    }

    for (int ch = 0; ch < numOut; ++ch)
    {
        auto* dest = out->data32[ch];

        if (dest == nullptr)
            continue;

        if (processorOuts > 0)
            juce::FloatVectorOperations::copy (dest + start, workBuffer.getReadPointer (juce::jmin (ch, processorOuts - 1)), len);
        else
            juce::FloatVectorOperations::clear (dest + start, len);
    }

    if (out != nullptr)
        out->constant_mask = 0;
}

void ClapPluginInstance::updateTransport (const clap_event_transport* t)
{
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
        info.setPpqPosition ((double) t->song_pos_beats / beatTimeFactor);
        info.setPpqPositionOfLastBarStart ((double) t->bar_start / beatTimeFactor);
        info.setBarCount ((int64_t) t->bar_number);

        if ((t->flags & transportIsLoopActive) != 0)
            info.setLoopPoints (juce::AudioPlayHead::LoopPoints { (double) t->loop_start_beats / beatTimeFactor,
                                                                  (double) t->loop_end_beats / beatTimeFactor });
    }

    if ((t->flags & transportHasSecondsTimeline) != 0)
        info.setTimeInSeconds ((double) t->song_pos_seconds / secTimeFactor);

    info.setIsPlaying ((t->flags & transportIsPlaying) != 0);
    info.setIsRecording ((t->flags & transportIsRecording) != 0);
    info.setIsLooping ((t->flags & transportIsLoopActive) != 0);
    position = info;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> ClapPluginInstance::getPosition() const
{
    if (! hasTransport)
        return {};

    return position;
}

//==============================================================================
void ClapPluginInstance::pushOutputEvent (uint16_t type, int parameterIndex, float normalised)
{
    if (parameterIndex < 0 || parameterIndex >= (int) parameters.size())
        return;

    {
        const juce::SpinLock::ScopedLockType sl (producerLock);
        const auto scope = outputFifo.write (1);

        if (scope.blockSize1 > 0)
            outputEvents[(size_t) scope.startIndex1] = { type, (uint32_t) parameterIndex, parameters[(size_t) parameterIndex].toHostValue (normalised) };
    }

    requestFlushIfIdle();
}

void ClapPluginInstance::drainOutputEvents (const clap_output_events* out)
{
    // A host may flush from its main thread while the audio thread processes: one of
    // them drains, the other leaves the events for the next call.
    const juce::SpinLock::ScopedTryLockType sl (consumerLock);

    if (! sl.isLocked())
        return;

    while (outputFifo.getNumReady() > 0)
    {
        const auto scope = outputFifo.read (1);

        if (scope.blockSize1 <= 0)
            break;

        const auto& e = outputEvents[(size_t) scope.startIndex1];

        if (out == nullptr || out->try_push == nullptr)
            continue;

        const auto& entry = parameters[e.parameterIndex];

        if (e.type == eventParamValue)
        {
            clap_event_param_value event {};
            event.header = { (uint32_t) sizeof (event), 0, coreEventSpaceId, eventParamValue, 0 };
            event.param_id = entry.id;
            event.note_id = -1;
            event.port_index = -1;
            event.channel = -1;
            event.key = -1;
            event.value = e.value;
            out->try_push (out, &event.header);
        }
        else
        {
            clap_event_param_gesture event {};
            event.header = { (uint32_t) sizeof (event), 0, coreEventSpaceId, e.type, 0 };
            event.param_id = entry.id;
            out->try_push (out, &event.header);
        }
    }
}

void ClapPluginInstance::requestFlushIfIdle()
{
    // While processing, the next block carries the events anyway.
    if (processing.load())
        return;

    if (hostParams != nullptr && hostParams->request_flush != nullptr)
        hostParams->request_flush (host);
}

void ClapPluginInstance::requestMainThreadCallback()
{
    if (host->request_callback != nullptr)
        host->request_callback (host);
}

void ClapPluginInstance::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue)
{
    if (isMarked (hostChangeThread) || isMarked (stateLoadThread))
        return;

    pushOutputEvent (eventParamValue, index, newValue);
}

void ClapPluginInstance::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    if (! isMarked (stateLoadThread))
        pushOutputEvent (eventParamGestureBegin, index, 0.0f);
}

void ClapPluginInstance::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    if (! isMarked (stateLoadThread))
        pushOutputEvent (eventParamGestureEnd, index, 0.0f);
}

void ClapPluginInstance::audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details)
{
    // May come from any thread; the host is told on its main thread. Processors raise
    // these flags liberally (after every state or preset load): the main thread tells the
    // host only what really changed, as JUCE's VST3 client does.
    uint32_t requests = 0;

    if (details.parameterInfoChanged || details.programChanged)
        requests |= requestRescanValues;

    if (details.parameterInfoChanged)
        requests |= requestCheckInfo;

    if (details.latencyChanged)
        requests |= requestCheckLatency;

    // Parameter changes mark the host's project dirty by themselves; anything else must say
    // so. (A program change follows a state or preset load, which must not dirty a project.)
    if (details.nonParameterStateChanged)
        requests |= requestMarkDirty;

    if (requests != 0)
    {
        mainThreadRequests.fetch_or (requests);
        requestMainThreadCallback();
    }
}

void ClapPluginInstance::onMainThread()
{
    if (runtime != nullptr)
        runtime->eventLoop->handleMainThreadCallback (host);

    const auto requests = mainThreadRequests.exchange (0);

    if (hostParams != nullptr && hostParams->rescan != nullptr)
    {
        uint32_t flags = 0;

        if ((requests & requestRescanValues) != 0)
            flags |= paramRescanValues | paramRescanText;

        if ((requests & requestCheckInfo) != 0 && updateReportedNames())
            flags |= paramRescanInfo | paramRescanText;

        if (flags != 0)
            hostParams->rescan (host, flags);
    }

    if ((requests & requestMarkDirty) != 0 && hostState != nullptr && hostState->mark_dirty != nullptr)
        hostState->mark_dirty (host);

    // A new latency only reaches the host through a restart while active, and a restart
    // drops the audio: only for a latency other than the one the host works with.
    if ((requests & requestCheckLatency) != 0 && active.load() && processor != nullptr
        && processor->getLatencySamples() != latencyReportedToHost && host->request_restart != nullptr)
        host->request_restart (host);

    if ((requests & requestFlush) != 0 && outputFifo.getNumReady() > 0 && hostParams != nullptr
        && hostParams->request_flush != nullptr)
        hostParams->request_flush (host);
}

bool ClapPluginInstance::updateReportedNames()
{
    auto changed = false;

    for (auto& entry : parameters)
    {
        auto name = entry.parameter->getName (nameSize - 1);

        if (name != entry.reportedName)
        {
            entry.reportedName = std::move (name);
            changed = true;
        }
    }

    return changed;
}

//==============================================================================
uint32_t ClapPluginInstance::audioPortCount (bool isInput) const
{
    return (processor != nullptr && processor->getBusCount (isInput) > 0) ? 1u : 0u;
}

bool ClapPluginInstance::audioPortInfo (uint32_t index, bool isInput, clap_audio_port_info* info) const
{
    if (info == nullptr || index >= audioPortCount (isInput))
        return false;

    const auto* bus = processor->getBus (isInput, 0);
    const auto channels = bus->getNumberOfChannels();

    std::memset (info, 0, sizeof (*info));
    info->id = 0;
    copyString (info->name, sizeof (info->name), bus->getName());
    info->flags = audioPortIsMain;
    info->channel_count = (uint32_t) channels;
    info->port_type = channels == 2 ? ids::portStereo : (channels == 1 ? ids::portMono : nullptr);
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
    if (active.load() || configId >= portConfigs.size())
        return false;

    if (! processor->setBusesLayout (layoutFor (portConfigs[configId])))
        return false;

    selectedPortConfig = (int) configId;
    return true;
}

//==============================================================================
uint32_t ClapPluginInstance::parameterCount() const
{
    return (uint32_t) parameters.size();
}

bool ClapPluginInstance::parameterInfo (uint32_t index, clap_param_info* info) const
{
    if (info == nullptr || index >= parameters.size())
        return false;

    const auto& entry = parameters[index];
    auto* p = entry.parameter;

    std::memset (info, 0, sizeof (*info));
    info->id = entry.id;
    info->flags = 0;

    if (p->isAutomatable())
        info->flags |= paramIsAutomatable;

    if (entry.numSteps > 1)
    {
        info->flags |= paramIsStepped;

        if (! p->isBoolean())
            info->flags |= paramIsEnum;
    }

    if (entry.isBypass)
        info->flags |= paramIsBypass;

    info->cookie = nullptr;
    copyString (info->name, sizeof (info->name), p->getName (nameSize - 1));
    copyString (info->module, sizeof (info->module), {});
    info->min_value = 0.0;
    info->max_value = entry.numSteps > 1 ? (double) (entry.numSteps - 1) : 1.0;
    info->default_value = entry.toHostValue (p->getDefaultValue());
    return true;
}

bool ClapPluginInstance::parameterValue (clap_id id, double* value) const
{
    const auto* entry = findParameter (id);

    if (entry == nullptr || value == nullptr)
        return false;

    *value = entry->toHostValue (entry->parameter->getValue());
    return true;
}

bool ClapPluginInstance::valueToText (clap_id id, double value, char* buffer, uint32_t capacity) const
{
    const auto* entry = findParameter (id);

    if (entry == nullptr || buffer == nullptr || capacity == 0)
        return false;

    auto* p = entry->parameter;
    auto text = p->getText (entry->toNormalised (value), (int) capacity - 1);
    const auto label = p->getLabel();

    if (label.isNotEmpty() && entry->numSteps <= 1 && text.containsAnyOf ("0123456789"))
        text << " " << label;

    copyString (buffer, capacity, text);
    return true;
}

bool ClapPluginInstance::textToValue (clap_id id, const char* text, double* value) const
{
    const auto* entry = findParameter (id);

    if (entry == nullptr || text == nullptr || value == nullptr)
        return false;

    auto* p = entry->parameter;
    auto input = juce::String::fromUTF8 (text).trim();
    const auto label = p->getLabel();

    // Accept the text value_to_text made, unit included.
    if (label.isNotEmpty() && input.endsWithIgnoreCase (label))
        input = input.dropLastCharacters (label.length()).trim();

    *value = entry->toHostValue (p->getValueForText (input));
    return true;
}

void ClapPluginInstance::flush (const clap_input_events* in, const clap_output_events* out)
{
    if (processor == nullptr)
        return;

    if (in != nullptr && in->size != nullptr && in->get != nullptr)
    {
        const auto n = in->size (in);

        for (uint32_t i = 0; i < n; ++i)
            applyEvent (in->get (in, i));
    }

    drainOutputEvents (out);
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

    static constexpr uint64_t maximumStateSize = 256u << 20;
    juce::MemoryOutputStream chunk;
    char buffer[4096];

    // Hosts may hand the data over in pieces; 0 marks the end, a negative value an error.
    for (;;)
    {
        const auto numRead = stream->read (stream, buffer, sizeof (buffer));

        if (numRead < 0 || numRead > (int64_t) sizeof (buffer))
            return false;

        if (numRead == 0)
            break;

        chunk.write (buffer, (size_t) numRead);

        if (chunk.getDataSize() > maximumStateSize)
            return false;
    }

    if (chunk.getDataSize() == 0)
        return false;

    {
        const ScopedThreadMark loading (stateLoadThread);
        processor->setStateInformation (chunk.getData(), (int) chunk.getDataSize());
    }

    if (hostParams != nullptr && hostParams->rescan != nullptr)
        hostParams->rescan (host, paramRescanValues | paramRescanText);

    return true;
}

uint32_t ClapPluginInstance::latency()
{
    if (processor == nullptr)
        return 0;

    latencyReportedToHost = processor->getLatencySamples();
    return (uint32_t) juce::jmax (0, latencyReportedToHost);
}

uint32_t ClapPluginInstance::tail() const
{
    if (processor == nullptr)
        return 0;

    static constexpr uint32_t infiniteTail = UINT32_MAX;
    const auto seconds = processor->getTailLengthSeconds();

    if (std::isinf (seconds) && seconds > 0.0)
        return infiniteTail;

    if (! std::isfinite (seconds) || seconds <= 0.0)
        return 0;

    const auto sampleRate = processor->getSampleRate() > 0.0 ? processor->getSampleRate() : 44100.0;
    const auto samples = seconds * sampleRate;
    return samples >= (double) INT32_MAX ? infiniteTail : (uint32_t) std::ceil (samples);
}

//==============================================================================
bool ClapPluginInstance::guiIsApiSupported (const char* api, bool isFloating) const
{
    return processor != nullptr && processor->hasEditor() && ! isFloating && api != nullptr
           && std::strcmp (api, ids::windowApiX11) == 0;
}

bool ClapPluginInstance::guiCreate (const char* api, bool isFloating)
{
    if (! guiIsApiSupported (api, isFloating) || editorWrapper != nullptr)
        return false;

    const juce::MessageManagerLock mmLock;

    editorWrapper = std::make_unique<ClapEditorWrapper> (*processor, [this] (int w, int h)
                                                         {
                                                             if (hostGui != nullptr && hostGui->request_resize != nullptr)
                                                                 hostGui->request_resize (host, (uint32_t) w, (uint32_t) h); });

    if (! editorWrapper->hasEditor())
    {
        editorWrapper.reset();
        return false;
    }

    // Always, as JUCE's VST3 client does: an editor applies its own zoom in its scale,
    // and hosts need not call set_scale at all.
    editorWrapper->setEditorScale ((float) guiScale);
    return true;
}

void ClapPluginInstance::guiDestroy()
{
    if (editorWrapper == nullptr)
        return;

    const juce::MessageManagerLock mmLock;
    const ScopedXErrorTrap trap;

    editorWrapper->setVisible (false);
    editorWrapper->removeFromDesktop();
    editorWrapper.reset();
}

bool ClapPluginInstance::guiSetScale (double scale)
{
    if (! std::isfinite (scale) || scale <= 0.0)
        return false;

    guiScale = scale;

    if (editorWrapper != nullptr)
    {
        const juce::MessageManagerLock mmLock;
        editorWrapper->setEditorScale ((float) scale);
    }

    return true;
}

bool ClapPluginInstance::guiGetSize (uint32_t* width, uint32_t* height)
{
    if (editorWrapper == nullptr || width == nullptr || height == nullptr)
        return false;

    const juce::MessageManagerLock mmLock;
    const auto size = editorWrapper->getSizeToContainEditor();
    *width = (uint32_t) size.getWidth();
    *height = (uint32_t) size.getHeight();
    return true;
}

bool ClapPluginInstance::guiCanResize()
{
    return editorWrapper != nullptr && editorWrapper->isEditorResizable();
}

bool ClapPluginInstance::guiGetResizeHints (clap_gui_resize_hints* hints)
{
    if (editorWrapper == nullptr || hints == nullptr)
        return false;

    const auto resizable = editorWrapper->isEditorResizable();
    double ratio = 0.0;
    const auto fixedRatio = editorWrapper->getAspectRatio (ratio);

    hints->can_resize_horizontally = resizable;
    hints->can_resize_vertically = resizable;
    hints->preserve_aspect_ratio = resizable && fixedRatio;
    hints->aspect_ratio_width = fixedRatio ? (uint32_t) juce::roundToInt (ratio * 10000.0) : 0;
    hints->aspect_ratio_height = fixedRatio ? 10000u : 0;
    return true;
}

bool ClapPluginInstance::guiAdjustSize (uint32_t* width, uint32_t* height)
{
    if (editorWrapper == nullptr || width == nullptr || height == nullptr)
        return false;

    const juce::MessageManagerLock mmLock;
    auto w = (int) juce::jmin<uint32_t> (*width, 32768);
    auto h = (int) juce::jmin<uint32_t> (*height, 32768);
    editorWrapper->adjustHostSize (w, h);
    *width = (uint32_t) juce::jmax (1, w);
    *height = (uint32_t) juce::jmax (1, h);
    return true;
}

bool ClapPluginInstance::guiSetSize (uint32_t width, uint32_t height)
{
    if (editorWrapper == nullptr)
        return false;

    const juce::MessageManagerLock mmLock;
    return editorWrapper->setHostSize ((int) juce::jmin<uint32_t> (width, 32768), (int) juce::jmin<uint32_t> (height, 32768));
}

bool ClapPluginInstance::guiSetParent (const clap_window* window)
{
    if (editorWrapper == nullptr || window == nullptr || window->x11 == 0
        || (window->api != nullptr && std::strcmp (window->api, ids::windowApiX11) != 0))
        return false;

    const juce::MessageManagerLock mmLock;

    // The window exists and sits in the host's window as soon as this returns: some
    // hosts look for it right away.
    editorWrapper->setOpaque (true);
    editorWrapper->addToDesktop (0, (void*) (juce::pointer_sized_uint) window->x11);
    editorWrapper->setVisible (true);
    ScopedXErrorTrap::syncDisplay();

    return editorWrapper->getPeer() != nullptr;
}

bool ClapPluginInstance::guiShow()
{
    if (editorWrapper == nullptr)
        return false;

    const juce::MessageManagerLock mmLock;
    editorWrapper->setVisible (true);
    ScopedXErrorTrap::syncDisplay();
    return true;
}

bool ClapPluginInstance::guiHide()
{
    if (editorWrapper == nullptr)
        return false;

    const juce::MessageManagerLock mmLock;
    editorWrapper->setVisible (false);
    ScopedXErrorTrap::syncDisplay();
    return true;
}

//==============================================================================
const void* ClapPluginInstance::getExtension (const char* id) const
{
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

    static const clap_plugin_params params {
        [] (const clap_plugin* p)
        { return from (p).parameterCount(); },
        [] (const clap_plugin* p, uint32_t index, clap_param_info* info)
        { return from (p).parameterInfo (index, info); },
        [] (const clap_plugin* p, clap_id pid, double* value)
        { return from (p).parameterValue (pid, value); },
        [] (const clap_plugin* p, clap_id pid, double value, char* buffer, uint32_t capacity)
        { return from (p).valueToText (pid, value, buffer, capacity); },
        [] (const clap_plugin* p, clap_id pid, const char* text, double* value)
        { return from (p).textToValue (pid, text, value); },
        [] (const clap_plugin* p, const clap_input_events* in, const clap_output_events* out)
        { from (p).flush (in, out); }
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
        { return from (p).guiIsApiSupported (api, isFloating); },
        [] (const clap_plugin*, const char** api, bool* isFloating)
        {
            if (api == nullptr || isFloating == nullptr)
                return false;

            *api = ids::windowApiX11;
            *isFloating = false;
            return true;
        },
        [] (const clap_plugin* p, const char* api, bool isFloating)
        { return from (p).guiCreate (api, isFloating); },
        [] (const clap_plugin* p)
        { from (p).guiDestroy(); },
        [] (const clap_plugin* p, double scale)
        { return from (p).guiSetScale (scale); },
        [] (const clap_plugin* p, uint32_t* w, uint32_t* h)
        { return from (p).guiGetSize (w, h); },
        [] (const clap_plugin* p)
        { return from (p).guiCanResize(); },
        [] (const clap_plugin* p, clap_gui_resize_hints* hints)
        { return from (p).guiGetResizeHints (hints); },
        [] (const clap_plugin* p, uint32_t* w, uint32_t* h)
        { return from (p).guiAdjustSize (w, h); },
        [] (const clap_plugin* p, uint32_t w, uint32_t h)
        { return from (p).guiSetSize (w, h); },
        [] (const clap_plugin* p, const clap_window* window)
        { return from (p).guiSetParent (window); },
        [] (const clap_plugin*, const clap_window*)
        { return false; },
        [] (const clap_plugin*, const char*) {},
        [] (const clap_plugin* p)
        { return from (p).guiShow(); },
        [] (const clap_plugin* p)
        { return from (p).guiHide(); }
    };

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
    if (is (ids::gui))
        return (processor != nullptr && processor->hasEditor()) ? &gui : nullptr;
    if (is (ids::timerSupport))
        return &timerSupport;
    if (is (ids::posixFdSupport))
        return &fdSupport;

    return nullptr;
}

} // namespace tervane::clap
