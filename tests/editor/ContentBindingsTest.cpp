/*
 * Checks the wiring between the editor content's controls and the processor's parameters, in both
 * directions, along with the text conversions the controls use. The fixture holds one processor,
 * one content built on it and a probe that reaches the controls: setFromHost() pushes a value in
 * from the parameter side, plain() reads back what the processor holds, and the tests compare the
 * two ends at once, without running a message loop. The ControlTexts tests use no editor content
 * and call the conversion functions directly. Later tests cover child order, the state before the
 * first tick, reset with undo, and the pixels of a value box being edited. A new parameter or
 * child has to be entered in the hand-written tables, or EveryParameterIsOnScreen and
 * ChildrenInTheirZOrder fail.
 */
#include "ContentTestSupport.h"

#include "PluginProcessor.h"
#include "editor/ControlBindings.h"
#include "editor/OrvaneEditorContent.h"
#include "editor/Palette.h"
#include "support/OrvaneEditorProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

using Knob = OrvaneEditorContent::Knob;

namespace
{
class ContentBindingsTest : public ::testing::Test
{
protected:
    // The id must name an existing parameter. The check is an EXPECT because ASSERT macros return
    // without a value and so can't be used in a function that returns a reference.
    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* p = processor.apvts.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    // Takes the value in the parameter's own units and normalises it first, since
    // setValueNotifyingHost() expects 0 to 1: for oversample, with steps 0 to 2, a plain 2 is sent
    // as 1.0. The tests read the control right after the call, so the update has to arrive
    // synchronously.
    void setFromHost (const juce::String& id, float plainValue)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (plainValue));
    }

    // The value in the parameter's own units, not 0 to 1: a step index for the choices, 0 or 1 for
    // the toggles.
    float plain (const juce::String& id) { return processor.apvts.getRawParameterValue (id)->load(); }

    // The order of these members matters: they are constructed from top to bottom and destroyed in
    // reverse. The settings home is thus in place before the processor and the content start, and
    // the content and its probe are gone before the processor they were built on.
    editortest::ScopedSettingsHome home;
    OrvaneAudioProcessor processor;
    OrvaneEditorContent content { processor };
    OrvaneContentProbe ui { content };
};

/** Records a parameter's value changes and gestures in the order they arrive. */
class ParameterEvents : public juce::AudioProcessorParameter::Listener
{
public:
    // Listens for exactly as long as the object lives, so a recorder made inside a loop sees one
    // pass's events only. It keeps a reference, so the parameter must outlive it.
    explicit ParameterEvents (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~ParameterEvents() override { parameter.removeListener (this); }

    // The value arrives normalised and is written with six decimals, so 0.5 is recorded as "value
    // 0.500000".
    void parameterValueChanged (int, float newValue) override { events.push_back ("value " + std::to_string (newValue)); }
    void parameterGestureChanged (int, bool starting) override { events.push_back (starting ? "begin" : "end"); }

    std::vector<std::string> events;

private:
    juce::AudioProcessorParameter& parameter;
};
} // namespace

