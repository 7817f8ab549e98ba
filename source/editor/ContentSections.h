#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** The content's three sections and the four stage strips of STAGES, in content pixels: the
    one description that the layout, the painting and the hover help read. */
namespace ovSections
{
/** DISPLAY, STAGES and MASTER, as their headers show them; index 0, 1, 2 wherever a section
    is chosen. */
inline constexpr int count = 3;
inline constexpr const char* names[count] = { "DISPLAY", "STAGES", "MASTER" };

/** The header bars: fixed in x and width, the first at y 53, below the top bar and its stripe. */
inline constexpr int headerX = 8, headerWidth = 844, headerHeight = 22, firstHeaderY = 53;

/** An open section's body lies directly below its header; the next header follows 6 pixels
    below the body (below the header of a collapsed section), and the content ends 10 pixels
    below the last section. */
inline constexpr int bodyHeights[count] = { 120, 333, 84 };
inline constexpr int sectionGap = 6, bottomMargin = 10;

/** Where the sections lie for the given collapsed flags. */
struct Stack
{
    std::array<juce::Rectangle<int>, count> headers;
    std::array<int, count> bodyTops {};
    int height = 0;
};

inline Stack stack (const std::array<bool, count>& collapsed)
{
    Stack result;
    auto y = firstHeaderY;

    for (int section = 0; section < count; ++section)
    {
        const auto i = (size_t) section;
        result.headers[i] = { headerX, y, headerWidth, headerHeight };
        result.bodyTops[i] = y + headerHeight;

        const auto bodyEnd = result.bodyTops[i] + (collapsed[i] ? 0 : bodyHeights[section]);
        result.height = bodyEnd + bottomMargin;
        y = bodyEnd + sectionGap;
    }

    return result;
}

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
