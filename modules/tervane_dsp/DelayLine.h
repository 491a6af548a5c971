#pragma once

namespace juce::kavo
{

/** Compile-time tags choosing how DelayLine reads between stored samples. */
namespace DelayLineInterpolationTypes
{
/** Integer delay, no interpolation. */
struct None
{
};

/** Straight line between the two neighbouring samples. */
struct Linear
{
};

/** Third-order Lagrange polynomial through four samples. */
struct Lagrange3rd
{
};

/** First-order Thiran all-pass: flat magnitude, for fixed fractional delays. */
struct Thiran
{
};
} // namespace DelayLineInterpolationTypes

/** Multichannel circular delay line: push one sample and pop one (interpolated) sample per
    channel and tick. Pushing then popping with delay d returns the sample pushed d ticks ago.

    The line can freeze: the stored audio is kept and played back as a loop of the whole ring,
    with the loop seam faded out when freezing starts; after unfreezing, new input is
    cross-faded back in over 10000 writes.

    The ring length is set at construction and may be lowered (or raised again) before a
    prepare() by an owner that knows the longest delay it will ask for; a line that can freeze
    keeps its length, since a frozen line plays its whole ring. prepare() allocates the ring and
    writes every page of it, so processing never commits memory; reset() only clears it when
    something was written since.
*/
template <typename SampleType, typename InterpolationType = DelayLineInterpolationTypes::Linear>
class DelayLine
{
public:
    DelayLine() :
        DelayLine (0) {}

    explicit DelayLine (int maximumDelayInSamples) :
        totalSize (jmax (4, maximumDelayInSamples + 2)),
        requestedSize (totalSize)
    {
    }

    /** Samples a ring needs beyond the longest delay read from it: the widest interpolation
        window reaches three samples past the delay. */
    static constexpr int interpolationMargin = 4;

    /** Sets the ring for delays up to this many samples; takes effect at the next prepare(),
        which is where the ring is allocated. */
    void setMaximumDelayInSamples (int maximumDelayInSamples) noexcept
    {
        requestedSize = jmax (4, maximumDelayInSamples + 2);
    }

    DelayLine (DelayLine&&) noexcept = default;
    DelayLine& operator= (DelayLine&&) noexcept = default;
    virtual ~DelayLine() = default;

    /** Clamps to 0 … totalSize - 1 samples. */
    virtual void setDelay (SampleType newDelayInSamples)
    {
        const auto upperLimit = (SampleType) (totalSize - 1);

        if (newDelayInSamples < SampleType (0))
        {
            delay = SampleType (0);
            delayInt = 0;
            delayFrac = SampleType (0);
        }
        else if (newDelayInSamples > upperLimit)
        {
            delay = upperLimit;
            delayInt = totalSize - 1;
            delayFrac = SampleType (0);
        }
        else
        {
            delay = newDelayInSamples;
            delayInt = (int) std::floor (newDelayInSamples);
            delayFrac = newDelayInSamples - (SampleType) delayInt;
        }
    }

    SampleType getDelay() const noexcept { return delay; }

    virtual void prepare (double newSampleRate, int maximumBlockSize, int numChannels)
    {
        ignoreUnused (maximumBlockSize);
        jassert (numChannels >= 0);

        sampleRate = newSampleRate;
        const auto channels = (size_t) jmax (0, numChannels);

        if (totalSize != requestedSize)
        {
            totalSize = requestedSize;
            setDelay (delay); // clamped to the new length
        }

        if (channels != numRingChannels || totalSize != ringSize)
        {
            // Rings start on different cache sets: page-aligned rings read at equal offsets
            // (the diffuser's sections, both channels of a line) would otherwise compete for
            // the same few cache lines.
            static std::atomic<unsigned int> ringsAllocated { 0 };
            const auto lineSize = (size_t) 64 / sizeof (SampleType);
            ringStride = ((size_t) totalSize + lineSize - 1) / lineSize * lineSize + lineSize;
            ringOffset = (size_t) (ringsAllocated.fetch_add (1) % 61u) * lineSize;
            const auto numBytes = (channels * ringStride + ringOffset) * sizeof (SampleType);
            bufferData.allocate (numBytes);

            // The system hands out zero pages that are backed only on their first write: write
            // them all now, so that processing never takes a page fault.
            if (bufferData.get() != nullptr)
                std::memset (bufferData.get(), 0, numBytes);

            numRingChannels = bufferData.get() != nullptr ? channels : 0;
            ringSize = totalSize;
            bufferClear = true;
        }

        writePos.resize (channels);
        advancesSinceClear.resize (channels);
        readPos.resize (channels);
        unfreezeCounter.resize (channels);
        thiranState.resize (channels);

        reset();
    }

