#include "CachedBackground.h"

#include <cmath>

CachedBackground::CachedBackground() = default;

CachedBackground::~CachedBackground() = default;

bool CachedBackground::draw (juce::Graphics& g, juce::Component& owner, juce::uint32 state,
                             const juce::RectangleList<int>& coveredByChildren)
{
    if (painting || ! enabled)
        return false;

    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto bounds = owner.getLocalBounds();

    if (bounds.isEmpty() || ! (scale > 0.0f))
        return false;

    if (! valid || scale != imageScale || bounds != imageBounds || state != imageState)
    {
        // Whole device pixels, at least as many as the owner covers at this scale.
        image = juce::Image (juce::Image::ARGB, (int) std::ceil ((float) bounds.getWidth() * scale),
                             (int) std::ceil ((float) bounds.getHeight() * scale), true);

        {
            juce::Graphics imageGraphics (image);
            imageGraphics.addTransform (juce::AffineTransform::scale (scale));

            const juce::ScopedValueSetter<bool> ownPaint (painting, true);
            owner.paint (imageGraphics);
        }

        imageScale = scale;
        imageBounds = bounds;
        imageState = state;
        valid = true;
        ++renders;
    }

    for (const auto& area : coveredByChildren)
        g.excludeClipRegion (area);

    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);

    // Back to the owner's coordinates: the device's transform and this one cancel to a whole
    // pixel offset, so the pixels are copied as they are (the low quality rounds the offset).
    const auto toOwner = juce::AffineTransform::scale (1.0f / scale);

    // Another renderer (OpenGL) keeps the whole image as one texture.
    if (dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext()) == nullptr)
    {
        g.drawImageTransformed (image, toOwner);
        return true;
    }

    // The software renderer turns all of an image it draws into an edge table first, however
    // little of it the clip lets through; the clip of one paint often is a few areas far apart
    // (two displays and the meters). So: bands of whole device rows under the clip, each drawn
    // once, and only those the clip reaches.
    constexpr int bandRows = 32;
    const auto pixels = (g.getClipBounds().toFloat() * scale).getSmallestIntegerContainer()
                            .getIntersection (image.getBounds());

    for (int y = pixels.getY(); y < pixels.getBottom(); y += bandRows)
    {
        const auto band = pixels.withY (y).withHeight (juce::jmin (bandRows, pixels.getBottom() - y));

        if (g.clipRegionIntersects ((band.toFloat() / scale).getSmallestIntegerContainer()))
            g.drawImageTransformed (image.getClippedImage (band),
                                    juce::AffineTransform::translation ((float) band.getX(), (float) band.getY())
                                        .followedBy (toOwner));
    }

    return true;
}

void CachedBackground::invalidate()
{
    valid = false;
}
