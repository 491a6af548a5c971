/*
 * Implements a level meter whose producer is the audio thread and whose consumer is the thread
 * that calls refresh(). pushSamples() copies blocks into the ring through the AbstractFifo and
 * advances totalWritten. refresh() takes ringState from idle to reading, performs pending clears,
 * reduces everything ready to one peak per channel and runs the peaks through the ballistics
 * filter into the atomics that the getters read. prepare() spins until it can take ringState from
 * idle to reallocating before it resizes the ring, so a refresh never reads a ring being replaced.
 * reset() only records clear requests, which serviceRequests() performs on the consumer thread.
 */
namespace juce::kavo
{

// The FIFO's size is fixed here: with the default 44100 it holds 352800 samples per channel, and
// AbstractFifo accepts at most one fewer.
VolumeMeter::VolumeMeter (int capacityBase) :
    fifo (jmax (2, 8 * capacityBase))
{
    // Until the first refresh, the constructing thread counts as the consumer.
    consumerThread.store (Thread::getCurrentThreadId());

    for (int ch = 0; ch < maximumChannels; ++ch)
    {
        displayLevel[ch].store (0.0f);
        currentPeak[ch].store (0.0f);
        allTimePeak[ch].store (0.0f);
    }

    // With no channels prepared yet, the ballistics start with two channels.
    prepareBallistics();
}

VolumeMeter::~VolumeMeter() = default;

//==============================================================================
void VolumeMeter::prepare (double newSampleRate, int numChannels)
{
    sampleRate.store (newSampleRate);

    const auto channels = jlimit (0, maximumChannels, numChannels);
    const auto capacity = fifo.getTotalSize();

    // The capacity never changes after construction, so in practice the ring is reallocated only
    // when the channel count changes; otherwise samples already queued are kept.
    if (channels == ring.getNumChannels() && capacity == ring.getNumSamples())
        return;

    // Take the ring away from the consumer. A refresh holds it only for one short read,
    // and prepare never runs inside the audio callback, so waiting here is allowed.
    for (;;)
    {
        auto expected = (int) ringIdle;

        // The weak exchange may fail spuriously; the loop simply tries again.
        if (ringState.compare_exchange_weak (expected, (int) ringReallocating))
            break;

        Thread::yield();
    }

    ring.setSize (channels, capacity);
    ring.clear();
    // The pointers are taken here, while no one else uses the ring.
    ringChannels = ring.getArrayOfWritePointers();
    fifo.reset();
    totalWritten.store (0);
    totalRead = 0;
    clearSamplesMark.store (0);
    // Stored after the ring and pointers are set up, so prepareBallistics() reads a count that
    // matches the ring.
    numRingChannels.store (channels);

    // Handing the ring back to idle publishes the new buffer to the next refresh.
    ringState.store (ringIdle);
}

void VolumeMeter::pushSamples (const dsp::AudioBlock<float>& block) noexcept
{
    const auto numChannels = ring.getNumChannels();

    // Returns until prepare() has sized the ring to the FIFO capacity.
    if (numChannels == 0 || ring.getNumSamples() != fifo.getTotalSize())
        return;

    // Example: with 100 samples free and a 512-sample block, only the first 100 are written.
    const auto numToWrite = jmin ((int) block.getNumSamples(), fifo.getFreeSpace());

    if (numToWrite <= 0)
        return;

    const auto channelsToCopy = jmin (numChannels, (int) block.getNumChannels());
    int start1, size1, start2, size2;
    // The write may wrap: with capacity 10, write position 8 and 5 samples, size1 is 2 at index 8
    // and size2 is 3 at index 0.
    fifo.prepareToWrite (numToWrite, start1, size1, start2, size2);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* dest = ringChannels[ch];

        if (ch < channelsToCopy)
        {
            const auto* src = block.getChannelPointer ((size_t) ch);
            FloatVectorOperationsBase<float, int>::copy (dest + start1, src, size1);
            FloatVectorOperationsBase<float, int>::copy (dest + start2, src + size1, size2);
        }
        else
        {
            // Channels the block does not carry read as silence, not as old samples.
            FloatVectorOperationsBase<float, int>::clear (dest + start1, size1);
            FloatVectorOperationsBase<float, int>::clear (dest + start2, size2);
        }
    }

