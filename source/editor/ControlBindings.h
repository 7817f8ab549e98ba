#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A knob's value as a bare number: 1 decimal from 100 up, 2 from 10 up, else 3 (also for a
    value that is not a number); fixed notation with a point, whatever the locale. */
juce::String ovAdaptiveDecimalsText (double value);

/** Gives every slider below root (not the sliders' own children) the adaptive-decimals text
    and refreshes the text it shows. */
void ovApplyAdaptiveDecimals (juce::Component& root);

/** The RATIO knob's text for its value, the oscRatio choice index: "0.25x" to "8x". */
juce::String ovRatioText (double value);

/** The choice index of the ratio nearest to the number in the typed text, read after every
    character but digits and points is dropped; a tie keeps the lower index, no digits give 0. */
double ovRatioFromText (const juce::String& text);
