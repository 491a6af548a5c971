#pragma once

namespace juce::kavo
{

/** Refreshes and repaints a list of volume meters. Its high-resolution timer runs on its own
    thread and only triggers the update; the meters are refreshed on the message thread.
    The owner fills the list and starts the timer.
*/
class MasterAnimator : public HighResolutionTimer,
                       public AsyncUpdater
{
public:
    MasterAnimator() = default;
    ~MasterAnimator() override;

    void hiResTimerCallback() override;
    void handleAsyncUpdate() override;

    Array<VolumeMeter*> meters;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MasterAnimator)
};

} // namespace juce::kavo
