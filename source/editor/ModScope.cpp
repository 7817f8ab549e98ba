#include "ModScope.h"

#include "DisplayFrame.h"
#include "GlyphText.h"
#include "OrvaneLookAndFeel.h"
#include "Palette.h"
#include "PluginProcessor.h"

ModScope::ModScope (OrvaneAudioProcessor& processorToShow)
    : processor (processorToShow)
{
    setInterceptsMouseClicks (false, false);
}

ModScope::~ModScope() = default;

void ModScope::paint (juce::Graphics& g)
{
    constexpr auto size = (std::uint32_t) OrvaneAudioProcessor::kScopeSize;

    const DisplayFrame frame (*this);
    const auto pw = frame.pw;
    const auto ph = frame.ph;
    const auto& titleArea = frame.titleArea;
    frame.fillPanel (g);

    const auto midY = 8.0f + ph * 0.5f;
    g.setColour (juce::Colour (0xFF262626));
    g.drawLine (8.0f, midY, 8.0f + pw, midY, 1.0f);

    // The slot the counter points at is the next to be written, so it holds the oldest value;
    // 2^32 is a multiple of the ring size, so the order survives the counter wrapping.
    const auto count = processor.published().scopeWriteCount.load (std::memory_order_acquire);
    juce::Path trace;

    for (std::uint32_t i = 0; i < size; ++i)
    {
        const auto s = juce::jlimit (-1.0f, 1.0f,
                                     processor.published().scope[(count + i) % size].load (std::memory_order_relaxed));
        const juce::Point<float> point (((float) i * pw) / 511.0f + 8.0f, midY - s * ph * 0.48f);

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
