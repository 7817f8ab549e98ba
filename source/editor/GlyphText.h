#pragma once

#include <juce_graphics/juce_graphics.h>

// Text laid out on one line with a glyph arrangement. JUCE 7's Graphics::drawText drops every
// glyph that passes the width of its box (all of them in a box of width 0) and draws nothing
// when the box is empty; these helpers keep the whole text.

/** Width of the glyphs' bounding box, whitespace included, of the text alone on one line. */
inline float ovGlyphWidth (const juce::String& text, const juce::Font& font)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}

/** The text on one line, justified in the box; a text wider than the box overflows it. */
inline void ovDrawOverflowingText (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                                   juce::Rectangle<float> box, juce::Justification justification)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), box.getX(), box.getY(), box.getWidth(),
                          box.getHeight(), justification);
    glyphs.draw (g);
}
