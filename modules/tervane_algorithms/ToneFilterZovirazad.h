#pragma once

namespace juce::kavo
{

/** One-knob tone control around a centre frequency. In tilt mode the knob tilts the spectrum
    (lows up and highs down below the middle, the opposite above it); in boost mode each half of
    the knob's travel boosts one side only. The middle position is flat in both modes. */
class ToneFilterZovirazad
{
public:
    ToneFilterZovirazad();

    /** 0 … 1; 0.5 is flat. */
    void setToneValue (float newToneValue);
    void setCenterFrequency (double newCenterFrequencyHz);
    void setMaximumGaindB (float newMaximumGaindB);
    void setBoostModeEnabled (bool shouldBoost);

    float getToneValue() const noexcept { return toneValue; }
    double getCenterFrequency() const noexcept { return centerFrequency; }
    float getMaximumGaindB() const noexcept { return maximumGaindB; }
    bool isBoostModeEnabled() const noexcept { return boostMode; }

    void prepare (double newSampleRate, int maximumBlockSize, int newNumChannels);
    void reset();

    float processSample (int channel, float x) noexcept { return filter.processSample (channel, x); }
    void process (dsp::AudioBlock<float> block) noexcept { filter.process (block); }

    /** Silences the filter's states; its coefficient glides go on. */
    void clearStates() noexcept { filter.clearStates(); }

    /** The inner filter, for inspection. */
    const TPTFilterSVFPlus<float>& getFilter() const noexcept { return filter; }

private:
    void applyMapping();

    TPTFilterSVFPlus<float> filter;
    double sampleRate = 44100.0;
    int numChannels = 0;
    float toneValue = 0.5f;
    double centerFrequency = 800.0;
    float maximumGaindB = 12.0f;
    bool boostMode = false;
};

} // namespace juce::kavo
