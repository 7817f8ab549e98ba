#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class OrvaneAudioProcessor;

/** The main fold's transfer curve for the current fold parameters, with the part the current
    input envelope spans drawn bright over it and the resulting drive as a number. Reads the
    processor afresh on every paint; takes no mouse events. */
class TransferDisplay : public juce::Component
{
public:
    explicit TransferDisplay (OrvaneAudioProcessor& processorToShow);
    ~TransferDisplay() override;

    void paint (juce::Graphics& g) override;

private:
    OrvaneAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransferDisplay)
};
