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

    // The software renderer turns the whole of an image it draws into an edge table first,
    // however little of it the clip lets through: it gets only the device pixels under the
    // clip. Another renderer (OpenGL) keeps the whole image as one texture.
    auto source = image;
    juce::Point<int> origin;

    if (dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext()) != nullptr)
    {
        const auto pixels = (g.getClipBounds().toFloat() * scale).getSmallestIntegerContainer()
                                .getIntersection (image.getBounds());

        if (pixels.isEmpty())
            return true;

        source = image.getClippedImage (pixels);
        origin = pixels.getPosition();
    }

    for (const auto& area : coveredByChildren)
        g.excludeClipRegion (area);

    // Back to the owner's coordinates: the device's transform and this one cancel to a whole
    // pixel offset, so the pixels are copied as they are (the low quality rounds the offset).
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (source, juce::AffineTransform::translation ((float) origin.x, (float) origin.y)
                                        .scaled (1.0f / scale));
    return true;
}

void CachedBackground::invalidate()
{
    valid = false;
}
