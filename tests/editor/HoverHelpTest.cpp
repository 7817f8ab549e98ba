/*
 * Checks the hover help at three levels: the table of texts, the lookup from a component and point
 * to a text, and the box that is laid out, placed and painted. The fixture builds a small
 * component tree and hands its geometry to the HoverHelp object, which tests drive through
 * setActive and then updateHelpFor or the mouse listener. An update with help switched on finds
 * the text, lays it out, places the box beside the pointer and passes box and layout on to the
 * overlay. Results are read from the private state that inside() and HoverHelpProbe expose, so
 * most checks need no painting. The switch has to come first, since updates made while help is off
 * leave everything empty.
 */
#include "EditorTestSupport.h"

#include "PluginProcessor.h"
#include "editor/HoverHelp.h"
#include "editor/Palette.h"
#include "support/OrvaneEditorProbe.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <utility>

namespace
{
// The position is local to the component, which is passed as both the event component and the
// originating one. The real pointer's place is not used, so the tests do not depend on where it
// is.
juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, {},
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &component, &component, juce::Time::getCurrentTime(), position,
                             juce::Time::getCurrentTime(), 1, false);
}

// A stand-in for the editor's content: the header and STAGES geometry the lookup reads, a
// knob (its slider has a text box child), a caption without help and a control inside a
// plain group.
class HoverHelpTest : public ::testing::Test
{
protected:
    HoverHelpTest()
    {
        content.setSize (860, 678);
        // Rectangles are half-open: the first header covers rows 40 to 63, the second 250 to 273
        // and the third 520 to 543.
        headerAreas = { juce::Rectangle<int> (0, 40, 860, 24), juce::Rectangle<int> (0, 250, 860, 24),
                        juce::Rectangle<int> (0, 520, 860, 24) };
        // The first row under the second header, 250 + 24 = 274.
        stagesTop = 274;

        knobSlider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        // This style gives the slider a Label child for its value, which knobTextBox() looks for.
        knobSlider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 64, 16);
        knobSlider.setBounds (20, 300, 70, 90);
        knobCaption.setBounds (20, 390, 70, 14);
        caption.setBounds (200, 560, 60, 14);
        group.setBounds (400, 560, 200, 60);
        groupButton.setBounds (10, 10, 50, 20);
        group.addAndMakeVisible (groupButton);

        // The casts give the braced list a single element type; with mixed pointer types the loop
        // would not compile.
        for (auto* child : { static_cast<juce::Component*> (&knobSlider), static_cast<juce::Component*> (&knobCaption),
                             static_cast<juce::Component*> (&caption), static_cast<juce::Component*> (&group) })
            content.addAndMakeVisible (child);

        // The slider and its caption share one key, so moving from one to the other keeps the same
        // text. The plain caption and the group itself are left unregistered.
        help.setupHelpText ({ { knobSlider, HoverHelp::Key::folds }, { knobCaption, HoverHelp::Key::folds },
                              { groupButton, HoverHelp::Key::masterBypass } });

        // Added last, the overlay lies above its siblings. It covers the whole content from (0,
        // 0), so a box in content coordinates needs no conversion.
        overlay.setBounds (content.getLocalBounds());
        content.addAndMakeVisible (overlay);
    }

    // Returns null if the slider has no Label child, so callers check the result before using it.
    juce::Component* knobTextBox()
    {
        for (auto* child : knobSlider.getChildren())
            if (dynamic_cast<juce::Label*> (child) != nullptr)
                return child;

        return nullptr;
    }

    juce::Component content;
    std::array<juce::Rectangle<int>, 3> headerAreas;
    int stagesTop = 0;
    bool stagesCollapsed = false;
    juce::Slider knobSlider;
    juce::Label knobCaption, caption;
    juce::Component group;
    juce::TextButton groupButton;
    HelpTooltipOverlay overlay;
    // Members are initialised in declaration order, so this one must follow those it is given. It
    // is built before the constructor body fills in the header areas and stagesTop, and tests
    // change stagesCollapsed later, so lookups have to see the current values rather than those at
    // construction.
    HoverHelp help { content, overlay, headerAreas, stagesTop, stagesCollapsed };

    const juce::String foldsText = "FOLDS - wavefold drive on the PM output (the main fold stage).";
};

