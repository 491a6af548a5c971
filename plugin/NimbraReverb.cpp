/*
 * Runs a plate-style reverb on one internal channel, with a shimmer branch whose pitch-shifted,
 * filtered output is subtracted at the tank's input. prepare() sizes every processor for one
 * channel and calls updateDelayTimes(), which scales the reference lengths to the sample rate and
 * sets each line's read; it then calls reset(), and process() does nothing until it has run. For
 * each sample, processSamples() runs shimmerBranch(), inputDiffusion(), the two cross-fed halves,
 * the output taps and the feed into the bucket-brigade delay, in that order, and reports to the
 * level limiter. skipSilence() advances the same time-dependent state in the same order without
 * producing sound.
 */
#include "NimbraReverb.h"

// The tank follows J. Dattorro, "Effect Design, Part 1: Reverberator and Other Filters",
// J. Audio Eng. Soc. 45 (9), 1997: his plate's lengths and output taps at 29800 Hz.

namespace
{
// Reference lengths in samples at 29800 Hz, in the order of NimbraReverbV1::TankLine.
constexpr std::array<int, NimbraReverbV1::numTankLines> tankReferenceLengths {
    142,
    107,
    379,
    277,
    672,
    4453,
    1800,
    3720,
    908,
    4217,
    2656,
    3163
};

// These are the lengths of shimmer all-passes 1 to 4, in that order, scaled the same way as the
// tank's lengths.
constexpr std::array<int, NimbraReverbV1::numShimmerLines> shimmerReferenceLengths { 1421, 1047, 3789, 2717 };

// Output taps: seven for the left sum, then seven for the right sum.
constexpr std::array<int, NimbraReverbV1::numOutputTaps> tapReferenceLengths {
    266,
    2974,
    1913,
    1996,
    1990,
    187,
    1066,
    353,
    3627,
    1228,
    2673,
    2111,
    335,
    121
};

// These are indices into tapOffsets, and their order must match tapReferenceLengths and the
// tapLines list in updateDelayTimes(); for example, leftTapR1a and leftTapR1b both read
// rightDelay1.
enum Tap
{
    leftTapR1a = 0,
    leftTapR1b,
    leftTapRA,
    leftTapR2,
    leftTapL1,
    leftTapLA,
    leftTapL2,
    rightTapL1a,
    rightTapL1b,
    rightTapLA,
    rightTapL2,
    rightTapR1,
    rightTapRA,
    rightTapR2
};

// This is the ramp of the decay, shimmer amount and shimmer gain smoothers, applied in reset(); it
// comes to 240 samples at 48000 Hz.
constexpr double smootherRampSeconds = 0.005;
// It is applied to both output sums before they are written back into the block.
constexpr float outputScale = 0.6f;

} // namespace

//==============================================================================
NimbraReverbV1::NimbraReverbV1()
{
    modulationLFO.setType (juce::kavo::LowFrequencyOscillator<float>::sine);
    modulationLFO.setFrequency (1.0f);
    // A volume of 0 means there is no delay modulation until setModulationAmount() supplies a
    // depth in samples.
    modulationLFO.setVolume (0.0f);

    leftModulatedAllPass.line.setSlewTime (5.0);
    rightModulatedAllPass.line.setSlewTime (5.0);

    // The all-passes hold their own coefficients: give them the defaults.
    setVoicing ({ inputDiffusion1, inputDiffusion2, decayDiffusion1, decayDiffusion2 });

    // setVoicing() above passes the member initializers (0.75, 0.625, 0.7, 0.5), not plateVoicing.
    // shimmerDiffusion1 and shimmerDiffusion2 still hold their initial 0 here, so the shimmer
    // all-passes start with coefficient 0 until setShimmerDiffusion() is called.
    for (auto* allPass : { &shimmerAllPass1, &shimmerAllPass2 })
        allPass->setCoefficient (shimmerDiffusion1);

    for (auto* allPass : { &shimmerAllPass3, &shimmerAllPass4 })
        allPass->setCoefficient (shimmerDiffusion2);

    // The decay starts settled at 0.5 with no ramp pending; setDecay() later clamps its targets to
    // 0..1.
    decay.setCurrentAndTargetValue (0.5f);

    // The shimmer's bucket-brigade delay runs with no feedback, no compander and a noise volume of
    // 0. The 0.5 passed to setDelayTime below is in seconds, the unit that setShimmerDelay()
    // converts milliseconds into.
    shimmerBBD.setBBDModel (true);
    shimmerBBD.setCompanderEnabled (false);
    shimmerBBD.setFeedbackValue (0.0f);
    shimmerBBD.setNumStages (32768);
    shimmerBBD.setNoiseVolume (0.0f);
    shimmerBBD.setHighPassCutoffFrequency (20.0, true);
    shimmerBBD.setLowPassCutoffFrequency (14000.0, true);
    shimmerBBD.setDelayTime (0.5);

    // With an amount of 0, the pitched signal is scaled to nothing before the chaos blend.
    shimmerAmount.setCurrentAndTargetValue (0.0f);

    pitchShifter.setRobotEffect (0.0f);
    pitchShifter.setFrameSize (2048);
    pitchShifter.setQuality (8);
    // The default shift is one octave up; the 1.2 shimmer gain below is what setShimmerPitch()
    // gives for any non-negative shift.
    pitchShifter.setSemitones (12.0f);

    shimmerGain.setCurrentAndTargetValue (1.2f);

    shimmerLowPass.setType (juce::kavo::TPTFilterSVF<float>::lowPass);
    // 0.70710677 is 1/√2 in single precision, and both shimmer filters use it.
    shimmerLowPass.setResonance (0.70710677f);
    shimmerLowPass.setCutoffFrequency (10000.0f);
    shimmerHighPass.setType (juce::kavo::TPTFilterSVF<float>::highPass);
    shimmerHighPass.setResonance (0.70710677f);
    shimmerHighPass.setCutoffFrequency (30.0f);

    toneFilter.setCenterFrequency (700.0);
    toneFilter.setMaximumGaindB (4.0f);
    toneFilter.setBoostModeEnabled (false);
    toneFilter.setToneValue (0.5f);

    // This writes the unfrozen state into all sixteen lines that setFreezeEnabled() reaches.
    setFreezeEnabled (false);
}