// The number of decimals depends on the magnitude, not the sign: three below 10, two below 100,
// one from there on. The limits belong to the upper band, so 9.5 gives "9.500" but 10.0 gives
// "10.00" and 100.0 gives "100.0".
TEST (ControlTexts, AdaptiveDecimals)
{
    struct Case
    {
        double value;
        const char* text;
    };

    // The decimals follow the unrounded value: 9.9996 keeps three, 99.996 two.
    const Case cases[] = {
        { 0.0, "0.000" },      { -24.0, "-24.00" },   { 9.5, "9.500" },     { 10.0, "10.00" },
        { 99.99, "99.99" },    { 100.0, "100.0" },    { 20000.0, "20000.0" }, { 0.3, "0.300" },
        { 9.9996, "10.000" },  { 99.996, "100.00" },   { -150.0, "-150.0" }, { -9.99, "-9.990" },
        { 0.0004, "0.000" },   { 1.0e6, "1000000.0" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ovAdaptiveDecimalsText (c.value), c.text) << c.value;

    // For NaN only the presence of some text is required; its wording is left open.
    EXPECT_TRUE (ovAdaptiveDecimalsText (std::numeric_limits<double>::quiet_NaN()).isNotEmpty());
}

// The sliders sit one, two and three levels below the root, so the test passes only if the
// function walks the whole tree and not just the direct children.
TEST (ControlTexts, AdaptiveDecimalsReachEverySliderBelowTheRoot)
{
    juce::Component root, panel, innerPanel;
    juce::Slider direct, nested, deep;
    root.addAndMakeVisible (direct);
    root.addAndMakeVisible (panel);
    panel.addAndMakeVisible (nested);
    panel.addAndMakeVisible (innerPanel);
    innerPanel.addAndMakeVisible (deep);

    for (auto* slider : { &direct, &nested, &deep })
    {
        slider->setRange (0.0, 200.0);
        slider->setValue (12.5, juce::dontSendNotification);
        // Each slider starts with a text function of its own, so the checks below show that an
        // existing function is replaced, not merely that a missing one is filled in.
        slider->textFromValueFunction = [] (double) { return juce::String ("old"); };
        slider->updateText();
    }

    ovApplyAdaptiveDecimals (root);

    for (auto* slider : { &direct, &nested, &deep })
    {
        // The two values fall in different bands, 150.0 with one decimal and 12.5 with two, so a
        // fixed number of decimals would fail one of the checks.
        EXPECT_EQ (slider->getTextFromValue (150.0), "150.0");
        EXPECT_EQ (slider->getTextFromValue (12.5), "12.50");
    }
}

TEST (ControlTexts, RatioTextForEveryChoiceAndBetween)
{
    OrvaneAudioProcessor processor;
    auto* ratio = dynamic_cast<juce::AudioParameterChoice*> (processor.apvts.getParameter ("oscRatio"));
    // These are ASSERTs because the loop below goes through the pointer and indexes all 12
    // choices.
    ASSERT_NE (ratio, nullptr);
    ASSERT_EQ (ratio->choices.size(), 12);

    // The same texts as the parameter's own choices.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (ovRatioText ((double) i), ratio->choices[i]) << i;

    struct Case
    {
        double value;
        const char* text;
    };

    // The value is a choice index, not a ratio. It is rounded to the nearest index with halves
    // going up, so 2.5 gives index 3, "1x", while 2.49 gives index 2, "0.75x". Beyond the ends it
    // is limited to 0 and 11: 11.6 and 40 both give "8x", -7 gives "0.25x".
    const Case cases[] = { { 5.0, "2x" }, { 2.5, "1x" }, { 2.49, "0.75x" }, { 11.6, "8x" }, { 40.0, "8x" },
                           { -0.4, "0.25x" }, { -7.0, "0.25x" }, { 0.5, "0.5x" } };

    for (const auto& c : cases)
        EXPECT_EQ (ovRatioText (c.value), c.text) << c.value;
}

// The typed number is a ratio, and the result is the index of the closest choice: "3x" gives 6,
// not 3.
TEST (ControlTexts, RatioParsePicksTheNearestRatio)
{
    struct Case
    {
        const char* text;
        int index;
    };

    // A tie goes to the lower ratio: "2.5" lies midway between 2x and 3x and gives index 5, the
    // 2x. The sign in "-3" and the slash in "1/2" don't count, as these give the same indices as
    // "3x" and "12". Text without a digit gives 0, and digit runs hundreds of characters long
    // still land on the first or last index.
    const Case cases[] = {
        { "3x", 6 },      { "1.25", 3 },   { "0.375", 0 },  { "2.5", 5 },     { "12", 11 },
        { "-3", 6 },      { "1/2", 11 },   { "", 0 },       { "ratio", 0 },   { ".", 0 },
        { "0.7", 2 },     { " 4 x ", 7 },  { ".5x", 1 },    { "1.5.2", 4 },   { "6.5", 9 },
        { "1000000000000000000", 11 }, { "0.00000000000000000000000000000000000000000000000000000000000000000"
                                         "000000000000000000000000000000000000000000000000000000000000000000000"
                                         "000000000000000000000000000000000000000000000000000000000000000000000"
                                         "000000000000000000000000000000000000000000000000000000000000000000000"
                                         "00000000000000000000000000000000000000000000000000000000000000000001", 0 },
        { "99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
          "99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
          "99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
          "99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999", 11 },
    };

    // The text is printed in quotes so that a failure on the empty string or on one with spaces
    // can be told apart.
    for (const auto& c : cases)
        EXPECT_EQ (ovRatioFromText (c.text), (double) c.index) << '"' << c.text << '"';

    // Showing an index and parsing that text again must give the same index; otherwise opening a
    // value box and confirming it unchanged would move the parameter.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (ovRatioFromText (ovRatioText ((double) i)), (double) i) << i;
}

TEST_F (ContentBindingsTest, EveryKnobMovesItsParameterAndFollowsIt)
{
    struct Row
    {
        Knob* knob;
        const char* id;
        const char* caption;
        juce::uint32 accent;
        float hostValue;
        const char* shownText;
    };

    // The host values are in each parameter's own units, and the texts follow the adaptive
    // decimals. The ratio row is the exception: its 5.0 is a choice index, shown as "2x".
    const Row rows[] = {
        { &ui.oscRatioKnob, "oscRatio", "RATIO", ovViolet, 5.0f, "2x" },
        { &ui.oscFineKnob, "oscFine", "FINE", ovViolet, -100.0f, "-100.0" },
        { &ui.srcOscKnob, "srcOsc", "OSC", ovViolet, 0.25f, "0.250" },
        { &ui.srcInputKnob, "srcInput", "INPUT", ovViolet, 0.75f, "0.750" },
        { &ui.modFoldKnob, "modFold", "FOLD", ovViolet, 0.1f, "0.100" },
        { &ui.pmIndexKnob, "pmIndex", "INDEX", ovBlue, 0.6f, "0.600" },
        { &ui.carrierKnob, "carrier", "CARRIER", ovBlue, 0.5f, "0.500" },
        { &ui.envToIndexKnob, "envToIndex", "ENV>IDX", ovBlue, -0.5f, "-0.500" },
        { &ui.stereoKnob, "stereo", "STEREO", ovBlue, 90.0f, "90.00" },
        { &ui.envAtkKnob, "envAtk", "ATK", ovBlue, 12.0f, "12.00" },
        { &ui.envRelKnob, "envRel", "REL", ovBlue, 150.0f, "150.0" },
        { &ui.pmToneKnob, "pmTone", "TONE", ovBlue, 2500.0f, "2500.0" },
        { &ui.foldsKnob, "folds", "FOLDS", ovSpice, 0.25f, "0.250" },
        { &ui.shapeKnob, "shape", "SHAPE", ovSpice, 0.4f, "0.400" },
        { &ui.symmetryKnob, "symmetry", "SYM", ovSpice, -1.0f, "-1.000" },
        { &ui.toneKnob, "tone", "TONE", ovSpice, 4000.0f, "4000.0" },
        { &ui.envToFoldKnob, "envToFold", "ENV>FLD", ovSpice, 0.99f, "0.990" },
        { &ui.fbAmountKnob, "fbAmount", "AMOUNT", ovRed, 0.05f, "0.050" },
        { &ui.fbFoldKnob, "fbFold", "FOLD", ovRed, 1.0f, "1.000" },
        { &ui.fbToneKnob, "fbTone", "TONE", ovRed, 18000.0f, "18000.0" },
        { &ui.driftKnob, "drift", "DRIFT", ovRed, 0.01f, "0.010" },
        { &ui.freeHzKnob, "freeHz", "FREE HZ", ovSpice, 440.0f, "440.0" },
        { &ui.glideKnob, "glide", "GLIDE", ovSpice, 20.0f, "20.00" },
        { &ui.inTrimKnob, "inTrim", "IN", ovSpice, -24.0f, "-24.00" },
        { &ui.dryWetKnob, "dryWet", "DRY/WET", ovSpice, 0.5f, "0.500" },
        { &ui.outTrimKnob, "outTrim", "OUT", ovSpice, 12.5f, "12.50" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.id);
        auto& slider = row.knob->slider;

        EXPECT_EQ (row.knob->label.getText(), row.caption);
        EXPECT_EQ (row.knob->label.getJustificationType(), juce::Justification::centred);
        EXPECT_EQ (row.knob->label.findColour (juce::Label::textColourId), juce::Colour (ovDim));
        EXPECT_EQ (slider.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
        EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::TextBoxBelow);
        EXPECT_TRUE (slider.isTextBoxEditable());
        EXPECT_EQ (slider.getTextBoxWidth(), 64);
        EXPECT_EQ (slider.getTextBoxHeight(), 16);
        // The cast through int64 keeps the low 32 bits right whether the property holds the colour
        // as a 64-bit number or as a negative int, which is what an ARGB value with its top bit
        // set becomes in 32 signed bits.
        EXPECT_EQ ((juce::uint32) (juce::int64) slider.getProperties()["accentColour"], row.accent);
        EXPECT_EQ (slider.findColour (juce::Slider::textBoxTextColourId), juce::Colour (row.accent));
        EXPECT_EQ (slider.findColour (juce::Slider::textBoxBackgroundColourId), juce::Colour (ovBgMid));
        EXPECT_EQ (slider.findColour (juce::Slider::textBoxOutlineColourId).getARGB(), 0u);

        // The host (or automation) moves the knob and its text.
        setFromHost (row.id, row.hostValue);
        // The tolerance grows with the value, since the slider's number comes back through a
        // single-precision 0 to 1 conversion: about 18 at 18000 Hz, but only 0.000011 at a drift
        // of 0.01.
        EXPECT_NEAR (slider.getValue(), row.hostValue, 1.0e-3 * std::abs (row.hostValue) + 1.0e-6);
        EXPECT_EQ (slider.getTextFromValue (slider.getValue()), row.shownText);

        // The knob moves the parameter, over the parameter's own range.
        auto& p = parameter (row.id);
        // Starting from the normalised 0.3 gives a target inside the range for every row, whatever
        // its units or skew.
        const auto target = p.convertFrom0to1 (0.3f);
        // The synchronous notification makes the slider's listeners run before setValue() returns,
        // so the parameter can be read on the next line.
        slider.setValue (target, juce::sendNotificationSync);
        EXPECT_NEAR (plain (row.id), (float) slider.getValue(), 1.0e-4f * std::abs (target) + 1.0e-6f);
        // The tolerance is this wide because stepped parameters can't hold 0.3: oscRatio has 12
        // choices, so the target lands on index 3, and 3 / 11 is 0.273.
        EXPECT_NEAR (p.getValue(), 0.3f, 0.05f);
        // Exact comparison works here, as a float widens to double unchanged. A range typed in
        // separately for the slider could drift from the parameter's; this check would catch it.
        EXPECT_EQ (slider.getMinimum(), p.convertFrom0to1 (0.0f));
        EXPECT_EQ (slider.getMaximum(), p.convertFrom0to1 (1.0f));
    }
}

TEST_F (ContentBindingsTest, RatioKnobShowsAndReadsRatioTexts)
{
    auto& slider = ui.oscRatioKnob.slider;
    // Untouched, the knob stands at the parameter's default, which reads "1x".
    EXPECT_EQ (slider.getTextFromValue (slider.getValue()), "1x");
    // The slider's value is the choice index, so the text "3x" has to become 6.0 and not 3.0.
    EXPECT_EQ (slider.getValueFromText ("3x"), 6.0);

    slider.setValue (slider.getValueFromText ("3x"), juce::sendNotificationSync);
    EXPECT_EQ (plain ("oscRatio"), 6.0f);

    // Every other knob parses typed text with its parameter's own function.
    EXPECT_NEAR (ui.freeHzKnob.slider.getValueFromText ("440"), 440.0, 1.0e-3);
    EXPECT_NEAR (ui.pmIndexKnob.slider.getValueFromText ("0.5"), 0.5, 1.0e-6);
}

TEST_F (ContentBindingsTest, TogglesFollowTheirParameters)
{
    struct Row
    {
        juce::TextButton* button;
        const char* id;
        const char* text;
        juce::uint32 colour;
    };

    const Row rows[] = { { &ui.syncButton, "oscSync", "SYNC", ovViolet },
                         { &ui.bypassButton, "masterBypass", "BYPASS", ovRed } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.id);
        auto& button = *row.button;

        EXPECT_EQ (button.getButtonText(), row.text);
        EXPECT_TRUE (button.getClickingTogglesState());
        // The colour of the lit button is the accent with its alpha replaced by 0xD9, 217 of 255
        // or about 85 percent.
        EXPECT_EQ (button.findColour (juce::TextButton::buttonOnColourId).getARGB(), (row.colour & 0x00FFFFFFu) | 0xD9000000u);
        EXPECT_EQ (button.findColour (juce::TextButton::textColourOnId).getARGB(), 0xFF000000u);
        EXPECT_EQ (button.findColour (juce::TextButton::textColourOffId), juce::Colour (ovDim));
        EXPECT_FALSE (button.getToggleState());

        button.setToggleState (true, juce::sendNotificationSync);
        EXPECT_EQ (plain (row.id), 1.0f);

        // The button was switched on just above, so sending 0 and then 1 tests both changes from
        // the host's side rather than a state that already held.
        setFromHost (row.id, 0.0f);
        EXPECT_FALSE (button.getToggleState());
        setFromHost (row.id, 1.0f);
        EXPECT_TRUE (button.getToggleState());
    }
}

