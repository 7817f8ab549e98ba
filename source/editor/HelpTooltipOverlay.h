#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The hover-help box: a rounded panel with a laid-out text, drawn above every other child of
    the component it covers. It takes no clicks, so the pointer always reaches what lies below. */
class HelpTooltipOverlay : public juce::Component
{
public:
    HelpTooltipOverlay();
    ~HelpTooltipOverlay() override;

    void paint (juce::Graphics& g) override;

    /** Replaces the box and its text; an empty box or a null layout shows nothing. Repaints
        only where the old and the new box lie, grown by 2 pixels. */
    void showBox (juce::Rectangle<int> newBox, const juce::TextLayout* newLayout);

private:
    friend struct HelpOverlayProbe;

    juce::Rectangle<int> box;
    const juce::TextLayout* layout = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HelpTooltipOverlay)
};
