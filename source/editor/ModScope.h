#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class OrvaneAudioProcessor;

/** The last 512 host-rate values of the first channel's folded modulator, oldest at the left.
    Reads the processor's scope ring afresh on every paint; takes no mouse events. */
class ModScope : public juce::Component
{
public:
    explicit ModScope (OrvaneAudioProcessor& processorToShow);
    ~ModScope() override;

    void paint (juce::Graphics& g) override;

private:
    OrvaneAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModScope)
};
