#pragma once

#include "ClapAbi.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <utility>
#include <vector>

namespace tervane::clap
{

/**
    The processor's parameters as a CLAP host sees them, and the traffic between the two.

    Ids are the String::hashCode of the parameter identifiers, as JUCE's VST3 client
    derives them, so they never depend on the parameter order. Values travel as the host
    sees them: continuous parameters as their normalised value 0…1, stepped ones (discrete
    JUCE parameters) as their step index.

    Host changes are applied where the host hands them over (process or flush) and are
    never echoed back. Changes made by the editor or the processor wait in a fixed queue
    for the next process call or flush. The processor's other notifications become, on the
    host's main thread, only the rescans and the restart that really changed things call for.
*/
class ClapParameterBridge : private juce::AudioProcessorListener
{
public:
    /** Listens to the processor from here on. The host extensions may be null. */
    ClapParameterBridge (juce::AudioProcessor& processor,
                         const clap_host* host,
                         const clap_host_params* hostParams,
                         const clap_host_state* hostState);
    ~ClapParameterBridge() override;

    /** The id the host knows a parameter by. */
    static clap_id idFor (const juce::AudioProcessorParameter& parameter);

    // The params extension
    uint32_t count() const noexcept;
    bool getInfo (uint32_t index, clap_param_info* info) const;
    bool getValue (clap_id id, double* value) const;
    bool valueToText (clap_id id, double value, char* buffer, uint32_t capacity) const;
    bool textToValue (clap_id id, const char* text, double* value) const;
    void flush (const clap_input_events* in, const clap_output_events* out);

    /** Audio thread or flush: applies a host's change of a known parameter; ignores anything else. */
    void applyEvent (const clap_event_header* header);

    /** Hands the queued changes to the host. Of two threads calling at once, one does it and
        the other leaves them for its next call. */
    void sendQueuedEvents (const clap_output_events* out);

    // The instance's lifecycle
    /** Main thread, once prepared: the latency the host reads while activating is the one it works with. */
    void activated();
    void deactivated() noexcept;
    void processingStarted() noexcept;

    /** Audio thread. Queued changes would wait for a block that may never come: the main
        thread asks the host for a flush. */
    void processingStopped();

    /** Main thread: the latency extension's answer, remembered as what the host works with. */
    uint32_t reportLatency();

    /** Main thread: loads a state chunk, whose changes are not the user's, and has the host re-read the values. */
    void loadProcessorState (const void* data, int size);

    /** Main thread: tells the host what the processor changed since the last call. */
    void onMainThread();

    /** Changes lost because the queue was full (its capacity is outputQueueSize). */
    uint32_t getNumDroppedEvents() const noexcept { return droppedEvents.load(); }

    static constexpr int outputQueueSize = 2048;

private:
    struct Parameter
    {
        juce::AudioProcessorParameter* parameter = nullptr;
        clap_id id = invalidId;
        int numSteps = 0; // 0 for continuous parameters
        bool isBypass = false;
        juce::String reportedName; // the name the host last read

        double toHostValue (float normalised) const noexcept;
        float toNormalised (double hostValue) const noexcept;
    };

    struct OutputEvent
    {
        uint16_t type = 0;
        uint32_t parameterIndex = 0;
        double value = 0.0;
    };

    /** Marks the thread doing something while it lasts. Thread ids rather than thread-local
        flags: a module loaded at run time may allocate its thread-local storage when a
        host's audio thread first touches it. */
    struct ScopedThreadMark
    {
        explicit ScopedThreadMark (std::atomic<juce::Thread::ThreadID>& markToSet) :
            mark (markToSet)
        {
            mark.store (juce::Thread::getCurrentThreadId());
        }

        ~ScopedThreadMark() { mark.store (nullptr); }

        std::atomic<juce::Thread::ThreadID>& mark;
    };

    static bool isMarked (const std::atomic<juce::Thread::ThreadID>& mark) noexcept
    {
        return mark.load() == juce::Thread::getCurrentThreadId();
    }

    void buildParameterList();
    const Parameter* find (clap_id id) const noexcept;
    void pushOutputEvent (uint16_t type, int parameterIndex, float normalised);
    void requestFlushIfIdle();
    void requestMainThreadCallback (uint32_t requests);

    /** Main thread: true if a parameter's name differs from what the host last read. */
    bool updateReportedNames();

    // juce::AudioProcessorListener
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override;
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;

    juce::AudioProcessor& processor;
    const clap_host* const host;
    const clap_host_params* const hostParams;
    const clap_host_state* const hostState;

    std::vector<Parameter> parameters;
    std::vector<std::pair<clap_id, int>> idToIndex; // sorted by id

    std::atomic<bool> active { false }, processing { false };
    std::atomic<uint32_t> mainThreadRequests { 0 };
    int latencyReportedToHost = 0; // main thread

    // The thread applying a change that came from the host, so that it is not echoed back,
    // and the thread loading a state chunk (the host reads the new values after the load).
    std::atomic<juce::Thread::ThreadID> hostChangeThread { nullptr }, stateLoadThread { nullptr };

    // Changes made by the editor or the processor, on their way to the host. Fixed, so that
    // the audio thread never allocates: when it is full, further changes are dropped (and
    // counted) until the host takes what is queued.
    juce::AbstractFifo outputFifo { outputQueueSize };
    std::array<OutputEvent, (size_t) outputQueueSize> outputEvents;
    juce::SpinLock producerLock, consumerLock;
    std::atomic<uint32_t> droppedEvents { 0 };

    JUCE_DECLARE_NON_COPYABLE (ClapParameterBridge)
};

} // namespace tervane::clap