void NimbraReverbV1::prepare (double newSampleRate, int maximumBlockSize, int newNumChannels)
{
    // The channel count only decides, in process(), whether stereo blocks get a right output;
    // every processor below is prepared for a single channel.
    sampleRate = newSampleRate;
    numChannels = newNumChannels;

    pitchShifter.prepare (sampleRate, maximumBlockSize, 1);
    modulationLFO.prepare (sampleRate, maximumBlockSize, 1);
    shimmerLowPass.prepare (sampleRate, maximumBlockSize, 1);
    shimmerHighPass.prepare (sampleRate, maximumBlockSize, 1);
    toneFilter.prepare (sampleRate, maximumBlockSize, 1);

    for (auto* line : { &inputAllPass1.line, &inputAllPass3.line, &inputAllPass2.line, &inputAllPass4.line })
        line->prepare (sampleRate, maximumBlockSize, 1);

    leftModulatedAllPass.line.prepare (sampleRate, maximumBlockSize, 1);

    for (auto* line : { &leftDelay1, &leftAllPass.line, &leftDelay2 })
        line->prepare (sampleRate, maximumBlockSize, 1);

    rightModulatedAllPass.line.prepare (sampleRate, maximumBlockSize, 1);

    for (auto* line : { &rightDelay1, &rightAllPass.line, &rightDelay2 })
        line->prepare (sampleRate, maximumBlockSize, 1);

    shimmerBBD.prepare (sampleRate, maximumBlockSize, 1);

    for (auto* line : { &shimmerAllPass1.line, &shimmerAllPass3.line, &shimmerAllPass2.line, &shimmerAllPass4.line })
        line->prepare (sampleRate, maximumBlockSize, 1);

    // Chaos goes up to 1: the comb never reads further back than that sets.
    chaosComb.setMaximumDelayInSamples ((int) std::ceil (getChaosCombDelay (1.0f)) + LineNone::interpolationMargin);
    // The comb's size is set before its prepare(): at 48000 Hz the full-chaos delay is 15 ms, or
    // 720 samples, plus the interpolation margin.
    chaosComb.prepare (sampleRate, maximumBlockSize, 1);
    levelLimiter.prepare (sampleRate);

    updateDelayTimes();
    reset();
    // This is set last, because process() and skipSilence() return without doing anything until it
    // is true.
    prepared = true;
}

int NimbraReverbV1::scaleLength (int referenceLength, float ratio) noexcept
{
    // The product is taken in float. For example, 142 at 48000 Hz is 142 × 1.6107383 ≈ 228.72,
    // which rounds to 229.
    const auto product = (float) referenceLength * ratio;
    auto rounded = std::floor (product);
    const auto fraction = product - rounded;

    // Ties go to the even neighbour: 2.5 stays 2 because fmod (2, 2) is 0, while 3.5 becomes 4.
    if (fraction > 0.5f || (fraction == 0.5f && std::fmod (rounded, 2.0f) != 0.0f))
        rounded += 1.0f;

    return (int) rounded;
}

