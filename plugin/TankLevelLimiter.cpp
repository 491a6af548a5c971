/*
 * Turns the limiter's time constants into per-sample coefficients. Every coefficient starts at
 * zero, so prepare() must run before push(); it ends in reset().
 */
#include "TankLevelLimiter.h"

#include <cmath>

namespace
{
/** One-pole smoothing coefficient reaching 1 - 1/e of a step in the given time. */
float coefficientFor (double seconds, double sampleRate) noexcept
{
    // At 48 kHz and 0.1 s this is 1 - exp(-1/4800), about 0.000208 per sample.
    return (float) (1.0 - std::exp (-1.0 / (seconds * sampleRate)));
}
} // namespace

void TankLevelLimiter::prepare (double sampleRate) noexcept
{
    levelCoefficient = coefficientFor (levelTimeSeconds, sampleRate);
    inputAttack = coefficientFor (inputAttackSeconds, sampleRate);
    inputRelease = coefficientFor (inputReleaseSeconds, sampleRate);
    integration = (float) (1.0 / (integrationSeconds * sampleRate));
    reset();
}

void TankLevelLimiter::reset() noexcept
{
    level = 0.0f;
    inputLevel = 0.0f;
    gain = 1.0f;
    settledGain = 1.0f;
    limitedSamples = 0;
}
