#pragma once

namespace juce::kavo
{

/** Shifts the pitch of a signal by up to two octaves either way with a short-time Fourier
    phase vocoder (the overlap-add scheme of Bernsee's smbPitchShift), one sample at a time.

    Each prepared channel keeps its own analysis and synthesis state. A frame of N samples
    is analysed every N / quality samples, so the output lags the input by N samples.
*/
class SMBPitchShifter
{
public:
    SMBPitchShifter();
    ~SMBPitchShifter();

    /** Shift in semitones, clamped to -24...24. Takes effect at the next sample. */
    void setSemitones (float newSemitones);

    /** 0 keeps the analysed phases, 1 freezes them for a flat robotic voice; clamped to 0...1. */
    void setRobotEffect (float newRobotEffect);

    /** Overlap factor, rounded up to a power of two. A change resets the channel states. */
    void setQuality (int newQuality);

    /** Frame size, rounded up to a power of two; the channel states use it clamped to
        64...8192. A change reallocates and resets the channel states. */
    void setFrameSize (int newFrameSize);

    float getSemitones() const noexcept { return semitones; }
    float getRobotEffect() const noexcept { return robotEffect; }
    int getQuality() const noexcept { return quality; }
    int getFrameSize() const noexcept { return frameSize; }

    void prepare (double sampleRate, int maximumBlockSize, int numChannels);
    void reset();

    /** One sample in, one sample out. Returns 0 until prepare() has been called. */
    float processSample (int channel, float sample) noexcept;

    /** The largest magnitude in the channel's input, output and overlap buffers. */
    float getPeakLevel (int channel) const noexcept;

    /** Silences the channel's input, output and overlap buffers; the hop position and every
        bin's phase are kept, as a long enough run of silence would have left them. */
    void clearSound (int channel) noexcept;

    /** Whether the channel holds no sound: its input, output and overlap buffers are all
        zeros. Reads the whole frame, so call it rarely. */
    bool isSilent (int channel) const noexcept;

    /** While isSilent(): the same as numSamples calls of processSample() with 0, which would
        return 0, at a small part of the cost. Frames still fall where they would and move each
        bin's phase, so what comes out once sound returns is exactly what it would have been. */
    void skipSilence (int channel, int numSamples) noexcept;

private:
    struct Pimpl;

    void updateParameters() noexcept;

    double sampleRate = 0.0;
    bool prepared = false;
    bool parametersChanged = false;

    int quality = 4;
    int frameSize = 1024;
    float semitones = 0.0f;
    float robotEffect = 0.0f;

    OwnedArray<Pimpl> channelStates;

    int appliedQuality = 0;
    int appliedFrameSize = 0;
    float appliedPitchFactor = 1.0f;
    float appliedRobotEffect = 0.0f;
    float appliedOutputGain = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SMBPitchShifter)
};

} // namespace juce::kavo
