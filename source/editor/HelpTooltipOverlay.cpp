/*
 * Holds one rectangle and one borrowed text layout between calls of showBox, from which paint
 * draws the panel, its border and the text whenever a repaint comes.
 */
#include "HelpTooltipOverlay.h"

#include "Palette.h"

HelpTooltipOverlay::HelpTooltipOverlay()
{
    setInterceptsMouseClicks (false, false);
}

HelpTooltipOverlay::~HelpTooltipOverlay() = default;

void HelpTooltipOverlay::showBox (juce::Rectangle<int> newBox, const juce::TextLayout* newLayout)
{
    const auto dirty = box.getUnion (newBox);

    box = newBox;
    // Only the address is kept, so the caller's layout has to stay alive until another call
    // replaces it or passes null.
    layout = newLayout;

    if (! dirty.isEmpty())
        repaint (dirty.expanded (2).getIntersection (getLocalBounds()));
}

void HelpTooltipOverlay::paint (juce::Graphics& g)
{
    if (box.getWidth() <= 0 || box.getHeight() <= 0 || layout == nullptr)
        return;

    const auto area = box.toFloat();

    g.setColour (juce::Colour (ovBgPanel));
    g.fillRoundedRectangle (area, 4.0f);

    g.setColour (juce::Colour (ovSpice).withAlpha ((juce::uint8) 0x8C));
    g.drawRoundedRectangle (area.reduced (0.5f), 4.0f, 1.0f);

    // The text starts 9 pixels inside the top-left corner and may run to the far edges.
    layout->draw (g, area.withTrimmedLeft (9.0f).withTrimmedTop (9.0f));
}
