namespace juce::kavo
{

AllPassFilter::AllPassFilter()
{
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

} // namespace juce::kavo
