/*
 * Turns each high-resolution timer tick into one message-thread pass that refreshes, then
 * repaints, every non-null meter in the list.
 */
namespace juce::kavo
{

MasterAnimator::~MasterAnimator()
{
    stopTimer();
    cancelPendingUpdate();
}

void MasterAnimator::hiResTimerCallback()
{
    triggerAsyncUpdate();
}

void MasterAnimator::handleAsyncUpdate()
{
    for (auto* meter : meters)
    {
        if (meter != nullptr)
        {
            meter->refresh();
            meter->repaint();
        }
    }
}

} // namespace juce::kavo
