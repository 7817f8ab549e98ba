#pragma once

#include <juce_graphics/juce_graphics.h>

/** The content's three sections and the four stage strips of STAGES, in content pixels: the
    one description that the layout, the painting and the hover help read. */
namespace ovSections
{
/** DISPLAY, STAGES and MASTER, as their headers show them; index 0, 1, 2 wherever a section
    is chosen. */
inline constexpr int count = 3;
inline constexpr const char* names[count] = { "DISPLAY", "STAGES", "MASTER" };

/** The four stage strips, 211 pixels apart from x 11: each a panel 205 by 327 from 3 pixels
    below the top of the STAGES body, its title in the top 26 pixels of the panel. */
inline constexpr int numStrips = 4;
inline constexpr int stripLeft = 11, stripPitch = 211, stripInset = 3;
inline constexpr int stripWidth = 205, stripHeight = 327, stripTitleBandHeight = 26;

inline juce::Rectangle<int> stripPanel (int strip, int stagesTop)
{
    return { stripLeft + stripPitch * strip, stagesTop + stripInset, stripWidth, stripHeight };
}

/** The band of a strip's title, where the pointer shows the strip's help. */
inline juce::Rectangle<int> stripTitleBand (int strip, int stagesTop)
{
    return stripPanel (strip, stagesTop).withHeight (stripTitleBandHeight);
}
} // namespace ovSections
