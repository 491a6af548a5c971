#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>

/** Keeps the reverb's loops from growing without limit: a level-driven reduction of the loop
    gain.

    It follows the mean-square level of the tank's output and of its external input. While the
    output stays below the allowed level the gain is exactly 1, so ordinary reverb and the
    onset of self-oscillation are untouched to the bit. Above it, a proportional part (the
    ratio of the allowed to the measured level) catches a fast rise and an integral part
    settles the loop on the allowed level however hard it pushes: the decay and the shimmer
    return shrink until it holds. A gain on the loop, rather than a clipper in it, adds no
    harmonics: a sustained drone stays the tone it was.

    The allowed level is the larger of a fixed sustain level and a headroom above the input's
    level (never above a ceiling near full scale), so loud playing drives the tank as it
    always did; when the input stops, the input's
    envelope falls slowly and a tail that keeps itself alive is brought down to the sustain
    level. The level is taken at the output because that is what is heard: a drone whose
    spectrum narrows over an hour changes how its output relates to the signals inside the
    tank. The two recirculating signals still count, weighed well below the output, so a mode
    that the output taps happen to cancel cannot grow unseen.
*/
class TankLevelLimiter
{
public:
    /** Mean square of the tank's output that self-oscillation may sustain on its own. */
    static constexpr float sustainLevel = 0.2f;

    /** How far above the input's mean square the output may go while it is played. */
    static constexpr float inputHeadroom = 16.0f;

    /** Mean square the output may reach however loud the input is (0 dBFS RMS): a hot
        source that the loop resonates with, such as the exciter's drone at full strength,
        would otherwise hold the output on the final clip. Below it the allowance is
        untouched, so only playing that was already near full scale meets it. */
    static constexpr float maximumLevel = 1.0f;

    /** The recirculating signals' weight: as a rule the output is 6 dB above them, so they
        count only when it falls 12 dB short of that. */
    static constexpr float tankWeight = 0.25f;

    static constexpr double levelTimeSeconds = 0.1;
    static constexpr double integrationSeconds = 0.5;
    static constexpr double inputAttackSeconds = 0.005;
    static constexpr double inputReleaseSeconds = 20.0;

    /** The integral part never goes below -80 dB: far enough to hold any loop, and never a
        denormal however long a level stays up. */
    static constexpr float minimumGain = 1.0e-4f;

    void prepare (double sampleRate) noexcept;
    void reset() noexcept;

    /** The factor for the loop gain of the coming sample: exactly 1 below the allowed level. */
    float getGain() const noexcept { return gain; }

    /** Follows one sample: the tank's external input, the mean square over the channels of
        its output, and the two signals that recirculate. */
    void push (float input, float outputPower, float leftTank, float rightTank) noexcept
    {
        const auto inputSquare = input * input;
        inputLevel += (inputSquare > inputLevel ? inputAttack : inputRelease) * (inputSquare - inputLevel);

        const auto tankPower = tankWeight * 0.5f * (leftTank * leftTank + rightTank * rightTank);
        level += levelCoefficient * (std::max (outputPower, tankPower) - level);

        const auto allowed = std::max (sustainLevel, std::min (inputHeadroom * inputLevel, maximumLevel));
        const auto over = level > allowed;

        if (over || settledGain < 1.0f)
        {
            // The integral part settles the tank on the allowed level however hard the loop
            // pushes; it returns to exactly 1 once the level has fallen below.
            settledGain += integration * settledGain * (allowed - level) / std::max (level, 1.0e-30f);
            settledGain = juce::jlimit (minimumGain, 1.0f, settledGain);
        }

        if (over)
        {
            // The proportional part catches a fast rise at once.
            gain = settledGain * (allowed / level);
            ++limitedSamples;
        }
        else
        {
            gain = settledGain;
        }
    }

    /** The followed level (mean square of the output, or of the weighed tank signals). */
    float getLevel() const noexcept { return level; }
    float getInputLevel() const noexcept { return inputLevel; }

    /** Samples since the last reset at which the loop gain was reduced. */
    juce::int64 getNumLimitedSamples() const noexcept { return limitedSamples; }

private:
    float levelCoefficient = 0.0f, inputAttack = 0.0f, inputRelease = 0.0f, integration = 0.0f;
    float level = 0.0f, inputLevel = 0.0f;
    float gain = 1.0f, settledGain = 1.0f;
    juce::int64 limitedSamples = 0;
};
