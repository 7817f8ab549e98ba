/*
 * Draws a fold curve as two strokes: a faint one over the full input range and a bright one over
 * the envelope's span. readShown() turns the processor's atomics into one snapshot, from which
 * paint() takes both strokes and the drive number, so they agree even if a parameter moves
 * meanwhile. paint() hands that snapshot to onScreen, against which repaintIfChanged() tests a
 * fresh reading.
 */
#include "TransferDisplay.h"

#include "DisplayFrame.h"
#include "GlyphText.h"
#include "OrvaneLookAndFeel.h"
#include "Palette.h"
#include "PluginProcessor.h"

#include <cmath>

namespace
{
struct FoldCurve
{
    float drive, offset, shape;
    float pw, ph;

    // Triangle fold of period 4 (equal to u on [-1, 1]) blended towards a sine fold by shape.
    float fold (float u) const
    {
        const auto t = (u + 1.0f) * 0.25f;
        // floor rounds down for negative t too, so the fold repeats below -1: u = -2 gives t =
        // -0.25, f = 0.75, q = 3 and tri = 0.
        const auto f = t - std::floor (t);
        const auto q = 4.0f * f;
        const auto tri = q < 2.0f ? q - 1.0f : 3.0f - q;
        const auto sine = std::sin (u * 1.5707964f);

        float y;

        if (shape <= 0.0f)
            y = tri;
        else if (shape >= 1.0f)
            y = sine;
        else
            y = tri + shape * (sine - tri);

        return juce::jlimit (-1.0f, 1.0f, y);
    }

    // n + 1 points over the input range [a, b], joined by straight lines.
    juce::Path over (float a, float b, int n) const
    {
        juce::Path path;

        for (int i = 0; i <= n; ++i)
        {
            const auto x = ((float) i * (b - a)) / (float) n + a;
            const auto y = fold (drive * x + offset);
            // x = -1 lands at 8 and x = 1 at 8 + pw; y is subtracted because screen y grows
            // downwards.
            const juce::Point<float> point (8.0f + (x * 0.5f + 0.5f) * pw,
                                            8.0f + ph * 0.5f - y * ph * 0.5f);

            if (i == 0)
                path.startNewSubPath (point);
            else
                path.lineTo (point);
        }

        return path;
    }
};
} // namespace

TransferDisplay::TransferDisplay (OrvaneAudioProcessor& processorToShow)
    : processor (processorToShow),
      folds (processorToShow.apvts.getRawParameterValue ("folds")),
      envToFold (processorToShow.apvts.getRawParameterValue ("envToFold")),
      shape (processorToShow.apvts.getRawParameterValue ("shape")),
      symmetry (processorToShow.apvts.getRawParameterValue ("symmetry"))
{
    // readShown() dereferences all four pointers, so these IDs must exist in the parameter tree.
    jassert (folds != nullptr && envToFold != nullptr && shape != nullptr && symmetry != nullptr);
    setInterceptsMouseClicks (false, false);
}

TransferDisplay::~TransferDisplay() = default;

// The envelope's share is added before the clamp: folds 0.5, envToFold 0.4 and envelope 0.5 sum to
// 0.7, a drive of 11.5.
TransferDisplay::Shown TransferDisplay::readShown() const
{
    const auto env = processor.published().envelopeLevel.load();
    const auto foldsValue = folds->load();
    const auto envToFoldValue = envToFold->load();
    const auto shapeValue = shape->load();
    const auto symmetryValue = symmetry->load();

    // Drive 1 to 16; the envelope's span at least +-0.02, so that silence still shows a short
    // stroke.
    return { 1.0f + 15.0f * juce::jlimit (0.0f, 1.0f, foldsValue + envToFoldValue * env), 0.8f * symmetryValue,
             shapeValue, juce::jlimit (0.02f, 1.0f, env) };
}

void TransferDisplay::repaintIfChanged()
{
    if (! onScreen.shows (readShown()))
        repaint();
}

void TransferDisplay::paint (juce::Graphics& g)
{
    const DisplayFrame frame (*this);
    const auto pw = frame.pw;
    const auto ph = frame.ph;
    const auto& titleArea = frame.titleArea;
    frame.fillPanel (g);

    g.setColour (juce::Colour (0xFF262626));
    g.drawLine (8.0f, 8.0f + ph * 0.5f, 8.0f + pw, 8.0f + ph * 0.5f, 1.0f);
    g.drawLine (8.0f + pw * 0.5f, 8.0f, 8.0f + pw * 0.5f, 8.0f + ph, 1.0f);
    g.setColour (juce::Colour (0xFF333333));
    // At drive 1, offset 0 and shape 0 the curve lies on this diagonal.
    g.drawLine (8.0f, 8.0f + ph, 8.0f + pw, 8.0f, 1.0f);

    const auto shown = readShown();
    // The second argument tells whether the clip covers the whole component; a partial paint
    // leaves older pixels outside it.
    onScreen.remember (shown, g.getClipBounds().contains (getLocalBounds()));
    const FoldCurve curve { shown.drive, shown.offset, shown.shape, pw, ph };

    g.setColour (juce::Colour (ovSpice).withAlpha ((juce::uint8) 0x4C));
    g.strokePath (curve.over (-1.0f, 1.0f, 192),
                  juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));

    g.setColour (juce::Colour (ovSpice));
    // Drawn second to lie on top; the span is at most 1, so it stays within the faint curve.
    g.strokePath (curve.over (-shown.span, shown.span, 128),
                  juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));

    g.setColour (juce::Colour (ovDim));
    ovDrawOverflowingText (g, "TRANSFER", ovLettersFont (10.0f), titleArea, juce::Justification::topLeft);
    ovDrawOverflowingText (g, juce::String (shown.drive, 1) + "x", ovNumbersFont (11.0f), titleArea,
                           juce::Justification::bottomRight);
}