void NimbraReverbV1::updateDelayTimes()
{
    // At 29800 Hz the ratio is 1, and every length equals its reference.
    const auto ratio = (float) (sampleRate / referenceSampleRate);

    for (size_t i = 0; i < delayTable.size(); ++i)
        delayTable[i] = scaleLength (tankReferenceLengths[i], ratio);

    for (size_t i = 0; i < shimmerDelayTable.size(); ++i)
        shimmerDelayTable[i] = scaleLength (shimmerReferenceLengths[i], ratio);

    for (size_t i = 0; i < outputTapTable.size(); ++i)
        outputTapTable[i] = scaleLength (tapReferenceLengths[i], ratio);

    // The input and shimmer all-passes keep these lengths as their stored delays, which they read
    // when process() passes storedDelay.
    inputAllPass1.line.setDelay ((float) delayTable[inputAllPass1Index]);
    inputAllPass2.line.setDelay ((float) delayTable[inputAllPass2Index]);
    inputAllPass3.line.setDelay ((float) delayTable[inputAllPass3Index]);
    inputAllPass4.line.setDelay ((float) delayTable[inputAllPass4Index]);

    shimmerAllPass1.line.setDelay ((float) shimmerDelayTable[0]);
    shimmerAllPass2.line.setDelay ((float) shimmerDelayTable[1]);
    shimmerAllPass3.line.setDelay ((float) shimmerDelayTable[2]);
    shimmerAllPass4.line.setDelay ((float) shimmerDelayTable[3]);

    // The tank's delays and all-passes read at their lengths: set once here, not per sample.
    leftDelay1.setDelay ((float) delayTable[leftDelay1Index]);
    leftAllPass.line.setDelay ((float) delayTable[leftAllPassIndex]);
    leftDelay2.setDelay ((float) delayTable[leftDelay2Index]);
    rightDelay1.setDelay ((float) delayTable[rightDelay1Index]);
    rightAllPass.line.setDelay ((float) delayTable[rightAllPassIndex]);
    rightDelay2.setDelay ((float) delayTable[rightDelay2Index]);

    // A tap of length T, read after its line's own read and write of the sample, reads at
    // T - 1 and so returns what was written T - 2 samples before; clamped like any delay.
    const LineNone* tapLines[] = { &rightDelay1, &rightDelay1, &rightAllPass.line, &rightDelay2, &leftDelay1, &leftAllPass.line, &leftDelay2, &leftDelay1, &leftDelay1, &leftAllPass.line, &leftDelay2, &rightDelay1, &rightAllPass.line, &rightDelay2 };

    // tapLines follows the Tap enum, so entry i pairs tap i with the line it reads. For example, a
    // reference tap of 266 at 29800 Hz gives offset 265 into rightDelay1.
    for (size_t i = 0; i < tapOffsets.size(); ++i)
        tapOffsets[i] = juce::jlimit (0, tapLines[i]->getTotalSize() - 1, outputTapTable[i] - 1);

    // The gliding lines get their lengths here too, before prepare's reset settles their
    // glides: otherwise the first tail after preparing glides in from a delay of 0.
    leftModulatedAllPass.line.setDelay ((float) delayTable[leftModulatedAllPassIndex]);
    rightModulatedAllPass.line.setDelay ((float) delayTable[rightModulatedAllPassIndex]);
    // The delay comes from the current chaos; process() sets it again at the start of every block.
    chaosComb.setDelay (getChaosCombDelay());
}

float NimbraReverbV1::getChaosCombDelay (float chaosAmount) const noexcept
{
    // This is (10 × chaos + 5) ms in samples: at 48000 Hz, chaos 0 gives 240 and chaos 0.5 gives
    // 480.
    return (float) ((10.0f * chaosAmount + 5.0f) * sampleRate / 1000.0);
}

std::array<double, 3> NimbraReverbV1::getGlidingDelays() const noexcept
{
    // Only channel 0 is read, since each line runs a single channel.
    return { leftModulatedAllPass.line.getSlewedDelay (0), rightModulatedAllPass.line.getSlewedDelay (0), chaosComb.getCurrentDelay (0) };
}

