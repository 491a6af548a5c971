/*
 * Lays out word-wrapped text with the current font, trims the lines that start below the area,
 * then shifts the remaining block vertically to honour the justification. Only the horizontal
 * flags go to the layout; the vertical flags are applied by hand afterwards.
 */
namespace juce::kavo
{

void GraphicsFunctions::drawMultiLineTextIntoRectangle (Graphics& g,
                                                        const String& text,
                                                        const Rectangle<int>& area,
                                                        Justification justification)
{
    // Nothing is drawn for empty text, an empty area or an area outside the clip region.
    if (text.isEmpty() || area.getWidth() <= 0 || area.getHeight() <= 0 || ! g.clipRegionIntersects (area))
        return;

    const auto font = g.getCurrentFont();
    GlyphArrangement glyphs;
    glyphs.addJustifiedText (font,
                             text,
                             (float) area.getX(),
                             (float) area.getY() + font.getAscent(),
                             (float) area.getWidth(),
                             justification.getOnlyHorizontalFlags());

    // Lines that would start below the area are not drawn at all.
    const auto bottom = (float) area.getBottom();

    // Glyphs are dropped from the end one at a time until the last one's line top lies inside the
    // area; at least one glyph always remains.
    while (glyphs.getNumGlyphs() >= 2)
    {
        const auto& last = glyphs.getGlyph (glyphs.getNumGlyphs() - 1);

        if (last.getBaselineY() - font.getAscent() <= bottom)
            break;

        glyphs.removeRangeOfGlyphs (glyphs.getNumGlyphs() - 1, 1);
    }

    if (glyphs.getNumGlyphs() == 0)
        return;

    const auto& last = glyphs.getGlyph (glyphs.getNumGlyphs() - 1);
    // Spare is the gap between the last kept line's descent and the area's bottom; if that line
    // pokes out, spare is negative and moves the block up.
    const auto spare = bottom - (last.getBaselineY() + font.getDescent());

    if (justification.testFlags (Justification::bottom))
        glyphs.moveRangeOfGlyphs (0, -1, 0.0f, spare);
    else if (! justification.testFlags (Justification::top))
        glyphs.moveRangeOfGlyphs (0, -1, 0.0f, spare * 0.5f);

    glyphs.draw (g);
}

} // namespace juce::kavo
