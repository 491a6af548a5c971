#pragma once

namespace juce::kavo
{

/** A one-line text display that scrolls text wider than itself back and forth: a pause,
    a slow scroll to the end, a pause, a scroll back. Holding the mouse on it speeds all
    of that up tenfold.
*/
class LabelWithAutoScrolling : public Component,
                               public Timer
{
public:
    LabelWithAutoScrolling();
    ~LabelWithAutoScrolling() override;

    /** Does nothing when the text is unchanged; otherwise restarts from the beginning. */
    void setText (const String& newText);
    void setFont (const Font& newFont);
    void setInitialXPosition (int newInitialX);

    /** Restarts the display: no scrolling when the text fits, else from phase 0. */
    void updateLabel();

    void resized() override;
    void timerCallback() override;

    const String& getText() const noexcept { return text; }
    Label& getInnerLabel() noexcept { return innerLabel; }
    int getPhase() const noexcept { return phase.load(); }
    double getCurrentX() const noexcept { return currentX; }
    int getTextWidth() const noexcept { return textWidth; }

    static constexpr double defaultPauseSeconds = 2.0;
    static constexpr double defaultSecondsPerPixel = 0.03;
    static constexpr int timerHz = 40;

private:
    void placeInnerLabel();

    Label innerLabel;
    String text;
    Font font;
    double pause = defaultPauseSeconds;
    double secondsPerPixel = defaultSecondsPerPixel;
    Time lastStepTime;
    double currentX = 0.0;
    int textWidth = 0;
    int initialX = -4;
    std::atomic<int> phase { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LabelWithAutoScrolling)
};

} // namespace juce::kavo