void NimbraReverbV1::reset()
{
    // Delay lengths and all-pass coefficients are not touched here, only held signal and running
    // state.
    chaosComb.reset();
    modulationLFO.reset (0.0);
    shimmerBBD.reset();

    for (auto* line : { &inputAllPass1.line, &inputAllPass3.line, &inputAllPass2.line, &inputAllPass4.line })
        line->reset();

    leftModulatedAllPass.line.reset();

    for (auto* line : { &leftDelay1, &leftAllPass.line, &leftDelay2 })
        line->reset();

    rightModulatedAllPass.line.reset();

    for (auto* line : { &rightDelay1, &rightAllPass.line, &rightDelay2, &shimmerAllPass1.line, &shimmerAllPass3.line, &shimmerAllPass2.line, &shimmerAllPass4.line })
        line->reset();

    toneFilter.reset();
    bandwidthState = 0.0f;
    leftDampingState = 0.0f;
    rightDampingState = 0.0f;
    shimmerLowPass.reset();
    shimmerHighPass.reset();
    pitchShifter.reset();
    levelLimiter.reset();

    // sampleRate starts at 44100, so this is skipped only if prepare() was given a rate of 0 or
    // below.
    if (sampleRate > 0.0)
    {
        shimmerAmount.reset (sampleRate, smootherRampSeconds, 1);
        shimmerGain.reset (sampleRate, smootherRampSeconds, 1);
        decay.reset (sampleRate, smootherRampSeconds, 1);
    }
}

//==============================================================================
void NimbraReverbV1::process (juce::dsp::AudioBlock<float> block) noexcept
{
    // Before the first prepare(), the block is left unchanged.
    if (! prepared)
        return;

    const auto numBlockChannels = (int) block.getNumChannels();
    const auto numSamples = (int) block.getNumSamples();
    // Stereo needs both a multi-channel prepare() and a block with two or more channels; channels
    // after the second are never touched.
    const auto stereo = numChannels > 1 && numBlockChannels >= 2;

    auto* left = block.getChannelPointer (0);
    auto* right = stereo ? block.getChannelPointer (1) : nullptr;

    if (stereo)
    {
        // Channel 0 becomes the mean of left and right (0.4 and 0.2 give 0.3). It is the tank's
        // input and, after processing, also holds the left output.
        juce::FloatVectorOperations::add (left, right, numSamples);
        juce::FloatVectorOperations::multiply (left, 0.5f, numSamples);
    }

    // Changes to chaos reach the comb's delay here, once per block.
    chaosComb.setDelay (getChaosCombDelay());

    // The branches on channel layout and engine parity are taken once per block.
    const auto oddEngine = (engine % 2) != 0;

    if (stereo)
    {
        // Only the parity of engine matters, so for example engines 1 and 3 take the same path.
        if (oddEngine)
            processSamples<true, true> (left, right, numSamples);
        else
            processSamples<true, false> (left, right, numSamples);
    }
    else
    {
        if (oddEngine)
            processSamples<false, true> (left, right, numSamples);
        else
            processSamples<false, false> (left, right, numSamples);
    }
}

template <bool oddEngine>
float NimbraReverbV1::shimmerBranch (float combFeedback) noexcept
{
    // The bucket-brigade delay of the tank's signals, diffused, shifted in pitch...
    auto shimmer = shimmerBBD.popSample (0);
    // This pop comes before the push at the end of processSamples() for the same sample, so the
    // branch always works on earlier tank output.
    shimmer = shimmerAllPass1.process (shimmer, storedDelay);
    shimmer = shimmerAllPass2.process (shimmer, storedDelay);
    shimmer = shimmerAllPass3.process (shimmer, storedDelay);
    shimmer = shimmerAllPass4.process (shimmer, storedDelay);

    auto pitched = pitchShifter.processSample (0, shimmer);

    // ...saturated on even engines, given its gain, filtered and scaled by the amount...
    if constexpr (! oddEngine)
        pitched = std::erf (0.7f * pitched);

    // On even engines, erf (0.7 × x) has already kept the sample between −1 and 1, so with the
    // default gain it leaves here within ±1.2.
    pitched *= shimmerGain.getNextValue (0);
    pitched = shimmerHighPass.processSample (0, pitched);
    pitched = shimmerLowPass.processSample (0, pitched);

    // ...and blended towards the chaos comb's output as chaos rises.
    const auto scaled = pitched * shimmerAmount.getNextValue (0);
    const auto combed = chaosComb.processSample (0, scaled, combFeedback);
    // This is a linear blend: chaos 0 returns scaled, chaos 1 returns the comb output, and 0.5
    // returns their mean. combFeedback is 0.5 × chaos, fixed for the block.
    return scaled + chaos * (combed - scaled);
}

