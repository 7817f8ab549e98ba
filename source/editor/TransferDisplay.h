#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "PaintedValues.h"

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

    /** Repaints when the curve, the envelope's span or the drive would differ from the last
        paint's. */
    void repaintIfChanged();

private:
    // Everything the picture depends on besides the size, as the paint uses it.
    struct Shown
    {
        float drive, offset, shape, span;
    };

    Shown readShown() const;

    OrvaneAudioProcessor& processor;

    // The parameter tree's raw values of the fold, looked up once.
    std::atomic<float>* const folds;
    std::atomic<float>* const envToFold;
    std::atomic<float>* const shape;
    std::atomic<float>* const symmetry;

    PaintedValues<Shown> onScreen;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransferDisplay)
};
