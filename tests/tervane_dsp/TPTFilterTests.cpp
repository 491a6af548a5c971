/*
 * Google Test checks of the first-order, state-variable and extended state-variable TPT filters. A
 * shared helper feeds a per-sample process a test signal and measures its steady-state gain.
 * Parameterised tables then compare each filter type, given by index, against closed-form gains at
 * chosen frequencies. Further tests check properties that must hold whatever the settings: SVF
 * outputs summing back to the input, block output matching per-sample output, bounded output with
 * a cutoff above Nyquist, cutoff glides, and reset. Every filter is configured through its setters
 * and prepare before any sample goes through it.
 */
#include <gtest/gtest.h>

#include <tervane_dsp/tervane_dsp.h>

#include <functional>

using namespace juce::kavo;

namespace
{

using Processor = std::function<float (float)>;

/** Steady-state gain of a per-sample process at one frequency: constant input at 0 Hz,
    alternating input at Nyquist, otherwise a least-squares fit of a sine and a cosine. */
double measureGain (const Processor& process, double frequency, double sampleRate)
{
    // 48000 samples each, first to let transients die out and then to measure.
    constexpr int settle = 48000;
    constexpr int measure = 48000;

    // 0 Hz and Nyquist use constant and alternating inputs, because a sine at Nyquist sampled at
    // whole steps, sin(π·i), is all zeros.
    if (frequency <= 0.0 || frequency >= sampleRate * 0.5)
    {
        const auto alternating = frequency > 0.0;
        float y = 0.0f;

        for (int i = 0; i < settle; ++i)
            y = process (alternating && (i & 1) ? -1.0f : 1.0f);

        // The last output's magnitude is the gain, since at Nyquist the output alternates in sign
        // as well.
        return std::abs (y);
    }

    const auto w = juce::MathConstants<double>::twoPi * frequency / sampleRate;

    for (int i = 0; i < settle; ++i)
        process ((float) std::sin (w * i));

    // For an output A·sin(wi + φ), the sine sum tends to A·measure/2·cos φ and the cosine sum to
    // A·measure/2·sin φ, hence the 2/measure scale on their length.
    double sinSum = 0.0, cosSum = 0.0;

    for (int i = settle; i < settle + measure; ++i)
    {
        const auto y = (double) process ((float) std::sin (w * i));
        sinSum += y * std::sin (w * i);
        cosSum += y * std::cos (w * i);
    }

    return 2.0 * std::sqrt (sinSum * sinSum + cosSum * cosSum) / measure;
}

TEST (TPTFilter1stOrder, LowPassResetToAValueStartsThere)
{
    TPTFilter1stOrder<float> filter;
    filter.prepare (48000.0, 64, 2);
    // Resetting to a value primes the state, so a constant input equal to it comes straight out on
    // every channel with no rise from zero.
    filter.reset (0.3f);

    for (int i = 0; i < 10; ++i)
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_FLOAT_EQ (filter.processSample (ch, 0.3f), 0.3f);

    TPTFilter1stOrder<double> slew;
    slew.prepare (48000.0, 64, 1);
    // The double version starts at 17, well outside the audio range.
    slew.reset (17.0);
    EXPECT_EQ (slew.processSample (0, 17.0), 17.0);
}

// One table row: the filter type index, the shelf gain, the test frequency and the expected linear
// gain.
struct FirstOrderCase
{
    int type;
    float gain;
    double frequency;
    double expectedGain;
};

class TPTFilter1stOrderResponse : public ::testing::TestWithParam<FirstOrderCase>
{
};

// Type 0 rows behave as a low pass (1 at DC, √0.5 at the cutoff, 0 at Nyquist) and type 1 as a
// high pass, while type 2 gives 1 at both frequencies tried. Types 3 and 4 give the gain at 0 Hz
// or Nyquist. For example, the low shelf with A = 4 has its corner at 1000/√4 = 500 Hz, where the
// gain is √((16 + 1)/2) = √8.5.
TEST_P (TPTFilter1stOrderResponse, HasTheExpectedGain)
{
    const auto c = GetParam();
    TPTFilter1stOrder<float> filter;
    filter.setType (c.type);
    filter.setCutoffFrequency (1000.0f);
    filter.setGain (c.gain);
    filter.prepare (48000.0, 64, 1);

    // The tolerance is 0.2 % relative plus 1e-4 absolute, so the zero-gain rows can pass.
    EXPECT_NEAR (measureGain ([&filter] (float x)
                              { return filter.processSample (0, x); },
                              c.frequency,
                              48000.0),
                 c.expectedGain,
                 c.expectedGain * 2.0e-3 + 1.0e-4);
}

// The shelves' warped corner is cutoff / √gain (low) or cutoff · √gain (high), where the
// magnitude is √((A² + 1) / 2).
INSTANTIATE_TEST_SUITE_P (Types,
                          TPTFilter1stOrderResponse,
                          ::testing::Values (FirstOrderCase { 0, 1.0f, 0.0, 1.0 },
                                             FirstOrderCase { 0, 1.0f, 1000.0, std::sqrt (0.5) },
                                             FirstOrderCase { 0, 1.0f, 24000.0, 0.0 },
                                             FirstOrderCase { 1, 1.0f, 0.0, 0.0 },
                                             FirstOrderCase { 1, 1.0f, 1000.0, std::sqrt (0.5) },
                                             FirstOrderCase { 1, 1.0f, 24000.0, 1.0 },
                                             FirstOrderCase { 2, 1.0f, 3000.0, 1.0 },
                                             FirstOrderCase { 2, 1.0f, 24000.0, 1.0 },
                                             FirstOrderCase { 3, 4.0f, 0.0, 4.0 },
                                             FirstOrderCase { 3, 4.0f, 500.0, std::sqrt (8.5) },
                                             FirstOrderCase { 3, 4.0f, 24000.0, 1.0 },
                                             FirstOrderCase { 3, -4.0f, 0.0, 4.0 },
                                             FirstOrderCase { 4, 4.0f, 0.0, 1.0 },
                                             FirstOrderCase { 4, 4.0f, 2000.0, std::sqrt (8.5) },
                                             FirstOrderCase { 4, 4.0f, 24000.0, 4.0 }));

TEST (TPTFilter1stOrder, ShelfCornerIsClampedBelowNyquist)
{
    TPTFilter1stOrder<float> filter;
    filter.setType (TPTFilter1stOrder<float>::lowShelf);
    filter.setGain (0.25f); // corner 2 · 15 kHz, clamped to 0.49 · 44.1 kHz
    filter.setCutoffFrequency (15000.0f);
    filter.prepare (44100.0, 64, 1);
    // √0.25 = 0.5; the clamp moves the corner but not the gain root.
    EXPECT_EQ (filter.getShelfGainRoot(), 0.5f);

    auto process = [&filter] (float x)
    { return filter.processSample (0, x); };
    // The low shelf still gives 0.25 at 0 Hz after the clamp.
    EXPECT_NEAR (measureGain (process, 0.0, 44100.0), 0.25, 1.0e-4);

    // A full-scale input alternating at Nyquist must not drive the clamped filter to inf or NaN.
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE (std::isfinite (process ((i & 1) ? 1.0f : -1.0f)));
}

// One table row: the type index, the test frequency and the expected gain.
struct SVFCase
{
    int type;
    double frequency;
    double expectedGain;
};

class TPTFilterSVFResponse : public ::testing::TestWithParam<SVFCase>
{
};

TEST_P (TPTFilterSVFResponse, HasTheExpectedGain)
{
    const auto c = GetParam();
    TPTFilterSVF<float> filter;
    filter.setType (c.type);
    filter.setCutoffFrequency (1000.0f);
    // Resonance 2 is the Q, so the rows for types 0, 1 and 3 expect gain 2 at the 1000 Hz corner.
    filter.setResonance (2.0f);
    filter.prepare (48000.0, 64, 1);

    EXPECT_NEAR (measureGain ([&filter] (float x)
                              { return filter.processSample (0, x); },
                              c.frequency,
                              48000.0),
                 c.expectedGain,
                 c.expectedGain * 2.0e-3 + 1.0e-3);
}

// Per the rows: type 0 gives 1 at DC, types 1 and 3 peak at Q = 2 at the corner, type 2 gives 1
// there, type 4 gives 1 at every frequency tried, and type 5 gives 0 at the corner and 1 at 100
// Hz.
INSTANTIATE_TEST_SUITE_P (Types,
                          TPTFilterSVFResponse,
                          ::testing::Values (SVFCase { 0, 0.0, 1.0 },
                                             SVFCase { 0, 1000.0, 2.0 }, // Q at the corner
                                             SVFCase { 1, 1000.0, 2.0 },
                                             SVFCase { 2, 1000.0, 1.0 },
                                             SVFCase { 3, 24000.0, 1.0 },
                                             SVFCase { 3, 1000.0, 2.0 },
                                             SVFCase { 4, 50.0, 1.0 },
                                             SVFCase { 4, 1000.0, 1.0 },
                                             SVFCase { 4, 5000.0, 1.0 },
                                             SVFCase { 4, 15000.0, 1.0 },
                                             SVFCase { 5, 1000.0, 0.0 },
                                             SVFCase { 5, 100.0, 1.0 }));

// hp + R2·bp + lp reconstructs the input, whatever the settings.
TEST (TPTFilterSVF, OutputsSumBackToTheInput)
{
    TPTFilterSVF<float> lowPass, bandPass, highPass;
    const int types[] = { TPTFilterSVF<float>::lowPass, TPTFilterSVF<float>::bandPass, TPTFilterSVF<float>::highPass };
    int index = 0;

    for (auto* f : { &lowPass, &bandPass, &highPass })
    {
        f->setType (types[index++]);
        f->setCutoffFrequency (3000.0f);
        // With resonance 2.5 the band-pass weight R2 in the sum is 1/2.5 = 0.4.
        f->setResonance (2.5f);
        f->prepare (44100.0, 64, 1);
    }

    // A fixed seed gives the same random input on every run.
    juce::Random random (7);

    for (int i = 0; i < 5000; ++i)
    {
        const auto x = random.nextFloat() * 2.0f - 1.0f;
        const auto sum = highPass.processSample (0, x) + 0.4f * bandPass.processSample (0, x) + lowPass.processSample (0, x);
        ASSERT_NEAR (sum, x, 1.0e-5f) << i;
    }
}

// The block path gives exactly what the per-sample path gives, for every type.
TEST (TPTFilterSVF, BlockAndSamplePathsAgree)
{
    // Types 0 to 5 are the same indices the SVF table uses.
    for (int type = 0; type <= 5; ++type)
    {
        TPTFilterSVF<float> perSample, perBlock;

        for (auto* f : { &perSample, &perBlock })
        {
            f->setType (type);
            f->setCutoffFrequency (700.0f);
            f->setResonance (1.3f);
            f->prepare (48000.0, 256, 2);
        }

        juce::AudioBuffer<float> buffer (2, 256);
        juce::Random random (type);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                buffer.setSample (ch, i, random.nextFloat() - 0.5f);

        // The copy goes through a separate filter with identical settings one sample at a time, so
        // both paths start from the same fresh state.
        auto expected = buffer;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                expected.setSample (ch, i, perSample.processSample (ch, expected.getSample (ch, i)));

        perBlock.process (juce::dsp::AudioBlock<float> (buffer));

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), expected.getSample (ch, i)) << "type " << type;
    }
}