// The bandwidth filter is a one-pole low-pass: with bandwidth 0.96 the state moves 96% of the way
// to input minus shimmer each sample, and a bandwidth of 1 passes it through unfiltered.
float NimbraReverbV1::inputDiffusion (float input, float shimmerReturn) noexcept
{
    // The input's bandwidth filter, which also takes the shimmer return (subtracted), then the
    // four input all-passes.
    bandwidthState = bandwidth * (input - shimmerReturn) + (1.0f - bandwidth) * bandwidthState;
    auto diffused = inputAllPass1.process (bandwidthState, storedDelay);
    diffused = inputAllPass2.process (diffused, storedDelay);
    diffused = inputAllPass3.process (diffused, storedDelay);
    return inputAllPass4.process (diffused, storedDelay);
}

// This only reads. processSamples() calls it after the sample's pushes, so each tap sees the
// newest write. The right half's delays add and its all-pass subtracts, while every left-half read
// subtracts.
float NimbraReverbV1::leftOutputSum() const noexcept
{
    const auto& taps = tapOffsets;
    return rightDelay1.peekSample (0, taps[leftTapR1a])
           + rightDelay1.peekSample (0, taps[leftTapR1b])
           - rightAllPass.line.peekSample (0, taps[leftTapRA])
           + rightDelay2.peekSample (0, taps[leftTapR2])
           - leftDelay1.peekSample (0, taps[leftTapL1])
           - leftAllPass.line.peekSample (0, taps[leftTapLA])
           - leftDelay2.peekSample (0, taps[leftTapL2]);
}

// This mirrors leftOutputSum() with the halves swapped and is called only for stereo blocks.
float NimbraReverbV1::rightOutputSum() const noexcept
{
    const auto& taps = tapOffsets;
    return leftDelay1.peekSample (0, taps[rightTapL1a])
           + leftDelay1.peekSample (0, taps[rightTapL1b])
           - leftAllPass.line.peekSample (0, taps[rightTapLA])
           + leftDelay2.peekSample (0, taps[rightTapL2])
           - rightDelay1.peekSample (0, taps[rightTapR1])
           - rightAllPass.line.peekSample (0, taps[rightTapRA])
           - rightDelay2.peekSample (0, taps[rightTapR2]);
}

template <bool stereo, bool oddEngine>
void NimbraReverbV1::processSamples (float* left, float* right, int numSamples) noexcept
{
    // The lengths of the modulated all-passes are read once per block, and the LFO sample is added
    // to them each sample as an offset in samples.
    const auto lengthLeftModulated = (float) delayTable[leftModulatedAllPassIndex];
    const auto lengthRightModulated = (float) delayTable[rightModulatedAllPassIndex];
    // This is fixed for the block, though the blend in shimmerBranch() still reads chaos on every
    // sample.
    const auto combFeedback = 0.5f * chaos;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto input = left[i];

        // Exactly 1 unless the loops have grown past the allowed level.
        const auto loopLimit = levelLimiter.getGain();

        // The same LFO sample moves both modulated all-passes.
        const auto modulation = modulationLFO.getNextSample (0);
        // The limiter gain scales both the shimmer return and the decay gain below, so both loops
        // shrink together when it drops below 1.
        const auto shimmerReturn = shimmerBranch<oddEngine> (combFeedback) * loopLimit;
        const auto diffused = inputDiffusion (input, shimmerReturn);

        // Cross-feed: each half takes the diffused input and the other half's last delay.
        const auto gain = decay.getNextValue (0) * loopLimit;
        // Both reads come before this sample's pushes into leftDelay2 and rightDelay2, so each
        // half takes in what the other half wrote on an earlier sample.
        const auto leftInput = diffused + gain * rightDelay2.LineNone::popSample (0, storedDelay, true);
        const auto rightInput = diffused + gain * leftDelay2.LineNone::popSample (0, storedDelay, true);

        // Left half: modulated all-pass, delay, damping, decay, all-pass, tone, delay.
        auto leftSignal = leftModulatedAllPass.process (leftInput, lengthLeftModulated + modulation);
        // The delay is pushed and then popped, so it is read after its own write; the tap offsets
        // in updateDelayTimes() allow for this.
        leftDelay1.LineNone::pushSample (0, leftSignal, -1, true);
        leftSignal = leftDelay1.LineNone::popSample (0, storedDelay, true);
        // This is a one-pole low-pass: damping 0 passes the signal, 0.5 averages it with the last
        // state, and 1 holds the state and ignores new input.
        leftDampingState = (1.0f - damping) * leftSignal + damping * leftDampingState;
        // The decay gain comes after the damping filter, so the filter state itself is not scaled
        // by the decay.
        leftSignal = leftDampingState * gain;
        leftSignal = leftAllPass.process (leftSignal, storedDelay);
        leftSignal = toneFilter.processSample (0, leftSignal);
        leftDelay2.LineNone::pushSample (0, leftSignal, -1, true);

        // Right half: the same without the tone filter.
        auto rightSignal = rightModulatedAllPass.process (rightInput, lengthRightModulated + modulation);
        rightDelay1.LineNone::pushSample (0, rightSignal, -1, true);
        rightSignal = rightDelay1.LineNone::popSample (0, storedDelay, true);
        rightDampingState = (1.0f - damping) * rightSignal + damping * rightDampingState;
        rightSignal = rightDampingState * gain;
        rightSignal = rightAllPass.process (rightSignal, storedDelay);
        rightDelay2.LineNone::pushSample (0, rightSignal, -1, true);

        // Output taps across both halves.
        const auto leftSum = leftOutputSum();
        // The output overwrites the folded input in place; that input was already saved in input.
        left[i] = outputScale * leftSum;

        // This stays 0 in mono, and it is what the odd engines' shimmer feed then adds to
        // leftSignal.
        auto rightSum = 0.0f;

        if constexpr (stereo)
        {
            rightSum = rightOutputSum();
            right[i] = outputScale * rightSum;
        }

        // The shimmer's delay is fed from the tank (the right sum counts as 0 in mono).
        if constexpr (oddEngine)
            shimmerBBD.pushSample (0, leftSignal + rightSum);
        else
            shimmerBBD.pushSample (0, std::erf (rightSignal + leftSum));

        // What leaves the tank, as the mean square over its output channels.
        const auto outputPower = stereo ? 0.5f * (left[i] * left[i] + right[i] * right[i]) : left[i] * left[i];
        // Once per sample, the limiter receives the dry input, the output power and both half
        // signals as they were before their last delays; skipSilence() pushes zeros at the same
        // point.
        levelLimiter.push (input, outputPower, leftSignal, rightSignal);
    }
}

