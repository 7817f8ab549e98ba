/*
 * Paints an undo or redo arrow in three layers: the look-and-feel's button background, a stroked
 * arc, then a filled triangular head at the arc's end. The one flag isRedo mirrors the shape by
 * swapping the arc's ends and flipping the head's direction. Sizes follow the shorter side, apart
 * from the fixed stroke width.
 */
#include "OvArrowButton.h"

#include <cmath>

OvArrowButton::OvArrowButton (bool isRedoArrow)
    : juce::Button ({}), isRedo (isRedoArrow)
{
}

OvArrowButton::~OvArrowButton() = default;

void OvArrowButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                                 bool shouldDrawButtonAsDown)
{
    getLookAndFeel().drawButtonBackground (g, *this, findColour (juce::TextButton::buttonColourId),
                                           shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto cx = w / 2.0f;
    const auto cy = h / 2.0f;
    const auto r = 0.28f * juce::jmin (w, h);

    // 130 degrees either side of twelve o'clock: 260 degrees over the top, the gap at six.
    const auto a = 2.268928f;
    // Path angles run clockwise from twelve o'clock, so redo goes from -130 to 130 degrees and
    // undo back the other way; the head belongs at "to".
    const auto from = isRedo ? -a : a;
    const auto to = isRedo ? a : -a;

    juce::Path arc;
    arc.addCentredArc (cx, cy, r, r, 0.0f, from, to, true);

    // isEnabled() is false as well when any parent is disabled.
    const auto colour = findColour (juce::TextButton::textColourOffId)
                            .withMultipliedAlpha (isEnabled() ? 1.0f : 0.4f);

    g.setColour (colour);
    g.strokePath (arc, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved,
                                             juce::PathStrokeType::rounded));

    // Head centred on the arc's end, pointing along the direction of travel.
    const auto s = isRedo ? 1.0f : -1.0f;
    // With angles measured from the top, x takes the sine and y the negated cosine. For redo, 130
    // degrees puts the end at about (0.77 r, 0.64 r) right of and below the centre, and the
    // tangent (-0.64, 0.77) points down and left, which is clockwise.
    const auto px = cx + r * std::sin (to);
    const auto py = cy - r * std::cos (to);
    const auto tx = s * std::cos (to);
    const auto ty = s * std::sin (to);
    const auto nx = s * -std::sin (to);
    const auto ny = s * std::cos (to);
    const auto length = 0.85f * r;
    const auto width = 0.75f * r;

    juce::Path head;
    head.addTriangle (px + tx * length / 2.0f, py + ty * length / 2.0f,
                      px - tx * length / 2.0f + nx * width / 2.0f, py - ty * length / 2.0f + ny * width / 2.0f,
                      px - tx * length / 2.0f - nx * width / 2.0f, py - ty * length / 2.0f - ny * width / 2.0f);
    g.fillPath (head);
}
