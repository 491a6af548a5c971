#pragma once

namespace juce::kavo
{

/** The 2:1 compander around a bucket-brigade chip: compressSample() before the chip halves the
    dynamic range in decibels, expandSample() after it restores it, so that the chip's noise is
    pushed down in quiet passages. Each instance is used in one direction only.

    The envelope follows the rectified signal with separate attack and release times; the gain
    derived from it is slewed to keep the gain changes free of zipper noise.
*/
class BBDCompanderC
{
public:
    BBDCompanderC() = default;

    void setAttackTime (double seconds);
    void setReleaseTime (double seconds);
    void setSlewTime (double seconds);

    void prepare (double newSampleRate, int maximumBlockSize, int numChannels);
    void reset();

    /** Divides by the square root of the input's envelope. */
    float compressSample (int channel, float sample) noexcept;

    /** Multiplies by the (compressed) input's envelope, undoing compressSample(). */
    float expandSample (int channel, float sample) noexcept;

private:
    float followEnvelope (size_t channel, float sample) noexcept;
    float slewGain (size_t channel, float targetGain) noexcept;
    void updateCoefficients() noexcept;

    double sampleRate = 44100.0;
    double attackTime = 0.02, releaseTime = 0.05, slewTime = 0.05;
    float attackCoefficient = 0.0f, releaseCoefficient = 0.0f, slewCoefficient = 0.0f;
    std::vector<float> envelopes, gains;

    // -80 dB: below this the signal counts as silence and the gain stops growing.
    static constexpr float envelopeFloor = 1.0e-4f;

    JUCE_LEAK_DETECTOR (BBDCompanderC)
};

} // namespace juce::kavo
