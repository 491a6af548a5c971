/*
 * Maps one tone value in 0 to 1 onto a single state-variable shelf at a set centre frequency. Each
 * setter stores its value and recomputes the filter's type, cutoff and gain at once. prepare()
 * remaps after preparing the filter, then clears its state.
 */
namespace juce::kavo
{

ToneFilterZovirazad::ToneFilterZovirazad()
{
    // Starts as a unity-gain tilt shelf at 800 Hz with a Butterworth Q and no saturation.
    filter.setNLMode (TPTFilterSVFPlus<float>::noSaturation);
    filter.setResonance (0.70710677f);
    filter.setType (TPTFilterSVFPlus<float>::tiltShelf);
    filter.setCutoffFrequency (800.0f);
    filter.setGain (1.0f);
}

void ToneFilterZovirazad::setToneValue (float newToneValue)
{
    toneValue = jlimit (0.0f, 1.0f, newToneValue);
    applyMapping();
}

void ToneFilterZovirazad::setCenterFrequency (double newCenterFrequencyHz)
{
    centerFrequency = newCenterFrequencyHz;
    applyMapping();
}

void ToneFilterZovirazad::setMaximumGaindB (float newMaximumGaindB)
{
    maximumGaindB = newMaximumGaindB;
    applyMapping();
}

void ToneFilterZovirazad::setBoostModeEnabled (bool shouldBoost)
{
    boostMode = shouldBoost;
    applyMapping();
}

void ToneFilterZovirazad::prepare (double newSampleRate, int maximumBlockSize, int newNumChannels)
{
    sampleRate = newSampleRate;
    numChannels = newNumChannels;
    filter.prepare (newSampleRate, maximumBlockSize, newNumChannels);
    // Mapped again after prepare(), so the filter gets its settings at the new sample rate before
    // being cleared.
    applyMapping();
    filter.reset (0.0f);
}

void ToneFilterZovirazad::reset()
{
    filter.reset (0.0f);
}

void ToneFilterZovirazad::applyMapping()
{
    filter.setCutoffFrequency ((float) centerFrequency);

    int type = TPTFilterSVFPlus<float>::tiltShelf;
    // Tilt mode spans -max to +max dB. With a 12 dB maximum, tone 0 gives -12 dB, 0.5 gives 0 dB
    // and 1 gives +12 dB.
    float dB = maximumGaindB * (2.0f * toneValue - 1.0f);

    if (boostMode)
    {
        if (toneValue >= 0.5f)
        {
            type = TPTFilterSVFPlus<float>::highShelf;
        }
        else
        {
            type = TPTFilterSVFPlus<float>::lowShelf;
            // In boost mode both halves boost: tone 0.25 with a 12 dB maximum gives a +6 dB low
            // shelf, while tone 0.75 gives a +6 dB high shelf.
            dB = maximumGaindB * (1.0f - 2.0f * toneValue);
        }
    }

    filter.setType (type);
    // dB to linear, where +6 dB is 10^0.3, about 1.995. Values at or below -100 dB give a gain of
    // exactly 0.
    filter.setGain (dB > -100.0f ? std::pow (10.0f, 0.05f * dB) : 0.0f);
}

} // namespace juce::kavo