// A cutoff near or above half a low sample rate must not make the filters diverge.
TEST (TPTFilters, CutoffAboveNyquistStaysFinite)
{
    TPTFilterSVF<float> svf;
    svf.setType (TPTFilterSVF<float>::lowPass);
    svf.setCutoffFrequency (20000.0f);
    // A 20 kHz cutoff at 22.05 kHz lies far above the 11.025 kHz Nyquist frequency.
    svf.prepare (22050.0, 64, 1);

    TPTFilterSVFPlus<float> plus;
    plus.setType (TPTFilterSVFPlus<float>::highShelf);
    plus.setGain (2.0f);
    plus.setCutoffFrequency (20000.0f);
    plus.prepare (22050.0, 64, 1);

    juce::AudioBuffer<float> buffer (1, 64);
    juce::Random random (3);

    for (int block = 0; block < 200; ++block)
    {
        for (int i = 0; i < 64; ++i)
        {
            const auto x = random.nextFloat() * 2.0f - 1.0f;
            // A bound of 10 for inputs in [-1, 1] catches divergence without tying the test to an
            // exact gain.
            ASSERT_LT (std::abs (svf.processSample (0, x)), 10.0f);
            buffer.setSample (0, i, x);
        }

        // The SVFPlus high shelf runs through the block path, while the SVF above runs per sample.
        plus.process (juce::dsp::AudioBlock<float> (buffer));

        for (int i = 0; i < 64; ++i)
            ASSERT_LT (std::abs (buffer.getSample (0, i)), 10.0f);
    }
}

