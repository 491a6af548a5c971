// Builds the bucket-brigade delay effect around one chip model. The constructor sizes the line for
// the maximum delay at the maximum sample rate and fixes the chip model, the compander times and
// the filter shapes. The setters feed the line's clock, the filter cutoffs and the gliding noise
// and feedback targets. prepare() resizes the line for the longest delay really needed, then
// prepares and clears every stage and restarts the glides. The clock is numStages / (2 x
// delayTime), set again by setDelayTime() and prepare() but not by setNumStages(). skipSilence()
// advances the per-sample state that popSample() and pushSample() would, so the noise and the
// compander envelopes stay in step.
BBDDelayEffect::BBDDelayEffect (double maximumDelaySecondsToUse, double maximumSampleRateToUse) :
    delayLine (juce::roundToInt (maximumDelaySecondsToUse * maximumSampleRateToUse) + 2),
    maximumDelaySeconds (maximumDelaySecondsToUse)
{
    setBBDModel (true);
    delayLine.setSmoothingTime (true, 1000.0f);
    // Hands the line the default 512 stages before any clock rate is set.
    delayLine.setNumStages (numStages);

    // Noise and feedback start at 0 with no glide, so a fresh effect adds no noise until
    // setNoiseVolume() asks for it.
    noiseVolume.setCurrentAndTargetValue (0.0f);
    feedback.setCurrentAndTargetValue (0.0f);

    for (auto* compander : { &compressor, &expander })
    {
        compander->setAttackTime (0.02);
        compander->setReleaseTime (0.05);
    }

    // The compressor's gain slews over 50 ms and the expander's over 1 ms, while both keep the
    // same envelope times.
    compressor.setSlewTime (0.05);
    expander.setSlewTime (0.001);

    lowPass.setType (juce::kavo::TPTFilterSVF<float>::lowPass);
    // 0.70710677 is 1/sqrt(2), giving both filters a Butterworth response without a resonant peak.
    lowPass.setResonance (0.70710677f);
    highPass.setType (juce::kavo::TPTFilterSVF<float>::highPass);
    highPass.setResonance (0.70710677f);
}

void BBDDelayEffect::setBBDModel (bool useFirstModel)
{
    delayLine.setBBDModelingEnabled (true);
    delayLine.setAliasingAmount (useFirstModel ? 0.5f : 0.25f);
    delayLine.setEnableFrequencyLossModeling (true);
    delayLine.setResamplingFactor (useFirstModel ? 1.1f : 0.75f);
}

void BBDDelayEffect::setNumStages (int newNumStages)
{
    numStages = newNumStages;
    delayLine.setNumStages (newNumStages);
}

void BBDDelayEffect::setDelayTime (double seconds)
{
    delayTime = seconds;
    // For example, 512 stages at 0.3 s give 512 / 0.6, about 853.3 Hz. A chip clocked at half that
    // rate takes twice as long to pass a sample through its stages.
    delayLine.setClockRate ((double) numStages / (2.0 * delayTime));
}

void BBDDelayEffect::setFeedbackValue (float newFeedback)
{
    feedbackValue = newFeedback;
    feedback.setTargetValue (newFeedback);
}

void BBDDelayEffect::setLowPassCutoffFrequency (double hz, bool enabled)
{
    lowPassEnabled = enabled;
    lowPass.setCutoffFrequency ((float) hz);
}

void BBDDelayEffect::setHighPassCutoffFrequency (double hz, bool enabled)
{
    highPassEnabled = enabled;
    highPass.setCutoffFrequency ((float) hz);
}

void BBDDelayEffect::setNoiseVolume (float newVolume)
{
    noiseVolume.setTargetValue (newVolume);
}

void BBDDelayEffect::prepare (double newSampleRate, int maximumBlockSize, int newNumChannels)
{
    sampleRate = newSampleRate;
    numChannels = newNumChannels;

    // Until setLongestDelayTime() is called this equals maximumDelaySeconds, because that member
    // is declared and initialised first. At 48 kHz, 2 s needs 96000 samples plus the interpolation
    // margin.
    const auto longest = juce::jmin (longestDelaySeconds, maximumDelaySeconds) * sampleRate;
    delayLine.setMaximumDelayInSamples ((int) std::ceil (longest) + juce::kavo::DelayLine<float>::interpolationMargin);
    delayLine.prepare (sampleRate, maximumBlockSize, numChannels);
    lowPass.prepare (sampleRate, maximumBlockSize, numChannels);
    highPass.prepare (sampleRate, maximumBlockSize, numChannels);
    compressor.prepare (sampleRate, maximumBlockSize, numChannels);
    expander.prepare (sampleRate, maximumBlockSize, numChannels);

    // Recomputed here because setDelayTime() may have run before the sample rate, or a new stage
    // count, was known.
    delayLine.setClockRate ((double) numStages / (2.0 * delayTime));

    delayLine.reset();
    lowPass.reset();
    highPass.reset();
    compressor.reset();
    expander.reset();

    // The glides are given their 50 ms length only once a positive sample rate is known.
    restartSmoothers();
}

void BBDDelayEffect::reset()
{
    delayLine.reset();
    lowPass.reset();
    highPass.reset();
    compressor.reset();
    expander.reset();

    restartSmoothers();
}

float BBDDelayEffect::getPeakLevel() const noexcept
{
    // The filters' stored states count too, since they can still ring after the line itself has
    // gone quiet.
    return juce::jmax (delayLine.getPeakLevel(), lowPass.getPeakState(), highPass.getPeakState());
}

void BBDDelayEffect::clearSound() noexcept
{
    delayLine.clearSound();
    lowPass.reset();
    highPass.reset();
}

bool BBDDelayEffect::addsNoise() const noexcept
{
    // A channel counts as noisy while its noise level is nonzero now or is still gliding towards a
    // nonzero target.
    for (int ch = 0; ch < numChannels; ++ch)
        if (noiseVolume.getCurrentValue (ch) != 0.0f || noiseVolume.getTargetValue (ch) != 0.0f)
            return true;

    return false;
}

void BBDDelayEffect::skipSilence (int channel, int numSamples) noexcept
{
    delayLine.skipSilence (channel, numSamples);

    // The order per round is the expander first, then the compressor, as in popSample() followed
    // by pushSample(). Each stage is fed 0 so that its envelope decays as it would in real
    // processing.
    for (int i = 0; i < numSamples; ++i)
    {
        if (companderEnabled)
        {
            expander.expandSample (channel, 0.0f);
            compressor.compressSample (channel, 0.0f);
        }

        // Drawn as pushSample() draws it, so the noise goes on where it would have.
        noiseGenerator.nextFloat();
        noiseVolume.getNextValue (channel);
    }
}

void BBDDelayEffect::restartSmoothers()
{
    if (sampleRate > 0.0)
    {
        feedback.reset (sampleRate, 0.05, numChannels);
        noiseVolume.reset (sampleRate, 0.05, numChannels);
    }
}
