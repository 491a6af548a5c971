#include <gtest/gtest.h>

#include "PluginEditor3.h"
#include "TestHelpers.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

// The audio thread really runs while the message thread acts as the editor, the host and
// the user do: these are the places where the two threads meet (ThreadSanitizer runs this
// file as part of the "concurrency" label).
namespace
{

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int waitLimitMs = 30000; // a bound for loaded machines and sanitizers, not a goal

/** Plays the host's audio thread: processes blocks of a 441 Hz sine of the given peak until
    stopped, and remembers whether an output sample was ever not finite. beforeBlock runs on
    the audio thread before each block, as a host's automation does.
*/
class AudioThread
{
public:
    explicit AudioThread (NimbraNimbraAudioProcessor& processorToUse, std::function<void (int blockIndex)> beforeBlockToUse = {}) :
        beforeBlock (std::move (beforeBlockToUse)),
        processor (processorToUse)
    {
        processor.prepareToPlay (sampleRate, blockSize);
        thread = std::thread ([this]
                              { run(); });
    }

    ~AudioThread() { stop(); }

    void stop()
    {
        running.store (false);

        if (thread.joinable())
            thread.join();
    }

    /** Serves the message loop until the audio thread has processed count more blocks. */
    bool waitForBlocks (int count)
    {
        const auto target = blocks.load() + count;
        return tervane::test::runMessageLoopUntil ([&]
                                                   { return blocks.load() >= target; },
                                                   waitLimitMs);
    }

    /** Serves the message loop until the audio thread has taken every requested update. */
    bool waitForUpdatesTaken()
    {
        return tervane::test::runMessageLoopUntil ([&]
                                                   { return ! processor.processingUpdateRequested.load() && ! processor.reverbUpdateRequested.load(); },
                                                   waitLimitMs)
               && waitForBlocks (2);
    }

    bool outputStayedFinite() const { return finite.load(); }

    std::atomic<float> peak { 0.5f };

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        double phase = 0.0;
        const auto step = juce::MathConstants<double>::twoPi * 441.0 / sampleRate;

        for (int blockIndex = 0; running.load(); ++blockIndex)
        {
            const auto amplitude = peak.load();

            for (int i = 0; i < blockSize; ++i, phase += step)
                for (int ch = 0; ch < 2; ++ch)
                    buffer.setSample (ch, i, amplitude * (float) std::sin (phase));

            if (beforeBlock)
                beforeBlock (blockIndex);

            processor.processBlock (buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                        finite.store (false);

            blocks.fetch_add (1);
        }
    }

    const std::function<void (int blockIndex)> beforeBlock;
    NimbraNimbraAudioProcessor& processor;
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> finite { true };
    std::thread thread;
};

class ProcessorConcurrency : public ::testing::Test
{
protected:
    void SetUp() override { juce::File ("~/.config/Tervane").deleteRecursively(); }

    float valueOf (const char* id) const { return processor.getParameterForID (id)->getValue(); }

