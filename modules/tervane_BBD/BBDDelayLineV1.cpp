/*
 * Models a bucket-brigade delay on an interpolating delay line. The setters only store values and
 * raise clockChanged, and smoothDelayValue() then works out the delay target, the band-limit
 * cutoff and the hold period once. It also moves the line's delay through the optional one-pole
 * glide. popSample() reads the line and runs the first band-limit section, mixes in a
 * sample-and-hold copy by aliasingAmount, then runs the other three sections and the optional low
 * shelf before an arctangent soft limit. prepare() sizes the per-channel state in Impl and ends
 * with reset().
 */
namespace
{
// Q of each second-order section of an eighth-order Butterworth low-pass: 1 / (2 cos ((2k + 1) pi / 16)).
constexpr std::array<float, 4> butterworthQ { 0.5097956f, 0.6013449f, 0.8999762f, 2.5629156f };

constexpr int lowShelfFilterType = 9;
constexpr float frequencyLossGain = 0.5011872f; // -6 dB
constexpr float frequencyLossQ = 0.1f;
constexpr float frequencyLossCutoff = 3.0f;
} // namespace

// capacity is kept so setMaximumDelayInSamples() can never size the storage beyond what was given
// here.
BBDDelayLineV1::BBDDelayLineV1 (int maximumDelayInSamples) :
    storage (maximumDelayInSamples),
    capacity (maximumDelayInSamples)
{
    init();
}

void BBDDelayLineV1::init()
{
    frequencyLossFilter.setGain (frequencyLossGain);
    frequencyLossFilter.setCutoffFrequency (frequencyLossCutoff);
    frequencyLossFilter.setQFactor (frequencyLossQ);
    frequencyLossFilter.setFilterType (lowShelfFilterType);

    // All four sections are low-passes; their cutoff comes later from the clock, in
    // updateClockDependentValues().
    for (size_t k = 0; k < bandLimitSections.size(); ++k)
    {
        bandLimitSections[k].setType (juce::kavo::TPTFilterSVF<float>::lowPass);
        bandLimitSections[k].setResonance (butterworthQ[k]);
    }

    // A fresh Impl puts the hold period back to 1 and empties the per-channel counters and held
    // values, so prepare() must run again before any sample is processed.
    impl = std::make_unique<Impl>();

    delaySmoother.setType (juce::kavo::TPTFilter1stOrder<double>::lowPass);
    delaySmoother.setCutoffFrequency (10.0);

    clockChanged = true;
}

void BBDDelayLineV1::setNumStages (int newNumStages) noexcept
{
    numStages = newNumStages;
    clockChanged = true;
}

void BBDDelayLineV1::setClockRate (double newClockRateHz) noexcept
{
    clockRate = newClockRateHz;
    clockChanged = true;
}

void BBDDelayLineV1::setResamplingFactor (float newFactor) noexcept
{
    resamplingFactor = newFactor;
    clockChanged = true;
}

// The cutoff is the inverse of the time: 50 ms gives 20 Hz.
void BBDDelayLineV1::setSmoothingTime (bool shouldBeEnabled, float milliseconds)
{
    delaySmoothingEnabled = shouldBeEnabled;
    delaySmoother.setCutoffFrequency (1000.0 / (double) milliseconds);
}

void BBDDelayLineV1::setMaximumDelayInSamples (int maximumDelay) noexcept
{
    // Clamped to 0 … capacity, the size given at construction.
    storage.setMaximumDelayInSamples (juce::jlimit (0, capacity, maximumDelay));
}

void BBDDelayLineV1::prepare (double newSampleRate, int maximumBlockSize, int newNumChannels)
{
    numChannels = newNumChannels;
    sampleRate = newSampleRate;

    storage.prepare (sampleRate, maximumBlockSize, numChannels);

    // The shelf's corner scales with the rate: 3 Hz at 44.1 kHz, about 3.27 Hz at 48 kHz.
    frequencyLossFilter.setCutoffFrequency ((float) (sampleRate * 3.0 / 44100.0));
    frequencyLossFilter.prepare (sampleRate, maximumBlockSize, numChannels);

    targetDelaySeconds.resize ((size_t) juce::jmax (0, numChannels));

    for (auto& section : bandLimitSections)
        section.prepare (sampleRate, maximumBlockSize, numChannels);

    impl->counters.assign ((size_t) juce::jmax (0, numChannels), 0);
    impl->heldValues.assign ((size_t) juce::jmax (0, numChannels), 0.0f);

    delaySmoother.prepare (sampleRate, maximumBlockSize, numChannels);

    // The sections were prepared with their current cutoff at the new rate; the next sample
    // sets the clock-dependent one.
    clockChanged = true;
    // -1 never equals a real cutoff, so the next update passes the cutoff to the sections again.
    bandLimitCutoff = -1.0f;

    reset();
}

