/*
 * Backs the feedback comb filter: a gliding Lagrange delay line plus one low-pass state per
 * channel. Capacity is fixed at construction, setMaximumDelayInSamples() sizes the next prepare(),
 * and prepare() also sizes and zeroes the states.
 */
namespace juce::kavo
{

CombFilter::CombFilter (int maximumDelayInSamples) :
    delayLine (maximumDelayInSamples),
    capacity (maximumDelayInSamples)
{
}

void CombFilter::setMaximumDelayInSamples (int maximumDelay) noexcept
{
    // Requests beyond the construction capacity, or below 0, are clamped into 0 to capacity.
    delayLine.setMaximumDelayInSamples (jlimit (0, capacity, maximumDelay));
}

void CombFilter::prepare (double sampleRate, int maximumBlockSize, int numChannels)
{
    delayLine.prepare (sampleRate, maximumBlockSize, numChannels);
    // Per-channel low-pass states used by processSample(); a negative channel count leaves none.
    states.assign ((size_t) jmax (0, numChannels), 0.0f);
}

void CombFilter::reset()
{
    delayLine.reset();
    std::fill (states.begin(), states.end(), 0.0f);
}

void CombFilter::setDelay (float newDelayInSamples)
{
    delayLine.setDelay (newDelayInSamples);
}

} // namespace juce::kavo
