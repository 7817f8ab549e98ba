#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A twelve-segment level bar, 5 dB a segment from -60 dBFS: eight green, two amber, two red.
    The owner sets level (linear amplitude) and calls repaintIfChanged(). Draws no background. */
class SegMeter : public juce::Component
{
public:
    SegMeter();
    ~SegMeter() override;

    void paint (juce::Graphics& g) override;

    /** How many segments level lights, 0 to 12 (0 for a level that is not a number). */
    int litSegments() const;

    /** Repaints when level lights another number of segments than the last paint showed. */
    void repaintIfChanged();

    float level = 0.0f;

private:
    int paintedLit = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SegMeter)
};
