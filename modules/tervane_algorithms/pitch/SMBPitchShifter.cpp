namespace juce::kavo
{

//==============================================================================
struct SMBPitchShifter::Pimpl
{
    using VectorOps = FloatVectorOperationsBase<float, int>;

    static constexpr float twoPi = 6.2831855f;
    static constexpr float inverseTwoPi = 0.15915494f;
    static constexpr float pi = 3.1415927f;
    static constexpr float halfPi = 1.5707964f;

    static constexpr int minimumFrameSize = 64;
    static constexpr int maximumFrameSize = 8192;

    static int roundUpToPowerOfTwo (int value) noexcept
    {
        return nextPowerOfTwo (jlimit (1, 1 << 30, value));
    }

    static int channelFrameSize (int requestedSize) noexcept
    {
        return jlimit (minimumFrameSize, maximumFrameSize, roundUpToPowerOfTwo (requestedSize));
    }

    /** atan2 to within about 1e-5 rad; both arguments 0 give 0. */
    static float fastAtan2 (float y, float x) noexcept
    {
        const float absX = std::abs (x), absY = std::abs (y);

        if (absX == 0.0f && absY == 0.0f)
            return 0.0f;

        const float a = jmin (absX, absY) / jmax (absX, absY);
        const float s = a * a;
        float r = a + a * s * (-0.32762277f + s * (0.15931422f - 0.046496473f * s));

        if (absY > absX)
            r = halfPi - r;

        if (x < 0.0f)
            r = pi - r;

        if (y < 0.0f)
            r = -r;

        return r;
    }

    /** The nearest integer with halves to even, as nearbyint gives in the default rounding
        mode, without a library call: adding and removing 1.5 * 2^23 leaves the rounded value. */
    static float roundHalfToEven (float x) noexcept
    {
        constexpr float magic = 12582912.0f;

        if (! (std::abs (x) < 4194304.0f))
            return std::nearbyint (x);

        return (x + magic) - magic;
    }

    /** Subtracts the multiple of 2 pi that brings the phase nearest to 0 (ties to even). */
    static float wrapPhase (float phase) noexcept
    {
        return phase - twoPi * roundHalfToEven (inverseTwoPi * phase);
    }

    // Pade approximations, accurate on -pi...pi.
    static float padeCos (float g) noexcept
    {
        return (39251520.0f + g * (-18471600.0f + g * (1075032.0f - 14615.0f * g)))
               / (39251520.0f + g * (1154160.0f + g * (16632.0f + 127.0f * g)));
    }

    static float padeSin (float x, float g) noexcept
    {
        return x * (11511340032.0f + g * (-1640635904.0f + g * (52785432.0f - 479249.0f * g)))
               / (11511340032.0f + g * (277920704.0f + g * (3177720.0f + 18361.0f * g)));
    }

    //==============================================================================
    explicit Pimpl (int initialFrameSize)
    {
        setFrameSize (initialFrameSize);
    }

    /** Allocates every buffer for frame size newSize and rebuilds the analysis window. */
    void setFrameSize (int newSize)
    {
        const int n = channelFrameSize (newSize);

        if (n == frameSize)
            return;

        frameSize = n;
        numBins = n / 2 + 1;
        fft = std::make_unique<FFT> (roundToInt (std::log2 (n)));

        inputFifo.assign ((size_t) n, 0.0f);
        outputFifo.assign ((size_t) n, 0.0f);
        workspace.assign ((size_t) (2 * n), 0.0f);
        accumulator.assign ((size_t) (2 * n), 0.0f);

        for (auto* bins : { &lastPhase, &phaseSum, &analysisFrequency, &analysisMagnitude, &synthesisFrequency, &synthesisMagnitude, &silentPhaseStep })
            bins->assign ((size_t) numBins, 0.0f);

        steadySilence = false;

        // The overlap factor never exceeds the frame size, so this holds every table length.
        expectedPhase.assign ((size_t) n, 0.0f);

        analysisWindow.resize ((size_t) n);
        synthesisWindow.resize ((size_t) n);

        for (int j = 0; j < n; ++j)
            analysisWindow[(size_t) j] = (float) (0.5 - 0.5 * std::cos (MathConstants<double>::twoPi * j / n));

        windowRebuilt = true;
    }

    void clear() noexcept
    {
        for (auto* buffer : { &inputFifo, &outputFifo, &workspace, &lastPhase, &phaseSum, &accumulator, &analysisFrequency, &analysisMagnitude, &synthesisFrequency, &synthesisMagnitude })
            VectorOps::clear (buffer->data(), (int) buffer->size());

        rover = -1;
        steadySilence = false;
    }

    void applySettings (int newOverlap, double rate, float newPitchFactor, float newRobotEffect, float outputGain, bool outputGainChanged) noexcept
    {
        overlap = jlimit (1, frameSize, roundUpToPowerOfTwo (newOverlap));
        stepSize = frameSize / overlap;
        latency = frameSize - stepSize;
        binMask = overlap - 1;
        pitchFactor = newPitchFactor;
        binSpacing = (float) (rate / frameSize);
        phaseToFrequency = inverseTwoPi * (float) overlap;
        frequencyToPhase = (twoPi / (float) overlap) / binSpacing;

        for (int k = 0; k < overlap; ++k)
        {
            const float expected = twoPi * (float) k / (float) overlap;
            expectedPhase[(size_t) k] = expected > pi ? expected - twoPi : expected;
        }

        robotEffect = jlimit (0.0f, 1.0f, newRobotEffect);
        effectActive = robotEffect > 0.0f;
        steadySilence = false;

        if (outputGainChanged || windowRebuilt)
        {
            VectorOps::copyWithMultiply (synthesisWindow.data(), analysisWindow.data(), outputGain, frameSize);
            windowRebuilt = false;
        }
    }

    float processSample (float sample) noexcept
    {
        if (rover < 0)
            rover = latency;

        inputFifo[(size_t) rover] = sample;
        const float output = outputFifo[(size_t) (rover - latency)];

        if (++rover >= frameSize)
        {
            processFrame();
            rover = latency;
        }

        return output;
    }

    void analyseBin (int j, float phase, float magnitude) noexcept
    {
        const float deviation = wrapPhase (phase - lastPhase[(size_t) j] - expectedPhase[(size_t) (j & binMask)]);

        analysisFrequency[(size_t) j] = (deviation * phaseToFrequency + (float) j) * binSpacing;
        lastPhase[(size_t) j] = phase;
        analysisMagnitude[(size_t) j] = 2.0f * magnitude;
    }

    /** Bin j moves to int (j * p); of several bins landing on one, the last one's frequency wins. */
    void shiftBins() noexcept
    {
        const int half = frameSize / 2;
        VectorOps::clear (synthesisMagnitude.data(), numBins);
        VectorOps::clear (synthesisFrequency.data(), numBins);

        const float p = pitchFactor;
        const int lastSourceBin = p <= 1.0f ? half : jmin (half, (int) ((float) half / p));

        for (int j = 0; j <= lastSourceBin; ++j)
        {
            const int k = (int) ((float) j * p);

            if (k <= half)
            {
                synthesisMagnitude[(size_t) k] += analysisMagnitude[(size_t) j];
                synthesisFrequency[(size_t) k] = analysisFrequency[(size_t) j] * p;
            }
        }
    }

    /** The phase step of synthesis bin j before its running sum is added. */
    float synthesisPhaseStep (int j) const noexcept
    {
        const float deviation = (synthesisFrequency[(size_t) j] - (float) j * binSpacing) * frequencyToPhase;
        return deviation + expectedPhase[(size_t) (j & binMask)];
    }

    float advanceSynthesisPhase (int j) noexcept
    {
        const float psi = wrapPhase (synthesisPhaseStep (j) + phaseSum[(size_t) j]);
        phaseSum[(size_t) j] = psi;
        return psi;
    }

    /** The largest magnitude in the buffers that carry sound. */
    float getPeakLevel() const noexcept
    {
        return jmax (peakMagnitude (inputFifo), peakMagnitude (outputFifo), peakMagnitude (accumulator));
    }

    /** Whether the buffers that carry sound hold only zeros, so that frames of silent input
        only move the phases on. */
    bool isSilent() const noexcept { return getPeakLevel() == 0.0f; }

    void clearSound() noexcept
    {
        for (auto* buffer : { &inputFifo, &outputFifo, &accumulator })
            std::fill (buffer->begin(), buffer->end(), 0.0f);
    }

    /** What processSample() does for numSamples zeros while isSilent(): the frames fall at the
        same samples and move the phases as they would, with no transform. */
    void skipSilence (int numSamples) noexcept
    {
        if (rover < 0)
            rover = latency;

        while (numSamples > 0)
        {
            const int step = jmin (numSamples, frameSize - rover);
            rover += step;
            numSamples -= step;

            if (rover >= frameSize)
            {
                processSilentFrame();
                rover = latency;
            }
        }
    }

    /** A frame of zeros: every bin's magnitude and measured phase are 0. After the first such
        frame the measured phases are all 0, so each later one adds the same step per bin. */
    void processSilentFrame() noexcept
    {
        const int half = frameSize / 2;

        if (! steadySilence)
        {
            for (int j = 0; j <= half; ++j)
                analyseBin (j, 0.0f, 0.0f);

            shiftBins();

            for (int j = 0; j <= half; ++j)
                advanceSynthesisPhase (j);

            // The next silent frame measures the same frequencies: keep their phase steps.
            for (int j = 0; j <= half; ++j)
                analyseBin (j, 0.0f, 0.0f);

            shiftBins();

            for (int j = 0; j <= half; ++j)
                silentPhaseStep[(size_t) j] = synthesisPhaseStep (j);

            steadySilence = true;
            return;
        }

        for (int j = 0; j <= half; ++j)
            phaseSum[(size_t) j] = wrapPhase (silentPhaseStep[(size_t) j] + phaseSum[(size_t) j]);
    }

    void processFrame() noexcept
    {
        const int n = frameSize;
        const int half = n / 2;
        float* bins = workspace.data();

        VectorOps::multiply (bins, inputFifo.data(), analysisWindow.data(), n);
        VectorOps::clear (bins + n, n);
        fft->performRealOnlyForwardTransform (bins, true);

        // Analysis: each bin's true frequency from its phase advance since the last frame.
        for (int j = 0; j <= half; ++j)
        {
            const float re = bins[2 * j];
            const float im = bins[2 * j + 1];
            const float magnitude = std::sqrt (re * re + im * im);
            float phase = fastAtan2 (im, re);

            if (effectActive)
                phase = (1.0f - robotEffect) * phase;

            analyseBin (j, phase, magnitude);
        }

        shiftBins();

        // Synthesis: accumulate each bin's phase from its new frequency.
        for (int j = 0; j <= half; ++j)
        {
            const float psi = advanceSynthesisPhase (j);
            const float g = psi * psi;
            const float magnitude = synthesisMagnitude[(size_t) j];
            bins[2 * j] = magnitude * padeCos (g);
            bins[2 * j + 1] = magnitude * padeSin (psi, g);
        }

        steadySilence = false;
        fft->performRealOnlyInverseTransform (bins);
        VectorOps::multiply (bins, synthesisWindow.data(), n);
        VectorOps::add (accumulator.data(), bins, n);

        VectorOps::copy (outputFifo.data(), accumulator.data(), stepSize);
        std::memmove (accumulator.data(), accumulator.data() + stepSize, (size_t) n * sizeof (float));
        std::memmove (inputFifo.data(), inputFifo.data() + stepSize, (size_t) latency * sizeof (float));
    }

    int frameSize = 0;
    int numBins = 0;
    std::unique_ptr<FFT> fft;

    std::vector<float> inputFifo, outputFifo, workspace, accumulator;
    std::vector<float> lastPhase, phaseSum;
    std::vector<float> analysisFrequency, analysisMagnitude, synthesisFrequency, synthesisMagnitude;
    std::vector<float> analysisWindow, synthesisWindow, expectedPhase;
    bool windowRebuilt = false;

    // Each synthesis bin's phase step in a run of silent frames, valid while steadySilence.
    std::vector<float> silentPhaseStep;
    bool steadySilence = false;

    int stepSize = 0, latency = 0, overlap = 1, binMask = 0;
    float pitchFactor = 1.0f;
    float binSpacing = 0.0f;
    float phaseToFrequency = 0.0f;
    float frequencyToPhase = 0.0f;
    float robotEffect = 0.0f;
    bool effectActive = false;
    int rover = -1;
};

//==============================================================================
SMBPitchShifter::SMBPitchShifter() = default;
SMBPitchShifter::~SMBPitchShifter() = default;

void SMBPitchShifter::setSemitones (float newSemitones)
{
    semitones = jlimit (-24.0f, 24.0f, newSemitones);
    parametersChanged = true;
}

void SMBPitchShifter::setRobotEffect (float newRobotEffect)
{
    robotEffect = jlimit (0.0f, 1.0f, newRobotEffect);
    parametersChanged = true;
}

void SMBPitchShifter::setQuality (int newQuality)
{
    // Above the largest frame size a frame would advance by less than one sample.
    const int rounded = Pimpl::roundUpToPowerOfTwo (jmin (newQuality, Pimpl::maximumFrameSize));

    if (rounded != quality)
    {
        quality = rounded;
        reset();
    }

    parametersChanged = true;
}

void SMBPitchShifter::setFrameSize (int newFrameSize)
{
    const int rounded = Pimpl::roundUpToPowerOfTwo (newFrameSize);

    if (rounded != frameSize)
    {
        frameSize = rounded;

        for (auto* state : channelStates)
            state->setFrameSize (frameSize);

        reset();
    }

    parametersChanged = true;
}

void SMBPitchShifter::prepare (double newSampleRate, int /*maximumBlockSize*/, int numChannels)
{
    jassert (newSampleRate > 0.0);
    sampleRate = newSampleRate;
    numChannels = jmax (0, numChannels);

    while (channelStates.size() > numChannels)
        channelStates.removeLast();

    while (channelStates.size() < numChannels)
        channelStates.add (new Pimpl (1024));

    for (auto* state : channelStates)
        state->setFrameSize (frameSize);

    updateParameters();

    // One frame on silence runs the frame's code and touches its buffers here, so the first
    // frame while processing (which, with short blocks, falls in a later block) costs no page
    // faults; the clear that follows leaves no trace of it.
    for (auto* state : channelStates)
        state->processFrame();

    reset();
    prepared = true;
}

void SMBPitchShifter::reset()
{
    for (auto* state : channelStates)
        state->clear();
}

void SMBPitchShifter::updateParameters() noexcept
{
    parametersChanged = false;

    const int n = Pimpl::channelFrameSize (frameSize);
    const int q = jlimit (1, n, quality);

    auto gain = 2.0f / (float) q;

    // Small frames lose level to the windows' overlap; these restore it.
    if (n == 256)
        gain /= 1.6788042f;
    else if (n == 128)
        gain /= 2.540973f;
    else if (n == 64)
        gain /= 4.4157047f;

    const bool gainChanged = gain != appliedOutputGain;

    appliedQuality = q;
    appliedFrameSize = n;
    appliedPitchFactor = std::pow (2.0f, semitones / 12.0f);
    appliedRobotEffect = robotEffect;
    appliedOutputGain = gain;

    for (auto* state : channelStates)
        state->applySettings (appliedQuality, sampleRate, appliedPitchFactor, appliedRobotEffect, appliedOutputGain, gainChanged);
}

float SMBPitchShifter::processSample (int channel, float sample) noexcept
{
    if (! prepared)
        return 0.0f;

    jassert (isPositiveAndBelow (channel, channelStates.size()));

    if (! isPositiveAndBelow (channel, channelStates.size()))
        return 0.0f;

    if (parametersChanged)
        updateParameters();

    return channelStates.getUnchecked (channel)->processSample (sample);
}

float SMBPitchShifter::getPeakLevel (int channel) const noexcept
{
    return isPositiveAndBelow (channel, channelStates.size()) ? channelStates.getUnchecked (channel)->getPeakLevel() : 0.0f;
}

void SMBPitchShifter::clearSound (int channel) noexcept
{
    if (isPositiveAndBelow (channel, channelStates.size()))
        channelStates.getUnchecked (channel)->clearSound();
}

bool SMBPitchShifter::isSilent (int channel) const noexcept
{
    return isPositiveAndBelow (channel, channelStates.size()) && channelStates.getUnchecked (channel)->isSilent();
}

void SMBPitchShifter::skipSilence (int channel, int numSamples) noexcept
{
    if (! prepared || ! isPositiveAndBelow (channel, channelStates.size()))
        return;

    jassert (channelStates.getUnchecked (channel)->isSilent());

    if (parametersChanged)
        updateParameters();

    channelStates.getUnchecked (channel)->skipSilence (numSamples);
}

} // namespace juce::kavo
