#pragma once

#include "ClapAbi.h"
#include "ClapGuiExtension.h"
#include "ClapParameterBridge.h"
#include "HostEventLoop.h"
#include "XErrorFilter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

namespace tervane::clap
{

/**
    One CLAP plug-in instance around one juce::AudioProcessor made by createPluginFilter().

    The host's calls arrive through the function tables of clap_plugin and of the
    extensions, all of them here; each forwards to the member, or to the object, that
    handles its concern: the parameters to a ClapParameterBridge, the editor to a
    ClapGuiExtension. The instance itself runs the processor and answers for the ports,
    the state, the latency and the tail.
*/
class ClapPluginInstance : private juce::AudioPlayHead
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

    // state, latency, tail
    bool saveState (const clap_ostream* stream);
    bool loadState (const clap_istream* stream);
    uint32_t latency();
    uint32_t tail() const;

    //==============================================================================
    void runProcessor (const clap_audio_buffer* in, clap_audio_buffer* out, uint32_t start, uint32_t length);
    void updateTransport (const clap_event_transport* transport);
    void buildPortConfigs();
    juce::AudioProcessor::BusesLayout layoutFor (const PortConfig& config) const;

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

    std::unique_ptr<Runtime> runtime;
    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<ClapParameterBridge> bridge; // exists while the processor does
    std::unique_ptr<ClapGuiExtension> guiExtension; // likewise

    std::vector<PortConfig> portConfigs;
    int selectedPortConfig = 0;

    // Audio thread
    juce::AudioBuffer<float> workBuffer;
    juce::MidiBuffer midi;
    int maxBlockSize = 0;
    juce::AudioPlayHead::PositionInfo position;
    bool hasTransport = false;

    std::atomic<bool> active { false };

    static std::atomic<int> numInstances;

    JUCE_DECLARE_NON_COPYABLE (ClapPluginInstance)
};

} // namespace tervane::clap