TEST (HelpTexts, EveryParameterAndEveryOtherControlHasItsText)
{
    OrvaneAudioProcessor processor;
    // The nine controls that are not parameters; the processor supplies the other 32 of the 41
    // names.
    juce::StringArray expectedKeys { "presetBox", "saveButton", "deleteButton", "resetButton", "helpButton",
                                     "undoButton", "redoButton", "inMeter", "outMeter" };

    // The cast to a reference throws std::bad_cast for a parameter without an ID of this kind,
    // which fails the test instead of skipping the parameter.
    for (auto* parameter : processor.getParameters())
        expectedKeys.add (dynamic_cast<juce::RangedAudioParameter&> (*parameter).getParameterID());

    juce::StringArray keys;

    // Walking the enum by number relies on keys that run from 0 without gaps, with count last.
    for (int i = 0; i < (int) HoverHelp::Key::count; ++i)
    {
        const auto key = (HoverHelp::Key) i;
        keys.add (HoverHelpProbe::keyName (key));
        EXPECT_TRUE (HoverHelpProbe::helpTextFor (key).isNotEmpty()) << keys[i];
    }

    EXPECT_EQ (keys.size(), 41);
    // The enum and the processor may list names in different orders, so both lists are sorted. A
    // missing, extra or duplicated name still shows as a difference.
    keys.sort (false);
    expectedKeys.sort (false);
    EXPECT_EQ (keys, expectedKeys);

    EXPECT_EQ (HoverHelpProbe::helpTextFor (HoverHelp::Key::undoButton),
               "Undo the last edit (in-plugin - independent of host undo, so it also covers RESET and preset loads).");
    EXPECT_EQ (HoverHelpProbe::helpTextFor (HoverHelp::Key::oscRatio),
               "RATIO - the modulator's frequency as a multiple of the base pitch, in 12 steps from 0.25x to 8x.");
    EXPECT_EQ (HoverHelpProbe::helpTextFor (HoverHelp::Key::masterBypass),
               "Bypass the plugin with a short crossfade - passes the input through unprocessed.");
    EXPECT_FALSE (keys.contains ("pitchReadout"));
}

// Sorted lists cannot reveal two names that have changed places, so here each key is paired with
// its name.
TEST (HelpTexts, EachKeyHasTheTextOfItsName)
{
    using Key = HoverHelp::Key;

    // The table is kept in the keys' order: a key out of place would show another's text.
    const std::pair<Key, const char*> keys[] = {
        { Key::presetBox, "presetBox" }, { Key::saveButton, "saveButton" }, { Key::deleteButton, "deleteButton" },
        { Key::resetButton, "resetButton" }, { Key::helpButton, "helpButton" }, { Key::undoButton, "undoButton" },
        { Key::redoButton, "redoButton" }, { Key::oscWave, "oscWave" }, { Key::oscRatio, "oscRatio" },
        { Key::oscFine, "oscFine" }, { Key::srcOsc, "srcOsc" }, { Key::srcInput, "srcInput" },
        { Key::modFold, "modFold" }, { Key::oscSync, "oscSync" }, { Key::oscDiv, "oscDiv" },
        { Key::pmIndex, "pmIndex" }, { Key::carrier, "carrier" }, { Key::envToIndex, "envToIndex" },
        { Key::stereo, "stereo" }, { Key::envAtk, "envAtk" }, { Key::envRel, "envRel" }, { Key::pmTone, "pmTone" },
        { Key::folds, "folds" }, { Key::shape, "shape" }, { Key::symmetry, "symmetry" }, { Key::tone, "tone" },
        { Key::envToFold, "envToFold" }, { Key::fbAmount, "fbAmount" }, { Key::fbFold, "fbFold" },
        { Key::fbTone, "fbTone" }, { Key::drift, "drift" }, { Key::pitchMode, "pitchMode" },
        { Key::freeHz, "freeHz" }, { Key::glide, "glide" }, { Key::inTrim, "inTrim" }, { Key::dryWet, "dryWet" },
        { Key::outTrim, "outTrim" }, { Key::oversample, "oversample" }, { Key::masterBypass, "masterBypass" },
        { Key::inMeter, "inMeter" }, { Key::outMeter, "outMeter" },
    };

    // A key added to the enum but not to this list stops the test here instead of going unchecked.
    ASSERT_EQ (std::size (keys), (size_t) Key::count);

    for (const auto& [key, name] : keys)
        EXPECT_EQ (HoverHelpProbe::keyName (key), name);

    // Spot checks that a text describes its own control.
    EXPECT_TRUE (HoverHelpProbe::helpTextFor (Key::folds).startsWith ("FOLDS - "));
    // The keys pmTone, tone and fbTone are easily mixed up, so the prefix runs on to the word
    // feedback.
    EXPECT_TRUE (HoverHelpProbe::helpTextFor (Key::fbTone).startsWith ("TONE - low-pass tone control inside the feedback"));
    EXPECT_EQ (HoverHelpProbe::helpTextFor (Key::outMeter), "Output level meter.");
}

