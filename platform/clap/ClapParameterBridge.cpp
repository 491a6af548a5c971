/*
 * Maps the processor's parameters to CLAP ids and host values, and carries changes both ways.
 * Construction builds one entry per parameter plus an id-sorted index, which every params callback
 * searches through find. Host changes enter through applyEvent, from process or flush, while the
 * applying thread is marked so the listener callbacks they set off queue nothing back. Editor and
 * processor changes go the other way: they are written under a spin lock into a fixed FIFO and
 * leave in sendQueuedEvents. Other processor notifications collect as bits in mainThreadRequests,
 * and onMainThread turns them into host calls once the host calls back.
 */
#include "ClapParameterBridge.h"

#include "ClapText.h"

#include <algorithm>
#include <cmath>

namespace tervane::clap
{

namespace
{
// What the main thread has to tell the host, raised from any thread.
enum MainThreadRequest : uint32_t
{
    // Bits OR'd into mainThreadRequests: several requests raised before the host's callback
    // arrives are merged and handled in one onMainThread call.
    requestRescanValues = 1u << 0,
    requestCheckInfo = 1u << 1,
    requestCheckLatency = 1u << 2,
    requestMarkDirty = 1u << 3,
    requestFlush = 1u << 4
};

// Ids are 31 bits wide: the top bit is left clear, as in JUCE's VST3 client.
constexpr uint32_t idMask = 0x7fffffffu;

// JUCE parameters with more steps than this are continuous ones in disguise.
constexpr int maximumSteps = 0x10000;
} // namespace

//==============================================================================
double ClapParameterBridge::Parameter::toHostValue (float normalised) const noexcept
{
    // Stepped values become step indices, clamped first so they stay within 0…numSteps-1. Example:
    // numSteps 5 and normalised 0.6 give 0.6 × 4 = 2.4, which rounds to step 2.
    if (numSteps > 1)
        return (double) juce::roundToInt (juce::jlimit (0.0f, 1.0f, normalised) * (float) (numSteps - 1));

    // Continuous values pass through unchanged and unclamped.
    return (double) normalised;
}

float ClapParameterBridge::Parameter::toNormalised (double hostValue) const noexcept
{
    // NaN and infinite host values are treated as 0.
    if (! std::isfinite (hostValue))
        hostValue = 0.0;

    // Rounding first snaps a fractional host value to the nearest step. With numSteps 5, host
    // value 2 gives 2 / 4 = 0.5, and host value 7 gives 1.75, which is clamped to 1.
    if (numSteps > 1)
        return (float) juce::jlimit (0.0, 1.0, std::round (hostValue) / (double) (numSteps - 1));

    return (float) juce::jlimit (0.0, 1.0, hostValue);
}

//==============================================================================
ClapParameterBridge::ClapParameterBridge (juce::AudioProcessor& p,
                                          const clap_host* h,
                                          const clap_host_params* params,
                                          const clap_host_state* state) :
    processor (p),
    host (h),
    hostParams (params),
    hostState (state)
{
    // Seeded here so that onMainThread has a reported latency to compare against even before the
    // first activation.
    latencyReportedToHost = processor.getLatencySamples();
    buildParameterList();
    // Registered last, once the list that the listener callbacks index into exists.
    processor.addListener (this);
}

ClapParameterBridge::~ClapParameterBridge()
{
    // Unregistered so that no callback reaches the bridge after it is gone.
    processor.removeListener (this);
}

clap_id ClapParameterBridge::idFor (const juce::AudioProcessorParameter& parameter)
{
    juce::String identifier;

    // Parameters that carry an identifier hash that identifier. All others hash their index
    // written out as text.
    if (auto* withId = dynamic_cast<const juce::HostedAudioProcessorParameter*> (&parameter))
        identifier = withId->getParameterID();
    else
        identifier = juce::String (parameter.getParameterIndex());

    // hashCode is a signed int. It is reinterpreted as unsigned and the top bit is masked off, so
    // a hash of -1 (0xffffffff) becomes 0x7fffffff.
    return (clap_id) ((uint32_t) identifier.hashCode() & idMask);
}

void ClapParameterBridge::buildParameterList()
{
    const auto* bypass = processor.getBypassParameter();

    for (auto* p : processor.getParameters())
    {
        Parameter entry;
        entry.parameter = p;
        entry.id = idFor (*p);

        const auto steps = p->getNumSteps();

        // Only discrete or boolean parameters with 2 to 65536 steps are stepped. A boolean with 2
        // steps gets host range 0…1. A discrete parameter with 100000 steps keeps numSteps 0 and
        // is treated as continuous.
        if ((p->isDiscrete() || p->isBoolean()) && steps >= 2 && steps <= maximumSteps)
            entry.numSteps = steps;

        entry.isBypass = p == bypass;
        // Seeded with the same truncated name that getInfo reports, so updateReportedNames sees
        // only changes made later.
        entry.reportedName = p->getName (nameSize - 1);
        // The index is taken before push_back, so it equals the position the entry is about to
        // occupy.
        idToIndex.emplace_back (entry.id, (int) parameters.size());
        parameters.push_back (entry);
    }

    // Pairs sort by id and then by index, which find needs for its binary search.
    std::sort (idToIndex.begin(), idToIndex.end());

    // Two identifiers with the same hash would make one of them unreachable.
    jassert (std::adjacent_find (idToIndex.begin(), idToIndex.end(), [] (auto a, auto b)
                                 { return a.first == b.first; })
             == idToIndex.end());
}

const ClapParameterBridge::Parameter* ClapParameterBridge::find (clap_id id) const noexcept
{
    // Every index is at least 0, so (id, 0) compares below any pair with that id, and lower_bound
    // lands on the first such pair if one exists.
    const auto it = std::lower_bound (idToIndex.begin(), idToIndex.end(), std::make_pair (id, 0));

    if (it == idToIndex.end() || it->first != id)
        return nullptr;

    return &parameters[(size_t) it->second];
}

//==============================================================================
uint32_t ClapParameterBridge::count() const noexcept
{
    return (uint32_t) parameters.size();
}

bool ClapParameterBridge::getInfo (uint32_t index, clap_param_info* info) const
{
    if (info == nullptr || index >= parameters.size())
        return false;

    const auto& entry = parameters[index];
    auto* p = entry.parameter;

    // The whole struct is zeroed first, so fields not set below hold zeros.
    std::memset (info, 0, sizeof (*info));
    info->id = entry.id;
    info->flags = 0;

    if (p->isAutomatable())
        info->flags |= paramIsAutomatable;

    // Booleans are flagged as stepped only. Other discrete parameters are also flagged as enums,
    // so a host may list their texts.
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
    // The module path is left empty, so every parameter sits at the top level.
    copyString (info->module, sizeof (info->module), {});
    info->min_value = 0.0;
    // Matches toHostValue's ranges: 0…numSteps-1 for stepped parameters and 0…1 for all others.
    info->max_value = entry.numSteps > 1 ? (double) (entry.numSteps - 1) : 1.0;
    // The default is converted the same way as the current value, so both share one scale.
    info->default_value = entry.toHostValue (p->getDefaultValue());
    return true;
}

bool ClapParameterBridge::getValue (clap_id id, double* value) const
{
    const auto* entry = find (id);

    if (entry == nullptr || value == nullptr)
        return false;

    *value = entry->toHostValue (entry->parameter->getValue());
    return true;
}

bool ClapParameterBridge::valueToText (clap_id id, double value, char* buffer, uint32_t capacity) const
{
    const auto* entry = find (id);

    if (entry == nullptr || buffer == nullptr || capacity == 0)
        return false;

    auto* p = entry->parameter;
    // The host value is converted back to a normalised one before JUCE formats it. The length
    // limit leaves room for the terminator.
    auto text = p->getText (entry->toNormalised (value), (int) capacity - 1);
    const auto label = p->getLabel();

    // The unit is appended only to continuous parameters whose text contains a digit. For example,
    // "-6.0" with label "dB" becomes "-6.0 dB", while "Off" stays as it is.
    if (label.isNotEmpty() && entry->numSteps <= 1 && text.containsAnyOf ("0123456789"))
        text << " " << label;

    copyString (buffer, capacity, text);
    return true;
}

bool ClapParameterBridge::textToValue (clap_id id, const char* text, double* value) const
{
    const auto* entry = find (id);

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

void ClapParameterBridge::flush (const clap_input_events* in, const clap_output_events* out)
{
    // Each function pointer is checked, so a partial input list is skipped rather than called.
    if (in != nullptr && in->size != nullptr && in->get != nullptr)
    {
        const auto n = in->size (in);

        // Events are applied in the order the host lists them. Their time stamps are not used
        // here.
        for (uint32_t i = 0; i < n; ++i)
            applyEvent (in->get (in, i));
    }

    // Queued outgoing changes are sent even when the host passed no input list.
    sendQueuedEvents (out);
}

//==============================================================================
void ClapParameterBridge::applyEvent (const clap_event_header* header)
{
    // Only core-space value events at least as large as clap_event_param_value get through.
    // Gestures, modulation and anything unknown are dropped here.
    if (header == nullptr || header->space_id != coreEventSpaceId || header->type != eventParamValue
        || header->size < sizeof (clap_event_param_value))
        return;

    const auto* event = reinterpret_cast<const clap_event_param_value*> (header);
    const auto* entry = find (event->param_id);

    if (entry == nullptr)
        return;

    auto* p = entry->parameter;
    const auto newValue = entry->toNormalised (event->value);
    const auto current = p->getValue();

    // Hosts often resend unchanged values every block; those must not run the change
    // callbacks again.
    if (entry->numSteps > 1 ? entry->toHostValue (current) == entry->toHostValue (newValue) : current == newValue)
        return;

    // The mark is set only after the unchanged check. In JUCE, sending a parameter's change
    // message also reaches the processor's listeners, so audioProcessorParameterChanged runs on
    // this thread, sees the mark and queues nothing.
    const ScopedThreadMark applying (hostChangeThread);
    p->setValue (newValue);
    // setValue alone notifies no one. This call lets the editor and the processor see the host's
    // change.
    p->sendValueChangedMessageToListeners (newValue);
}

void ClapParameterBridge::pushOutputEvent (uint16_t type, int parameterIndex, float normalised)
{
    // Indices come from JUCE listener callbacks. Any index outside the list built at construction
    // is ignored.
    if (parameterIndex < 0 || parameterIndex >= (int) parameters.size())
        return;

    {
        // AbstractFifo allows a single writer at a time, and changes may come from the editor and
        // the audio thread at once. producerLock serialises them.
        const juce::SpinLock::ScopedLockType sl (producerLock);
        const auto scope = outputFifo.write (1);

        // The value is converted to the host's form as it is queued. When there is no free slot
        // the event is lost and only counted.
        if (scope.blockSize1 > 0)
            outputEvents[(size_t) scope.startIndex1] = { type, (uint32_t) parameterIndex, parameters[(size_t) parameterIndex].toHostValue (normalised) };
        else
            droppedEvents.fetch_add (1);
    }

    // Called outside producerLock, so the host call never happens while a writer is being held up.
    requestFlushIfIdle();
}

void ClapParameterBridge::sendQueuedEvents (const clap_output_events* out)
{
    // A host may flush from its main thread while the audio thread processes.
    const juce::SpinLock::ScopedTryLockType sl (consumerLock);

    if (! sl.isLocked())
        return;

    while (outputFifo.getNumReady() > 0)
    {
        // Events are read one at a time, so each slot is released as soon as it has been handled.
        const auto scope = outputFifo.read (1);

        if (scope.blockSize1 <= 0)
            break;

        const auto& e = outputEvents[(size_t) scope.startIndex1];

        // Without a usable output list, events are still taken off the queue and discarded rather
        // than kept for a later call.
        if (out == nullptr || out->try_push == nullptr)
            continue;

        // parameterIndex was range-checked when the event was queued, so it indexes directly.
        const auto& entry = parameters[e.parameterIndex];

        if (e.type == eventParamValue)
        {
            clap_event_param_value event {};
            // The header fields are size, time, space, type and flags. Time 0 places the event at
            // the start of the block.
            event.header = { (uint32_t) sizeof (event), 0, coreEventSpaceId, eventParamValue, 0 };
            event.param_id = entry.id;
            // -1 in the note, port, channel and key fields makes the change apply to the whole
            // parameter rather than to a single note or channel.
            event.note_id = -1;
            event.port_index = -1;
            event.channel = -1;
            event.key = -1;
            event.value = e.value;
            // The result of try_push is not checked: an event the host refuses is lost.
            out->try_push (out, &event.header);
        }
        else
        {
            // Gesture begin and end events carry only the parameter id.
            clap_event_param_gesture event {};
            event.header = { (uint32_t) sizeof (event), 0, coreEventSpaceId, e.type, 0 };
            event.param_id = entry.id;
            out->try_push (out, &event.header);
        }
    }
}

void ClapParameterBridge::requestFlushIfIdle()
{
    // While processing, the next block carries the events anyway.
    if (processing.load())
        return;

    // Outside processing, only a host flush will drain the queue, so one is requested.
    if (hostParams != nullptr && hostParams->request_flush != nullptr)
        hostParams->request_flush (host);
}

void ClapParameterBridge::requestMainThreadCallback (uint32_t requests)
{
    // fetch_or merges these requests with any still pending, and none of them is lost to a
    // concurrent raise.
    mainThreadRequests.fetch_or (requests);

    if (host->request_callback != nullptr)
        host->request_callback (host);
}

//==============================================================================
void ClapParameterBridge::activated()
{
    // Re-read here, because prepareToPlay may have changed the latency that the host reads while
    // activating.
    latencyReportedToHost = processor.getLatencySamples();
    active.store (true);
}

void ClapParameterBridge::deactivated() noexcept
{
    active.store (false);
    // Deactivation also ends processing, so requestFlushIfIdle asks the host directly again.
    processing.store (false);
}

void ClapParameterBridge::processingStarted() noexcept
{
    processing.store (true);
}

void ClapParameterBridge::processingStopped()
{
    processing.store (false);

    // This is the audio thread, where a flush may not be requested.
    if (outputFifo.getNumReady() > 0)
        requestMainThreadCallback (requestFlush);
}

uint32_t ClapParameterBridge::reportLatency()
{
    // Remembered so that onMainThread asks for a restart only when the latency later differs from
    // this value.
    latencyReportedToHost = processor.getLatencySamples();
    // A negative latency is reported as 0.
    return (uint32_t) juce::jmax (0, latencyReportedToHost);
}

void ClapParameterBridge::loadProcessorState (const void* data, int size)
{
    {
        // While the load runs on this thread, the listener callbacks queue no value changes and no
        // gestures. The host learns the new values through the rescan below instead.
        const ScopedThreadMark loading (stateLoadThread);
        processor.setStateInformation (data, size);
    }

    if (hostParams != nullptr && hostParams->rescan != nullptr)
        hostParams->rescan (host, paramRescanValues | paramRescanText);
}

//==============================================================================
void ClapParameterBridge::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue)
{
    // Host-applied changes and state loads are both skipped for values. Gestures below are skipped
    // only during loads, because applyEvent never produces gestures.
    if (isMarked (hostChangeThread) || isMarked (stateLoadThread))
        return;

    pushOutputEvent (eventParamValue, index, newValue);
}

void ClapParameterBridge::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    if (! isMarked (stateLoadThread))
        pushOutputEvent (eventParamGestureBegin, index, 0.0f);
}