    fifo.finishedWrite (size1 + size2);
    // Only the producer writes this counter, so a relaxed load plus a store is a complete
    // increment; the release pairs with the acquire in reset().
    totalWritten.store (totalWritten.load (std::memory_order_relaxed) + size1 + size2, std::memory_order_release);
}

//==============================================================================
void VolumeMeter::refresh()
{
    consumerThread.store (Thread::getCurrentThreadId());

    auto expected = (int) ringIdle;

    // A strong exchange, because a spurious failure would skip a refresh for no reason.
    if (! ringState.compare_exchange_strong (expected, (int) ringReading))
        return; // prepare() is swapping the ring: skip this refresh

    serviceRequests();

    const auto channels = ring.getNumChannels();
    const auto numReady = fifo.getNumReady();

    if (numReady > 0 && channels > 0)
    {
        // Grows the ballistics when prepare() raised the channel count since they were last
        // prepared.
        if (channels > ballisticsChannels)
            prepareBallistics();

        int start1, size1, start2, size2;
        fifo.prepareToRead (numReady, start1, size1, start2, size2);

        for (int ch = 0; ch < channels; ++ch)
        {
            const auto* data = ring.getReadPointer (ch);
            float peak = 0.0f;

            if (size1 > 0)
            {
                const auto range = FloatVectorOperations::findMinAndMax (data + start1, size1);
                // Largest magnitude from the two extremes: a minimum of -0.8 and a maximum of 0.5
                // give 0.8.
                peak = jmax (peak, -range.getStart(), range.getEnd());
            }

            if (size2 > 0)
            {
                const auto range = FloatVectorOperations::findMinAndMax (data + start2, size2);
                peak = jmax (peak, -range.getStart(), range.getEnd());
            }

            currentPeak[ch].store (peak);

            if (peak > allTimePeak[ch].load())
                allTimePeak[ch].store (peak);

            // A full-scale sample of 1.0 already counts as over level.
            if (peak >= 1.0f)
                clipped.store (true);

            // The ballistics run at the refresh rate, so each refresh is one step of their attack
            // and release.
            displayLevel[ch].store (ballistics.processSample (ch, peak));
        }

        // Frees the space for the producer only after every channel has been read.
        fifo.finishedRead (size1 + size2);
        totalRead += size1 + size2;
    }

    ringState.store (ringIdle);
}

void VolumeMeter::reset (bool clearSamples, bool clearBallistics, float value)
{
    if (clearSamples)
    {
        for (int ch = 0; ch < maximumChannels; ++ch)
        {
            // Stored now so readers see the value at once; serviceRequests() stores it again after
            // the discard.
            displayLevel[ch].store (value);
            currentPeak[ch].store (value);
            allTimePeak[ch].store (value);
        }

        clipped.store (false);
        clearSamplesValue.store (value);

        // On the message thread everything that is ready goes; from the audio thread only
        // what that thread wrote before this call, counted by the consumer.
        const auto onMessageThread = isConsumerThread();
        // The maximum means everything ready when the request is serviced; totalWritten limits the
        // discard to what was written before this call.
        clearSamplesMark.store (onMessageThread ? std::numeric_limits<int64>::max() : totalWritten.load (std::memory_order_acquire));
        clearSamplesRequested.store (true);
    }

    if (clearBallistics)
    {
        for (int ch = 0; ch < maximumChannels; ++ch)
            allTimePeak[ch].store (value);

        clipped.store (false);
        clearBallisticsValue.store (value);
        clearBallisticsRequested.store (true);
    }

    // The consumer's own thread may perform the request at once; any other thread leaves it
    // to the next refresh, so the FIFO's read side and the ballistics have a single owner.
    if (isConsumerThread())
    {
        auto expected = (int) ringIdle;

        // Fails while a refresh or prepare() holds the ring; the request then stays pending for
        // the next refresh.
        if (ringState.compare_exchange_strong (expected, (int) ringReading))
        {
            serviceRequests();
            ringState.store (ringIdle);
        }
    }
}

