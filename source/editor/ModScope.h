#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "PaintedValues.h"

#include <array>

class OrvaneAudioProcessor;

/** The last 512 host-rate values of the first channel's folded modulator, oldest at the left.
    Reads the processor's scope ring afresh on every paint; takes no mouse events. */
class ModScope : public juce::Component
{
public:
    explicit ModScope (OrvaneAudioProcessor& processorToShow);
    ~ModScope() override;

    void paint (juce::Graphics& g) override;

    /** Repaints when the trace would differ from the last paint's. */
    void repaintIfChanged();

private:
    static constexpr int kPoints = 512;
    using Trace = std::array<float, (size_t) kPoints>;

    /** The ring's values oldest first, each held to [-1, 1]: the trace's heights. */
    void readTrace (Trace& trace) const;

    OrvaneAudioProcessor& processor;
    PaintedValues<Trace> shown;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModScope)
};