// Item IDs run from 1, because a ComboBox uses 0 for "nothing selected", while the parameter
// counts from 0. Picking ID 5, "1/8", therefore writes 4, and a host value of 7 selects ID 8,
// "1/16T".
TEST_F (ContentBindingsTest, DivisionBoxPicksByPosition)
{
    auto& box = ui.divBox;
    const juce::StringArray texts { "1/1", "1/2", "1/4", "1/4T", "1/8", "1/8T", "1/16", "1/16T" };
    ASSERT_EQ (box.getNumItems(), 8);

    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (box.getItemId (i), i + 1);
        EXPECT_EQ (box.getItemText (i), texts[i]);
        // Unlike the two calls above, this one takes an item's ID, not its position.
        EXPECT_TRUE (box.isItemEnabled (i + 1));
    }

    EXPECT_FALSE ((bool) box.onReselect);
    EXPECT_EQ (box.getSelectedId(), 3); // the default 1/4

    box.setSelectedId (5, juce::sendNotificationSync);
    EXPECT_EQ (plain ("oscDiv"), 4.0f);

    setFromHost ("oscDiv", 7.0f);
    EXPECT_EQ (box.getSelectedId(), 8);
    EXPECT_EQ (box.getText(), "1/16T");
}

TEST_F (ContentBindingsTest, StepSelectorsWriteOneGesturePerPick)
{
    struct Row
    {
        StepSlider* selector;
        const char* id;
        juce::StringArray items;
        juce::uint32 colour;
    };

    const Row rows[] = {
        { &ui.oscWaveSelector, "oscWave", { "SINE", "TRI", "SAW", "SQR" }, ovViolet },
        { &ui.pitchModeSelector, "pitchMode", { "TRACK", "MIDI", "FREE" }, ovBlue },
        { &ui.oversampleSelector, "oversample", { "OFF", "2X", "4X" }, ovSpice },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.id);
        EXPECT_EQ (row.selector->items, row.items);
        EXPECT_EQ (row.selector->colour, juce::Colour (row.colour));
        // Calling an empty std::function throws, so the test stops here if no handler is set.
        ASSERT_TRUE ((bool) row.selector->onChange);

        for (int pick = 0; pick < row.items.size(); ++pick)
        {
            // Made anew for each pick, so the list starts empty and the single "begin" counted
            // below belongs to this pick alone.
            ParameterEvents events (parameter (row.id));
            // Calls the handler directly in place of a click, so this loop tests the path from
            // handler to parameter; the click itself is tested at the end.
            row.selector->onChange (pick);

            // i / (n - 1) in single precision.
            const auto expected = (float) pick / (float) (row.items.size() - 1);
            EXPECT_EQ (parameter (row.id).getValue(), expected) << pick;
            EXPECT_EQ (plain (row.id), (float) pick);
            // Guards front() and back(), which need a non-empty list. Two is the least a complete
            // gesture gives, one begin and one end.
            ASSERT_GE (events.events.size(), 2u);
            EXPECT_EQ (events.events.front(), "begin");
            EXPECT_EQ (events.events.back(), "end");
            // With "begin" first, "end" last and no second "begin" between, a host records each
            // pick as one edit.
            EXPECT_EQ (std::count (events.events.begin(), events.events.end(), "begin"), 1);
        }
    }

    EXPECT_EQ (parameter ("oscWave").getValue(), 1.0f); // after the last pick
    // A step back down to the second of four items, 1 / 3, a value with no exact binary form. It
    // must still match in single precision, without a tolerance.
    ui.oscWaveSelector.onChange (1);
    EXPECT_EQ (parameter ("oscWave").getValue(), 1.0f / 3.0f);

    // A click on the selector's right end picks the last step and writes it.
    auto& os = ui.oversampleSelector;
    // The loop left the parameter on its last step, so it is moved to the first; otherwise the
    // click below would have nothing to change and the check would prove little.
    os.onChange (0);
    // The last column inside the selector is its width minus 1; a position equal to the width
    // would lie outside.
    os.mouseDown (editortest::pressAt (os, os.getWidth() - 1, 20));
    EXPECT_EQ (os.index, 2);
    EXPECT_EQ (parameter ("oversample").getValue(), 1.0f);
}

