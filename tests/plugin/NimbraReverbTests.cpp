/*
 * Tests the reverb's delay-line geometry, its signal paths and its parameter handling. Length
 * tables are checked against fixed values at 44.1 and 48 kHz, and against line capacities at 192
 * kHz. An IdealTank model, built from the reported lengths and taps, predicts the impulse response
 * sample by sample once every all-pass is reduced to a delay. FrozenReverb fixtures fill the tank
 * with identical seeded noise before freezing, so freeze tests can compare the outputs of
 * separately built instances. The remaining tests cover unprepared and mono processing, decay
 * clamping and ramp time, and the shimmer and modulation setters.
 */
#include <gtest/gtest.h>

#include "TestSignals.h"

#include "NimbraReverb.h"

#include <array>

//==============================================================================
namespace
{

// Prepares for blocks of at most 512 samples, which is why process below never hands over a larger
// sub-block.
std::unique_ptr<NimbraReverbV1> makeReverb (double sampleRate, int numChannels = 2)
{
    auto reverb = std::make_unique<NimbraReverbV1>();
    reverb->prepare (sampleRate, 512, numChannels);
    return reverb;
}

/** Processes the buffer in blocks of 512. */
void process (NimbraReverbV1& reverb, juce::AudioBuffer<float>& buffer)
{
    juce::dsp::AudioBlock<float> block (buffer);

    // The last sub-block takes whatever remains, so buffer lengths need not be multiples of 512;
    // lengths such as 239 or 1 work.
    for (size_t start = 0; start < block.getNumSamples(); start += 512)
        reverb.process (block.getSubBlock (start, juce::jmin ((size_t) 512, block.getNumSamples() - start)));
}

juce::AudioBuffer<float> makeNoise (int numChannels, int numSamples, juce::int64 seed)
{
    return tervane::test::makeNoise (numChannels, numSamples, 0.5f, seed);
}

// Compares a's channels and length sample by sample for exact equality, so b must be at least as
// large; a true result means bit-identical processing.
bool sameContent (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample (ch, i) != b.getSample (ch, i))
                return false;

    return true;
}

//==============================================================================
struct LengthCase
{
    double sampleRate;
    // Expected lengths in TankLine order. The 48 kHz values are about 48000/44100 times the 44.1
    // kHz ones, for example 210 × 1.0884 ≈ 228.6, which becomes 229.
    std::array<int, NimbraReverbV1::numTankLines> tank;
    std::array<int, NimbraReverbV1::numShimmerLines> shimmer;
};