    /** Rewinds the indices and silences the ring; freeze state and delay are kept. */
    virtual void reset()
    {
        std::fill (readPos.begin(), readPos.end(), 0);
        std::fill (unfreezeCounter.begin(), unfreezeCounter.end(), 0);
        clearSound(); // before the write index moves: it marks what was written
        std::fill (writePos.begin(), writePos.end(), 0);
    }

    /** The largest magnitude the line can still give back: in what its write index has passed
        since the last clear, and in its interpolation state. */
    SampleType getPeakLevel() const noexcept
    {
        auto peak = peakMagnitude (thiranState);

        if (! bufferClear)
            for (size_t ch = 0; ch < numRingChannels; ++ch)
                forEachWrittenRun (ch, [&peak] (SampleType* run, int length)
                                   { peak = jmax (peak, peakMagnitude (run, (size_t) length)); });

        return peak;
    }

    /** Silences the ring and the interpolation state, and keeps the indices, the delay and the
        freeze state: what a long enough run of silence would have left. */
    void clearSound() noexcept
    {
        std::fill (thiranState.begin(), thiranState.end(), SampleType (0));

        if (! bufferClear)
        {
            // Only the positions the write index has passed since the last clear can hold
            // anything, so a clear on the audio thread costs what was written, not the capacity.
            for (size_t ch = 0; ch < numRingChannels; ++ch)
                clearWrittenRegion (ch);

            bufferClear = true;
        }

        std::fill (advancesSinceClear.begin(), advancesSinceClear.end(), 0);
        writtenOutsideWindow = false;
    }

    /** Whether an unfreeze cross-fade is still running on some channel. */
    bool isFadingIn() const noexcept
    {
        return std::any_of (unfreezeCounter.begin(), unfreezeCounter.end(), [] (int remaining)
                            { return remaining != 0; });
    }

    /** Freezing fades the loop seam out; unfreezing cross-fades new input back in slowly. */
    virtual void enableFreezing (bool shouldFreeze)
    {
        if (shouldFreeze == frozen)
            return;

        // A silent ring needs no seam fade (and stays untouched).
        if (shouldFreeze && ! bufferClear)
        {
            for (size_t ch = 0; ch < numRingChannels; ++ch)
            {
                auto* channelRing = getRing ((int) ch);
                auto backwards = writePos[ch];
                auto forwards = writePos[ch];

                for (int i = 0; i < freezeFadeLength; ++i)
                {
                    const auto fade = (SampleType) i / (SampleType) freezeFadeLength;
                    channelRing[backwards] *= fade;
                    channelRing[forwards] *= fade;
                    backwards = (backwards - 1 + totalSize) % totalSize;
                    forwards = (forwards + 1) % totalSize;
                }
            }
        }
        else if (! shouldFreeze)
        {
            std::fill (unfreezeCounter.begin(), unfreezeCounter.end(), unfreezeFadeLength);
        }

        frozen = shouldFreeze;
    }

    bool isFrozen() const noexcept { return frozen; }

    //==============================================================================
    // Direct access, for an owner that runs a tight loop over its lines: while a line reads at
    // a whole-sample delay with no freeze or unfreeze fade running, a push followed by a pop
    // writes the ring at the write index and reads it that many places further up, every
    // channel at the same index. The owner does that on the rings itself, then tells the line
    // how many samples went by.

    /** Whether the line now reads exactly at a whole-sample delay and only stores what it is
        given (no freeze, no unfreeze fade). */
    bool canBeRunDirectly() const noexcept
    {
        if (frozen || (SampleType) delayInt + delayFrac != delay || delay != std::floor (delay))
            return false;

        for (auto remaining : unfreezeCounter)
            if (remaining != 0)
                return false;

        return true;
    }

    SampleType* getRingForDirectAccess (int channel) const noexcept { return getRing (channel); }
    int getWriteIndex() const noexcept { return writePos.empty() ? 0 : writePos[0]; }

    /** After the owner has written and read numSamples samples of every channel directly. */
    void advanceAfterDirectAccess (int numSamples) noexcept
    {
        for (size_t ch = 0; ch < writePos.size(); ++ch)
        {
            for (auto* index : { &writePos[ch], &readPos[ch] })
            {
                *index -= numSamples % totalSize;

                if (*index < 0)
                    *index += totalSize;
            }

            advancesSinceClear[ch] = jmin (totalSize, advancesSinceClear[ch] + numSamples);
        }

        if (numSamples > 0)
            bufferClear = false;
    }

