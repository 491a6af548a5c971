#pragma once

namespace juce::kavo
{

/** A two-knob transient designer.

    The input level is followed by several envelope detectors, two of them modelled on
    light-dependent-resistor (vactrol) opto cells; the attack and sustain amounts turn their
    outputs into one gain in decibels applied to every channel. The output is hard-limited to
    [-1, 1]. Must be prepared before processing.
*/
class TransientShaper
{
public:
    TransientShaper();

    /** Only the sample rate is used. */
    void prepare (double newSampleRate, int maximumBlockSize, int numChannels);

    /** Clears the detectors and jumps the amounts to their targets. */
    void reset();

    /** The amounts glide to new values over 0.05 s. */
    void setAttack (float newAttack);
    void setSustain (float newSustain);

    float getAttack() const noexcept { return attackAmount; }
    float getSustain() const noexcept { return sustainAmount; }

    void process (dsp::AudioBlock<float> block);

    /** One-pole follower i whose rise and fall time constants are given in samples. */
    float slide (int index, float input, float riseTime, float fallTime) noexcept;

    /** Opto cell j: a trapezoidal one-pole low-pass whose cutoff grows with its own state and
        which falls much more slowly than it rises. */
    float bVactrol (float input, float riseParameter, float fallParameter, int index) noexcept;

    /** Positive for a short while after each onset of the detection level, at most 0.124. */
    float attackFilter (float level) noexcept;

    /** Measures the decaying tail of the detection level. */
    float sustainFilter (float level) noexcept;

private:
    void resetStates() noexcept;

    float attackAmount = 0.0f;
    float sustainAmount = 0.0f;
    double sampleRate = 0.0;
    LinearSmoothedValue<float> attackRamp, sustainRamp;
    float slideStates[3] {};
    float vactrolStates[2] {};
    float timeConstants[10] {};

    JUCE_LEAK_DETECTOR (TransientShaper)
};

} // namespace juce::kavo
