/*
 * Shows a single line of text in an inner label and, when the text is wider than the component,
 * slides it back and forth. A timer cycles through four phases: a pause at the start, a scroll
 * left until the text's right edge meets the component's, a pause there, and a scroll back to the
 * initial position. Movement comes from the real time elapsed since the last step, so irregular
 * timer ticks do not change the speed. Changing the text or font restarts the cycle through
 * updateLabel.
 */
namespace juce::kavo
{

LabelWithAutoScrolling::LabelWithAutoScrolling()
{
    innerLabel.setJustificationType (Justification::centredLeft);
    addAndMakeVisible (innerLabel);
    currentX = initialX;
}

LabelWithAutoScrolling::~LabelWithAutoScrolling()
{
    stopTimer();
}

void LabelWithAutoScrolling::setText (const String& newText)
{
    // An unchanged text keeps the scroll where it is instead of restarting it.
    if (newText == text)
        return;

    text = newText;
    updateLabel();
}

void LabelWithAutoScrolling::setFont (const Font& newFont)
{
    font = newFont;
    updateLabel();
}

void LabelWithAutoScrolling::setInitialXPosition (int newInitialX)
{
    initialX = newInitialX;

    // A raised start position pulls the label right at once; a lowered one takes effect on the
    // next cycle.
    if (currentX < (double) initialX)
    {
        currentX = initialX;
        placeInnerLabel();
    }
}

void LabelWithAutoScrolling::updateLabel()
{
    // Every change restarts from the first pause at the initial position.
    stopTimer();
    innerLabel.setFont (font);
    currentX = initialX;
    textWidth = font.getStringWidth (text);
    phase.store (0);
    lastStepTime = Time::getCurrentTime();

    // Scrolling is decided against the current width; resized only moves the label.
    if (getWidth() < textWidth)
    {
        startTimerHz (timerHz);
        // The immediate callback places the label and sets its text without waiting a tick.
        timerCallback();
    }
    else
    {
        placeInnerLabel();
        innerLabel.setText (text, dontSendNotification);
    }
}

void LabelWithAutoScrolling::placeInnerLabel()
{
    // The inner label is 10 pixels wider than the measured text, so its own layout has room for
    // the whole line.
    innerLabel.setBounds (roundToInt (currentX), 0, textWidth + 10, getHeight());
}

void LabelWithAutoScrolling::resized()
{
    placeInnerLabel();
}

void LabelWithAutoScrolling::timerCallback()
{
    const auto now = Time::getCurrentTime();
    const auto elapsed = (now - lastStepTime).inSeconds();

    // Holding a mouse button over the component or its inner label makes the scroll and the pauses
    // ten times faster.
    const auto fast = isMouseButtonDown (true);
    const auto stepSecondsPerPixel = secondsPerPixel * (fast ? 0.1 : 1.0);
    const auto stepPause = pause * (fast ? 0.1 : 1.0);
    // Example: width 100 and text width 160 give endX = -60, where the text's right edge meets the
    // component's.
    const auto endX = (double) (getWidth() - textWidth);

    switch (phase.load())
    {
        case 0:
        case 2:
            if (elapsed >= stepPause)
            {
                lastStepTime = now;
                phase.store (phase.load() + 1);
            }
            break;

        case 1:
            // The distance is elapsed time over seconds per pixel, so a late tick moves further.
            currentX -= elapsed / stepSecondsPerPixel;

            if (currentX <= endX)
            {
                phase.store (2);
                // Snapping to the end keeps an overshoot from carrying into the return.
                currentX = jmin ((double) initialX, endX);
            }

            lastStepTime = now;
            break;

        case 3:
        default:
            // Any phase other than 0, 1 and 2 scrolls back like phase 3.
            currentX += elapsed / stepSecondsPerPixel;

            if (currentX >= (double) initialX)
            {
                phase.store (0);
                currentX = initialX;
            }

            lastStepTime = now;
            break;
    }

    placeInnerLabel();

    // Setting the text only when it differs avoids a repaint on every tick.
    if (innerLabel.getText() != text)
        innerLabel.setText (text, dontSendNotification);
}

} // namespace juce::kavo