// One table row: the type index, the gain, the test frequency and the expected gain.
struct SVFPlusCase
{
    int type;
    float gain;
    double frequency;
    double expectedGain;
};

class TPTFilterSVFPlusResponse : public ::testing::TestWithParam<SVFPlusCase>
{
};

TEST_P (TPTFilterSVFPlusResponse, HasTheExpectedGain)
{
    const auto c = GetParam();
    TPTFilterSVFPlus<float> filter;
    filter.setType (c.type);
    filter.setCutoffFrequency (1000.0f);
    // 0.70710677 is 1/√2, so the low pass is √0.5 at the corner.
    filter.setResonance (0.70710677f);
    filter.setGain (c.gain);
    filter.prepare (48000.0, 64, 1);

    EXPECT_NEAR (measureGain ([&filter] (float x)
                              { return filter.processSample (0, x); },
                              c.frequency,
                              48000.0),
                 c.expectedGain,
                 c.expectedGain * 2.0e-3 + 1.0e-3);
}

// Per the rows: type 0 gives √0.5 at the corner, type 1 gives 1 there, and type 2 gives 1 at
// Nyquist. Type 3 gives 4 at the corner and 1 at DC. Types 4 and 5 shelve to 4 at DC or at
// Nyquist, and type 4 gives √4 = 2 at the corner. Type 6 gives 0 at the corner, type 7 gives 1 at
// 300 and 7000 Hz, and type 8 gives 1/4 at DC, 4 at Nyquist and 1 at the corner.
INSTANTIATE_TEST_SUITE_P (Types,
                          TPTFilterSVFPlusResponse,
                          ::testing::Values (SVFPlusCase { 0, 1.0f, 0.0, 1.0 },
                                             SVFPlusCase { 0, 1.0f, 1000.0, std::sqrt (0.5) },
                                             SVFPlusCase { 1, 1.0f, 1000.0, 1.0 },
                                             SVFPlusCase { 2, 1.0f, 24000.0, 1.0 },
                                             SVFPlusCase { 3, 4.0f, 1000.0, 4.0 },
                                             SVFPlusCase { 3, 4.0f, 0.0, 1.0 },
                                             SVFPlusCase { 4, 4.0f, 0.0, 4.0 },
                                             SVFPlusCase { 4, 4.0f, 24000.0, 1.0 },
                                             SVFPlusCase { 4, 4.0f, 1000.0, 2.0 },
                                             SVFPlusCase { 5, 4.0f, 0.0, 1.0 },
                                             SVFPlusCase { 5, 4.0f, 24000.0, 4.0 },
                                             SVFPlusCase { 6, 1.0f, 1000.0, 0.0 },
                                             SVFPlusCase { 7, 1.0f, 300.0, 1.0 },
                                             SVFPlusCase { 7, 1.0f, 7000.0, 1.0 },
                                             SVFPlusCase { 8, 4.0f, 0.0, 0.25 },
                                             SVFPlusCase { 8, 4.0f, 24000.0, 4.0 },
                                             SVFPlusCase { 8, 4.0f, 1000.0, 1.0 }));

