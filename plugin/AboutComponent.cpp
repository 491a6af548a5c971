/*
 * Supplies the about panel's fixed texts and paints the panel. A half-transparent wash of the
 * background colour covers the whole component. On top sits an opaque card with the logo at its
 * top, the presentation in the middle and the version on a slightly brighter bottom strip. A click
 * anywhere only broadcasts a change message.
 */
#include "AboutComponent.h"

juce::String AboutComponent::getMainText()
{
    return "Nimbra Nimbra is a shimmer-like reverb processor and texture generator by Tervane, "
           "made for the Ardent Developer Challenge 2026. Push its decay and shimmer into "
           "self-oscillation, freeze the tail with the chaos control, or let it sing drones "
           "without any input at all.\n"
           "\n"
           "Many thanks to everyone who supported this project: the testers who spent their "
           "nights in long feedback loops, the friends who listened to endless drones, and the "
           "people who share free tools and fonts with everyone.";
}

juce::String AboutComponent::getVersionText()
{
    // fromUTF8 makes the escaped bytes read as UTF-8 rather than as plain single-byte characters.
    return juce::String::fromUTF8 ("Nimbra Nimbra version 1.0.1\n"
                                   "\xc2\xa9 2026 Tervane. Free software under the GNU GPL v3 or later.");
}

void AboutComponent::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds();
    const auto background = getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);

    // The pedal stays visible behind the card, dimmed.
    g.setColour (background.withAlpha (0.5f));
    g.fillRect (bounds);

    // The card is inset 250 px left and right and 80 px top and bottom, so a 900 × 600 component
    // gives a 400 × 440 card at (250, 80); a smaller component leaves only the wash.
    auto card = juce::Rectangle<int> (bounds.getX() + 250,
                                      bounds.getY() + 80,
                                      juce::jmax (0, bounds.getWidth() - 500),
                                      juce::jmax (0, bounds.getHeight() - 160));

    if (card.isEmpty())
        return;

    g.setColour (background);
    g.fillRect (card);

    auto middle = card;
    // The bottom strip is taken first, then the top strip from what remains: a 440-high card
    // splits into 70 for the version, 60 for the logo and 310 for the text.
    const auto bottomStrip = middle.removeFromBottom (juce::jmin (card.getHeight(), 70));
    const auto topStrip = middle.removeFromTop (juce::jmin (middle.getHeight(), 60));

    g.setColour (background.brighter (0.03f));
    g.fillRect (bottomStrip);

    if (logo.isValid())
        g.drawImage (logo,
                     juce::Rectangle<int> (card.getX(), card.getY() + 20, card.getWidth(), topStrip.getHeight()).toFloat(),
                     juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);

    g.setColour (juce::Colours::white);

    g.setFont (juce::Font (15.0f, juce::Font::plain));
    // The text starts 20 px inside the card (270 = 250 + 20); with the card above, its rectangle
    // is (270, 170, 360, 270), fitted into at most 12 lines.
    g.drawFittedText (getMainText(),
                      juce::Rectangle<int> (bounds.getX() + 270,
                                            topStrip.getBottom() + 30,
                                            juce::jmax (0, card.getWidth() - 40),
                                            juce::jmax (0, middle.getHeight() - 40)),
                      juce::Justification::centredLeft,
                      12);

    g.setFont (juce::Font (14.0f, juce::Font::plain));
    g.drawFittedText (getVersionText(),
                      juce::Rectangle<int> (bounds.getX() + 270,
                                            bottomStrip.getY() + 20,
                                            juce::jmax (0, card.getWidth() - 40),
                                            juce::jmax (0, bottomStrip.getHeight() - 40)),
                      juce::Justification::centredLeft,
                      12);
}

void AboutComponent::resized()
{
    // paint derives its whole layout from the current bounds, so a new size only needs a repaint.
    repaint();
}

void AboutComponent::mouseDown (const juce::MouseEvent&)
{
    sendChangeMessage();
}
