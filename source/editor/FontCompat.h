#pragma once

#include <juce_graphics/juce_graphics.h>

// JUCE 9 builds fonts from juce::FontOptions (a typeface name or typeface, a height, a style)
// and then sets the extra kerning; JUCE 7.0.5 has no FontOptions, so these two helpers make
// the same fonts with the 7.0.5 constructors.

/** FontOptions (name, height, style) with the given extra kerning factor. */
inline juce::Font ovFontNamed (const juce::String& typefaceName, float height, int styleFlags,
                               float extraKerning)
{
    return juce::Font (typefaceName, height, styleFlags).withExtraKerningFactor (extraKerning);
}

/** FontOptions made from a typeface, then given the height, with the given extra kerning factor. */
inline juce::Font ovFontWithTypeface (const juce::Typeface::Ptr& typeface, float height,
                                      float extraKerning)
{
    return juce::Font (typeface).withHeight (height).withExtraKerningFactor (extraKerning);
}