void VolumeMeter::serviceRequests()
{
    // exchange() reads and clears the flag in one step, so a request made after this point
    // survives for the next service.
    if (clearSamplesRequested.exchange (false))
    {
        const auto value = clearSamplesValue.load();
        discardReadySamples (clearSamplesMark.load());

        for (int ch = 0; ch < maximumChannels; ++ch)
        {
            displayLevel[ch].store (value);
            currentPeak[ch].store (value);
            allTimePeak[ch].store (value);
        }

        clipped.store (false);
    }

    if (clearBallisticsRequested.exchange (false))
    {
        const auto value = clearBallisticsValue.load();
        ballistics.reset (value);

        for (int ch = 0; ch < maximumChannels; ++ch)
            allTimePeak[ch].store (value);

        clipped.store (false);
    }
}

void VolumeMeter::discardReadySamples (int64 upToWritten)
{
    const auto numReady = (int64) fifo.getNumReady();
    // Example: a mark of 1000, totalRead 600 and 700 ready discard 400, keeping the 300 samples
    // written after the request.
    const auto numToDiscard = (int) jlimit ((int64) 0, numReady, upToWritten - totalRead);

    if (numToDiscard <= 0)
        return;

    int start1, size1, start2, size2;
    fifo.prepareToRead (numToDiscard, start1, size1, start2, size2);

    for (int ch = 0; ch < ring.getNumChannels(); ++ch)
    {
        auto* data = ringChannels[ch];
        FloatVectorOperationsBase<float, int>::clear (data + start1, size1);
        FloatVectorOperationsBase<float, int>::clear (data + start2, size2);
    }

    fifo.finishedRead (size1 + size2);
    totalRead += size1 + size2;
}

//==============================================================================
void VolumeMeter::setRefreshRate (double newRefreshRate)
{
    refreshRate = newRefreshRate;
    prepareBallistics();
}

void VolumeMeter::setBallistics (double attackSeconds, double releaseSeconds)
{
    // Kept in milliseconds so prepareBallistics() can apply them again after reallocating.
    attackTimeMs = (float) (attackSeconds * 1000.0);
    releaseTimeMs = (float) (releaseSeconds * 1000.0);
    ballistics.setAttackTime (attackTimeMs);
    ballistics.setReleaseTime (releaseTimeMs);
}

void VolumeMeter::prepareBallistics()
{
    const auto channels = numRingChannels.load();
    // With no channels prepared, two are assumed.
    ballisticsChannels = channels > 0 ? channels : 2;
    ballistics.setAttackTime (attackTimeMs);
    ballistics.setReleaseTime (releaseTimeMs);
    // The refresh rate serves as the ballistics sample rate, because refresh() feeds one peak per
    // channel each call.
    ballistics.prepare (refreshRate, 512, ballisticsChannels);
}

void VolumeMeter::setColours (Colour bar, Colour overLevel, Colour background)
{
    barColour = bar;
    overLevelColour = overLevel;
    backgroundColour = background;
    repaint();
}

//==============================================================================
float VolumeMeter::getDataToDisplay (int channel) const noexcept
{
    // Channels outside 0 to 15 read as 0.
    return isPositiveAndBelow (channel, maximumChannels) ? displayLevel[channel].load() : 0.0f;
}

float VolumeMeter::getDataCurrentMaximum (int channel) const noexcept
{
    return isPositiveAndBelow (channel, maximumChannels) ? currentPeak[channel].load() : 0.0f;
}

float VolumeMeter::getDataMaximumAllTime (int channel) const noexcept
{
    return isPositiveAndBelow (channel, maximumChannels) ? allTimePeak[channel].load() : 0.0f;
}

void VolumeMeter::mouseDown (const MouseEvent&)
{
    // A click clears the all-time peaks and restarts the ballistics from zero; queued samples
    // stay.
    reset (false, true, 0.0f);
    repaint();
}

} // namespace juce::kavo