//==============================================================================
template <typename Reverb, typename Visitor>
void NimbraReverbV1::forEachLine (Reverb& reverb, Visitor&& visit)
{
    // There are two loops because the modulated all-passes use a different line type and one
    // braced list of pointers needs a single type. The chaos comb and the bucket-brigade delay are
    // not visited here.
    for (auto* line : { &reverb.inputAllPass1.line, &reverb.inputAllPass2.line, &reverb.inputAllPass3.line, &reverb.inputAllPass4.line, &reverb.leftDelay1, &reverb.leftAllPass.line, &reverb.leftDelay2, &reverb.rightDelay1, &reverb.rightAllPass.line, &reverb.rightDelay2, &reverb.shimmerAllPass1.line, &reverb.shimmerAllPass2.line, &reverb.shimmerAllPass3.line, &reverb.shimmerAllPass4.line })
        visit (*line);

    for (auto* line : { &reverb.leftModulatedAllPass.line, &reverb.rightModulatedAllPass.line })
        visit (*line);
}

float NimbraReverbV1::getPeakLevel() const noexcept
{
    // The peak starts from the three one-pole states, then takes in every visited line, then the
    // processors that forEachLine() does not visit.
    auto peak = juce::jmax (std::abs (bandwidthState), std::abs (leftDampingState), std::abs (rightDampingState));
    forEachLine (*this, [&peak] (const auto& line)
                 { peak = juce::jmax (peak, line.getPeakLevel()); });

    return std::max ({ peak,
                       shimmerBBD.getPeakLevel(),
                       pitchShifter.getPeakLevel (0),
                       shimmerLowPass.getPeakState(),
                       shimmerHighPass.getPeakState(),
                       chaosComb.getPeakLevel(),
                       toneFilter.getFilter().getPeakState() });
}

void NimbraReverbV1::clearSound() noexcept
{
    // The LFO, smoothers and limiter are left alone, so the time-dependent state carries on.
    bandwidthState = leftDampingState = rightDampingState = 0.0f;
    forEachLine (*this, [] (auto& line)
                 { line.clearSound(); });

    shimmerBBD.clearSound();
    pitchShifter.clearSound (0);
    shimmerLowPass.reset();
    shimmerHighPass.reset();
    chaosComb.clearSound();
    toneFilter.clearStates();
}

