/*
 * Replaces V4's label drawing so that labels can either wrap over several lines or, as usual, be
 * fitted onto as many lines as their height allows.
 */
namespace juce::kavo
{

void CustomLookAndFeel_V4::drawLabel (Graphics& g, Label& label)
{
    g.fillAll (label.findColour (Label::backgroundColourId));

    if (! label.isBeingEdited())
    {
        // A disabled label draws its text and outline at half opacity.
        const auto alpha = label.isEnabled() ? 1.0f : 0.5f;
        const auto font = getLabelFont (label);

        g.setColour (label.findColour (Label::textColourId).withMultipliedAlpha (alpha));
        g.setFont (font);

        // The label's border insets the text from the outline drawn at the end.
        const auto textArea = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());

        // The shared multiLineLabels option of the mixin picks the drawing path.
        if (multiLineLabels)
        {
            GraphicsFunctions::drawMultiLineTextIntoRectangle (g, label.getText(), textArea, label.getJustificationType());
        }
        else
        {
            g.drawFittedText (label.getText(),
                              textArea,
                              label.getJustificationType(),
                              jmax (1, (int) ((float) textArea.getHeight() / font.getHeight())),
                              label.getMinimumHorizontalScale());
        }

        g.setColour (label.findColour (Label::outlineColourId).withMultipliedAlpha (alpha));
    }
    else if (label.isEnabled())
    {
        g.setColour (label.findColour (Label::outlineColourId));
    }

    g.drawRect (label.getLocalBounds());
}

} // namespace juce::kavo
