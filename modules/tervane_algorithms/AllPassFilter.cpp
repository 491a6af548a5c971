/*
 * Builds a single all-pass section on a gliding delay line with Lagrange interpolation. The
 * constructor fixes the glide's slew. setMaximumDelayInSamples() bounds the ring that the next
 * prepare() allocates, and setDelay() moves the glide's target.
 */
namespace juce::kavo
{

AllPassFilter::AllPassFilter()
{
    // Sets the slew that every later setDelay() change follows.
    delayLine.setSlewTime (10.0);
}

void AllPassFilter::prepare (double sampleRate, int maximumBlockSize, int numChannels)
{
    delayLine.prepare (sampleRate, maximumBlockSize, numChannels);
}

void AllPassFilter::reset()
{
    delayLine.reset();
}

void AllPassFilter::setDelay (float newDelayInSamples)
{
    delayLine.setDelay (newDelayInSamples);
}

void AllPassFilter::setMaximumDelayInSamples (int maximumDelay) noexcept
{
    // Clamped to the 384000 samples the line was built with, so a larger request cannot exceed its
    // capacity.
    delayLine.setMaximumDelayInSamples (jlimit (0, maximumDelayInSamples, maximumDelay));
}

} // namespace juce::kavo
