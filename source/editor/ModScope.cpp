/*
 * Draws the processor's scope ring as a line across a panel and asks for a repaint only when that
 * line would change. repaintIfChanged reads a fresh trace and compares it with the one paint last
 * remembered; paint then reads the ring again and remembers what it draws. Both go through
 * readTrace, so the compared values share one order and one clamping.
 */
#include "ModScope.h"

#include "DisplayFrame.h"
#include "GlyphText.h"
#include "OrvaneLookAndFeel.h"
#include "Palette.h"
#include "PluginProcessor.h"

static_assert (OrvaneAudioProcessor::kScopeSize == 512, "the trace has one point per ring slot");

ModScope::ModScope (OrvaneAudioProcessor& processorToShow)
    : processor (processorToShow)
{
    setInterceptsMouseClicks (false, false);
}

ModScope::~ModScope() = default;

void ModScope::readTrace (Trace& trace) const
{
    constexpr auto size = (std::uint32_t) OrvaneAudioProcessor::kScopeSize;
    const auto& published = processor.published();

    // The slot the counter points at is the next to be written, so it holds the oldest value;
    // 2^32 is a multiple of the ring size, so the order survives the counter wrapping.
    const auto count = published.scopeWriteCount.load (std::memory_order_acquire);

    // With a count of 515 the first point reads slot 3, the oldest, and the last reads slot (515 +
    // 511) % 512 = 2, the newest.
    for (std::uint32_t i = 0; i < size; ++i)
        trace[i] = juce::jlimit (-1.0f, 1.0f, published.scope[(count + i) % size].load (std::memory_order_relaxed));
}

void ModScope::repaintIfChanged()
{
    Trace trace;
    readTrace (trace);

    if (! shown.shows (trace))
        repaint();
}

void ModScope::paint (juce::Graphics& g)
{
    const DisplayFrame frame (*this);
    const auto pw = frame.pw;
    const auto ph = frame.ph;
    const auto& titleArea = frame.titleArea;
    frame.fillPanel (g);

    const auto midY = 8.0f + ph * 0.5f;
    g.setColour (juce::Colour (0xFF262626));
    g.drawLine (8.0f, midY, 8.0f + pw, midY, 1.0f);

    Trace heights;
    readTrace (heights);

    // A smaller clip leaves part of the older line on screen, so the flag tells whether this paint
    // covers the whole component.
    shown.remember (heights, g.getClipBounds().contains (getLocalBounds()));
    juce::Path trace;

    for (int i = 0; i < kPoints; ++i)
    {
        // The 511 gaps span pw exactly, from x = 8 to 8 + pw; a value of 1 rises 0.48 ph above the
        // middle line.
        const juce::Point<float> point (((float) i * pw) / 511.0f + 8.0f, midY - heights[(size_t) i] * ph * 0.48f);

        if (i == 0)
            trace.startNewSubPath (point);
        else
            trace.lineTo (point);
    }

    g.setColour (juce::Colour (ovViolet));
    g.strokePath (trace, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved,
                                               juce::PathStrokeType::butt));

    g.setColour (juce::Colour (ovDim));
    ovDrawOverflowingText (g, "MODULATOR", ovLettersFont (10.0f), titleArea, juce::Justification::topLeft);
}
