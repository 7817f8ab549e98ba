#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A twelve-segment level bar, 5 dB a segment from -60 dBFS: eight green, two amber, two red.
    The owner sets level (linear amplitude) and repaints. Draws no background. */
class SegMeter : public juce::Component
{
public:
    SegMeter();
    ~SegMeter() override;

    void paint (juce::Graphics& g) override;

    float level = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SegMeter)
};