    /** Writes one sample. A positive writeOffset writes that many places ahead of the write
        index; a frozen line keeps its contents but still moves its write index. */
    virtual void pushSample (int channel, SampleType sample, int writeOffset = -1, bool updateWritePointer = true)
    {
        const auto ch = (size_t) channel;

        if (! frozen)
        {
            auto index = writePos[ch];

            if (writeOffset > 0)
            {
                index = (index + totalSize + writeOffset) % totalSize;
                writtenOutsideWindow = true;
            }

            auto* channelRing = getRing (channel);

            if (const auto remaining = unfreezeCounter[ch]; remaining > 0)
            {
                unfreezeCounter[ch] = remaining - 1;
                sample += ((SampleType) remaining / (SampleType) unfreezeFadeLength) * (channelRing[index] - sample);
            }

            channelRing[index] = sample;
            bufferClear = false;
        }

        if (updateWritePointer)
        {
            moveDown (writePos[ch]);

            if (advancesSinceClear[ch] < totalSize)
                ++advancesSinceClear[ch];
        }
    }

    /** Reads one sample; a negative delay keeps the current one. Extra taps read in the same
        tick pass updateReadPointer = false so that the read index moves once per tick. */
    virtual SampleType popSample (int channel, SampleType delayInSamples = -1, bool updateReadPointer = true)
    {
        if (delayInSamples >= SampleType (0))
            setDelay (delayInSamples);

        return readAndAdvance (channel, updateReadPointer);
    }

    /** The sample an integer delay of `delayInSamples` reads (0 … totalSize - 1), without
        moving the read index or changing the stored delay: the extra taps of a line, with the
        same result as popSample (channel, delayInSamples, false) at a fraction of its cost. */
    SampleType peekSample (int channel, int delayInSamples) const noexcept
    {
        auto index = readPos[(size_t) channel] + delayInSamples;

        if (index >= totalSize)
            index -= totalSize;

        return getRing (channel)[index];
    }

    int getTotalSize() const noexcept { return totalSize; }
    int getNumChannels() const noexcept { return (int) numRingChannels; }
    double getSampleRate() const noexcept { return sampleRate; }

protected:
    /** Shared tail of every read: the bookkeeping of the interpolation type, the read itself and the
        read index update. */
    SampleType readAndAdvance (int channel, bool updateReadPointer) noexcept
    {
        if constexpr (std::is_same_v<InterpolationType, DelayLineInterpolationTypes::Lagrange3rd>)
        {
            // Centre the four-point window on the wanted position.
            if (delayInt > 0 && delayFrac <= SampleType (1))
            {
                --delayInt;
                delayFrac += SampleType (1);
            }
        }
        else if constexpr (std::is_same_v<InterpolationType, DelayLineInterpolationTypes::Thiran>)
        {
            // Keep the fraction in the range where the all-pass behaves well.
            if (delayFrac < SampleType (0.618) && delayInt > 0)
            {
                --delayInt;
                delayFrac += SampleType (1);
            }

            // Recomputed only when the fraction moves; the value is the same either way.
            if (delayFrac != thiranFrac)
            {
                thiranAlpha = (SampleType (1) - delayFrac) / (SampleType (1) + delayFrac);
                thiranFrac = delayFrac;
            }
        }

        const auto ch = (size_t) channel;
        const auto result = interpolateSample (channel);

        if (updateReadPointer)
            moveDown (readPos[ch]);

        return result;
    }

