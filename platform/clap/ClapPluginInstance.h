#pragma once

#include "ClapAbi.h"
#include "ClapEditorWrapper.h"
#include "HostEventLoop.h"
#include "XErrorFilter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace tervane::clap
{

/**
    One CLAP plug-in instance around one juce::AudioProcessor made by createPluginFilter().

    The host's calls arrive through the function tables of clap_plugin and of the
    extensions; each forwards to the member of the same name. Parameter values travel
    as the host sees them: continuous parameters as their normalised value 0…1, stepped
    ones (discrete JUCE parameters) as their step index.
*/
class ClapPluginInstance : private juce::AudioProcessorListener,
                           private juce::AudioPlayHead
{
public:
    ClapPluginInstance (const clap_host* host, const clap_plugin_descriptor* descriptor);
    ~ClapPluginInstance() override;

    const clap_plugin* getClapPlugin() const noexcept { return &plugin; }

    /** The instance behind a plug-in handle this layer made. */
    static ClapPluginInstance& from (const clap_plugin* p) noexcept;

    /** The processor, once init has succeeded; for test probes built into their own modules. */
    juce::AudioProcessor* getProcessor() const noexcept { return processor.get(); }

    /** How many instances exist in this module, for the entry's bookkeeping. */
    static int getNumInstances() noexcept { return numInstances.load(); }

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

    struct PortConfig
    {
        const char* name;
        int inputChannels;
        int outputChannels;
    };

    //==============================================================================
    bool init();
    bool activate (double sampleRate, uint32_t minFrames, uint32_t maxFrames);
    void deactivate();
    bool startProcessing();
    void stopProcessing();
    void reset();
    clap_process_status process (const clap_process* process);
    const void* getExtension (const char* id) const;
    void onMainThread();

    // audio-ports and audio-ports-config
    uint32_t audioPortCount (bool isInput) const;
    bool audioPortInfo (uint32_t index, bool isInput, clap_audio_port_info* info) const;
    uint32_t portConfigCount() const;
    bool portConfigInfo (uint32_t index, clap_audio_ports_config* config) const;
    bool selectPortConfig (clap_id configId);

    // params
    uint32_t parameterCount() const;
    bool parameterInfo (uint32_t index, clap_param_info* info) const;
    bool parameterValue (clap_id id, double* value) const;
    bool valueToText (clap_id id, double value, char* buffer, uint32_t capacity) const;
    bool textToValue (clap_id id, const char* text, double* value) const;
    void flush (const clap_input_events* in, const clap_output_events* out);

    // state, latency, tail
    bool saveState (const clap_ostream* stream);
    bool loadState (const clap_istream* stream);
    uint32_t latency();
    uint32_t tail() const;

    // gui
    bool guiIsApiSupported (const char* api, bool isFloating) const;
    bool guiCreate (const char* api, bool isFloating);
    void guiDestroy();
    bool guiSetScale (double scale);
    bool guiGetSize (uint32_t* width, uint32_t* height);
    bool guiCanResize();
    bool guiGetResizeHints (clap_gui_resize_hints* hints);
    bool guiAdjustSize (uint32_t* width, uint32_t* height);
    bool guiSetSize (uint32_t width, uint32_t height);
    bool guiSetParent (const clap_window* window);
    bool guiShow();
    bool guiHide();

    //==============================================================================
    const Parameter* findParameter (clap_id id) const noexcept;
    void applyEvent (const clap_event_header* header);
    void runProcessor (const clap_audio_buffer* in, clap_audio_buffer* out, uint32_t start, uint32_t length);
    void updateTransport (const clap_event_transport* transport);
    void pushOutputEvent (uint16_t type, int parameterIndex, float normalised);
    void drainOutputEvents (const clap_output_events* out);
    void requestFlushIfIdle();
    void requestMainThreadCallback();
    void buildParameterList();

    /** Main thread: true if a parameter's name differs from what the host last read. */
    bool updateReportedNames();
    void buildPortConfigs();
    juce::AudioProcessor::BusesLayout layoutFor (const PortConfig& config) const;

    // juce::AudioProcessorListener
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override;
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;

    // juce::AudioPlayHead
    juce::Optional<PositionInfo> getPosition() const override;

    //==============================================================================
    struct Runtime
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        juce::SharedResourcePointer<XErrorFilter> errorFilter;
        juce::SharedResourcePointer<HostEventLoop> eventLoop;
    };

    const clap_host* const host;
    clap_plugin plugin {};

    const clap_host_params* hostParams = nullptr;
    const clap_host_state* hostState = nullptr;
    const clap_host_gui* hostGui = nullptr;
    HostLoopAccess loopAccess;

    std::unique_ptr<Runtime> runtime;
    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<ClapEditorWrapper> editorWrapper;
    double guiScale = 1.0;

    std::vector<Parameter> parameters;
    std::vector<std::pair<clap_id, int>> idToIndex; // sorted by id
    std::vector<PortConfig> portConfigs;
    int selectedPortConfig = 0;

    // Audio thread
    juce::AudioBuffer<float> workBuffer;
    juce::MidiBuffer midi;
    int maxBlockSize = 0;
    juce::AudioPlayHead::PositionInfo position;
    bool hasTransport = false;

    std::atomic<bool> active { false };
    std::atomic<bool> processing { false };

    // The thread applying a change that came from the host, so that it is not echoed back,
    // and the thread loading a state chunk (the host reads the new values after the load).
    // Thread ids rather than thread-local flags: a module loaded at run time may allocate its
    // thread-local storage when a host's audio thread first touches it.
    std::atomic<juce::Thread::ThreadID> hostChangeThread { nullptr }, stateLoadThread { nullptr };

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
    std::atomic<uint32_t> mainThreadRequests { 0 };
    int latencyReportedToHost = 0; // main thread

    // Parameter changes made by the editor or the processor, on their way to the host.
    static constexpr int outputQueueSize = 2048;
    juce::AbstractFifo outputFifo { outputQueueSize };
    std::array<OutputEvent, (size_t) outputQueueSize> outputEvents;
    juce::SpinLock producerLock, consumerLock;

    static std::atomic<int> numInstances;

    JUCE_DECLARE_NON_COPYABLE (ClapPluginInstance)
};

} // namespace tervane::clap
