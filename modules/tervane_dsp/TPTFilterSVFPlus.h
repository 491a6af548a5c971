#pragma once

namespace juce::kavo
{

/** State-variable filter whose output mixes the low-, band- and high-pass outputs, giving
    shelves, peak, notch, all-pass and tilt responses. The integrator gain, the damping and the
    three mixing coefficients glide to new settings over 0.05 s once the filter is prepared. */
template <typename SampleType>
class TPTFilterSVFPlus
{
public:
    enum TPTFilterType
    {
        // The filter classes number their types differently (high-pass is 3 in TPTFilterSVF, 2 in
        // TPTFilterSVFPlus, 1 in TPTFilter1stOrder): callers pass these names, never numbers.
        lowPass = 0,
        bandPassNormalised = 1,
        highPass = 2,
        peak = 3,
        lowShelf = 4,
        highShelf = 5,
        notch = 6,
        allPass = 7,
        tiltShelf = 8
    };

    enum TPTFilterNLType
    {
        noSaturation = 0,
        tanhSaturation = 1,
        arctanSaturation = 2
    };

    TPTFilterSVFPlus() { updateProcessing(); }

    void setType (int newType)
    {
        type = newType;
        updateProcessing();
    }

    void setCutoffFrequency (SampleType newCutoffFrequencyHz)
    {
        cutoffFrequency = newCutoffFrequencyHz;
        updateProcessing();
    }

    void setResonance (SampleType newResonance)
    {
        resonance = newResonance;
        updateProcessing();
    }

    /** Linear gain of the boosted or cut band; must be positive for the peak and shelf types. */
    void setGain (SampleType newGain)
    {
        gain = newGain;
        updateProcessing();
    }

    void setNLMode (int newMode) noexcept { nlMode = newMode; }

    int getType() const noexcept { return type; }
    SampleType getCutoffFrequency() const noexcept { return cutoffFrequency; }
    SampleType getResonance() const noexcept { return resonance; }
    SampleType getGain() const noexcept { return gain; }
    int getNLMode() const noexcept { return nlMode; }
    double getSampleRate() const noexcept { return sampleRate; }

    /** True while any coefficient of the channel is still gliding. */
    bool isSmoothing (int channel) const noexcept
    {
        return g.isSmoothing (channel) || k.isSmoothing (channel) || lowPassMix.isSmoothing (channel)
               || bandPassMix.isSmoothing (channel) || highPassMix.isSmoothing (channel);
    }

    void prepare (double newSampleRate, int maximumBlockSize, int numChannels)
    {
        ignoreUnused (maximumBlockSize);
        sampleRate = newSampleRate;
        s1.resize ((size_t) jmax (0, numChannels));
        s2.resize ((size_t) jmax (0, numChannels));
        updateProcessing();
        reset (SampleType (0));
    }

    void reset() { reset (SampleType (0)); }

    /** Presets the states and ends every coefficient glide at its target. */
    void reset (SampleType value)
    {
        std::fill (s1.begin(), s1.end(), value);
        std::fill (s2.begin(), s2.end(), value);

        const auto numChannels = jmax (1, (int) s1.size());

        for (auto* ramp : { &lowPassMix, &bandPassMix, &highPassMix, &g, &k })
            ramp->reset (sampleRate, rampLengthSeconds, numChannels);
    }

    /** Silences the states and leaves the coefficient glides where they are. */
    void clearStates() noexcept
    {
        std::fill (s1.begin(), s1.end(), SampleType (0));
        std::fill (s2.begin(), s2.end(), SampleType (0));
    }

    /** The largest magnitude in the states: what the filter can still put out on silence. */
    SampleType getPeakState() const noexcept { return jmax (peakMagnitude (s1), peakMagnitude (s2)); }

    /** Whether any channel's coefficients are still gliding. */
    bool isAnyChannelSmoothing() const noexcept
    {
        for (int ch = 0; ch < (int) s1.size(); ++ch)
            if (isSmoothing (ch))
                return true;

        return false;
    }

    /** Always advances the coefficient glides by one step. */
    SampleType processSample (int channel, SampleType x) noexcept
    {
        return processRamping ((size_t) channel, x);
    }

    /** Filters the block in place; a channel whose coefficients are settled takes the cheaper
        path without the per-sample glides and division. */
    void process (dsp::AudioBlock<float> block) noexcept
    {
        const auto numChannels = jmin (block.getNumChannels(), s1.size());
        const auto numSamples = block.getNumSamples();

        for (size_t ch = 0; ch < numChannels; ++ch)
        {
            auto* data = block.getChannelPointer (ch);

            if (isSmoothing ((int) ch))
            {
                for (size_t i = 0; i < numSamples; ++i)
                    data[i] = (float) processRamping (ch, (SampleType) data[i]);
            }
            else if (ch + 1 < numChannels && ! isSmoothing ((int) ch + 1))
            {
                // Two settled channels per loop: their recurrences overlap in the pipeline.
                processSteadyPair (ch, data, block.getChannelPointer (ch + 1), numSamples);
                ++ch;
            }
            else
            {
                processSteady (ch, data, numSamples);
            }
        }
    }

private:
    struct SteadyCoefficients
    {
        SampleType g, cLP, cBP, cHP;
    };

    SteadyCoefficients getSteadyCoefficients (size_t ch) const noexcept
    {
        const auto c = (int) ch;
        return { g.getTargetValue (c), lowPassMix.getTargetValue (c), bandPassMix.getTargetValue (c), highPassMix.getTargetValue (c) };
    }