void BBDDelayLineV1::reset()
{
    // With no channels there is no per-channel state to clear.
    if (sampleRate < 0.0 || numChannels <= 0)
        return;

    storage.reset();
    frequencyLossFilter.reset (0.0f);

    std::fill (impl->counters.begin(), impl->counters.end(), 0);
    std::fill (impl->heldValues.begin(), impl->heldValues.end(), 0.0f);

    // The delay is the stage count over twice the clock: 512 stages at 10 kHz give 25.6 ms. The
    // glide starts at that target, so a reset does not sweep the delay.
    const auto target = (double) numStages / (2.0 * clockRate);
    std::fill (targetDelaySeconds.begin(), targetDelaySeconds.end(), target);

    for (auto& section : bandLimitSections)
        section.reset();

    if (! targetDelaySeconds.empty())
        delaySmoother.reset (targetDelaySeconds[0]);
}

float BBDDelayLineV1::getPeakLevel() const noexcept
{
    auto peak = juce::jmax (storage.getPeakLevel(), frequencyLossFilter.getPeakState(), juce::kavo::peakMagnitude (impl->heldValues));

    for (const auto& section : bandLimitSections)
        peak = juce::jmax (peak, section.getPeakState());

    return peak;
}

void BBDDelayLineV1::clearSound() noexcept
{
    storage.clearSound();
    frequencyLossFilter.reset (0.0f);
    std::fill (impl->heldValues.begin(), impl->heldValues.end(), 0.0f);

    for (auto& section : bandLimitSections)
        section.reset();
}

void BBDDelayLineV1::skipSilence (int channel, int numSamples) noexcept
{
    const auto ch = (size_t) channel;

    for (int i = 0; i < numSamples; ++i)
    {
        // Keeps the glide and the hold phase moving, so processing resumes where full processing
        // would have left them.
        smoothDelayValue (channel);

        // The sample-and-hold keeps its phase: it picks up a 0 at each period's end.
        if (bbdModelingEnabled && ++impl->counters[ch] >= impl->holdPeriod)
            impl->counters[ch] = 0;
    }
}

void BBDDelayLineV1::updateClockDependentValues() noexcept
{
    clockChanged = false;

    clockTargetDelay = (double) numStages / (2.0 * clockRate);

    float cutoff;

    if (resamplingFactor <= 0.0f)
    {
        cutoff = (float) (0.49 * sampleRate);
    }
    else
    {
        // With a 10 kHz clock and the default factor of 1.35, this gives 6750 Hz. The result is
        // never below 20 Hz or above 0.49 × sampleRate.
        const auto bandwidth = 0.5 * clockRate * (double) resamplingFactor;
        cutoff = bandwidth < 20.0 ? 20.0f : (float) juce::jmin (0.49 * sampleRate, bandwidth);
    }

    if (cutoff != bandLimitCutoff)
    {
        bandLimitCutoff = cutoff;

        for (auto& section : bandLimitSections)
            section.setCutoffFrequency (cutoff);
    }

    if (clockRate >= sampleRate)
    {
        // A clock at or above the sample rate refreshes the held value every sample, so nothing is
        // held.
        impl->holdPeriod = 1;
    }
    else
    {
        // 2 × exponent is log10 (sampleRate / clockRate), so the period is that ratio, truncated,
        // and 100 once the ratio passes 100.
        const auto exponent = (float) (0.5 * std::log10 (sampleRate / clockRate));
        const auto power = exponent < 0.0f ? 0.0f : (exponent > 1.0f ? 2.0f : 2.0f * exponent);
        impl->holdPeriod = (int) std::pow (10.0f, power);
    }
}

void BBDDelayLineV1::smoothDelayValue (int channel) noexcept
{
    if (clockChanged)
        updateClockDependentValues();

    auto delaySeconds = clockTargetDelay;
    targetDelaySeconds[(size_t) channel] = delaySeconds;

    if (delaySmoothingEnabled)
        delaySeconds = delaySmoother.processSample (channel, delaySeconds);

    // The delay is at least one sample; 25.6 ms at 48 kHz is 1228.8 samples, which the line
    // interpolates.
    storage.StorageLine::setDelay (juce::jmax (1.0f, (float) (delaySeconds * sampleRate)));
}

float BBDDelayLineV1::popSample (int channel) noexcept
{
    auto value = storage.StorageLine::popSample (channel, -1.0f, true);

    if (bbdModelingEnabled)
    {
        const auto ch = (size_t) channel;
        // The first section runs before the hold, so what is held is already band-limited.
        const auto current = bandLimitSections[0].processSample (channel, value);

        // A shrinking hold period must not leave the counter above it for ever.
        if (++impl->counters[ch] >= impl->holdPeriod)
        {
            impl->counters[ch] = 0;
            impl->heldValues[ch] = current;
        }

        const auto held = impl->heldValues[ch];
        // aliasingAmount 0 passes the current value and 1 the held one; with a hold period of 1
        // both are equal.
        auto mixed = current + aliasingAmount * (held - current);

        mixed = bandLimitSections[1].processSample (channel, mixed);
        mixed = bandLimitSections[2].processSample (channel, mixed);
        mixed = bandLimitSections[3].processSample (channel, mixed);

        if (frequencyLossEnabled)
            mixed = frequencyLossFilter.processSample (channel, mixed);

        value = mixed;
    }

    // The slope is 1 at zero and the output always stays inside (-1, 1); an input of 1 comes out
    // as about 0.639.
    return twoOverPi * std::atan (halfPi * value);
}
