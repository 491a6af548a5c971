/*
 * Shapes transients with one gain, in decibels, driven by two envelope detectors that follow the
 * loudest channel. prepare() turns millisecond constants into samples at the new rate, and it must
 * run before process(), because the detectors divide by those constants. Each detector keeps its
 * own slot in slideStates or vactrolStates.
 */
namespace juce::kavo
{

TransientShaper::TransientShaper()
{
    attackRamp.setCurrentAndTargetValue (0.0f, -1);
    sustainRamp.setCurrentAndTargetValue (0.0f, -1);
}

void TransientShaper::prepare (double newSampleRate, int, int)
{
    sampleRate = newSampleRate;

    // Samples per millisecond: at 48 kHz t is 48, so 95.7 ms becomes 4593.6 samples.
    const auto t = sampleRate * 0.001;
    timeConstants[0] = (float) (95.7 * t);
    timeConstants[1] = (float) (0.026 * t);
    timeConstants[2] = (float) (9.57 * t);
    timeConstants[3] = (float) (0.004354 * t);
    timeConstants[4] = (float) (1.768707 * t);
    timeConstants[5] = (float) (0.002735 * t);
    timeConstants[6] = (float) (1837.505 * t);
    timeConstants[7] = (float) (0.62 * t);
    timeConstants[8] = (float) (88.02 * t);
    // Unlike the others, this one shrinks as the rate grows; bVactrol() divides it by its rise or
    // fall term to get the filter gain.
    timeConstants[9] = (float) (3141.5928 / sampleRate);

    // Runs after the constants are set, so the ramps take their 0.05 s length at the new rate.
    reset();
}

void TransientShaper::reset()
{
    resetStates();
    attackRamp.reset (sampleRate, 0.05, 1);
    sustainRamp.reset (sampleRate, 0.05, 1);
}

void TransientShaper::setAttack (float newAttack)
{
    attackAmount = newAttack;
    attackRamp.setTargetValue (newAttack, -1);
}

void TransientShaper::setSustain (float newSustain)
{
    sustainAmount = newSustain;
    sustainRamp.setTargetValue (newSustain, -1);
}

void TransientShaper::process (dsp::AudioBlock<float> block)
{
    const auto numChannels = block.getNumChannels();
    const auto numSamples = block.getNumSamples();

    for (size_t i = 0; i < numSamples; ++i)
    {
        float peak = 0.0f;

        // Following the loudest channel gives every channel the same gain.
        for (size_t ch = 0; ch < numChannels; ++ch)
            peak = jmax (peak, std::abs (block.getSample ((int) ch, (int) i)));

        // pow (0, x) is 0: silence needs no library call.
        const auto level = peak > 0.0f ? 0.51814f * std::pow (peak, 0.1717f) : 0.0f;
        const auto attackDetector = attackFilter (level);
        const auto sustainDetector = sustainFilter (level);

        // Both ramps advance once per sample, even when the gain turns out to be 1, so the glides
        // keep time.
        const auto attack = attackRamp.getNextValue (0);
        const auto sustain = sustainRamp.getNextValue (0);

        const auto gainDb = 124.0f * attack * attackDetector + 92.0f * sustain * sustainDetector;

        // With both amounts at 0 (the usual case) the gain is exactly 1: nothing to do.
        if (gainDb == 0.0f)
            continue;

        // For example, 6 dB gives 10^0.3, about 2.0; anything at or below -100 dB gives 0.
        const auto gain = gainDb > -100.0f ? std::pow (10.0f, 0.05f * gainDb) : 0.0f;

        for (size_t ch = 0; ch < numChannels; ++ch)
            block.getChannelPointer (ch)[i] *= gain;
    }

    // Applies to every sample, including those the loop skipped.
    for (size_t ch = 0; ch < numChannels; ++ch)
        FloatVectorOperations::clip (block.getChannelPointer (ch), block.getChannelPointer (ch), -1.0f, 1.0f, (int) numSamples);
}

float TransientShaper::slide (int index, float input, float riseTime, float fallTime) noexcept
{
    auto& s = slideStates[index];
    // Each step closes 1/time of the gap: with a rise time of 4 and state 0, an input of 1 gives
    // 0.25, then 0.4375.
    s = s + (input - s) / (s < input ? riseTime : fallTime);
    return s;
}

float TransientShaper::bVactrol (float input, float riseParameter, float fallParameter, int index) noexcept
{
    auto& s = vactrolStates[index];

    // The brighter the cell (larger state), the faster it responds.
    const auto d = input - s >= 0.0f ? riseParameter * (1.0f - 0.999f * s) + 1.0f
                                     : fallParameter * (1.0f - 0.9f * s) + 10.0f;
    const auto g = timeConstants[9] / d;
    // The output is the trapezoidal midpoint, and the state moves by twice that step.
    const auto v = (input - s) * g / (g + 1.0f);
    const auto output = s + v;
    s = s + 2.0f * v;
    return output;
}

float TransientShaper::attackFilter (float level) noexcept
{
    const auto fast = slide (0, level, timeConstants[1], timeConstants[0]);
    const auto slow = slide (1, level, timeConstants[2], timeConstants[0]);
    // Positive only once the fast follower leads the slow one by more than 0.0594, then capped.
    const auto onset = jlimit (0.0f, 0.124f, fast - slow - 0.0594f);
    return bVactrol (onset, timeConstants[3], timeConstants[4], 0);
}

float TransientShaper::sustainFilter (float level) noexcept
{
    const auto cell = bVactrol (level, timeConstants[5], timeConstants[6], 1);
    const auto reference = slide (2, level, timeConstants[7], timeConstants[8]);
    // Only the part of the opto cell above the reference follower and a small offset counts; below
    // that the result is 0.
    return jmax (0.0f, (cell - reference - 0.001612f) * 1.182f);
}

void TransientShaper::resetStates() noexcept
{
    std::fill (std::begin (slideStates), std::end (slideStates), 0.0f);
    std::fill (std::begin (vactrolStates), std::end (vactrolStates), 0.0f);
}

} // namespace juce::kavo