// A cutoff change glides over 0.05 s (2205 samples at 44.1 kHz); afterwards the block path
// switches to its steady form, which must sound like the gliding form.
TEST (TPTFilterSVFPlus, CutoffChangeRampsThenSteadyPathMatchesRampingPath)
{
    TPTFilterSVFPlus<float> blockFilter, sampleFilter;

    for (auto* f : { &blockFilter, &sampleFilter })
    {
        f->setType (TPTFilterSVFPlus<float>::lowShelf);
        f->setGain (2.0f);
        f->setCutoffFrequency (500.0f);
        // Preparing at 500 Hz and then setting 4000 Hz starts a glide on both channels; 2205
        // samples is exactly five blocks of 441.
        f->prepare (44100.0, 441, 2);
        f->setCutoffFrequency (4000.0f);
    }

    EXPECT_TRUE (blockFilter.isSmoothing (0));
    EXPECT_TRUE (blockFilter.isSmoothing (1));

    juce::AudioBuffer<float> buffer (2, 441);
    juce::Random random (11);
    int processed = 0;

    for (int block = 0; block < 10; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 441; ++i)
                buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

        auto expected = buffer;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 441; ++i)
                expected.setSample (ch, i, sampleFilter.processSample (ch, expected.getSample (ch, i)));

        blockFilter.process (juce::dsp::AudioBlock<float> (buffer));
        processed += 441;

        for (int ch = 0; ch < 2; ++ch)
        {
            // Smoothing ends exactly after the fifth block, when 2205 samples have gone through.
            EXPECT_EQ (blockFilter.isSmoothing (ch), processed < 2205) << processed;

            for (int i = 0; i < 441; ++i)
            {
                // Up to the end of the glide both paths must match bit for bit; after it the
                // steady block form may differ by rounding, up to 2e-5.
                if (processed <= 2205)
                    ASSERT_EQ (buffer.getSample (ch, i), expected.getSample (ch, i)) << processed;
                else
                    ASSERT_NEAR (buffer.getSample (ch, i), expected.getSample (ch, i), 2.0e-5f) << processed;
            }
        }
    }
}

