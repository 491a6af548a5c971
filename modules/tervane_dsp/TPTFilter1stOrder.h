#pragma once

namespace juce::kavo
{

/** First-order filter built on one trapezoidal (topology-preserving) integrator, with one state
    per channel. Every setter recomputes the coefficient at once. */
template <typename SampleType>
class TPTFilter1stOrder
{
public:
    enum TPTFilterType
    {
        // The filter classes number their types differently (high-pass is 3 in TPTFilterSVF, 2 in
        // TPTFilterSVFPlus, 1 in TPTFilter1stOrder): callers pass these names, never numbers.
        lowPass = 0,
        highPass = 1,
        allPass = 2,
        lowShelf = 3,
        highShelf = 4
    };

    TPTFilter1stOrder() { update(); }

    void setType (int newType)
    {
        type = newType;
        update();
    }

    void setCutoffFrequency (SampleType newCutoffFrequencyHz)
    {
        cutoffFrequency = newCutoffFrequencyHz;
        update();
    }

    /** Linear gain of the shelf types; only its magnitude is used. */
    void setGain (SampleType newGain)
    {
        shelfGainRoot = std::sqrt (std::abs (newGain));
        update();
    }

    void setEnablePreWarping (bool shouldPreWarp)
    {
        preWarping = shouldPreWarp;
        update();
    }

    int getType() const noexcept { return type; }
    SampleType getCutoffFrequency() const noexcept { return cutoffFrequency; }
    SampleType getShelfGainRoot() const noexcept { return shelfGainRoot; }
    bool isPreWarpingEnabled() const noexcept { return preWarping; }
    double getSampleRate() const noexcept { return sampleRate; }

    void prepare (double newSampleRate, int maximumBlockSize, int numChannels)
    {
        ignoreUnused (maximumBlockSize);
        sampleRate = newSampleRate;
        s.resize ((size_t) jmax (0, numChannels));
        update();
        reset();
    }

    void reset() { reset (SampleType (0)); }

    /** Presets every channel's state; for the low-pass the output then starts at that value. */
    void reset (SampleType value)
    {
        std::fill (s.begin(), s.end(), value);
    }

    /** The largest magnitude in the states: what the filter can still put out on silence. */
    SampleType getPeakState() const noexcept { return peakMagnitude (s); }

    /** The integrator state of a channel; a low-pass whose state equals its input outputs it. */
    SampleType getState (int channel) const noexcept { return s[(size_t) channel]; }

    SampleType processSample (int channel, SampleType x) noexcept
    {
        auto& state = s[(size_t) channel];
        const auto v = (x - state) * G;
        const auto lp = v + state;
        state = lp + v;

        switch (type)
        {
            case lowPass:
                return lp;
            case highPass:
                return x - lp;
            case allPass:
                return lp + lp - x;
            case lowShelf:
                return shelfGainRoot * shelfGainRoot * lp + (x - lp);
            case highShelf:
                return lp + shelfGainRoot * shelfGainRoot * (x - lp);
            default:
                return lp;
        }
    }

    /** Filters the block in place; channel j of the block uses state j. */
    void process (dsp::AudioBlock<float> block) noexcept
    {
        const auto numChannels = jmin (block.getNumChannels(), s.size());
        const auto numSamples = block.getNumSamples();

        for (size_t ch = 0; ch < numChannels; ++ch)
        {
            auto* data = block.getChannelPointer (ch);

            for (size_t i = 0; i < numSamples; ++i)
                data[i] = (float) processSample ((int) ch, (SampleType) data[i]);
        }
    }

private:
    void update()
    {
        auto f = (double) cutoffFrequency;

        // The shelves move the corner by the gain. Whatever the type, the warped frequency
        // stays below Nyquist: beyond it the coefficient turns negative and the state diverges
        // (a 1 kHz glide at a 1234 Hz host rate did).
        if (type == lowShelf)
            f /= (double) shelfGainRoot;
        else if (type == highShelf)
            f *= (double) shelfGainRoot;

        f = jlimit (0.0, 0.49 * sampleRate, f);

        auto w = f * MathConstants<double>::pi / sampleRate;

        if (preWarping)
            w = std::tan (w);

        G = (SampleType) (w / (1.0 + w));
    }

    SampleType G = 0;
    std::vector<SampleType> s;
    double sampleRate = 44100.0;
    int type = lowPass;
    SampleType cutoffFrequency = SampleType (1000);
    SampleType shelfGainRoot = SampleType (1);
    bool preWarping = true;
};

} // namespace juce::kavo
