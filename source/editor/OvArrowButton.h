#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A text-less button with a curved undo (counter-clockwise) or redo (clockwise) arrow.
    Background and arrow take the TextButton colours buttonColourId and textColourOffId. */
class OvArrowButton : public juce::Button
{
public:
    explicit OvArrowButton (bool isRedoArrow);
    ~OvArrowButton() override;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                      bool shouldDrawButtonAsDown) override;

    const bool isRedo;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OvArrowButton)
};