TEST (NimbraReverbV1, LengthsAreScaledFromTheReferenceRate)
{
    const LengthCase cases[] = {
        { 44100.0, { 210, 158, 561, 410, 994, 6590, 2664, 5505, 1344, 6241, 3931, 4681 }, { 2103, 1549, 5607, 4021 } },
        { 48000.0, { 229, 172, 610, 446, 1082, 7173, 2899, 5992, 1463, 6792, 4278, 5095 }, { 2289, 1686, 6103, 4376 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sampleRate);
        const auto reverb = makeReverb (c.sampleRate);
        EXPECT_EQ (reverb->getDelayTable(), c.tank);
        EXPECT_EQ (reverb->getShimmerDelayTable(), c.shimmer);
    }

    // The first taps of each side, which set the first output samples below.
    const auto reverb = makeReverb (44100.0);
    // The direct-path test below expects its first output two samples before each of these taps,
    // at 392 and 520.
    EXPECT_EQ (reverb->getOutputTapTable()[0], 394);
    EXPECT_EQ (reverb->getOutputTapTable()[7], 522);
}

TEST (NimbraReverbV1, GlidingLinesStartAtTheirLengthsAfterTheFirstPrepare)
{
    // 48 kHz: LM 1082, RM 1463; chaos 0.5 puts the comb at 10 ms, 480 samples.
    NimbraReverbV1 reverb;
    // The chaos amount is set before the first prepare, which must then place all three delays at
    // their lengths with no glide from some other value.
    reverb.setChaosAmount (0.5f);
    reverb.prepare (48000.0, 512, 2);

    const auto delays = reverb.getGlidingDelays();
    EXPECT_EQ (delays[0], 1082.0);
    EXPECT_EQ (delays[1], 1463.0);
    EXPECT_EQ (delays[2], 480.0);
}

TEST (NimbraReverbV1, ScalingRoundsHalvesToEven)
{
    // 5 × 0.5 = 2.5 and 7 × 0.5 = 3.5 round to their even neighbours, 2 and 4, while 3 × 0.9 = 2.7
    // rounds to 3 in the ordinary way.
    EXPECT_EQ (NimbraReverbV1::scaleLength (5, 0.5f), 2);
    EXPECT_EQ (NimbraReverbV1::scaleLength (7, 0.5f), 4);
    EXPECT_EQ (NimbraReverbV1::scaleLength (3, 0.9f), 3);
}

TEST (NimbraReverbV1, LengthsBeyondTheCapacitiesAt192kHzAreClampedByTheLines)
{
    const auto reverb = makeReverb (192000.0);
    const auto& tank = reverb->getDelayTable();

    // Capacities in TankLine order; LM, L1, LA, L2, RM, R1 and R2 exceed theirs.
    const std::array<int, NimbraReverbV1::numTankLines> capacities { 1000, 2000, 4000, 2000, 3000, 20000, 10000, 20000, 5000, 20000, 20000, 20000 };
    // Entries 4 to 9 and entry 11 are true; index 10 stays within its 20000 capacity even at 192
    // kHz.
    const std::array<bool, NimbraReverbV1::numTankLines> exceeds { false, false, false, false, true, true, true, true, true, true, false, true };

    for (size_t i = 0; i < tank.size(); ++i)
        EXPECT_EQ (tank[i] > capacities[i], exceeds[i]) << i;

    const auto& shimmer = reverb->getShimmerDelayTable();
    EXPECT_LT (shimmer[0], 20000);
    EXPECT_LT (shimmer[1], 20000);
    EXPECT_GT (shimmer[2], 20000);
    EXPECT_LT (shimmer[3], 20000);
    EXPECT_GT (reverb->getOutputTapTable()[8], 20000); // L1 tap 3627

    // Full shimmer and full modulation over two seconds of noise exercise the clamped lines. The
    // output only has to stay bounded, and a NaN would also fail EXPECT_LT.
    reverb->setShimmerAmount (1.0f);
    reverb->setModulationAmount (1.0f);
    auto buffer = makeNoise (2, 96000, 1);
    process (*reverb, buffer);

    for (int ch = 0; ch < 2; ++ch)
        EXPECT_LT (buffer.getMagnitude (ch, 0, buffer.getNumSamples()), 100.0f);
}

TEST (NimbraReverbV1, ImpulseReachesBothOutputsThroughTheDirectPaths)
{
    // The processor's diffusion settings; bandwidth 0.96 and decay 0.5 as constructed.
    const auto reverb = makeReverb (44100.0);
    reverb->setInputDiffusion1 (0.64f);
    reverb->setInputDiffusion2 (0.77f);
    reverb->setDecayDiffusion1 (0.8f);
    reverb->setDecayDiffusion2 (0.8f);

    juce::AudioBuffer<float> buffer (2, 1024);
    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    process (*reverb, buffer);

    // Each factor comes from a setting: 0.6 output scale (as in IdealTank), 0.5 for the mono fold,
    // the -0.8 decay diffusion, bandwidth 0.96, and 0.64 and 0.77 each twice. That gives about
    // -0.05595 in all.
    const auto expected = 0.6 * 0.5 * -0.8 * 0.96 * (0.64 * 0.64) * (0.77 * 0.77);

    for (const auto& [channel, first] : { std::pair { 0, 392 }, std::pair { 1, 520 } })
    {
        SCOPED_TRACE (channel);

        // ASSERT stops at the first early nonzero sample, so a signal leaking through some faster
        // path reports only its first index.
        for (int i = 0; i < first; ++i)
            ASSERT_EQ (buffer.getSample (channel, i), 0.0f) << i;

        EXPECT_NEAR (buffer.getSample (channel, first), expected, 1.0e-6 * std::abs (expected));
    }
}

//==============================================================================
/** The figure-eight with every all-pass coefficient at 0, so each all-pass is a plain delay:
    an ideal model of the topology, built from the lengths the reverb reports. */
class IdealTank
{
public:
    // Copies the reverb's length and tap tables, so the model follows whichever rate the reverb
    // was prepared for; a numSamples of 0 leaves the lines empty, which is enough for the arrival
    // and loop arithmetic.
    IdealTank (const NimbraReverbV1& reverb, int numSamples) :
        lengths (reverb.getDelayTable()),
        taps (reverb.getOutputTapTable()),
        size (numSamples)
    {
        for (auto* line : { &input, &leftIn, &rightIn, &l1, &la, &l2, &r1, &ra, &r2 })
            line->assign ((size_t) size, 0.0);
    }

    /** Output pair for an impulse of the given height into the tank's (folded) input. */
    std::pair<std::vector<double>, std::vector<double>> run (double impulse)
    {
        using R = NimbraReverbV1;
        // With every all-pass a plain delay, the input chain only delays the impulse by the sum of
        // the four input lengths.
        const auto inputChain = lengths[R::inputAllPass1Index] + lengths[R::inputAllPass2Index]
                                + lengths[R::inputAllPass3Index] + lengths[R::inputAllPass4Index];
        input[(size_t) inputChain] = impulse;

        std::vector<double> left ((size_t) size), right ((size_t) size);

        for (int n = 0; n < size; ++n)
        {
            // Each side's input adds the other side's last delay output, which closes the
            // figure-eight; at() returns 0 before time zero, so both loops start empty.
            leftIn[(size_t) n] = input[(size_t) n] + at (r2, n - lengths[R::rightDelay2Index]);
            rightIn[(size_t) n] = input[(size_t) n] + at (l2, n - lengths[R::leftDelay2Index]);

            l1[(size_t) n] = at (leftIn, n - lengths[R::leftModulatedAllPassIndex]);
            la[(size_t) n] = at (l1, n - lengths[R::leftDelay1Index]);
            l2[(size_t) n] = at (la, n - lengths[R::leftAllPassIndex]);

            r1[(size_t) n] = at (rightIn, n - lengths[R::rightModulatedAllPassIndex]);
            ra[(size_t) n] = at (r1, n - lengths[R::rightDelay1Index]);
            r2[(size_t) n] = at (ra, n - lengths[R::rightAllPassIndex]);

            // A tap of length T reads what was written T - 2 samples before.
            auto tap = [&] (const std::vector<double>& line, int tapIndex)
            { return at (line, n - (taps[(size_t) tapIndex] - 2)); };

            // Seven signed taps per side, scaled by 0.6. Taps 0 to 6 build the left output and 7
            // to 13 the right, each side reading mostly the opposite half's lines.
            left[(size_t) n] = 0.6 * (tap (r1, 0) + tap (r1, 1) - tap (ra, 2) + tap (r2, 3) - tap (l1, 4) - tap (la, 5) - tap (l2, 6));
            right[(size_t) n] = 0.6 * (tap (l1, 7) + tap (l1, 8) - tap (la, 9) + tap (l2, 10) - tap (r1, 11) - tap (ra, 12) - tap (r2, 13));
        }

        return { left, right };
    }

    /** When each tap first hears the impulse: the tap's line first carries it, plus T - 2. */
    std::array<int, NimbraReverbV1::numOutputTaps> getFirstArrivals() const
    {
        using R = NimbraReverbV1;
        const auto inputChain = lengths[R::inputAllPass1Index] + lengths[R::inputAllPass2Index]
                                + lengths[R::inputAllPass3Index] + lengths[R::inputAllPass4Index];
        // Arrival times accumulate along each half in the same order in which run delays the
        // signal.
        const auto l1First = inputChain + lengths[R::leftModulatedAllPassIndex];
        const auto laFirst = l1First + lengths[R::leftDelay1Index];
        const auto l2First = laFirst + lengths[R::leftAllPassIndex];
        const auto r1First = inputChain + lengths[R::rightModulatedAllPassIndex];
        const auto raFirst = r1First + lengths[R::rightDelay1Index];
        const auto r2First = raFirst + lengths[R::rightAllPassIndex];
        // The line each of the 14 taps reads, in the same order as the tap calls in run.
        const int lineOfTap[] = { r1First, r1First, raFirst, r2First, l1First, laFirst, l2First, l1First, l1First, laFirst, l2First, r1First, raFirst, r2First };

        std::array<int, NimbraReverbV1::numOutputTaps> arrivals {};

        for (size_t t = 0; t < arrivals.size(); ++t)
            arrivals[t] = lineOfTap[t] + taps[t] - 2;

        return arrivals;
    }

    /** One trip round the figure-eight: both halves in turn. */
    int getLoopLength() const
    {
        int total = 0;

        for (auto index : { NimbraReverbV1::leftModulatedAllPassIndex, NimbraReverbV1::leftDelay1Index, NimbraReverbV1::leftAllPassIndex, NimbraReverbV1::leftDelay2Index, NimbraReverbV1::rightModulatedAllPassIndex, NimbraReverbV1::rightDelay1Index, NimbraReverbV1::rightAllPassIndex, NimbraReverbV1::rightDelay2Index })
            total += lengths[(size_t) index];

        return total;
    }

private:
    // Negative indices read as silence; callers must keep n below the line size.
    static double at (const std::vector<double>& line, int n) { return n >= 0 ? line[(size_t) n] : 0.0; }

    std::array<int, NimbraReverbV1::numTankLines> lengths;
    std::array<int, NimbraReverbV1::numOutputTaps> taps;
    int size;
    std::vector<double> input, leftIn, rightIn, l1, la, l2, r1, ra, r2;
};

TEST (NimbraReverbV1, ImpulseReachesEveryTapAtItsLengthAndAgainAfterOneTrip)
{
    for (const auto rate : { 44100.0, 48000.0 })
    {
        SCOPED_TRACE (rate);

        // Diffusion 0 makes every all-pass a delay; bandwidth 1, no damping, decay 1, a flat
        // tone, no modulation and no shimmer leave nothing but the delays and the taps.
        const auto reverb = makeReverb (rate);

        for (auto setter : { &NimbraReverbV1::setInputDiffusion1, &NimbraReverbV1::setInputDiffusion2, &NimbraReverbV1::setDecayDiffusion1, &NimbraReverbV1::setDecayDiffusion2 })
            (reverb.get()->*setter) (0.0f);

        reverb->setBandwidth (1.0f);
        reverb->setDamping (0.0f);
        reverb->setDecay (1.0f);
        reverb->setTone (0.5f);
        reverb->setModulationAmount (0.0f);
        reverb->setShimmerAmount (0.0f);
        reverb->setChaosAmount (0.0f);
        reverb->reset();

        IdealTank ideal (*reverb, 0);
        // Leaves room for two trips after tap 0's first arrival, plus a 1000-sample margin; the
        // ASSERT_LT below confirms each tap's second arrival still fits.
        const auto numSamples = ideal.getFirstArrivals()[0] + 2 * ideal.getLoopLength() + 1000;
        IdealTank model (*reverb, numSamples);
        const auto [left, right] = model.run (0.5); // the impulse is folded to mono

        juce::AudioBuffer<float> buffer (2, numSamples);
        buffer.clear();
        buffer.setSample (0, 0, 1.0f);
        process (*reverb, buffer);

        // Every tap's first arrival, and its arrival one trip later, is where the lengths say.
        const auto loop = model.getLoopLength();

        for (size_t t = 0; t < NimbraReverbV1::numOutputTaps; ++t)
        {
            // Taps 0 to 6 feed the left output and 7 to 13 the right.
            const auto& expected = t < 7 ? left : right;
            const auto channel = t < 7 ? 0 : 1;

            for (const auto arrival : { model.getFirstArrivals()[t], model.getFirstArrivals()[t] + loop })
            {
                ASSERT_LT (arrival, numSamples);
                // The model itself must put a nonzero value here, so the comparison cannot pass
                // merely because both signals are silent.
                EXPECT_NE (expected[(size_t) arrival], 0.0) << "tap " << t << " at " << arrival;
                EXPECT_NEAR (buffer.getSample (channel, arrival), expected[(size_t) arrival], 1.0e-5) << "tap " << t << " at " << arrival;
            }
        }

        // And nothing arrives anywhere else.
        for (int ch = 0; ch < 2; ++ch)
        {
            const auto& expected = ch == 0 ? left : right;

            // A 1e-5 tolerance across the whole buffer exposes any extra path, filtering or
            // modulation the ideal model lacks.
            for (int n = 0; n < numSamples; ++n)
                ASSERT_NEAR (buffer.getSample (ch, n), expected[(size_t) n], 1.0e-5) << "channel " << ch << ", sample " << n;
        }
    }
}

//==============================================================================
struct FrozenReverb
{
    // The member initializer has already prepared reverb at 48 kHz before this body runs. One
    // second of noise with seed 7, decay 0.9 and shimmer 0.5 fills the tank, so every fixture
    // starts from the same state.
    explicit FrozenReverb (int freezeCalls)
    {
        reverb->setDecay (0.9f);
        reverb->setShimmerAmount (0.5f);
        auto buffer = makeNoise (2, 48000, 7);
        process (*reverb, buffer);

        // Calling the setter more than once lets a test check that a repeated enable changes
        // nothing.
        for (int i = 0; i < freezeCalls; ++i)
            reverb->setFreezeEnabled (true);
    }

    // Takes the input by value and returns it processed, so one buffer can be fed to several
    // fixtures.
    juce::AudioBuffer<float> run (juce::AudioBuffer<float> input)
    {
        process (*reverb, input);
        return input;
    }

    std::unique_ptr<NimbraReverbV1> reverb = makeReverb (48000.0);
};

TEST (NimbraReverbV1, FrozenOutputIgnoresNewInput)
{
    FrozenReverb silent (1), fed (1);
    juce::AudioBuffer<float> silence (2, 30000);
    silence.clear();

    const auto a = silent.run (silence);
    // New noise into a frozen tank must not change any output sample compared with silence; the
    // RMS check then shows the frozen tail still sounds.
    const auto b = fed.run (makeNoise (2, 30000, 3));

    EXPECT_TRUE (sameContent (a, b));
    EXPECT_GT (a.getRMSLevel (0, 0, a.getNumSamples()), 1.0e-3f);
}

TEST (NimbraReverbV1, FrozenOutputRepeatsItsLoopsOf20002And10002Samples)
{
    // Six loops of 20002 samples and one (LA) of 10002: the output vanishes under
    // (1 - z^-20002)(1 - z^-10002).
    FrozenReverb frozen (1);
    const auto output = frozen.run (makeNoise (2, 70000, 5));

    for (int ch = 0; ch < 2; ++ch)
    {
        const auto* y = output.getReadPointer (ch);
        const auto scale = output.getMagnitude (ch, 0, output.getNumSamples());
        auto worst = 0.0f;
        auto plainRepeatError = 0.0f;

        for (int n = 30004; n < 70000; ++n)
        {
            // The product (1 - z^-20002)(1 - z^-10002) expands to these four terms; starting at n
            // = 30004 keeps y[n - 30004] in range.
            worst = juce::jmax (worst, std::abs (y[n] - y[n - 20002] - y[n - 10002] + y[n - 30004]));
            plainRepeatError = juce::jmax (plainRepeatError, std::abs (y[n] - y[n - 20002]));
        }

        EXPECT_LT (worst, 1.0e-5f * scale) << ch;
        EXPECT_GT (plainRepeatError, 1.0e-3f * scale) << ch; // the 10002 loop is audible
    }
}

TEST (NimbraReverbV1, FreezingTwiceFadesTheSeamsOnce)
{
    FrozenReverb once (1), twice (2), refrozen (1);
    // Turning freeze off and on again starts a new freeze, unlike a second enable while already
    // frozen.
    refrozen.reverb->setFreezeEnabled (false);
    refrozen.reverb->setFreezeEnabled (true);

    const auto input = makeNoise (2, 25000, 9);
    const auto a = once.run (input);

    EXPECT_TRUE (sameContent (a, twice.run (input)));
    EXPECT_FALSE (sameContent (a, refrozen.run (input)));
}

//==============================================================================
TEST (NimbraReverbV1, UnpreparedInstanceLeavesTheBlockUnchanged)
{
    NimbraReverbV1 reverb;
    const auto input = makeNoise (2, 512, 11);
    auto buffer = input;
    juce::dsp::AudioBlock<float> block (buffer);
    // Never prepared, so process must pass the block through untouched.
    reverb.process (block);
    EXPECT_TRUE (sameContent (buffer, input));
}

TEST (NimbraReverbV1, MonoWorksOnChannelZeroOnly)
{
    // A one-channel instance given a stereo block and a stereo instance given a one-channel
    // block both compute the left output from channel 0 alone; channel 1 stays as it was.
    for (const auto engine : { 0, 1 })
    {
        SCOPED_TRACE (engine);
        const auto monoInstance = makeReverb (48000.0, 1);
        const auto stereoInstance = makeReverb (48000.0, 2);

        // Both instances get the same engine and settings, so their channel-0 outputs can be
        // compared exactly.
        for (auto* r : { monoInstance.get(), stereoInstance.get() })
        {
            r->setEngine (engine);
            r->setShimmerAmount (1.0f);
            r->setDecay (0.8f);
        }

        const auto input = makeNoise (2, 20000, 13);
        auto stereoBuffer = input;
        process (*monoInstance, stereoBuffer);

        juce::AudioBuffer<float> monoBuffer (1, input.getNumSamples());
        monoBuffer.copyFrom (0, 0, input, 0, 0, input.getNumSamples());
        process (*stereoInstance, monoBuffer);

        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            ASSERT_EQ (stereoBuffer.getSample (1, i), input.getSample (1, i)) << i;
            ASSERT_EQ (stereoBuffer.getSample (0, i), monoBuffer.getSample (0, i)) << i;
        }

        // A silent channel 0 would pass the equality checks trivially, so the output must also
        // carry signal.
        EXPECT_GT (monoBuffer.getRMSLevel (0, 0, monoBuffer.getNumSamples()), 1.0e-3f);
    }
}

