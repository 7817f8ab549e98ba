#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Letters for the displays' captions: Verdana, plain, extra kerning 0.08. */
juce::Font ovLettersFont (float height);

/** The product title in the top bar: Verdana, plain, no extra kerning. */
juce::Font ovTitleFont (float height);

/** Numbers for the displays: the embedded Jost (one typeface per process), or Verdana when the
    framework cannot make a typeface from the embedded data; extra kerning 0.08. */
juce::Font ovNumbersFont (float height);

/** Colours, fonts and shapes of the editor's framework controls: text buttons and toggles,
    combo boxes and their pop-ups, labels, knobs and the value boxes' text editors.

    Knobs carry their accent as the component property "accentColour" (an integer holding
    the ARGB value); without it they draw in ovSpice. */
class OrvaneLookAndFeel : public juce::LookAndFeel_V4
{
public:
    OrvaneLookAndFeel();
    ~OrvaneLookAndFeel() override;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button,
                               const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted,
                               bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH,
                       juce::ComboBox& box) override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;

    void drawLabel (juce::Graphics& g, juce::Label& label) override;
    juce::Font getLabelFont (juce::Label& label) override;

    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle style, juce::Slider& slider) override;
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                           float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider& slider) override;

    /** The framework's value box, whose text editor shows the text as the box draws it. */
    juce::Label* createSliderTextBox (juce::Slider& slider) override;

    /** A value box's open editor: the numbers font, and the line centred in the box as the
        box draws it when not editing. */
    void styleValueBoxEditor (juce::TextEditor& editor) const;

    /** Verdana 10, plain, extra kerning 0.08: every text of the framework controls. */
    juce::Font lettersFont() const;

    /** The embedded Jost at the given height (Verdana when it could not be made), extra
        kerning 0.08: value boxes and labels with the component ID "num". */
    juce::Font numbersFont (float height) const;

private:
    // Null when the framework could not make a typeface from the embedded font.
    juce::Typeface::Ptr jostTypeface;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneLookAndFeel)
};
