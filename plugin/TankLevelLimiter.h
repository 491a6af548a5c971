#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>

/** Keeps the reverb's loops from growing without limit: a level-driven reduction of the loop
    gain.

    It follows the mean-square level of the two recirculating tank signals and of the tank's
    external input. While the tank stays below the allowed level the gain is exactly 1, so
    ordinary reverb and the onset of self-oscillation are untouched to the bit. Above it, the
    gain is the ratio of the allowed to the measured mean square: the decay and the shimmer
    return shrink until the loop settles just above the allowed level. A gain on the loop,
    rather than a clipper in it, adds no harmonics: a sustained drone stays the tone it was.

    The allowed level is the larger of a fixed sustain level and a headroom above the input's
    level, so loud playing drives the tank as it always did; when the input stops, the input's
    envelope falls slowly and a tail that keeps itself alive is brought down to the sustain
    level.
*/
class TankLevelLimiter
{
public:
    /** Mean square of a tank signal that self-oscillation may sustain on its own. */
    static constexpr float sustainLevel = 0.05f;

    /** How far above the input's mean square the tank may go while it is played. */
    static constexpr float inputHeadroom = 4.0f;

    static constexpr double tankTimeSeconds = 0.1;
    static constexpr double integrationSeconds = 0.5;

    /** The integral part never goes below -80 dB: far enough to hold any loop, and never a
        denormal however long a level stays up. */
    static constexpr float minimumGain = 1.0e-4f;
    static constexpr double inputAttackSeconds = 0.005;
    static constexpr double inputReleaseSeconds = 20.0;

    void prepare (double sampleRate) noexcept;
    void reset() noexcept;

    /** The factor for the loop gain of the coming sample: exactly 1 below the allowed level. */
    float getGain() const noexcept { return gain; }

    /** Follows one sample: the tank's external input and the two signals that recirculate. */
    void push (float input, float leftTank, float rightTank) noexcept
    {
        const auto inputSquare = input * input;
        inputLevel += (inputSquare > inputLevel ? inputAttack : inputRelease) * (inputSquare - inputLevel);

        const auto tankSquare = 0.5f * (leftTank * leftTank + rightTank * rightTank);
        tankLevel += tankCoefficient * (tankSquare - tankLevel);

        const auto allowed = std::max (sustainLevel, inputHeadroom * inputLevel);
        const auto over = tankLevel > allowed;

        if (over || settledGain < 1.0f)
        {
            // The integral part settles the tank on the allowed level however hard the loop
            // pushes; it returns to exactly 1 once the level has fallen below.
            settledGain += integration * settledGain * (allowed - tankLevel) / std::max (tankLevel, 1.0e-30f);
            settledGain = juce::jlimit (minimumGain, 1.0f, settledGain);
        }

        if (over)
        {
            // The proportional part catches a fast rise at once.
            gain = settledGain * (allowed / tankLevel);
            ++limitedSamples;
        }
        else
        {
            gain = settledGain;
        }
    }

    float getTankLevel() const noexcept { return tankLevel; }
    float getInputLevel() const noexcept { return inputLevel; }

    /** Samples since the last reset at which the loop gain was reduced. */
    juce::int64 getNumLimitedSamples() const noexcept { return limitedSamples; }

private:
    float tankCoefficient = 0.0f, inputAttack = 0.0f, inputRelease = 0.0f, integration = 0.0f;
    float tankLevel = 0.0f, inputLevel = 0.0f;
    float gain = 1.0f, settledGain = 1.0f;
    juce::int64 limitedSamples = 0;
};
