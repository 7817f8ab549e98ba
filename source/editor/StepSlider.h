#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "Palette.h"

#include <functional>

/** A horizontal stepped selector: every step's label above a track with one mark per step
    and a pointer under the selected mark; set by clicking or dragging. The owner writes
    colour and items (then repaints) and may set index at any time without a callback. */
class StepSlider : public juce::Component
{
public:
    StepSlider();
    ~StepSlider() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    /** Distance in pixels from each side to the first and the last mark: room for half of
        the outer labels, at least 12. */
    float edgeInset() const;

    /** Run with the new index when a click or drag selects another step. */
    std::function<void (int)> onChange;
    juce::StringArray items;
    juce::Colour colour { ovSpice };
    int index = 0;

private:
    void stepFromMouse (const juce::MouseEvent& event);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepSlider)
};