TEST_F (ContentBindingsTest, EveryParameterIsOnScreen)
{
    // The knobs, toggles, division box and selectors of the tests above, by parameter.
    const std::vector<std::string> bound {
        "oscRatio", "oscFine", "srcOsc", "srcInput", "modFold", "pmIndex", "carrier", "envToIndex",
        "stereo", "envAtk", "envRel", "pmTone", "folds", "shape", "symmetry", "tone", "envToFold",
        "fbAmount", "fbFold", "fbTone", "drift", "freeHz", "glide", "inTrim", "dryWet", "outTrim",
        "oscSync", "masterBypass", "oscDiv", "oscWave", "pitchMode", "oversample",
    };

    // A set drops duplicates, so equal sizes mean that no ID is listed twice.
    std::set<std::string> unique (bound.begin(), bound.end());
    EXPECT_EQ (unique.size(), bound.size());

    std::set<std::string> all;

    // Parameters without an ID are passed over, as the cast gives null for them.
    for (auto* p : processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
            all.insert (withId->paramID.toStdString());

    // Fails both ways, for a parameter that the list lacks and for a listed ID that the processor
    // lacks. It compares names only; that each has a working control is shown by the tests above,
    // so the list has to be kept in step with their tables.
    EXPECT_EQ (unique, all);
}

// A component's child list runs from back to front, so this order decides which control is painted
// over which and which gets a click first where they overlap.
TEST_F (ContentBindingsTest, ChildrenInTheirZOrder)
{
    auto& c = ui;
    std::vector<juce::Component*> expected { &c.transferDisplay, &c.modScope, &c.presetBox, &c.saveButton,
                                             &c.deleteButton, &c.resetButton, &c.pitchReadout, &c.helpButton,
                                             &c.undoButton, &c.redoButton, &c.helpOverlay, &c.oscWaveSelector };

    // Each knob adds two children, the slider first and its caption after it.
    auto addKnobs = [&expected] (std::initializer_list<Knob*> knobs)
    {
        for (auto* knob : knobs)
        {
            expected.push_back (&knob->slider);
            expected.push_back (&knob->label);
        }
    };

    addKnobs ({ &c.oscRatioKnob, &c.oscFineKnob, &c.srcOscKnob, &c.srcInputKnob, &c.modFoldKnob });
    expected.push_back (&c.syncButton);
    expected.push_back (&c.divBox);
    addKnobs ({ &c.pmIndexKnob, &c.carrierKnob, &c.envToIndexKnob, &c.stereoKnob, &c.envAtkKnob, &c.envRelKnob,
                &c.pmToneKnob, &c.foldsKnob, &c.shapeKnob, &c.symmetryKnob, &c.toneKnob, &c.envToFoldKnob,
                &c.fbAmountKnob, &c.fbFoldKnob, &c.fbToneKnob, &c.driftKnob });
    expected.push_back (&c.pitchModeSelector);
    expected.push_back (&c.pitchLabel);
    addKnobs ({ &c.freeHzKnob, &c.glideKnob, &c.inTrimKnob, &c.dryWetKnob, &c.outTrimKnob });

    for (auto* child : std::initializer_list<juce::Component*> { &c.oversampleSelector, &c.osLabel, &c.bypassButton,
                                                                 &c.inMeter, &c.outMeter, &c.inLabel, &c.outLabel })
        expected.push_back (child);

    // 12 children before the first knob, 26 knobs with two children each, and 11 others: 12 + 52 +
    // 11 = 75.
    ASSERT_EQ (expected.size(), 75u);

    // The help overlay is brought to the front by every layout; the rest keep their order.
    std::vector<juce::Component*> actual (content.getChildren().begin(), content.getChildren().end());
    ASSERT_EQ (actual.size(), 75u);
    EXPECT_EQ (actual.back(), &c.helpOverlay);
    actual.pop_back();
    // The overlay is listed above at the place where it was added. With its position at the front
    // already checked, it is taken out of both lists so that the rest can be compared as a whole.
    expected.erase (std::find (expected.begin(), expected.end(), &c.helpOverlay));
    EXPECT_EQ (actual, expected);

    // Every child draws with the content's look-and-feel.
    for (auto* child : content.getChildren())
        EXPECT_EQ (&child->getLookAndFeel(), &c.lookAndFeel);
}

TEST_F (ContentBindingsTest, OpensBeforeTheSelectorsAreInStep)
{
    // Until the first tick the selectors show their first item, whatever the parameters hold.
    setFromHost ("oscWave", 2.0f);
    setFromHost ("pitchMode", 1.0f);
    setFromHost ("oversample", 2.0f);
    // A second content on the same processor, built after the parameters have changed, so that its
    // opening state can be told from one that merely matches the defaults.
    OrvaneEditorContent fresh (processor);
    const auto freshUi = inside (fresh);

    // The parameters hold 2, 1 and 2 here, yet the selectors stand at 0. Timer callbacks arrive
    // through the message loop, which doesn't run in this test, so no tick can have come in
    // between.
    EXPECT_EQ (freshUi.oscWaveSelector.index, 0);
    EXPECT_EQ (freshUi.pitchModeSelector.index, 0);
    EXPECT_EQ (freshUi.oversampleSelector.index, 0);
    EXPECT_EQ (freshUi.presetBox.getSelectedId(), 0);
    EXPECT_EQ (freshUi.presetBox.getTextWhenNothingSelected(), "-- no preset --");
    EXPECT_TRUE (fresh.isOpaque());
    EXPECT_TRUE (fresh.isTimerRunning());
    // 33 milliseconds is about 30 ticks a second.
    EXPECT_EQ (fresh.getTimerInterval(), 33);
}

TEST_F (ContentBindingsTest, TopBarButtons)
{
    EXPECT_EQ (ui.helpButton.getName(), "?");
    EXPECT_EQ (ui.helpButton.getButtonText(), "?");
    EXPECT_TRUE (ui.helpButton.getClickingTogglesState());
    EXPECT_EQ (ui.helpButton.findColour (juce::TextButton::buttonOnColourId).getARGB(), 0xD9FFB846u);
    EXPECT_EQ (ui.deleteButton.findColour (juce::TextButton::textColourOffId), juce::Colour (ovRed));
    EXPECT_EQ (ui.pitchReadout.findColour (juce::Label::textColourId), juce::Colour (ovBlue));
    EXPECT_FALSE (ui.undoButton.isRedo);
    EXPECT_TRUE (ui.redoButton.isRedo);

    // RESET returns every parameter to its default in one undo step; the arrows undo and redo.
    setFromHost ("folds", 0.9f);
    setFromHost ("oversample", 2.0f);
    setFromHost ("masterBypass", 1.0f);
    // Parameter values reach the tree, and so the undo history, on its timer or before a copy.
    juce::MemoryBlock flushed;
    // The bytes themselves aren't looked at. The tree must hold 0.9, 2 and 1 before the reset, or
    // undo would have no such values to go back to.
    processor.getStateInformation (flushed);

    ui.resetButton.onClick();
    for (auto* p : processor.getParameters())
        EXPECT_NEAR (p->getValue(), p->getDefaultValue(), 1.0e-6f) << p->getName (64);

    // Flushed a second time so that the reset's values reach the tree and become an undo step
    // before canUndo() is asked.
    processor.getStateInformation (flushed);
    ASSERT_TRUE (processor.undoManager.canUndo());
    ui.undoButton.onClick();
    EXPECT_NEAR (plain ("folds"), 0.9f, 1.0e-6f);
    EXPECT_EQ (plain ("oversample"), 2.0f);
    EXPECT_EQ (plain ("masterBypass"), 1.0f);

    ui.redoButton.onClick();
    // 0.25 is the default of folds: redo applies the reset again.
    EXPECT_NEAR (plain ("folds"), 0.25f, 1.0e-6f);
}

namespace
{
// Relies on the value box being the slider's first child and a Label; a look-and-feel that adds
// another child before it would break the tests that use this.
juce::Label& valueBoxOf (Knob& knob)
{
    auto* box = dynamic_cast<juce::Label*> (knob.slider.getChildComponent (0));
    EXPECT_NE (box, nullptr);
    return *box;
}

/** The bounds of the pixels of the box (at those pixels of the image), between its rounded
    ends, that differ from its background colour: where the text is drawn. */
juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Rectangle<int> box, float scale)
{
    // Left out at the left and right only, and scaled with the picture: 2 pixels at scale 0.5, 3
    // at 1, 5 at 1.5 and 6 at 2.
    const auto margin = (int) std::ceil (3.0f * scale);
    juce::Rectangle<int> ink;

    // The comparison is exact, so the faint pixels at the edges of the glyphs count as ink too.
    // The result stays empty when no pixel differs from the background.
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX() + margin; x < box.getRight() - margin; ++x)
            if (image.getPixelAt (x, y) != juce::Colour (ovBgMid))
                ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });

    return ink;
}