void ClapParameterBridge::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    if (! isMarked (stateLoadThread))
        pushOutputEvent (eventParamGestureEnd, index, 0.0f);
}

void ClapParameterBridge::audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details)
{
    // May come from any thread; the host is told on its main thread. Processors raise
    // these flags liberally (after every state or preset load): the main thread tells the
    // host only what really changed, as JUCE's VST3 client does.
    uint32_t requests = 0;

    // A program change alters values but not the parameter list, so it needs only a value rescan.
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
        requestMainThreadCallback (requests);
}

void ClapParameterBridge::onMainThread()
{
    // exchange takes every bit raised so far in one step. Bits raised after it wait for the next
    // callback.
    const auto requests = mainThreadRequests.exchange (0);

    if (hostParams != nullptr && hostParams->rescan != nullptr)
    {
        uint32_t flags = 0;

        if ((requests & requestRescanValues) != 0)
            flags |= paramRescanValues | paramRescanText;

        // updateReportedNames runs only when an info check was requested, and an info rescan
        // follows only if a name really differs.
        if ((requests & requestCheckInfo) != 0 && updateReportedNames())
            flags |= paramRescanInfo | paramRescanText;

        // One rescan is sent, carrying the combined flags of every request.
        if (flags != 0)
            hostParams->rescan (host, flags);
    }

    if ((requests & requestMarkDirty) != 0 && hostState != nullptr && hostState->mark_dirty != nullptr)
        hostState->mark_dirty (host);

    // A new latency only reaches the host through a restart while active, and a restart
    // drops the audio: only for a latency other than the one the host works with.
    if ((requests & requestCheckLatency) != 0 && active.load()
        && processor.getLatencySamples() != latencyReportedToHost && host->request_restart != nullptr)
        host->request_restart (host);

    // This is the flush deferred from processingStopped. It is requested only if a flush or a
    // block has not already drained the queue in the meantime.
    if ((requests & requestFlush) != 0 && outputFifo.getNumReady() > 0 && hostParams != nullptr
        && hostParams->request_flush != nullptr)
        hostParams->request_flush (host);
}

bool ClapParameterBridge::updateReportedNames()
{
    auto changed = false;

    // The names are truncated exactly as getInfo truncates them, so an unchanged name never counts
    // as a change.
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

} // namespace tervane::clap
