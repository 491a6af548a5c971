/*
 * Implements a two-integrator trapezoidal state-variable filter for float samples, with two
 * integrator states per channel in s1 and s2. Each setter stores its parameter and calls update(),
 * which turns cutoff and resonance into g, R2, gPlusR2 and h. prepare() sizes the state vectors,
 * recomputes the coefficients and zeroes the states; until then process() filters no channels.
 * processSample() and process() both run tick(), which derives high-, band- and low-pass outputs
 * from one input and advances the states, and the type then picks or mixes them. process()
 * resolves the type once per block into a template argument, so the per-sample loop has no switch.
 */
#pragma once

namespace juce::kavo
{

/** State-variable filter built on two trapezoidal (topology-preserving) integrators, with one
    pair of states per channel. Every setter recomputes the coefficients at once. */
template <typename SampleType>
class TPTFilterSVF
{
public:
    enum TPTFilterType
    {
        // The filter classes number their types differently (high-pass is 3 in TPTFilterSVF, 2 in
        // TPTFilterSVFPlus, 1 in TPTFilter1stOrder): callers pass these names, never numbers.
        lowPass = 0,
        // Raw band-pass, whose gain at the cutoff is 1/R2, that is the resonance.
        bandPass = 1,
        // Band-pass scaled by R2, so its gain at the cutoff is 1 whatever the resonance.
        bandPassNormalised = 2,
        highPass = 3,
        // Since tick() keeps x == hp + R2 * bp + lp, this output equals x - 2 * R2 * bp.
        allPass = 4,
        // Equals x - R2 * bp: the band around the cutoff is removed.
        notch = 5
    };

    // Computes the coefficients for the defaults (1 kHz, resonance 0.7071, 44.1 kHz), so a filter
    // used before any setter still has valid g and h.
    TPTFilterSVF() { update(); }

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

    // The filter uses only the reciprocal R2 as damping, so larger values give a sharper peak at
    // the cutoff.
    void setResonance (SampleType newResonance)
    {
        resonance = newResonance;
        update();
    }

    int getType() const noexcept { return type; }
    SampleType getCutoffFrequency() const noexcept { return cutoffFrequency; }
    SampleType getResonance() const noexcept { return resonance; }
    double getSampleRate() const noexcept { return sampleRate; }

    // update() runs before reset() because the coefficients depend on the new sample rate, and the
    // states are zeroed so no output from the old rate carries over.
    void prepare (double newSampleRate, int maximumBlockSize, int numChannels)
    {
        ignoreUnused (maximumBlockSize);
        sampleRate = newSampleRate;
        s1.resize ((size_t) jmax (0, numChannels));
        s2.resize ((size_t) jmax (0, numChannels));
        update();
        reset();
    }

    void reset() { reset (SampleType (0)); }

    // Sets both integrator states of every prepared channel to the same value.
    void reset (SampleType value)
    {
        std::fill (s1.begin(), s1.end(), value);
        std::fill (s2.begin(), s2.end(), value);
    }

    /** The largest magnitude in the states: what the filter can still put out on silence. */
    SampleType getPeakState() const noexcept { return jmax (peakMagnitude (s1), peakMagnitude (s2)); }

    // Indexes the states without a bounds check, so channel must be below the count given to
    // prepare().
    SampleType processSample (int channel, SampleType x) noexcept
    {
        SampleType hp, bp, lp;
        tick (s1[(size_t) channel], s2[(size_t) channel], x, hp, bp, lp);

        switch (type)
        {
            case lowPass:
                return lp;
            case bandPass:
                return bp;
            case bandPassNormalised:
                return R2 * bp;
            case highPass:
                return hp;
            case allPass:
                return hp - R2 * bp + lp;
            case notch:
                return hp + lp;
            default:
                return lp;
        }
    }

    /** Filters the block in place; channel j of the block uses states j. */
    void process (dsp::AudioBlock<float> block) noexcept
    {
        // The type is read once per block, so a setType() made between blocks takes effect at the
        // next block boundary.
        switch (type)
        {
            case lowPass:
                processBlock<lowPass> (block);
                break;
            case bandPass:
                processBlock<bandPass> (block);
                break;
            case bandPassNormalised:
                processBlock<bandPassNormalised> (block);
                break;
            case highPass:
                processBlock<highPass> (block);
                break;
            case allPass:
                processBlock<allPass> (block);
                break;
            case notch:
                processBlock<notch> (block);
                break;
            default:
                processBlock<lowPass> (block);
                break;
        }
    }

private:
    // Worked example at 1 kHz, 44.1 kHz and resonance 0.7071: g = 0.07136, h = 0.90415; input 1
    // with zero states gives hp = 0.90415, bp = 0.06452, lp = 0.00460, and hp + R2 * bp + lp sums
    // back to 1, an identity that holds for any states.
    void tick (SampleType& st1, SampleType& st2, SampleType x, SampleType& hp, SampleType& bp, SampleType& lp) const noexcept
    {
        // Solves the implicit feedback loop in closed form; h divides out the loop gain g * (g +
        // R2) + 1.
        hp = (x - gPlusR2 * st1 - st2) * h;
        bp = g * hp + st1;
        st1 = g * hp + bp;
        lp = g * bp + st2;
        st2 = g * bp + lp;
    }