/** Each edge of a within one pixel of b's. */
void expectEdgesWithinOnePixel (juce::Rectangle<int> a, juce::Rectangle<int> b)
{
    // The right and bottom edges are checked as well as the corner, so text that starts in the
    // right place but has another size is also caught.
    for (auto [edgeA, edgeB] : { std::pair { a.getX(), b.getX() }, std::pair { a.getRight(), b.getRight() },
                                 std::pair { a.getY(), b.getY() }, std::pair { a.getBottom(), b.getBottom() } })
        EXPECT_LE (std::abs (edgeA - edgeB), 1) << a.toString() << " against " << b.toString();
}
} // namespace

// While a value is typed, the editor shows it where the box drew it: the same font, colour
// and centred line, inside the 16-pixel box, whatever the text and the window's scale.
TEST_F (ContentBindingsTest, ValueBoxShowsItsTextInPlaceWhileEdited)
{
    const std::vector<Knob*> knobs {
        &ui.oscRatioKnob, &ui.oscFineKnob, &ui.srcOscKnob, &ui.srcInputKnob, &ui.modFoldKnob, &ui.pmIndexKnob,
        &ui.carrierKnob, &ui.envToIndexKnob, &ui.stereoKnob, &ui.envAtkKnob, &ui.envRelKnob, &ui.pmToneKnob,
        &ui.foldsKnob, &ui.shapeKnob, &ui.symmetryKnob, &ui.toneKnob, &ui.envToFoldKnob, &ui.fbAmountKnob,
        &ui.fbFoldKnob, &ui.fbToneKnob, &ui.driftKnob, &ui.freeHzKnob, &ui.glideKnob, &ui.inTrimKnob,
        &ui.dryWetKnob, &ui.outTrimKnob,
    };

    const auto numbers = ui.lookAndFeel.numbersFont (14.0f);
    const float scales[] = { 0.5f, 1.0f, 1.5f, 2.0f };

    for (auto* knob : knobs)
    {
        auto& slider = knob->slider;
        auto& box = valueBoxOf (*knob);
        const auto accent = slider.findColour (juce::Slider::textBoxTextColourId);

        // The two ends give texts of different lengths, for the ratio knob "0.25x" and "8x", so
        // centring is tested with more than one width.
        for (auto end : { slider.getMinimum(), slider.getMaximum() })
        {
            slider.setValue (end, juce::sendNotificationSync);
            const auto text = box.getText();
            SCOPED_TRACE (text);

            // Where drawLabel puts the line.
            juce::GlyphArrangement glyphs;
            // The label's border is taken off first, since the text is centred in what remains and
            // not in the whole box.
            const auto area = box.getBorderSize().subtractedFrom (box.getLocalBounds()).toFloat();
            glyphs.addFittedText (numbers, text, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                  juce::Justification::centred, 1);
            // The -1 stands for all glyphs up to the last. Rounding outwards to whole pixels gives
            // edges that can be compared with the editor's integer bounds.
            const auto drawn = glyphs.getBoundingBox (0, -1, true).getSmallestIntegerContainer();

            // Pictures of the content around the box. Their corner lies on even content
            // coordinates, whole pixels at every scale here, so that the box lands on the
            // same fractions of a pixel as in the window, where the shell scales the content
            // from its origin.
            const auto boxInContent = content.getLocalArea (&box, box.getLocalBounds());
            // Integer division rounds down to even: a box at x = 37 gives 37 / 2 * 2 - 2 = 34,
            // which is pixel 17 at scale 0.5 and pixel 51 at 1.5. As the size grew by 4, at least
            // one coordinate of surroundings remains on each side.
            const auto around = boxInContent.expanded (2).withPosition (boxInContent.getX() / 2 * 2 - 2,
                                                                        boxInContent.getY() / 2 * 2 - 2);
            std::vector<juce::Image> before;

            // These pictures must be taken before showTextBox(), as they are the reference that
            // the edited box is compared with.
            for (auto scale : scales)
                before.push_back (content.createComponentSnapshot (around, true, scale));

            slider.showTextBox();
            auto* editor = box.getCurrentTextEditor();
            ASSERT_NE (editor, nullptr);

            // As after typing: nothing selected, the caret at the end.
            editor->moveCaretToEnd();

            EXPECT_EQ (editor->getFont().getTypefaceName(), numbers.getTypefaceName());
            EXPECT_EQ (editor->getFont().getHeight(), 14.0f);
            EXPECT_EQ (editor->getJustificationType(), juce::Justification::centred);
            EXPECT_EQ (editor->findColour (juce::TextEditor::textColourId), accent);
            EXPECT_EQ (editor->findColour (juce::TextEditor::highlightedTextColourId), accent);
            // A transparent editor lets the box's own background and rounded ends show through,
            // which the pixel comparison below depends on.
            EXPECT_EQ (editor->findColour (juce::TextEditor::backgroundColourId).getAlpha(), 0);
            // The editor fills the box exactly, so its coordinates are also the box's. Without
            // this, comparing typed with drawn below would mix two origins.
            EXPECT_EQ (editor->getBounds(), box.getLocalBounds());
            EXPECT_LE (editor->getTextHeight(), box.getHeight());

            const auto typed = editor->getTextBounds ({ 0, text.length() }).getBounds();
            EXPECT_TRUE (box.getLocalBounds().contains (typed)) << typed.toString();
            expectEdgesWithinOnePixel (typed, drawn);

            // Painted through the content at each scale: the digits cover the same pixels,
            // none cut off by the box.
            for (size_t i = 0; i < std::size (scales); ++i)
            {
                const auto scale = scales[i];
                SCOPED_TRACE (scale);
                const auto editing = content.createComponentSnapshot (around, true, scale);
                // The box's position within the picture, in pixels: first relative to the
                // picture's corner, then scaled.
                const auto boxArea = (boxInContent - around.getPosition()).toFloat() * scale;
                // Rounded inwards, so only pixels that lie wholly inside the box are scanned. An
                // edge at 1.5 starts the scan at pixel 2, because the half-covered pixel 1 mixes
                // in the surroundings and would count as ink.
                const auto boxPixels = juce::Rectangle<int>::leftTopRightBottom (
                    (int) std::ceil (boxArea.getX()), (int) std::ceil (boxArea.getY()),
                    (int) std::floor (boxArea.getRight()), (int) std::floor (boxArea.getBottom()));
                const auto inkBefore = inkBounds (before[i], boxPixels, scale);
                const auto inkEditing = inkBounds (editing, boxPixels, scale);
                // Without any ink in the reference picture, the comparison of edges would say
                // nothing about the text.
                ASSERT_FALSE (inkBefore.isEmpty());
                expectEdgesWithinOnePixel (inkEditing, inkBefore);

                // Everywhere else, the box's corners and its surroundings included, the
                // picture is as it was.
                const auto textArea = inkBefore.expanded (1);

                // The one-pixel rim around the text matches the tolerance allowed for its edges;
                // outside it the two pictures must agree exactly.
                for (int y = 0; y < editing.getHeight(); ++y)
                    for (int x = 0; x < editing.getWidth(); ++x)
                    {
                        if (textArea.contains (x, y))
                            continue;

                        // An ASSERT ends the test at the first differing pixel instead of
                        // reporting each of what could be thousands.
                        ASSERT_EQ (editing.getPixelAt (x, y), before[i].getPixelAt (x, y)) << x << ", " << y;
                    }
            }

            // Closes the editor and discards its contents, so the next pass sets its value and
            // takes its reference pictures with the plain box showing.
            slider.hideTextBox (true);
        }
    }
}
