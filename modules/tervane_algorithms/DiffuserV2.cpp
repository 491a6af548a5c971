/*
 * Runs a diffuser as a feedback chain of all-pass sections. Settings only mark settingsChanged,
 * and the next process() or prepare() applies them to the sections in use. prepare() then sizes
 * each ring for the delay it was just given, so the settings must be in place before it is called.
 * process() takes a direct stereo path when every section in use has settled on a whole-sample
 * delay. Otherwise it runs the general per-channel loop, and both paths carry the chain's last
 * output as the next input's feedback.
 */
namespace juce::kavo
{

DiffuserV2::DiffuserV2()
{
    // All 48 sections exist from the start, so changing the section count later never allocates a
    // filter.
    for (int m = 0; m < maximumNumberOfSections; ++m)
        sections.add (new AllPassFilter());
}

void DiffuserV2::setBaseDelayValue (float seconds)
{
    baseDelay = seconds;
    // Only flagged here; the delays change at the next process() or prepare().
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
    // Applied before the rings are sized, so each section's delay matches the ring computed for it
    // below.
    applySettings();
    previousOutput.resize ((size_t) jmax (0, newNumChannels));

    // A section's delay glides between delays the settings gave it, so the longest of them,
    // plus the interpolation's reach, is all its ring must hold.
    for (int m = 0; m < maximumNumberOfSections; ++m)
    {
        const auto inUse = m < numberOfSections;
        // For example, one section at the default 0.3 s base delay and 44100 Hz needs 13230
        // samples plus the margin. Sections out of use get a ring of 0.
        const auto longest = inUse ? (int) std::ceil (getSectionDelay (m, numberOfSections)) + DelayLine<float>::interpolationMargin : 0;
        sections[m]->setMaximumDelayInSamples (longest);
        sections[m]->prepare (newSampleRate, maximumBlockSize, newNumChannels);
    }

    // Also zeroes previousOutput, since resize() keeps the old values of existing channels.
    reset();
}

void DiffuserV2::reset()
{
    for (auto* section : sections)
        section->reset();

    std::fill (previousOutput.begin(), previousOutput.end(), 0.0f);
}

float DiffuserV2::getPeakLevel() const noexcept
{
    auto peak = peakMagnitude (previousOutput);

    for (const auto* section : sections)
        peak = jmax (peak, section->getLine().getPeakLevel());

    return peak;
}

void DiffuserV2::clearSound() noexcept
{
    for (auto* section : sections)
        section->getLine().clearSound();

    std::fill (previousOutput.begin(), previousOutput.end(), 0.0f);
}

bool DiffuserV2::isSettled() const noexcept
{
    if (settingsChanged)
        return false;

    // Only the sections in use are checked, because the others are never processed.
    for (int m = 0; m < numberOfSections; ++m)
        if (! sections[m]->getLine().canBeRunDirectly())
            return false;

    return true;
}

void DiffuserV2::process (dsp::AudioBlock<float> block)
{
    if (settingsChanged)
        applySettings();

    // Before prepare() numChannels is -1, so nothing is processed. Extra channels in the block are
    // left untouched.
    const auto channelsToProcess = jmin ((int) block.getNumChannels(), numChannels);
    const auto numSamples = block.getNumSamples();

    // The direct path is tried only for exactly two channels. When it declines, the block is still
    // unprocessed and the general loop below handles it.
    if (channelsToProcess == 2 && processStereoDirectly (block.getChannelPointer (0), block.getChannelPointer (1), (int) numSamples))
        return;

    for (int ch = 0; ch < channelsToProcess; ++ch)
    {
        auto* samples = block.getChannelPointer ((size_t) ch);
        auto y = previousOutput[(size_t) ch];

        for (size_t i = 0; i < numSamples; ++i)
        {
            // The feedback uses the chain's output for the previous sample, carried across blocks
            // in previousOutput.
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

bool DiffuserV2::processStereoDirectly (float* left, float* right, int numSamples) noexcept
{
    struct Section
    {
        float* left;
        float* right;
        int size, index, delay;
        float coefficient;
    };

    std::array<Section, maximumNumberOfSections> running;

    for (int m = 0; m < numberOfSections; ++m)
    {
        auto& line = sections.getUnchecked (m)->getLine();

        // Declines before any sample or ring is changed, so the caller can fall back to the
        // general loop with identical state.
        if (line.getNumChannels() < 2 || ! line.canBeRunDirectly())
            return false;

        // Only the first numberOfSections entries are filled, and only those are read. The delay
        // is truncated to int, which holds only while the line reports a whole-sample delay.
        running[(size_t) m] = { line.getRingForDirectAccess (0), line.getRingForDirectAccess (1), line.getTotalSize(), line.getWriteIndex(), (int) line.getDelay(), sections.getUnchecked (m)->getCoefficient() };
    }

    auto yLeft = previousOutput[0];
    auto yRight = previousOutput[1];

    for (int i = 0; i < numSamples; ++i)
    {
        auto vLeft = left[i] + feedback * yLeft;
        auto vRight = right[i] + feedback * yRight;

        for (int m = 0; m < numberOfSections; ++m)
        {
            auto& s = running[(size_t) m];
            // The write index moves backwards, so index + delay points delay samples into the
            // past. A single wrap is enough as long as the delay is smaller than the ring.
            auto readIndex = s.index + s.delay;

            if (readIndex >= s.size)
                readIndex -= s.size;

            // The section's all-pass: read what the delay gives, output it less g times the
            // input, store the input plus g times the output; the limit keeps the loop bounded.
            const auto outLeft = s.left[readIndex] - s.coefficient * vLeft;
            const auto outRight = s.right[readIndex] - s.coefficient * vRight;
            s.left[s.index] = vLeft + s.coefficient * outLeft;
            s.right[s.index] = vRight + s.coefficient * outRight;
            vLeft = jlimit (-1.0f, 1.0f, outLeft);
            vRight = jlimit (-1.0f, 1.0f, outRight);

            // The index steps down with wrap-around, matching the line's own pushSample() order so
            // that both paths stay interchangeable.
            if (--s.index < 0)
                s.index += s.size;
        }

        yLeft = vLeft;
        yRight = vRight;
        left[i] = yLeft;
        right[i] = yRight;
    }

    previousOutput[0] = yLeft;
    previousOutput[1] = yRight;

    for (int m = 0; m < numberOfSections; ++m)
        sections.getUnchecked (m)->getLine().advanceAfterDirectAccess (numSamples);

    return true;
}

void DiffuserV2::applySettings()
{
    // Cleared first, so a later call finds the settings already applied.
    settingsChanged = false;
    const auto n = numberOfSections;

    for (int m = 0; m < n; ++m)
    {
        // Every section in use gets the same coefficient, the diffusion value.
        sections[m]->setCoefficient (diffusion);
        sections[m]->setDelay (getSectionDelay (m, n));
    }
}

float DiffuserV2::getSectionDelay (int m, int n) const noexcept
{
    const auto fs = (float) sampleRate;

    // A single section just takes the base delay; this also avoids dividing by n - 1 = 0.
    if (n == 1)
        return baseDelay * fs;

    // Section lengths spread from half to twice the base delay, scaled by the distribution
    // factor (at 0 every section gets the base delay).
    const auto exponent = 2.0f * (float) m / (float) (n - 1) - 1.0f;
    const auto spread = jlimit (0.001f, 1.0f, baseDelay * std::pow (2.0f, exponent));
    // With n = 3, base 0.3 s and distribution 1, the exponents are -1, 0 and 1. That gives 0.15,
    // 0.3 and 0.6 s, or 6615, 13230 and 26460 samples at 44100 Hz. Each spread is clamped to 0.001
    // to 1 s before blending.
    return ((spread - baseDelay) * distributionFactor + baseDelay) * fs;
}

} // namespace juce::kavo
