#pragma once

namespace juce::kavo
{

/** A chain of up to 48 long all-pass sections with feedback from the chain's output to its
    input and a hard limit to [-1, 1] after every section.

    All 48 sections are built at construction. prepare() gives the sections in use rings for
    the delays the settings then ask for, and the others none: settings changed later that
    need longer delays are limited to the prepared rings until the next prepare(). Sections
    beyond the number in use are neither processed nor touched.
*/
class DiffuserV2
{
public:
    static constexpr int maximumNumberOfSections = 48;

    DiffuserV2();

    /** Base delay of the sections in seconds; applies at the next process(). */
    void setBaseDelayValue (float seconds);

    /** Number of sections in use, 0 to 48; applies at the next process(). */
    void setNumberAPFs (int newNumberOfSections);

    /** Gain from the chain's output back to its input; takes effect at once. */
    void setFeedback (float newFeedback) noexcept { feedback = newFeedback; }

    void prepare (double newSampleRate, int maximumBlockSize, int newNumChannels);

    /** Clears every section and the feedback memory. */
    void reset();

    /** The largest magnitude the sections and the feedback still hold. */
    float getPeakLevel() const noexcept;

    /** Silences the sections and the feedback; the delays and their glides are kept. */
    void clearSound() noexcept;

    /** Whether no setting waits to be applied and no section's delay is gliding: a silent
        diffuser then stays exactly as it is while it is given silence. */
    bool isSettled() const noexcept;

    void process (dsp::AudioBlock<float> block);

private:
    void applySettings();

    /** Both channels at once, straight on the sections' rings: for a stereo block while every
        section in use reads at a settled, whole-sample delay. Same result as sample by sample. */
    bool processStereoDirectly (float* left, float* right, int numSamples) noexcept;

    /** The delay the settings give section m of n, in samples. */
    float getSectionDelay (int m, int n) const noexcept;

    OwnedArray<AllPassFilter> sections;
    std::vector<float> previousOutput;
    float feedback = 0.0f;
    float baseDelay = 0.3f;
    float distributionFactor = 0.0f;
    float diffusion = 0.5f;
    int numberOfSections = 4;
    double sampleRate = 44100.0;
    int numChannels = -1;
    bool settingsChanged = false;

    JUCE_LEAK_DETECTOR (DiffuserV2)
};

} // namespace juce::kavo
