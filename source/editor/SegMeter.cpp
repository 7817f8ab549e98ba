/*
 * Converts a linear level into a count of lit segments and paints them from the bottom up. paint
 * stores the count it drew, so repaintIfChanged skips level changes too small to alter the
 * picture.
 */
#include "SegMeter.h"

#include "Palette.h"

#include <cmath>

SegMeter::SegMeter() = default;

SegMeter::~SegMeter() = default;

int SegMeter::litSegments() const
{
    // A level of 0.1 is -20 dB, 40 above the floor, and lights 40 / 60 * 12 = 8 segments; 0.5
    // gives 10.8, rounded to 11. Zero and below skip the logarithm.
    const auto above = level <= 0.0f ? 0.0f
                                     : juce::jmax (20.0f * std::log10 (level), -60.0f) + 60.0f;
    const auto lit = std::round (juce::jlimit (0.0f, 1.0f, above / 60.0f) * 12.0f);
    // Not-a-number passes through the limits above, and converting it to int would be undefined.
    return std::isnan (lit) ? 0 : (int) lit;
}

void SegMeter::repaintIfChanged()
{
    if (litSegments() != paintedLit)
        repaint();
}

void SegMeter::paint (juce::Graphics& g)
{
    const auto w = juce::jmax ((float) getWidth() - 2.0f, 0.0f);
    const auto h = juce::jmax ((float) getHeight() - 2.0f, 0.0f);

    // Twelve segments with eleven 2-pixel gaps fill the height.
    const auto segH = (h - 22.0f) / 12.0f;

    const auto lit = litSegments();
    paintedLit = lit;

    for (int i = 0; i < 12; ++i)
    {
        juce::Colour colour (0xFF202020);

        if (i < lit)
            colour = juce::Colour (i < 8 ? 0xFF22CC66 : (i < 10 ? ovSpice : ovRed));

        g.setColour (colour);
        g.fillRect (juce::Rectangle<float> (1.0f, 1.0f + h - segH - (float) i * (segH + 2.0f), w, segH));
    }
}