bool NimbraReverbV1::canSkipSilence() const noexcept
{
    // Noise from the bucket-brigade delay would produce output from silence, so skipping is
    // refused.
    if (! prepared || shimmerBBD.addsNoise())
        return false;

    auto still = true;
    // A frozen line keeps looping its content and a fading line is still changing, so either one
    // rules out skipping.
    forEachLine (*this, [&still] (const auto& line)
                 { still = still && ! line.isFrozen() && ! line.isFadingIn(); });

    return still;
}

void NimbraReverbV1::skipSilence (int numSamples) noexcept
{
    if (! prepared)
        return;

    // What process() sets once per block.
    chaosComb.setDelay (getChaosCombDelay());

    // These are the same per-block values that processSamples() computes.
    const auto lengthLeftModulated = (float) delayTable[leftModulatedAllPassIndex];
    const auto lengthRightModulated = (float) delayTable[rightModulatedAllPassIndex];
    const auto combFeedback = 0.5f * chaos;
    // This is checked once per block: a tone filter that is not gliding and holds silent state
    // stays silent, so it is skipped.
    const auto toneGliding = toneFilter.getFilter().isAnyChannelSmoothing();

    // Per sample, in processSamples()'s order, each part that moves with time; the lines read
    // and write zeros, so their glides advance as they would.
    for (int i = 0; i < numSamples; ++i)
    {
        const auto modulation = modulationLFO.getNextSample (0);
        // The shimmer smoothers advance in shimmerBranch()'s order, gain before amount, so their
        // ramps end where processing would have left them.
        shimmerGain.getNextValue (0);
        shimmerAmount.getNextValue (0);
        chaosComb.processSample (0, 0.0f, combFeedback);
        decay.getNextValue (0);
        leftModulatedAllPass.process (0.0f, lengthLeftModulated + modulation);

        if (toneGliding)
            toneFilter.processSample (0, 0.0f);

        rightModulatedAllPass.process (0.0f, lengthRightModulated + modulation);
        levelLimiter.push (0.0f, 0.0f, 0.0f, 0.0f);
    }

    // The bucket-brigade delay and the pitch shifter advance the whole block at once, after the
    // per-sample loop.
    shimmerBBD.skipSilence (0, numSamples);
    pitchShifter.skipSilence (0, numSamples);
}

//==============================================================================
void NimbraReverbV1::setDamping (float newDamping) { damping = juce::jlimit (0.0f, 1.0f, newDamping); }
// Only the target changes; the decay ramps toward it over the smoother's ramp time.
void NimbraReverbV1::setDecay (float newDecay) { decay.setTargetValue (juce::jlimit (0.0f, 1.0f, newDecay)); }
// Each diffusion setter clamps to 0..1 and writes one pair of all-passes: this one sets input
// all-passes 1 and 2, and the next one sets 3 and 4.
void NimbraReverbV1::setInputDiffusion1 (float newDiffusion)
{
    inputDiffusion1 = juce::jlimit (0.0f, 1.0f, newDiffusion);
    inputAllPass1.setCoefficient (inputDiffusion1);
    inputAllPass2.setCoefficient (inputDiffusion1);
}

void NimbraReverbV1::setInputDiffusion2 (float newDiffusion)
{
    inputDiffusion2 = juce::jlimit (0.0f, 1.0f, newDiffusion);
    inputAllPass3.setCoefficient (inputDiffusion2);
    inputAllPass4.setCoefficient (inputDiffusion2);
}

// Decay diffusion 1 goes to the two modulated all-passes, and decay diffusion 2 goes to the plain
// tank all-passes.
void NimbraReverbV1::setDecayDiffusion1 (float newDiffusion)
{
    decayDiffusion1 = juce::jlimit (0.0f, 1.0f, newDiffusion);
    leftModulatedAllPass.setCoefficient (decayDiffusion1);
    rightModulatedAllPass.setCoefficient (decayDiffusion1);
}

void NimbraReverbV1::setDecayDiffusion2 (float newDiffusion)
{
    decayDiffusion2 = juce::jlimit (0.0f, 1.0f, newDiffusion);
    leftAllPass.setCoefficient (decayDiffusion2);
    rightAllPass.setCoefficient (decayDiffusion2);
}

void NimbraReverbV1::setVoicing (const Voicing& voicing)
{
    setInputDiffusion1 (voicing.inputDiffusion1);
    setInputDiffusion2 (voicing.inputDiffusion2);
    setDecayDiffusion1 (voicing.decayDiffusion1);
    setDecayDiffusion2 (voicing.decayDiffusion2);
}
// The value is stored as given and used by inputDiffusion() from the next sample on.
void NimbraReverbV1::setBandwidth (float newBandwidth) { bandwidth = newBandwidth; }
void NimbraReverbV1::setTone (float newTone) { toneFilter.setToneValue (newTone); }

