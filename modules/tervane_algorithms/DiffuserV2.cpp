namespace juce::kavo
{

DiffuserV2::DiffuserV2()
{
    for (int m = 0; m < maximumNumberOfSections; ++m)
        sections.add (new AllPassFilter());
}

void DiffuserV2::setBaseDelayValue (float seconds)
{
    baseDelay = seconds;
    settingsChanged = true;
}

void DiffuserV2::setNumberAPFs (int newNumberOfSections)
{
    // Only 48 sections exist.
    numberOfSections = jlimit (0, maximumNumberOfSections, newNumberOfSections);
    settingsChanged = true;
}

void DiffuserV2::prepare (double newSampleRate, int maximumBlockSize, int newNumChannels)
{
    numChannels = newNumChannels;
    sampleRate = newSampleRate;
    applySettings();
    previousOutput.resize ((size_t) jmax (0, newNumChannels));

    // A section's delay glides between delays the settings gave it, so the longest of them,
    // plus the interpolation's reach, is all its ring must hold.
    for (int m = 0; m < maximumNumberOfSections; ++m)
    {
        const auto inUse = m < numberOfSections;
        const auto longest = inUse ? (int) std::ceil (getSectionDelay (m, numberOfSections)) + DelayLine<float>::interpolationMargin : 0;
        sections[m]->setMaximumDelayInSamples (longest);
        sections[m]->prepare (newSampleRate, maximumBlockSize, newNumChannels);
    }

    reset();
}

void DiffuserV2::reset()
{
    for (auto* section : sections)
        section->reset();

    std::fill (previousOutput.begin(), previousOutput.end(), 0.0f);
}

void DiffuserV2::process (dsp::AudioBlock<float> block)
{
    if (settingsChanged)
        applySettings();

    const auto channelsToProcess = jmin ((int) block.getNumChannels(), numChannels);
    const auto numSamples = block.getNumSamples();

    for (int ch = 0; ch < channelsToProcess; ++ch)
    {
        auto* samples = block.getChannelPointer ((size_t) ch);
        auto y = previousOutput[(size_t) ch];

        for (size_t i = 0; i < numSamples; ++i)
        {
            auto v = samples[i] + feedback * y;

            // The limit after every section keeps the feedback loop bounded.
            for (int m = 0; m < numberOfSections; ++m)
                v = jlimit (-1.0f, 1.0f, sections.getUnchecked (m)->processSample (ch, v));

            y = v;
            samples[i] = y;
        }

        previousOutput[(size_t) ch] = y;
    }
}

void DiffuserV2::applySettings()
{
    settingsChanged = false;
    const auto n = numberOfSections;

    for (int m = 0; m < n; ++m)
    {
        sections[m]->setCoefficient (diffusion);
        sections[m]->setDelay (getSectionDelay (m, n));
    }
}

float DiffuserV2::getSectionDelay (int m, int n) const noexcept
{
    const auto fs = (float) sampleRate;

    if (n == 1)
        return baseDelay * fs;

    // Section lengths spread from half to twice the base delay, scaled by the distribution
    // factor (at 0 every section gets the base delay).
    const auto exponent = 2.0f * (float) m / (float) (n - 1) - 1.0f;
    const auto spread = jlimit (0.001f, 1.0f, baseDelay * std::pow (2.0f, exponent));
    return ((spread - baseDelay) * distributionFactor + baseDelay) * fs;
}

} // namespace juce::kavo