    SampleType tickSteady (const SteadyCoefficients& c, SampleType& st1, SampleType& st2, SampleType x) const noexcept
    {
        const auto hp = (x - gPlusK * st1 - st2) * h;
        const auto bp = st1 + c.g * hp;
        st1 = bp + c.g * hp;
        const auto lp = st2 + c.g * bp;
        st2 = lp + c.g * bp;
        saturate (st1, st2);
        return c.cLP * lp + c.cBP * bp + c.cHP * hp;
    }

    void processSteady (size_t ch, float* data, size_t numSamples) noexcept
    {
        const auto c = getSteadyCoefficients (ch);
        auto st1 = s1[ch];
        auto st2 = s2[ch];

        for (size_t i = 0; i < numSamples; ++i)
            data[i] = (float) tickSteady (c, st1, st2, (SampleType) data[i]);

        s1[ch] = st1;
        s2[ch] = st2;
    }

    void processSteadyPair (size_t ch, float* dataA, float* dataB, size_t numSamples) noexcept
    {
        const auto cA = getSteadyCoefficients (ch);
        const auto cB = getSteadyCoefficients (ch + 1);
        auto s1A = s1[ch], s2A = s2[ch], s1B = s1[ch + 1], s2B = s2[ch + 1];

        for (size_t i = 0; i < numSamples; ++i)
        {
            dataA[i] = (float) tickSteady (cA, s1A, s2A, (SampleType) dataA[i]);
            dataB[i] = (float) tickSteady (cB, s1B, s2B, (SampleType) dataB[i]);
        }

        s1[ch] = s1A;
        s2[ch] = s2A;
        s1[ch + 1] = s1B;
        s2[ch + 1] = s2B;
    }

    SampleType processRamping (size_t ch, SampleType x) noexcept
    {
        const auto c = (int) ch;
        const auto kk = k.getNextValue (c);
        const auto gg = g.getNextValue (c);
        auto& st1 = s1[ch];
        auto& st2 = s2[ch];

        const auto hp = (x - (kk + gg) * st1 - st2) / (SampleType (1) + kk * gg + gg * gg);
        const auto bp = st1 + gg * hp;
        st1 = bp + gg * hp;
        const auto lp = st2 + gg * bp;
        st2 = lp + gg * bp;
        saturate (st1, st2);

        const auto cLP = lowPassMix.getNextValue (c);
        const auto cBP = bandPassMix.getNextValue (c);
        const auto cHP = highPassMix.getNextValue (c);
        return cLP * lp + cBP * bp + cHP * hp;
    }

    void saturate (SampleType& st1, SampleType& st2) const noexcept
    {
        if (nlMode == tanhSaturation)
        {
            st1 = std::tanh (st1);
            st2 = std::tanh (st2);
        }
        else if (nlMode == arctanSaturation)
        {
            constexpr auto halfPi = SampleType (1.5707964f);
            st1 = std::atan (halfPi * st1) / halfPi;
            st2 = std::atan (halfPi * st2) / halfPi;
        }
    }

    void updateProcessing()
    {
        // Cutoffs at or above Nyquist would turn tan() negative and the filter unstable,
        // so the coefficients use at most 0.49 times the sample rate.
        const auto fc = jmin ((float) cutoffFrequency, (float) (0.49 * sampleRate));
        const auto piFc = MathConstants<float>::pi * fc;
        const auto t = (float) std::tan ((double) piFc / sampleRate);
        const auto q = (float) resonance;
        const auto a = gain > 0 ? std::sqrt ((float) gain) : 0.0f;
        const auto aSquared = gain > 0 ? (float) gain : 0.0f;
        const auto sqrtA = std::sqrt (a);

        float gNew = t, kNew = 1.0f / q, cLP = 1.0f, cBP = 0.0f, cHP = 0.0f;

        switch (type)
        {
            case bandPassNormalised:
                cLP = 0.0f;
                cBP = kNew;
                break;
            case highPass:
                cLP = 0.0f;
                cHP = 1.0f;
                break;
            case peak:
                kNew = 1.0f / (a * q);
                cBP = aSquared * kNew;
                cHP = 1.0f;
                break;
            case lowShelf:
                gNew = t / sqrtA;
                cLP = aSquared;
                cBP = a * kNew;
                cHP = 1.0f;
                break;
            case highShelf:
                gNew = t * sqrtA;
                cBP = a * kNew;
                cHP = aSquared;
                break;
            case notch:
                cHP = 1.0f;
                break;
            case allPass:
                cBP = -kNew;
                cHP = 1.0f;
                break;
            case tiltShelf:
                gNew = t * a;
                cLP = 1.0f / aSquared;
                cBP = kNew;
                cHP = aSquared;
                break;
            case lowPass:
            default:
                break;
        }

        h = (SampleType) (1.0f / (1.0f + kNew * gNew + gNew * gNew));
        gPlusK = (SampleType) (gNew + kNew);

        lowPassMix.setTargetValue ((SampleType) cLP, -1);
        bandPassMix.setTargetValue ((SampleType) cBP, -1);
        highPassMix.setTargetValue ((SampleType) cHP, -1);
        g.setTargetValue ((SampleType) gNew, -1);
        k.setTargetValue ((SampleType) kNew, -1);
    }

    static constexpr double rampLengthSeconds = 0.05;

    SampleType gPlusK = 0, h = 0;
    std::vector<SampleType> s1, s2;
    LinearSmoothedValue<SampleType> lowPassMix, bandPassMix, highPassMix, g, k;
    double sampleRate = 44100.0;
    int type = lowPass;
    SampleType cutoffFrequency = SampleType (1000);
    SampleType resonance = SampleType (0.70710677f);
    SampleType gain = SampleType (1);
    int nlMode = noSaturation;
};

} // namespace juce::kavo