    NimbraNimbraAudioProcessor processor;
};

//==============================================================================
TEST_F (ProcessorConcurrency, EditorAutomationReachesTheAudioThread)
{
    NimbraNimbraAudioProcessorEditor3 editor (processor);
    AudioThread audio (processor);

    const char* const ids[] = { "DECAY", "TONE", "MIX", "CHAOS", "SHIMAMT", "SHIMP", "LC", "HC" };
    juce::Random random (11);

    for (int round = 0; round < 100; ++round)
    {
        for (const auto* id : ids)
        {
            auto* slider = editor.getSlider (id);
            ASSERT_NE (slider, nullptr) << id;
            slider->setValue (random.nextDouble(), juce::sendNotificationSync);
        }

        tervane::test::runMessageLoopFor (1);
    }

    for (const auto* id : ids)
        EXPECT_NEAR (valueOf (id), editor.getSlider (id)->getValue(), 1.0e-6) << id;

    EXPECT_TRUE (audio.waitForUpdatesTaken()) << "the audio thread never took the editor's changes";
    EXPECT_TRUE (audio.outputStayedFinite());
}

TEST_F (ProcessorConcurrency, HostAutomationOnTheAudioThreadReachesTheOpenEditor)
{
    NimbraNimbraAudioProcessorEditor3 editor (processor);

    // Hosts deliver automation on their audio thread, just before the block.
    constexpr int rampBlocks = 200;
    AudioThread audio (processor, [this] (int blockIndex)
                       {
                           if (blockIndex <= rampBlocks)
                               processor.paramDecay->setValueNotifyingHost ((float) blockIndex / (float) rampBlocks); });

    ASSERT_TRUE (audio.waitForBlocks (rampBlocks + 1));
    auto* slider = editor.getSlider ("DECAY");
    EXPECT_TRUE (tervane::test::runMessageLoopUntil ([&]
                                                     { return std::abs (slider->getValue() - 1.0) < 1.0e-6; },
                                                     waitLimitMs))
        << "the editor shows " << slider->getValue();
    EXPECT_TRUE (audio.outputStayedFinite());
}

TEST_F (ProcessorConcurrency, PresetStateAndDefaultLoadsWhileProcessing)
{
    NimbraNimbraAudioProcessorEditor3 editor (processor);

    // A preset and a host state with different decays, written before the audio starts.
    const auto preset = processor.getPresetsFolder (true).getChildFile ("Long.pst");
    preset.getParentDirectory().createDirectory();
    processor.paramDecay->setValueNotifyingHost (0.9f);
    ASSERT_TRUE (processor.savePresetFile (preset).wasOk());

    processor.paramDecay->setValueNotifyingHost (0.2f);
    processor.paramEngine->setValueNotifyingHost (0.0f);
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);

    AudioThread audio (processor);

    for (int round = 0; round < 30; ++round)
    {
        processor.loadPresetFile (preset);
        EXPECT_NEAR (valueOf ("DECAY"), 0.9f, 1.0e-6f);
        ASSERT_TRUE (audio.waitForBlocks (1));

        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
        EXPECT_NEAR (valueOf ("DECAY"), 0.2f, 1.0e-6f);
        EXPECT_EQ (processor.paramEngine->index.load(), 0);
        ASSERT_TRUE (audio.waitForBlocks (1));

        // Hosts save the project while it plays.
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        EXPECT_GT (saved.getSize(), 0u);

        processor.loadDefaultPreset();
        EXPECT_NEAR (valueOf ("DECAY"), processor.paramDecay->getInitValue(), 1.0e-6f);
        ASSERT_TRUE (audio.waitForBlocks (1));
    }

    EXPECT_TRUE (audio.waitForUpdatesTaken());
    EXPECT_TRUE (audio.outputStayedFinite());
}

TEST_F (ProcessorConcurrency, OpeningAndClosingTheEditorWhileProcessingIsSafe)
{
    AudioThread audio (processor);

    // 50 cycles; fewer when run under a memory checker (NIMBRA_EDITOR_CYCLES).
    const auto cycles = juce::SystemStats::getEnvironmentVariable ("NIMBRA_EDITOR_CYCLES", "50").getIntValue();

    for (int i = 0; i < cycles; ++i)
    {
        auto editor = std::make_unique<NimbraNimbraAudioProcessorEditor3> (processor);
        ASSERT_TRUE (audio.waitForBlocks (2));
    }

    EXPECT_TRUE (audio.outputStayedFinite());
}

TEST_F (ProcessorConcurrency, MetersFollowTheAudioWhileTheEditorRefreshesThem)
{
    NimbraNimbraAudioProcessorEditor3 editor (processor);
    AudioThread audio (processor);
    auto& meter = processor.inputMeter;

    // INPUT at 0 dB: the input meter reads the sine's peak of 0.5.
    EXPECT_TRUE (tervane::test::runMessageLoopUntil ([&]
                                                     { return std::abs (meter.getDataCurrentMaximum (0) - 0.5f) < 0.01f
                                                              && meter.getDataToDisplay (0) > 0.0f; },
                                                     waitLimitMs))
        << "the meter shows " << meter.getDataCurrentMaximum (0);

    // Silence: the next refreshes read only silent blocks.
    audio.peak.store (0.0f);
    ASSERT_TRUE (audio.waitForBlocks (2));
    EXPECT_TRUE (tervane::test::runMessageLoopUntil ([&]
                                                     { return meter.getDataCurrentMaximum (0) == 0.0f; },
                                                     waitLimitMs))
        << "the meter shows " << meter.getDataCurrentMaximum (0);
    EXPECT_GE (meter.getDataMaximumAllTime (0), 0.49f);
}

} // namespace
