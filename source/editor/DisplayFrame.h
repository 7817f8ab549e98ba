#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "Palette.h"

/** The frame the transfer and scope displays share: a rounded ovBgPanel panel, a plot area
    inset by 8 pixels (pw by ph from (8, 8)) and the title area along the top. */
struct DisplayFrame
{
    explicit DisplayFrame (const juce::Component& display)
        : w ((float) display.getWidth()),
          h ((float) display.getHeight()),
          pw (juce::jmax (w - 16.0f, 0.0f)),
          ph (juce::jmax (h - 16.0f, 0.0f)),
          titleArea (8.0f, 4.0f, juce::jmax (w - 16.0f, 0.0f), juce::jmax (h - 8.0f, 0.0f))
    {
    }

    void fillPanel (juce::Graphics& g) const
    {
        g.setColour (juce::Colour (ovBgPanel));
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, 4.0f);
    }

    const float w, h, pw, ph;
    const juce::Rectangle<float> titleArea;
};