//==============================================================================
TEST (NimbraReverbV1, DecayIsClampedAndReachesItsTargetIn5ms)
{
    const auto reverb = makeReverb (48000.0);

    // Values outside 0 to 1 are clamped to the nearer end.
    reverb->setDecay (-0.2f);
    EXPECT_EQ (reverb->getDecayTarget(), 0.0f);
    reverb->reset();

    reverb->setDecay (1.5f);
    EXPECT_EQ (reverb->getDecayTarget(), 1.0f);

    juce::AudioBuffer<float> buffer (2, 239); // 5 ms at 48 kHz is 240 samples
    buffer.clear();
    process (*reverb, buffer);
    // After 239 samples the value is still short of 1, and the 240th sample completes it, so the
    // ramp toward 1 takes exactly 240 samples.
    EXPECT_LT (reverb->getDecayCurrentValue(), 0.999f);

    buffer.setSize (2, 1);
    buffer.clear();
    process (*reverb, buffer);
    EXPECT_NEAR (reverb->getDecayCurrentValue(), 1.0f, 1.0e-6f);
}

TEST (NimbraReverbV1, ShimmerDiffusionIsPiecewiseLinear)
{
    struct Case
    {
        float setting, first, second;
    };

    NimbraReverbV1 reverb;

    // The 0.25 values are half the 0.5 values (0.425 = 0.85 / 2 and 0.3625 = 0.725 / 2), and both
    // settings reach 0.99 at 1.
    for (const auto& c : { Case { 0.25f, 0.425f, 0.3625f }, Case { 0.5f, 0.85f, 0.725f }, Case { 1.0f, 0.99f, 0.99f } })
    {
        reverb.setShimmerDiffusion (c.setting);
        EXPECT_FLOAT_EQ (reverb.getShimmerDiffusion1(), c.first) << c.setting;
        EXPECT_FLOAT_EQ (reverb.getShimmerDiffusion2(), c.second) << c.setting;
    }
}

TEST (NimbraReverbV1, ShimmerSettersUseTheirSinglePrecisionConstants)
{
    const auto reverb = makeReverb (48000.0);

    // NaN gets the same gain as -12 semitones. The gains are compared exactly, so they must match
    // these float constants bit for bit.
    for (const auto& [semitones, gain] : { std::pair { -12.0f, 0.90000004f },
                                           std::pair { std::numeric_limits<float>::quiet_NaN(), 0.90000004f },
                                           std::pair { 0.0f, 1.2f },
                                           std::pair { 12.0f, 1.2f } })
    {
        reverb->setShimmerPitch (semitones);
        EXPECT_EQ (reverb->getShimmerGainTarget(), gain) << semitones;
    }

    reverb->setShimmerAmount (1.0f);
    EXPECT_FLOAT_EQ (reverb->getShimmerAmountTarget(), 0.35f);

    reverb->setModulationAmount (0.1f);
    EXPECT_NEAR (reverb->getModulationDepth(), 24.0f, 24.0f * 1.0e-6f);
}

} // namespace