void NimbraReverbV1::setModulationAmount (float amount)
{
    // The depth is in samples at the current rate: amount 1 at 48000 Hz gives 240. prepare() does
    // not recompute it.
    modulationDepth = amount * 5.0f / 1000.0f * (float) sampleRate;
    modulationLFO.setVolume (modulationDepth);
}

void NimbraReverbV1::setModulationFrequency (float hz) { modulationLFO.setFrequency (hz); }

void NimbraReverbV1::setShimmerAmount (float amount)
{
    // Amount 1 targets 0.35 and amount 0 silences the shimmer, with the smoother ramping between
    // values.
    shimmerAmount.setTargetValue ((amount * 0.05f) * 7.0f);
}

void NimbraReverbV1::setShimmerDiffusion (float diffusion)
{
    // The mapping is piecewise linear and continuous at 0.5, where it gives 0.85 and 0.725. An
    // input of 0 gives 0, and 1 gives 0.99 for both coefficients.
    if (diffusion <= 0.5f)
    {
        shimmerDiffusion1 = 2.0f * (0.85f * diffusion);
        shimmerDiffusion2 = 2.0f * (0.725f * diffusion);
    }
    else
    {
        // Slopes 0.99 - 0.85 and 0.99 - 0.725, as single-precision differences.
        shimmerDiffusion1 = 0.85f + 2.0f * ((diffusion - 0.5f) * 0.13999999f);
        shimmerDiffusion2 = 0.725f + 2.0f * ((diffusion - 0.5f) * 0.26499999f);
    }

    shimmerAllPass1.setCoefficient (shimmerDiffusion1);
    shimmerAllPass2.setCoefficient (shimmerDiffusion1);
    shimmerAllPass3.setCoefficient (shimmerDiffusion2);
    shimmerAllPass4.setCoefficient (shimmerDiffusion2);
}

void NimbraReverbV1::setShimmerPitch (float semitones)
{
    // The gain target switches between 1.2 and 0.9 at 0 semitones, and the smoother ramps between
    // the two.
    pitchShifter.setSemitones (semitones);

    // Downward shifts pile energy into fewer bins, so they get less gain (also for NaN).
    shimmerGain.setTargetValue (semitones >= 0.0f ? 1.2f : 0.90000004f);
}

// Milliseconds are converted to seconds, so 500 ms gives 0.5, the constructor's default.
void NimbraReverbV1::setShimmerDelay (float milliseconds) { shimmerBBD.setDelayTime (0.001 * (double) milliseconds); }
void NimbraReverbV1::setLongestShimmerDelay (float milliseconds) { shimmerBBD.setLongestDelayTime (0.001 * (double) milliseconds); }
void NimbraReverbV1::setShimmerLPFrequency (float hz) { shimmerLowPass.setCutoffFrequency (hz); }
void NimbraReverbV1::setShimmerHPFrequency (float hz) { shimmerHighPass.setCutoffFrequency (hz); }

void NimbraReverbV1::setFreezeEnabled (bool shouldFreeze)
{
    // This covers all sixteen lines of the tank and the shimmer branch; the chaos comb and the
    // bucket-brigade delay are not frozen here.
    inputAllPass1.line.enableFreezing (shouldFreeze);
    inputAllPass2.line.enableFreezing (shouldFreeze);
    inputAllPass3.line.enableFreezing (shouldFreeze);
    inputAllPass4.line.enableFreezing (shouldFreeze);
    leftModulatedAllPass.line.enableFreezing (shouldFreeze);
    leftDelay1.enableFreezing (shouldFreeze);
    leftAllPass.line.enableFreezing (shouldFreeze);
    leftDelay2.enableFreezing (shouldFreeze);
    rightModulatedAllPass.line.enableFreezing (shouldFreeze);
    rightDelay1.enableFreezing (shouldFreeze);
    rightAllPass.line.enableFreezing (shouldFreeze);
    rightDelay2.enableFreezing (shouldFreeze);
    shimmerAllPass1.line.enableFreezing (shouldFreeze);
    shimmerAllPass3.line.enableFreezing (shouldFreeze);
    shimmerAllPass2.line.enableFreezing (shouldFreeze);
    shimmerAllPass4.line.enableFreezing (shouldFreeze);
}

// Chaos is read per sample by the comb blend, and once per block for the comb's delay and
// feedback.
void NimbraReverbV1::setChaosAmount (float newChaos) { chaos = newChaos; }
// Only the parity is used, in process().
void NimbraReverbV1::setEngine (int newEngine) { engine = newEngine; }