TEST_F (HoverHelpTest, WithHelpOffNothingChanges)
{
    // Help starts switched off. One call goes through a registered control and the other through a
    // header point, so both kinds of lookup are covered.
    help.updateHelpFor (&knobSlider, { 50, 340 });
    help.updateHelpFor (&content, headerAreas[1].getCentre());

    EXPECT_TRUE (inside (help).helpText.isEmpty());
    EXPECT_TRUE (inside (help).helpBox.isEmpty());
    EXPECT_EQ (inside (help).helpLayout.getNumLines(), 0);
    EXPECT_TRUE (inside (overlay).box.isEmpty());
}

TEST_F (HoverHelpTest, ControlsShowTheirTextAndChildrenTheirControls)
{
    help.setActive (true);
    // A null text box would turn its row below into the "nothing" case, with the wrong
    // expectation.
    ASSERT_NE (knobTextBox(), nullptr);

    const struct
    {
        const char* what;
        juce::Component* component;
        juce::String expected;
    } cases[] = {
        { "slider", &knobSlider, foldsText },
        { "caption of the knob", &knobCaption, foldsText },
        { "the slider's text box", knobTextBox(), foldsText },
        { "a control in a group", &groupButton, HoverHelpProbe::helpTextFor (HoverHelp::Key::masterBypass) },
        { "the group itself", &group, {} },
        { "a caption without help", &caption, {} },
        { "nothing", nullptr, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The point (100, 100) lies in no header and no strip title band, so a text can come only
        // from the component or its parents.
        EXPECT_EQ (inside (help).textFor (c.component, { 100, 100 }), c.expected);
    }

    // The walk stops at the content: a text registered for the content never shows.
    inside (help).helpTexts[&content] = "never";
    // The group has no text of its own, so the lookup climbs to its parent, the content, and must
    // come back empty.
    EXPECT_EQ (inside (help).textFor (&group, { 450, 580 }), "");
}

TEST_F (HoverHelpTest, HeadersAnswerOpenOrCollapsed)
{
    const char* names[] = { "DISPLAY", "STAGES", "MASTER" };

    for (bool collapsed : { false, true })
    {
        // The header texts must be the same in both states; only the strip title bands depend on
        // this flag.
        stagesCollapsed = collapsed;

        for (int i = 0; i < 3; ++i)
        {
            const auto& header = headerAreas[(size_t) i];
            const auto expected = juce::String ("Click to collapse or expand the ") + names[i] + " section.";
            EXPECT_EQ (inside (help).textFor (&content, header.getTopLeft()), expected);
            // The last pixel inside, (859, 63) for the first header. The two checks below use the
            // first row under the header and the first column to its right, which are already
            // outside.
            EXPECT_EQ (inside (help).textFor (&content, header.getBottomRight() - juce::Point<int> (1, 1)), expected);
            EXPECT_EQ (inside (help).textFor (&content, header.getBottomLeft()), "");
            EXPECT_EQ (inside (help).textFor (&content, header.getTopRight()), "");
        }
    }
}

// Bands start at x = 11, 222, 433 and 644, a step of 211, and are 205 wide, which leaves gaps of 6
// such as 216 to 221. They cover rows 3 to 28 below stagesTop, here y = 277 to 302, and give no
// help while collapsed.
TEST_F (HoverHelpTest, StripTitleBandsAnswerButNotTheirGaps)
{
    const struct
    {
        int x, dy;
        bool collapsed;
        // Empty means that no help is expected at this point.
        std::optional<int> strip;
    } cases[] = {
        { 10, 10, false, {} }, { 11, 10, false, 0 }, { 215, 10, false, 0 }, { 216, 10, false, {} },
        { 221, 10, false, {} }, { 222, 10, false, 1 }, { 426, 10, false, 1 }, { 427, 10, false, {} },
        { 433, 10, false, 2 }, { 637, 10, false, 2 }, { 638, 10, false, {} }, { 644, 10, false, 3 },
        { 848, 10, false, 3 }, { 849, 10, false, {} },
        { 100, 2, false, {} }, { 100, 3, false, 0 }, { 100, 28, false, 0 }, { 100, 29, false, {} },
        { 100, 10, true, {} }, { 300, 10, true, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.x) + ", stagesTop + " + juce::String (c.dy) + (c.collapsed ? ", collapsed" : ""));
        stagesCollapsed = c.collapsed;
        EXPECT_EQ (inside (help).textFor (&content, { c.x, stagesTop + c.dy }), c.strip ? HoverHelp::stripHelp[*c.strip] : "");
    }
}

