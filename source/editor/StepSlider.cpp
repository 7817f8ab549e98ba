/*
 * Maps a horizontal mouse position to the nearest step and draws the row of labels, marks and
 * pointer. Clicks and drags share stepFromMouse, which uses the same edgeInset as paint, so the
 * marks lie where the mouse selects them. A new step is stored and a repaint requested before
 * onChange runs.
 */
#include "StepSlider.h"

#include "GlyphText.h"
#include "OrvaneLookAndFeel.h"
#include "Palette.h"

#include <cmath>

StepSlider::StepSlider() = default;

StepSlider::~StepSlider() = default;

float StepSlider::edgeInset() const
{
    const auto font = ovLettersFont (10.0f);
    const auto n = items.size();
    auto half = 0.0f;

    if (n >= 1)
    {
        const auto w0 = ovGlyphWidth (items[0], font);
        const auto wn = ovGlyphWidth (items[n - 1], font);
        // Only the outer labels can stick out past the ends, so the wider of the two decides: 31
        // pixels give ceil (15.5) + 2 = 18.
        half = juce::jmax (juce::jmax (0.5f * w0, 0.0f), 0.5f * wn);
    }

    return juce::jmax (std::ceil (half) + 2.0f, 12.0f);
}

void StepSlider::mouseDown (const juce::MouseEvent& event)
{
    stepFromMouse (event);
}

void StepSlider::mouseDrag (const juce::MouseEvent& event)
{
    stepFromMouse (event);
}

void StepSlider::stepFromMouse (const juce::MouseEvent& event)
{
    const auto n = items.size();

    if (n < 1)
        return;

    const auto inset = edgeInset();
    // At least 1, so that a component narrower than its insets does not divide by zero.
    const auto span = juce::jmax ((float) getWidth() - 2.0f * inset, 1.0f);
    const auto t = juce::jlimit (0.0f, 1.0f, (event.position.x - inset) / span);
    // With five steps, width 224 and inset 12, a click at x = 70 gives t = 0.29 and 4 * 0.29 =
    // 1.16, so step 1. Positions beyond the ends select the outer steps.
    const auto i = (int) std::round ((float) (n - 1) * t);

    // A drag arrives here on every move; staying within one step neither repaints nor calls back.
    if (i == index)
        return;

    index = i;
    repaint();

    if (onChange)
        onChange (index);
}

void StepSlider::paint (juce::Graphics& g)
{
    const auto n = items.size();

    if (n < 1)
        return;

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // Labels take the top 55 percent and the track runs midway through the rest: at height 40,
    // labels end at 22 and the track is at 31.
    const auto labelH = juce::jmin (h, 0.55f * h);
    const auto trackY = labelH + 0.5f * (h - labelH);
    const auto inset = edgeInset();
    const auto half = juce::jmax (inset, 24.0f);
    const auto span = w - 2.0f * inset;

    g.setColour (juce::Colour (0xFF3A3A3A));
    g.drawLine (inset, trackY, w - inset, trackY, 2.0f);

    for (int i = 0; i < n; ++i)
    {
        // A single step has no spacing to divide by and sits at the left inset.
        const auto t = n == 1 ? 0.0f : (float) i / (float) (n - 1);
        const auto x = inset + span * t;
        const auto selected = (i == index);

        g.setColour (selected ? colour : juce::Colour (0xFF555555));
        g.drawLine (x, trackY - 5.0f, x, trackY + 5.0f, selected ? 2.0f : 1.2f);

        g.setColour (selected ? colour : juce::Colour (ovDim));
        ovDrawOverflowingText (g, items[i], ovLettersFont (selected ? 10.0f : 9.0f),
                               { x - half, 0.0f, 2.0f * half, labelH }, juce::Justification::centred);
    }

    // Placed from index itself, which must lie within 0 to n - 1 for the pointer to meet a mark;
    // its tip is 3 pixels below the track.
    const auto x = n == 1 ? inset : inset + span * (float) index / (float) (n - 1);
    juce::Path pointer;
    pointer.addTriangle (x - 6.0f, trackY + 11.0f, x + 6.0f, trackY + 11.0f, x, trackY + 3.0f);
    g.setColour (colour);
    g.fillPath (pointer);
}
