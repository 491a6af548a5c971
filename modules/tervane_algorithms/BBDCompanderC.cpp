/*
 * Runs the two halves of a 2:1 compander, one instance per direction. Every sample passes through
 * a per-channel envelope follower with separate attack and release coefficients. It then passes
 * through a one-pole slew on the gain derived from that envelope. Any time setter, or prepare(),
 * recomputes all three coefficients from the stored times and the sample rate. prepare() must size
 * the per-channel vectors before any sample is processed, because channels are indexed without a
 * check.
 */
namespace juce::kavo
{

namespace
{
float onePoleCoefficient (double seconds, double sampleRate)
{
    if (seconds <= 0.0 || sampleRate <= 0.0)
        return 0.0f;

    // For example, 0.02 s at 44100 Hz gives exp(-1/882), about 0.99887, per sample. A zero time
    // gives coefficient 0, so the value jumps to its target at once.
    return (float) std::exp (-1.0 / (seconds * sampleRate));
}
} // namespace

void BBDCompanderC::setAttackTime (double seconds)
{
    attackTime = seconds;
    updateCoefficients();
}

void BBDCompanderC::setReleaseTime (double seconds)
{
    releaseTime = seconds;
    updateCoefficients();
}

void BBDCompanderC::setSlewTime (double seconds)
{
    slewTime = seconds;
    updateCoefficients();
}

void BBDCompanderC::prepare (double newSampleRate, int maximumBlockSize, int numChannels)
{
    ignoreUnused (maximumBlockSize);
    sampleRate = newSampleRate;
    // One envelope and one gain per channel; a negative channel count is treated as 0.
    envelopes.resize ((size_t) jmax (0, numChannels));
    gains.resize ((size_t) jmax (0, numChannels));
    updateCoefficients();
    reset();
}

void BBDCompanderC::reset()
{
    // Envelopes restart at the floor and gains at 1, so the gain glides from unity towards its
    // first target.
    std::fill (envelopes.begin(), envelopes.end(), envelopeFloor);
    std::fill (gains.begin(), gains.end(), 1.0f);
}

void BBDCompanderC::updateCoefficients() noexcept
{
    attackCoefficient = onePoleCoefficient (attackTime, sampleRate);
    releaseCoefficient = onePoleCoefficient (releaseTime, sampleRate);
    slewCoefficient = onePoleCoefficient (slewTime, sampleRate);
}

float BBDCompanderC::followEnvelope (size_t channel, float sample) noexcept
{
    const auto level = std::abs (sample);
    auto& envelope = envelopes[channel];
    // The attack coefficient is used while the level rises above the envelope, and the release
    // coefficient while it falls.
    const auto coefficient = level > envelope ? attackCoefficient : releaseCoefficient;
    // The floor keeps the envelope nonzero, which bounds compressSample()'s gain at 1/sqrt(1e-4) =
    // 100.
    envelope = jmax (envelopeFloor, level + coefficient * (envelope - level));
    return envelope;
}

float BBDCompanderC::slewGain (size_t channel, float targetGain) noexcept
{
    auto& gain = gains[channel];
    // A one-pole step towards the target gain: slewCoefficient 0 jumps there, and values near 1
    // creep.
    gain = targetGain + slewCoefficient * (gain - targetGain);
    return gain;
}

float BBDCompanderC::compressSample (int channel, float sample) noexcept
{
    const auto ch = (size_t) channel;
    const auto envelope = followEnvelope (ch, sample);
    // An envelope of 0.25 gives a gain of 2, so the output's envelope becomes about 0.5, the
    // square root of the input's.
    return sample * slewGain (ch, 1.0f / std::sqrt (envelope));
}

float BBDCompanderC::expandSample (int channel, float sample) noexcept
{
    const auto ch = (size_t) channel;
    const auto envelope = followEnvelope (ch, sample);
    // Continuing the example, a compressed envelope of 0.5 gives a gain of 0.5, bringing the level
    // back to about 0.25.
    return sample * slewGain (ch, envelope);
}

} // namespace juce::kavo
