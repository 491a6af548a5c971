#pragma once

namespace juce::kavo
{

/** A level meter whose audio side and display side live in one object.

    The audio thread pushes sample blocks into a lock-free single-producer single-consumer
    ring; the message thread calls refresh() periodically, which turns what arrived into
    per-channel peaks, runs them through ballistics and stores the results in atomics that
    paint() and the getters read. Subclasses draw the meter.

    Two guards keep the consumer away from memory the producer side changes:
    - prepare() swaps in a new ring only while it holds the ring exclusively; a refresh that
      finds the ring taken simply skips, and prepare() waits for a running refresh to end
      (prepare never runs inside the audio callback, so that short wait is allowed).
    - reset() never empties the FIFO or touches the ballistics itself when it may be running
      on the audio thread: it only records a request, and the consumer performs it.
*/
class VolumeMeter : public Component
{
public:
    static constexpr int maximumChannels = 16;

    explicit VolumeMeter (int capacityBase = 44100);
    ~VolumeMeter() override;

    //==============================================================================
    /** Audio side. Reallocates the ring only when the channel count or the capacity changed. */
    void prepare (double sampleRate, int numChannels);

    /** Audio side. Writes as much of the block as fits; the rest is dropped. Allocates nothing. */
    void pushSamples (const dsp::AudioBlock<float>& block) noexcept;

    //==============================================================================
    /** Message thread: reads what arrived, updates peaks and ballistics. */
    void refresh();

    /** Any thread. clearSamples empties the FIFO and sets levels and peaks to value;
        clearBallistics restarts the ballistics from value; both clear the over-level flag.
    */
    void reset (bool clearSamples, bool clearBallistics, float value);

    void setRefreshRate (double newRefreshRate);
    void setBallistics (double attackSeconds, double releaseSeconds);

    void setVerticalMode (bool shouldBeVertical) noexcept { verticalMode = shouldBeVertical; }
    void setInvertedMode (bool shouldBeInverted) noexcept { invertedMode = shouldBeInverted; }
    void setDisplayText (bool shouldDisplayText) noexcept { displayText = shouldDisplayText; }

    void setColours (Colour bar, Colour overLevel, Colour background);

    //==============================================================================
    float getDataToDisplay (int channel) const noexcept;
    float getDataCurrentMaximum (int channel) const noexcept;
    float getDataMaximumAllTime (int channel) const noexcept;
    bool getDataHasClipped() const noexcept { return clipped.load(); }

    /** Number of metered channels, as set by the last prepare(); 0 before. */
    int getNumChannels() const noexcept { return numRingChannels.load(); }
    int getCapacity() const noexcept { return fifo.getTotalSize(); }
    double getSampleRate() const noexcept { return sampleRate.load(); }
    double getRefreshRate() const noexcept { return refreshRate; }

    //==============================================================================
    void mouseDown (const MouseEvent&) override;
    void resized() override {}

protected:
    Colour barColour { 0xff00ff00 };
    Colour overLevelColour { 0xffff0000 };
    Colour backgroundColour { Colours::black.withAlpha (0.15f) };
    bool invertedMode = false;
    bool verticalMode = true;
    bool displayText = false;

private:
    enum RingState
    {
        ringIdle = 0,
        ringReading,
        ringReallocating
    };

    /** Runs on the consumer side with the ring held: performs pending clears. */
    void serviceRequests();
    void discardReadySamples (int64 upToWritten);
    void prepareBallistics();

    AbstractFifo fifo;
    AudioBuffer<float> ring;
    // The ring's channels, taken once per prepare: AudioBuffer::getWritePointer() also marks
    // the buffer as not clear, a plain write that the producer and the consumer would race on.
    float* const* ringChannels = nullptr;
    std::atomic<int> numRingChannels { 0 };
    std::atomic<int> ringState { ringIdle };

    BallisticsFilter<float> ballistics;
    int ballisticsChannels = 0;
    float attackTimeMs = 1.0f, releaseTimeMs = 1000.0f;

    std::atomic<double> sampleRate { 44100.0 };
    double refreshRate = 60.0;

    std::atomic<float> displayLevel[maximumChannels];
    std::atomic<float> currentPeak[maximumChannels];
    std::atomic<float> allTimePeak[maximumChannels];
    std::atomic<bool> clipped { false };

    // Producer-side count of samples written so far, and the consumer's count of samples
    // consumed: a clear requested from the audio thread discards exactly what was written
    // before the request.
    std::atomic<int64> totalWritten { 0 };
    int64 totalRead = 0;

    std::atomic<bool> clearSamplesRequested { false };

    // The thread that refreshes (the message thread), recorded without asking the message
    // manager, whose thread check takes a lock that the audio thread must never wait on.
    std::atomic<Thread::ThreadID> consumerThread { nullptr };
    bool isConsumerThread() const noexcept { return consumerThread.load() == Thread::getCurrentThreadId(); }
    std::atomic<bool> clearBallisticsRequested { false };
    std::atomic<float> clearSamplesValue { 0.0f };
    std::atomic<float> clearBallisticsValue { 0.0f };
    std::atomic<int64> clearSamplesMark { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VolumeMeter)
};

} // namespace juce::kavo