    // Returns raw bp for both band-pass types; processBlock applies the R2 scaling afterwards.
    template <int filterType>
    SampleType selectOutput (SampleType hp, SampleType bp, SampleType lp) const noexcept
    {
        if constexpr (filterType == bandPass || filterType == bandPassNormalised)
            return bp;
        else if constexpr (filterType == highPass)
            return hp;
        else if constexpr (filterType == allPass)
            return hp - R2 * bp + lp;
        else if constexpr (filterType == notch)
            return hp + lp;
        else
            return lp;
    }

    template <int filterType>
    void processBlock (dsp::AudioBlock<float> block) noexcept
    {
        // Block channels beyond the prepared state count are left untouched.
        const auto numChannels = jmin (block.getNumChannels(), s1.size());
        const auto numSamples = block.getNumSamples();
        size_t ch = 0;

        // Two channels per loop: their independent recurrences overlap in the pipeline.
        for (; ch + 1 < numChannels; ch += 2)
        {
            auto* dataA = block.getChannelPointer (ch);
            auto* dataB = block.getChannelPointer (ch + 1);
            // States are copied into locals for the loop and written back once at its end.
            auto s1A = s1[ch], s2A = s2[ch], s1B = s1[ch + 1], s2B = s2[ch + 1];

            for (size_t i = 0; i < numSamples; ++i)
            {
                SampleType hpA, bpA, lpA, hpB, bpB, lpB;
                tick (s1A, s2A, (SampleType) dataA[i], hpA, bpA, lpA);
                tick (s1B, s2B, (SampleType) dataB[i], hpB, bpB, lpB);
                dataA[i] = (float) selectOutput<filterType> (hpA, bpA, lpA);
                dataB[i] = (float) selectOutput<filterType> (hpB, bpB, lpB);
            }

            s1[ch] = s1A;
            s2[ch] = s2A;
            s1[ch + 1] = s1B;
            s2[ch + 1] = s2B;
        }

        // Handles the last channel when the count is odd, or the only one.
        for (; ch < numChannels; ++ch)
        {
            auto* data = block.getChannelPointer (ch);
            auto st1 = s1[ch];
            auto st2 = s2[ch];

            for (size_t i = 0; i < numSamples; ++i)
            {
                SampleType hp, bp, lp;
                tick (st1, st2, (SampleType) data[i], hp, bp, lp);
                data[i] = (float) selectOutput<filterType> (hp, bp, lp);
            }

            s1[ch] = st1;
            s2[ch] = st2;
        }

        // Scales the band-pass in a separate pass, so the paired loop stays the same for every
        // type.
        if constexpr (filterType == bandPassNormalised)
        {
            for (size_t c = 0; c < numChannels; ++c)
            {
                auto* data = block.getChannelPointer (c);

                for (size_t i = 0; i < numSamples; ++i)
                    data[i] = (float) (R2 * (SampleType) data[i]);
            }
        }
    }

    // Example: a 30 kHz cutoff at 44.1 kHz is clamped to 21609 Hz, giving g = tan(1.5394) ≈ 31.8
    // instead of a negative value.
    void update()
    {
        // Cutoffs at or above Nyquist would turn tan() negative and the filter unstable,
        // so the coefficient uses at most 0.49 times the sample rate.
        const auto fc = jmin ((float) cutoffFrequency, (float) (0.49 * sampleRate));
        const auto piFc = MathConstants<float>::pi * fc;
        g = (SampleType) (float) std::tan ((double) piFc / sampleRate);
        // Resonance 0.7071 gives R2 ≈ 1.414, a maximally flat low-pass.
        R2 = SampleType (1) / resonance;
        gPlusR2 = g + R2;
        // At the defaults this is 1 / (0.07136 * 1.48557 + 1) ≈ 0.90415.
        h = SampleType (1) / (g * (g + R2) + SampleType (1));
    }

    // Derived only by update(); gPlusR2 is cached because tick() needs it every sample.
    SampleType g = 0, h = 0, R2 = 0, gPlusR2 = 0;
    std::vector<SampleType> s1, s2;
    double sampleRate = 44100.0;
    int type = lowPass;
    SampleType cutoffFrequency = SampleType (1000);
    SampleType resonance = SampleType (0.70710677f);
};

} // namespace juce::kavo
