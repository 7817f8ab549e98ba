#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "support/MessageLoop.h"

#include <functional>

namespace editortest
{
/** Delivers every message already posted (async callbacks, modal results). */
inline void pumpMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

/** Without an X server the desktop lists no display, and pop-up menus (even ones placed
    inside a parent component) look one up to clip against. A virtual 1920 x 1080 screen. */
inline void ensureVirtualDisplay()
{
    auto& displays = const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays());

    if (! displays.displays.isEmpty())
        return;

    juce::Displays::Display display;
    display.totalArea = display.userArea = { 0, 0, 1920, 1080 };
    display.isMain = true;
    display.scale = 1.0;
    display.dpi = 96.0;
    displays.displays.add (display);
}

/** The component painted into an image, magnified so that interiors of thin strokes are
    whole pixels: pixel (x, y) covers local (x / scale, y / scale). */
inline juce::Image snapshot (juce::Component& component, float scale = 1.0f)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}

/** A drawing routine run on a transparent image of w x h logical pixels at the given scale. */
inline juce::Image paintInto (int w, int h, float scale, const std::function<void (juce::Graphics&)>& draw)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) w * scale),
                       juce::roundToInt ((float) h * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    draw (g);
    return image;
}

/** The pixel under local point (x, y) of an image painted at the given scale. */
inline juce::Colour at (const juce::Image& image, float x, float y, float scale)
{
    return image.getPixelAt ((int) std::floor (x * scale), (int) std::floor (y * scale));
}

inline juce::uint8 maxAlpha (const juce::Image& image)
{
    juce::uint8 result = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            result = juce::jmax (result, image.getPixelAt (x, y).getAlpha());

    return result;
}

inline int countPixels (const juce::Image& image, juce::Colour colour)
{
    int n = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) == colour)
                ++n;

    return n;
}

inline bool sameImages (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}
} // namespace editortest