TEST (TPTFilterSVFPlus, ResetClearsStatesAndEndsGlides)
{
    TPTFilterSVFPlus<float> used, fresh;

    for (auto* f : { &used, &fresh })
    {
        f->setType (TPTFilterSVFPlus<float>::peak);
        f->setGain (3.0f);
        f->setCutoffFrequency (2000.0f);
        f->prepare (48000.0, 64, 1);
    }

    // Changing the cutoff after prepare starts a glide in both filters; fresh's reset must end its
    // glide at once, so it filters at 200 Hz from the start.
    used.setCutoffFrequency (200.0f);
    fresh.setCutoffFrequency (200.0f);
    fresh.reset();

    for (int i = 0; i < 100; ++i)
        used.processSample (0, (i & 3) ? 0.2f : -0.7f);

    EXPECT_TRUE (used.isSmoothing (0));
    // After reset(0), used must match fresh sample for sample, so its states are zeroed and its
    // cutoff has jumped to 200 Hz.
    used.reset (0.0f);
    EXPECT_FALSE (used.isSmoothing (0));

    for (int i = 0; i < 100; ++i)
    {
        const auto x = std::sin (0.1f * (float) i);
        ASSERT_EQ (used.processSample (0, x), fresh.processSample (0, x)) << i;
    }
}

} // namespace