    SampleType interpolateSample (int channel) noexcept
    {
        const auto ch = (size_t) channel;
        const auto* channelRing = getRing (channel);

        if constexpr (std::is_same_v<InterpolationType, DelayLineInterpolationTypes::None>)
        {
            // Both terms are below totalSize, so one subtraction wraps the sum.
            auto index = readPos[ch] + delayInt;

            if (index >= totalSize)
                index -= totalSize;

            return channelRing[index];
        }
        else if constexpr (std::is_same_v<InterpolationType, DelayLineInterpolationTypes::Linear>)
        {
            auto index1 = readPos[ch] + delayInt;
            auto index2 = index1 + 1;

            if (index2 >= totalSize)
            {
                index1 %= totalSize;
                index2 %= totalSize;
            }

            const auto value1 = channelRing[index1];
            const auto value2 = channelRing[index2];
            return value1 + delayFrac * (value2 - value1);
        }
        else if constexpr (std::is_same_v<InterpolationType, DelayLineInterpolationTypes::Lagrange3rd>)
        {
            // A whole-sample delay ends up at a fraction of exactly 2 (shifted twice), where the
            // polynomial reduces to the third sample of the window: read just that one.
            if (delayFrac == SampleType (2))
            {
                auto index = readPos[ch] + delayInt + 2;

                if (index >= totalSize)
                    index -= totalSize;

                return channelRing[index];
            }

            auto index1 = readPos[ch] + delayInt;
            auto index2 = index1 + 1;
            auto index3 = index1 + 2;
            auto index4 = index1 + 3;

            if (index4 >= totalSize)
            {
                index1 %= totalSize;
                index2 %= totalSize;
                index3 %= totalSize;
                index4 %= totalSize;
            }

            const auto value1 = channelRing[index1];
            const auto value2 = channelRing[index2];
            const auto value3 = channelRing[index3];
            const auto value4 = channelRing[index4];

            // The coefficients depend on the fraction only, which rarely changes between reads.
            if (delayFrac != lagrangeFrac)
            {
                const auto d1 = delayFrac - SampleType (1);
                const auto d2 = delayFrac - SampleType (2);
                const auto d3 = delayFrac - SampleType (3);

                lagrange[0] = -d1 * d2 * d3 / SampleType (6);
                lagrange[1] = d2 * d3 / SampleType (2);
                lagrange[2] = -d1 * d3 / SampleType (2);
                lagrange[3] = d1 * d2 / SampleType (6);
                lagrangeFrac = delayFrac;
            }

            return value1 * lagrange[0] + delayFrac * (value2 * lagrange[1] + value3 * lagrange[2] + value4 * lagrange[3]);
        }
        else
        {
            static_assert (std::is_same_v<InterpolationType, DelayLineInterpolationTypes::Thiran>,
                           "Unknown delay line interpolation type");

            auto index1 = readPos[ch] + delayInt;
            auto index2 = index1 + 1;

            if (index2 >= totalSize)
            {
                index1 %= totalSize;
                index2 %= totalSize;
            }

            SampleType output;

            if (delayFrac == SampleType (0))
                output = channelRing[index1];
            else
                output = channelRing[index2] + thiranAlpha * (channelRing[index1] - thiranState[ch]);

            thiranState[ch] = output;
            return output;
        }
    }

    /** Calls visit (run, length) for the runs of positions from the write index up to where
        it stood at the last clear: all that can hold anything. */
    template <typename Visitor>
    void forEachWrittenRun (size_t ch, Visitor&& visit) const noexcept
    {
        auto* channelRing = getRing ((int) ch);
        const auto count = advancesSinceClear[ch] + 1; // the write index itself may hold a write

        if (writtenOutsideWindow || count >= totalSize)
        {
            visit (channelRing, totalSize);
            return;
        }

        const auto start = writePos[ch];
        const auto firstPart = jmin (count, totalSize - start);
        visit (channelRing + start, firstPart);
        visit (channelRing, count - firstPart);
    }

    void clearWrittenRegion (size_t ch) noexcept
    {
        forEachWrittenRun (ch, [] (SampleType* run, int length)
                           { std::fill (run, run + length, SampleType (0)); });
    }

    /** One step down the ring, wrapping below 0 (the same as (index - 1 + totalSize) mod totalSize). */
    void moveDown (int& index) const noexcept
    {
        if (--index < 0)
            index += totalSize;
    }

    SampleType* getRing (int channel) const noexcept
    {
        return static_cast<SampleType*> (bufferData.get()) + ringOffset + (size_t) channel * ringStride;
    }

    double sampleRate = 44100.0;
    ZeroedMemoryBlock bufferData;
    size_t numRingChannels = 0;
    size_t ringStride = 0, ringOffset = 0;
    bool bufferClear = true;
    std::vector<SampleType> thiranState;
    std::vector<int> writePos, readPos;
    std::vector<int> advancesSinceClear;
    bool writtenOutsideWindow = false;
    SampleType delay = 0, delayFrac = 0;
    int delayInt = 0;
    int totalSize = 4;
    int requestedSize = 4; // the length the next prepare() gives the ring
    int ringSize = 0; // the length the ring was allocated for
    SampleType thiranAlpha = 0;
    SampleType lagrangeFrac = SampleType (-1);
    SampleType thiranFrac = SampleType (-1);
    SampleType lagrange[4] = {};
    bool frozen = false;
    static constexpr int freezeFadeLength = 100;
    static constexpr int unfreezeFadeLength = 10000;
    std::vector<int> unfreezeCounter;

    JUCE_LEAK_DETECTOR (DelayLine)
};

} // namespace juce::kavo
