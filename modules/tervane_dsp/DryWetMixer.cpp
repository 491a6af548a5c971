/*
 * Implements the dry/wet mixer. update() turns the mix proportion and mixing rule into dry and wet
 * gain targets, and linear and log smoothers ramp towards them. pushDrySamples() writes the
 * gained, optionally latency-delayed dry block into bufferDry, and mixWetSamples() then ramps both
 * paths and sums that copy into the wet block. bufferDry is the state shared between those two
 * calls, so each push must come before its mix, and both must use blocks of the same size.
 */
namespace juce::kavo
{

template <typename SampleType>
DryWetMixer<SampleType>::DryWetMixer() :
    DryWetMixer (0)
{
}

template <typename SampleType>
DryWetMixer<SampleType>::DryWetMixer (int maximumWetLatencyInSamples) :
    dryDelayLine (maximumWetLatencyInSamples)
{
    // Zero delay selects the direct copy path in pushDrySamples() until a latency is set.
    dryDelayLine.setDelay (0);
    // update() runs before reset() so the gains start at their targets instead of ramping in from
    // their defaults.
    update();
    reset();
}

template <typename SampleType>
void DryWetMixer<SampleType>::prepare (double newSampleRate, int maximumBlockSize, int numChannels)
{
    sampleRate = newSampleRate;
    dryDelayLine.prepare (newSampleRate, maximumBlockSize, numChannels);

    // bufferDry is reallocated only when its shape changes, so repeated prepare() calls with the
    // same sizes keep the buffer. Its size is the largest channel count and block length that
    // pushDrySamples() may be given.
    if (bufferDry.getNumChannels() != numChannels || bufferDry.getNumSamples() != maximumBlockSize)
        bufferDry.setSize (numChannels, maximumBlockSize);

    update();
    // reset() also clears the dry delay line, so latency compensation restarts from silence after
    // prepare().
    reset();
}

template <typename SampleType>
void DryWetMixer<SampleType>::reset()
{
    dryVolume.reset (sampleRate, smoothingTime, 1);
    wetVolume.reset (sampleRate, smoothingTime, 1);
    dryVolumeLog.reset (sampleRate, smoothingTime, true, 1);
    wetVolumeLog.reset (sampleRate, smoothingTime, true, 1);
    dryDelayLine.reset();
}

template <typename SampleType>
void DryWetMixer<SampleType>::setMixingRule (DryWetMixingRule newRule)
{
    mixingRule = newRule;
    update();
}

template <typename SampleType>
void DryWetMixer<SampleType>::setMixProportion (SampleType newProportion)
{
    // Out-of-range values are clamped, e.g. 1.3 becomes 1 (wet only) and -0.2 becomes 0 (dry
    // only).
    mixProportion = jlimit ((SampleType) 0, (SampleType) 1, newProportion);
    update();
}

template <typename SampleType>
void DryWetMixer<SampleType>::setSmoothingInterpolationTime (double seconds)
{
    smoothingTime = seconds;
    // Because reset() runs, changing the ramp time also clears the dry delay line's history.
    reset();
}

template <typename SampleType>
void DryWetMixer<SampleType>::setWetLatency (SampleType samples)
{
    // Only the line's delay changes; gains and buffers are untouched, and pushDrySamples() takes
    // the delayed path on its next call whenever this is non-zero.
    dryDelayLine.setDelay (samples);
}

template <typename SampleType>
void DryWetMixer<SampleType>::pushDrySamples (dsp::AudioBlock<const SampleType> drySamples, SampleType gain)
{
    const auto numChannels = (int) drySamples.getNumChannels();
    const auto numSamples = (int) drySamples.getNumSamples();

    for (int ch = 0; ch < numChannels; ++ch)
    {
        const auto* input = drySamples.getChannelPointer ((size_t) ch);
        auto* output = bufferDry.getWritePointer (ch);

        // Without a wet latency to match the dry path is the input itself: the line (whose
        // zero delay returns the sample just pushed) is skipped. A latency set later starts
        // its line from silence.
        if (dryDelayLine.getDelay() == (SampleType) 0)
        {
            FloatVectorOperations::copyWithMultiply (output, input, gain, numSamples);
            continue;
        }

        // Each sample is pushed before it is popped, so a delay of d samples returns the input
        // from d samples earlier; the -1 to popSample keeps the line's current delay.
        for (int i = 0; i < numSamples; ++i)
        {
            dryDelayLine.pushSample (ch, input[i], -1, true);
            output[i] = dryDelayLine.popSample (ch, (SampleType) -1, true);
        }

        // The gain is applied after the line, so it scales what leaves the delay and a new gain
        // takes effect at once even on delayed audio.
        FloatVectorOperations::multiply (output, gain, numSamples);
    }
}

template <typename SampleType>
void DryWetMixer<SampleType>::mixWetSamples (dsp::AudioBlock<SampleType> wetSamples)
{
    const auto numChannels = wetSamples.getNumChannels();
    const auto numSamples = wetSamples.getNumSamples();

    // The dry copy is viewed with the wet block's channel and sample counts, so the wet block must
    // not be larger than what was last pushed.
    auto dryBlock = dsp::AudioBlock<SampleType> (bufferDry)
                        .getSubsetChannelBlock (0, numChannels)
                        .getSubBlock (0, numSamples);

    // Only the selected smoother pair advances through this block; both pairs receive the same
    // targets in update().
    if (logSmoothing)
    {
        dryVolumeLog.applyGain (dryBlock);
        wetVolumeLog.applyGain (wetSamples);
    }
    else
    {
        dryVolume.applyGain (dryBlock);
        wetVolume.applyGain (wetSamples);
    }

    // The sum lands in wetSamples, which therefore holds the mixed output after this call.
    for (size_t ch = 0; ch < numChannels; ++ch)
        FloatVectorOperations::add (wetSamples.getChannelPointer (ch), dryBlock.getChannelPointer (ch), (int) numSamples);
}

template <typename SampleType>
void DryWetMixer<SampleType>::update()
{
    // Sine and power laws run in double precision and are rounded once.
    constexpr auto halfPi = 1.5707963267948966;
    // p is the wet share and q the dry share. For p = 0.25, linear gives dry 0.75 and wet 0.25,
    // while balanced gives dry 1 (q is at least 0.5) and wet 2 * 0.25 = 0.5.
    const auto p = mixProportion;
    const auto q = (SampleType) 1 - mixProportion;
    const auto pd = (double) p;
    const auto qd = 1.0 - pd;

    SampleType dry, wet;

    switch (mixingRule)
    {
        case linear:
            dry = q;
            wet = p;
            break;

        case balanced:
            dry = q < (SampleType) 0.5 ? (SampleType) 2 * q : (SampleType) 1;
            wet = p < (SampleType) 0.5 ? (SampleType) 2 * p : (SampleType) 1;
            break;

        // sin(pi/2 * (1 - p)) equals cos(pi/2 * p), so dry² + wet² stays 1 across the sweep; at p
        // = 0.5 both gains are about 0.707.
        case sin3dB:
            dry = (SampleType) std::sin (halfPi * qd);
            wet = (SampleType) std::sin (halfPi * pd);
            break;

        case sin4p5dB:
            dry = (SampleType) std::pow (std::sin (halfPi * qd), 1.5);
            wet = (SampleType) std::pow (std::sin (halfPi * pd), 1.5);
            break;

        // Squaring the sine makes dry + wet equal 1 at every p, e.g. 0.5 and 0.5 at the midpoint.
        case sin6dB:
            dry = (SampleType) std::pow (std::sin (halfPi * qd), 2.0);
            wet = (SampleType) std::pow (std::sin (halfPi * pd), 2.0);
            break;

        // sqrt(q)² + sqrt(p)² = q + p = 1, so this law also keeps dry² + wet² at 1; p = 0.5 gives
        // about 0.707 each.
        case squareRoot3dB:
            dry = (SampleType) std::sqrt (qd);
            wet = (SampleType) std::sqrt (pd);
            break;

        case squareRoot4p5dB:
            dry = (SampleType) std::pow (std::sqrt (qd), 1.5);
            wet = (SampleType) std::pow (std::sqrt (pd), 1.5);
            break;

        case sin3p6dB:
            dry = (SampleType) std::pow (std::sin (halfPi * qd), 1.2);
            wet = (SampleType) std::pow (std::sin (halfPi * pd), 1.2);
            break;

        // Reached only for a value outside the listed rules. Each gain is capped at 0.5, e.g. p =
        // 0.25 gives dry 0.5 and wet 0.25.
        default:
            dry = jmin ((SampleType) 0.5, q);
            wet = jmin ((SampleType) 0.5, p);
            break;
    }

    // Both smoother kinds get the same targets, so either pair can be applied in mixWetSamples()
    // without recomputing.
    dryVolume.setTargetValue (dry, -1);
    dryVolumeLog.setTargetValue (dry, -1);
    wetVolume.setTargetValue (wet, -1);
    wetVolumeLog.setTargetValue (wet, -1);
}

// Only float is instantiated here, so any other sample type needs its own instantiation.
template class DryWetMixer<float>;

} // namespace juce::kavo