// The box goes 16 right of and 20 below the pointer and must end at least 4 pixels before the
// content's far edges. Otherwise that axis flips: at x = 641 the right edge would be 857, past
// 856, so x becomes 641 - 16 - 200 = 425. A flip that lands too near the left or top is held at 4,
// as with 150 - 16 - 300 = -166. Each axis is decided by itself.
TEST (HelpBoxPlacement, SitsRightBelowThePointerAndFlipsAtTheFarEdges)
{
    const struct
    {
        juce::Point<int> pointer;
        int w, h, contentW, contentH;
        juce::Rectangle<int> expected;
    } cases[] = {
        { { 100, 100 }, 200, 50, 860, 678, { 116, 120, 200, 50 } },
        { { 640, 100 }, 200, 50, 860, 678, { 656, 120, 200, 50 } },  // right edge exactly at 856
        { { 641, 100 }, 200, 50, 860, 678, { 425, 120, 200, 50 } },  // one past: left of the pointer
        { { 150, 100 }, 300, 50, 400, 678, { 4, 120, 300, 50 } },    // flipped, then held at 4
        { { 100, 604 }, 200, 50, 860, 678, { 116, 624, 200, 50 } },  // bottom edge exactly at 674
        { { 100, 605 }, 200, 50, 860, 678, { 116, 535, 200, 50 } },  // above the pointer
        { { 100, 40 }, 200, 80, 860, 100, { 116, 4, 200, 80 } },
        { { 850, 670 }, 200, 50, 860, 678, { 634, 600, 200, 50 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (HoverHelpProbe::placeBox (c.pointer, c.w, c.h, c.contentW, c.contentH), c.expected)
            << c.pointer.toString();
}

TEST_F (HoverHelpTest, BoxFitsTheLaidOutTextBesideThePointer)
{
    help.setActive (true);
    const juce::Point<int> pointer (50, 340);

    help.updateHelpFor (&knobSlider, pointer);

    EXPECT_EQ (inside (help).helpText, foldsText);
    // With a single line, the comparison of last and first line at the end would compare the line
    // with itself.
    ASSERT_GT (inside (help).helpLayout.getNumLines(), 1);
    EXPECT_LE (inside (help).helpLayout.getWidth(), 280.0f);

    // 9 pixels of margin on each side of the text, with fractional sizes rounded up so that
    // nothing is cut off.
    const auto w = (int) std::ceil (inside (help).helpLayout.getWidth()) + 18;
    const auto h = (int) std::ceil (inside (help).helpLayout.getHeight()) + 18;
    EXPECT_EQ (inside (help).helpBox, juce::Rectangle<int> (66, 360, w, h));
    EXPECT_EQ (inside (overlay).box, inside (help).helpBox);
    // Compares addresses: the overlay refers to the layout held by the help object and has no copy
    // of its own.
    EXPECT_EQ (inside (overlay).layout, &inside (help).helpLayout);

    // Balanced lines: the last line is not left much shorter than the others.
    const auto& lines = inside (help).helpLayout;
    EXPECT_GT (lines.getLine (lines.getNumLines() - 1).getLineBoundsX().getLength(),
               0.5f * lines.getLine (0).getLineBoundsX().getLength());
}

TEST_F (HoverHelpTest, MovingWithinOneControlMovesTheBoxButKeepsItsLayout)
{
    help.setActive (true);
    help.updateHelpFor (&knobSlider, { 50, 340 });
    const auto firstBox = inside (help).helpBox;

    // A mark on the layout survives only if it is not laid out again.
    inside (help).helpLayout.addLine (std::make_unique<juce::TextLayout::Line>());
    const auto lines = inside (help).helpLayout.getNumLines();

    // A different component with the same text: an unchanged text, not an unchanged component, is
    // what spares the new layout.
    help.updateHelpFor (&knobCaption, { 60, 395 });

    EXPECT_EQ (inside (help).helpLayout.getNumLines(), lines);
    // The pointer moved by (60 - 50, 395 - 340), and the box follows by the same amount because it
    // flips at neither place.
    EXPECT_EQ (inside (help).helpBox, firstBox.translated (10, 55));
    EXPECT_EQ (inside (overlay).box, inside (help).helpBox);
}

TEST_F (HoverHelpTest, TurningHelpOffOrOnClearsTheBox)
{
    // The second pass calls setActive (true) while help is already on, which must clear the box
    // just as switching it off does.
    for (bool turnOn : { false, true })
    {
        SCOPED_TRACE (turnOn ? "switched on again" : "switched off");
        help.setActive (true);
        help.updateHelpFor (&knobSlider, { 50, 340 });
        // Without a visible box beforehand, the checks for an empty one would prove nothing.
        ASSERT_FALSE (inside (overlay).box.isEmpty());

        help.setActive (turnOn);

        EXPECT_EQ (inside (help).helpActive, turnOn);
        EXPECT_TRUE (inside (help).helpText.isEmpty());
        EXPECT_TRUE (inside (help).helpBox.isEmpty());
        EXPECT_TRUE (inside (overlay).box.isEmpty());
        EXPECT_EQ (inside (overlay).layout, nullptr);
    }
}

TEST_F (HoverHelpTest, ListenerFollowsThePointerInContentCoordinatesAndHidesOnExit)
{
    HelpMouseListener listener (help);
    help.setActive (true);
    content.addMouseListener (&listener, true);

    // (5, 7) in the caption is (25, 397) in the content.
    listener.mouseEnter (mouseEventAt (knobCaption, { 5.0f, 7.0f }));
    EXPECT_EQ (inside (help).helpText, foldsText);
    // The usual offset from the pointer: (25 + 16, 397 + 20).
    EXPECT_EQ (inside (help).helpBox.getPosition(), juce::Point<int> (41, 417));

    listener.mouseMove (mouseEventAt (knobCaption, { 15.0f, 7.0f }));
    EXPECT_EQ (inside (help).helpBox.getPosition(), juce::Point<int> (51, 417));

    listener.mouseExit (mouseEventAt (knobCaption, { 15.0f, 7.0f }));
    EXPECT_TRUE (inside (help).helpText.isEmpty());
    EXPECT_TRUE (inside (overlay).box.isEmpty());

    // This point of the bare content lies between the first two headers, so entering it brings up
    // no box.
    listener.mouseEnter (mouseEventAt (content, { 300.0f, 200.0f }));
    EXPECT_TRUE (inside (help).helpBox.isEmpty());

    // The listener is a local that dies with this test body, while the content belongs to the
    // fixture and lives longer, so it must not keep the pointer.
    content.removeMouseListener (&listener);
}

TEST_F (HoverHelpTest, OverlayPaintsThePanelOutlineAndTextAndTakesNoClicks)
{
    // Both start as true so that a false can only come from the call.
    bool takesClicks = true, childrenTakeClicks = true;
    overlay.getInterceptsMouseClicks (takesClicks, childrenTakeClicks);
    EXPECT_FALSE (takesClicks);
    EXPECT_FALSE (childrenTakeClicks);

    // With no box set, the overlay must leave every pixel transparent, or it would cover the
    // controls beneath it.
    EXPECT_EQ (editortest::maxAlpha (editortest::snapshot (overlay)), 0);

    help.setActive (true);
    help.updateHelpFor (&knobSlider, { 50, 340 });
    const auto box = inside (help).helpBox;
    const auto image = editortest::snapshot (overlay);

    // Inside the outline but within the 9 pixel text margin, so only the panel's fill shows here.
    EXPECT_EQ (image.getPixelAt (box.getX() + 4, box.getBottom() - 3), juce::Colour (ovBgPanel));
    EXPECT_EQ (image.getPixelAt (box.getX() - 1, box.getY() + 10).getAlpha(), 0);
    // getRight() is the first column past the box, so this pixel is already outside.
    EXPECT_EQ (image.getPixelAt (box.getRight(), box.getY() + 10).getAlpha(), 0);

    // The outline: the box's edge pixels are tinted towards the spice colour.
    const auto edge = image.getPixelAt (box.getCentreX(), box.getY());
    EXPECT_GT (edge.getRed(), edge.getBlue() + 40);

    // Text (near-white, unlike the outline) only from 9 pixels inside the box.
    int bright = 0, brightInMargin = 0;

    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);

            // The smallest channel has to exceed 150, so a tinted pixel with one low channel is
            // not counted. The left and top margins, offsets 0 to 8, have their own counter.
            if (juce::jmin (pixel.getRed(), pixel.getGreen(), pixel.getBlue()) > 150)
                ++(x < box.getX() + 9 || y < box.getY() + 9 ? brightInMargin : bright);
        }

    // Shows that text was drawn at all; an empty panel would also pass the margin check.
    EXPECT_GT (bright, 50);
    EXPECT_EQ (brightInMargin, 0);
}
} // namespace
