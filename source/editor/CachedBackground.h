#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A component's own painting (not its children's) kept in an image at the resolution of the
    device it is drawn on, so that repainting a child that is not opaque costs one copy of the
    pixels under it instead of the owner's whole paint.

    The owner's paint starts with draw(): where that returns true the picture is drawn. The image
    is painted again, by calling the owner's paint into it, when the device's pixel scale, the
    owner's size or the state value differs from the image's, and after invalidate(). The state
    value stands for whatever else the owner's painting depends on.

    The copy equals the owner's own painting pixel for pixel where the device scales x and y
    alike and offsets by whole pixels, as a window does; a device that stretches one axis more
    than the other (a snapshot whose height does not scale to whole pixels) gets the picture as
    painted at the mean of its two scales. */
class CachedBackground
{
public:
    CachedBackground();
    ~CachedBackground();

    /** Draws the owner's painting from the image, except inside the areas the owner's children
        cover with opaque paint of their own; false while the image itself is being painted (the
        owner then paints as usual) and when caching is off. */
    bool draw (juce::Graphics& g, juce::Component& owner, juce::uint32 state,
               const juce::RectangleList<int>& coveredByChildren = {});

    /** The next draw paints the image again. */
    void invalidate();

    /** Off, the owner paints itself every time. */
    bool enabled = true;

    /** How many times the image has been painted. */
    int renders = 0;

private:
    juce::Image image;
    float imageScale = 0.0f;
    juce::Rectangle<int> imageBounds;
    juce::uint32 imageState = 0;
    bool valid = false;
    bool painting = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CachedBackground)
};
