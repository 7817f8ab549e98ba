/*
 * Checks the geometry, visibility and header presses of the editor content with its DISPLAY,
 * STAGES and MASTER sections open or collapsed. The fixture puts three flags on the processor's
 * state tree and builds the content from them; tests then read it through a probe. The probe
 * refers to the live content, so values read after a press are the new ones. Presses go straight
 * to the content's mouseDown, without JUCE's hit testing, so the full-size help overlay does not
 * intercept them. The expected numbers are absolute pixels, so a changed height or gap shifts
 * figures in several tests together.
 */
#include "ContentTestSupport.h"

#include "PluginProcessor.h"
#include "editor/GlyphText.h"
#include "editor/OrvaneEditorContent.h"
#include "support/OrvaneEditorProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using editortest::pressAt;
using Rect = juce::Rectangle<int>;

namespace
{
// The index is the section number used throughout: 0 DISPLAY, 1 STAGES, 2 MASTER. It matches the
// order of headerAreas and of the local flags arrays, so reordering one means reordering them all.
const char* const kSectionKeys[] = { "displayCollapsed", "stagesCollapsed", "masterCollapsed" };

class ContentLayoutTest : public ::testing::Test
{
protected:
    /** The content opened on a state root holding the three collapsed flags. */
    OrvaneEditorContent& open (bool displayCollapsed, bool stagesCollapsed, bool masterCollapsed)
    {
        // Same order as kSectionKeys, since the loop pairs the two by index. The null undo manager
        // keeps this setup out of the undo history.
        const bool flags[] = { displayCollapsed, stagesCollapsed, masterCollapsed };

        for (int i = 0; i < 3; ++i)
            processor.apvts.state.setProperty (kSectionKeys[i], flags[i], nullptr);

        // The flags must be on the tree before this line, because the tests expect the content to
        // open with them already applied. A second call in the same test replaces the content, so
        // references from the earlier call, and probes made from it, dangle afterwards.
        content = std::make_unique<OrvaneEditorContent> (processor);
        return *content;
    }

    // Declaration order matters: the settings home exists before the processor is built and
    // outlives it, and the content, which works on the processor, is destroyed first.
    editortest::ScopedSettingsHome home;
    OrvaneAudioProcessor processor;
    std::unique_ptr<OrvaneEditorContent> content;
};

using Knob = OrvaneEditorContent::Knob;

// Each knob counts as two separate children, its slider and its caption, so five knobs add ten
// entries.
std::vector<juce::Component*> knobParts (std::initializer_list<Knob*> knobs)
{
    std::vector<juce::Component*> parts;

    for (auto* knob : knobs)
    {
        parts.push_back (&knob->slider);
        parts.push_back (&knob->label);
    }

    return parts;
}

std::vector<juce::Component*> displayChildren (const OrvaneContentProbe& c)
{
    return { &c.transferDisplay, &c.modScope };
}

std::vector<juce::Component*> topBarChildren (const OrvaneContentProbe& c)
{
    return { &c.presetBox, &c.saveButton, &c.deleteButton, &c.resetButton, &c.pitchReadout,
             &c.helpButton, &c.undoButton, &c.redoButton };
}

std::vector<juce::Component*> stagesChildren (const OrvaneContentProbe& c)
{
    // 45 entries: the wave selector, the sync button, the division box and 21 knobs with two parts
    // each (1 + 2 + 42). The visibility test asserts this count, so a control added to the section
    // belongs here and in that number.
    std::vector<juce::Component*> children { &c.oscWaveSelector };

    for (auto* part : knobParts ({ &c.oscRatioKnob, &c.oscFineKnob, &c.srcOscKnob, &c.srcInputKnob, &c.modFoldKnob }))
        children.push_back (part);

    children.push_back (&c.syncButton);
    children.push_back (&c.divBox);

    for (auto* part : knobParts ({ &c.pmIndexKnob, &c.carrierKnob, &c.envToIndexKnob, &c.stereoKnob,
                                   &c.envAtkKnob, &c.envRelKnob, &c.pmToneKnob, &c.foldsKnob, &c.shapeKnob,
                                   &c.symmetryKnob, &c.toneKnob, &c.envToFoldKnob, &c.fbAmountKnob,
                                   &c.fbFoldKnob, &c.fbToneKnob, &c.driftKnob }))
        children.push_back (part);

    return children;
}

std::vector<juce::Component*> masterChildren (const OrvaneContentProbe& c)
{
    // 19 entries: two for the pitch mode, ten from the five knobs and seven for the remaining
    // controls.
    std::vector<juce::Component*> children { &c.pitchModeSelector, &c.pitchLabel };

    for (auto* part : knobParts ({ &c.freeHzKnob, &c.glideKnob, &c.inTrimKnob, &c.dryWetKnob, &c.outTrimKnob }))
        children.push_back (part);

    for (auto* child : std::initializer_list<juce::Component*> { &c.oversampleSelector, &c.osLabel, &c.bypassButton,
                                                                 &c.inMeter, &c.outMeter, &c.inLabel, &c.outLabel })
        children.push_back (child);

    return children;
}

// The right edge of the title block, measured with the font functions the content draws with.
int titleBlockRight (const OrvaneLookAndFeel& lookAndFeel)
{
    // The name is measured as three runs, because it is drawn as three runs in two colours;
    // measuring it as one string could give another width. From the left come a margin of 16, the
    // runs, a gap of 6 and the version text, and the sum is rounded up to a whole pixel.
    const auto titleFont = ovTitleFont (20.0f);
    const auto title = ovGlyphWidth ("ORVA", titleFont) + ovGlyphWidth ("N", titleFont) + ovGlyphWidth ("E", titleFont);
    return (int) std::ceil (16.0f + title + 6.0f + ovGlyphWidth ("v" JucePlugin_VersionString, lookAndFeel.numbersFont (14.0f)));
}
} // namespace

TEST_F (ContentLayoutTest, SectionGeometryForEveryCollapseCombination)
{
    struct Case
    {
        bool d, s, m;
        int stagesHeaderY, stagesTop, masterHeaderY, masterTop, height;
    };

    // Each header is 22 high and its body follows at once; an open body is 120, 333 or 84 high,
    // and 6 pixels separate one section from the next header. All open: 53 + 22 + 120 + 6 = 201,
    // then 223 + 333 + 6 = 562, then 584 + 84 = 668, plus 10 at the bottom gives 678. A collapsed
    // body counts as 0, so with STAGES closed the MASTER header moves to 223 + 6 = 229.
    const Case cases[] = {
        { false, false, false, 201, 223, 562, 584, 678 },
        { false, false, true, 201, 223, 562, 584, 594 },
        { false, true, false, 201, 223, 229, 251, 345 },
        { false, true, true, 201, 223, 229, 251, 261 },
        { true, false, false, 81, 103, 442, 464, 558 },
        { true, false, true, 81, 103, 442, 464, 474 },
        { true, true, false, 81, 103, 109, 131, 225 },
        { true, true, true, 81, 103, 109, 131, 141 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("D ") + (c.d ? "1" : "0") + " S " + (c.s ? "1" : "0") + " M " + (c.m ? "1" : "0"));
        auto& ui = open (c.d, c.s, c.m);
        const auto in = inside (ui);

        EXPECT_EQ (ui.getWidth(), 860);
        EXPECT_EQ (ui.getHeight(), c.height);
        // The computed height and the component's actual size are checked apart, so a content that
        // works out the right height but fails to resize is caught.
        EXPECT_EQ (in.contentHeight(), c.height);
        EXPECT_EQ (in.headerAreas[0], Rect (8, 53, 844, 22));
        EXPECT_EQ (in.headerAreas[1], Rect (8, c.stagesHeaderY, 844, 22));
        EXPECT_EQ (in.headerAreas[2], Rect (8, c.masterHeaderY, 844, 22));
        EXPECT_EQ (in.stagesTop, c.stagesTop);
        EXPECT_EQ (in.masterTop, c.masterTop);

        // The help overlay covers everything, above every other child.
        EXPECT_EQ (in.helpOverlay.getBounds(), Rect (0, 0, 860, c.height));
        // JUCE paints children in list order, so the last one is in front.
        EXPECT_EQ (ui.getChildren().getLast(), &in.helpOverlay);
    }
}

TEST_F (ContentLayoutTest, EveryChildWhereTheTablesPutItWithAllOpen)
{
    auto& c = open (false, false, false);
    const auto in = inside (c);
    // The tops of the STAGES and MASTER bodies with everything open, as in the first row of the
    // geometry table. Offsets from them below are positions within a section.
    constexpr int P = 223, M = 584;

    // Top bar: the preset controls start 14 pixels after the title block's right edge R.
    const auto R = titleBlockRight (in.lookAndFeel);
    // Guards the arithmetic on R below. A font that measured nothing would give only 16 + 6 = 22,
    // and a title that is too wide would leave the readout no room.
    ASSERT_GT (R, 100);
    ASSERT_LT (R, 290) << "the readout would not reach its full width";

    struct Place
    {
        juce::Component* child;
        Rect bounds;
    };

    // The top bar is placed from both ends: preset controls and the readout's left edge move with
    // R, while the buttons from "?" onwards have fixed positions. The readout takes what remains,
    // 300 - R wide, so with R at 150 it runs from 454 to 604.
    const Place places[] = {
        { &in.presetBox, { R + 14, 8, 170, 28 } },
        { &in.saveButton, { R + 190, 8, 54, 28 } },
        { &in.deleteButton, { R + 248, 8, 44, 28 } },
        { &in.pitchReadout, { R + 304, 8, 860 - R - 560, 28 } },
        { &in.helpButton, { 610, 8, 24, 28 } },
        { &in.resetButton, { 640, 8, 60, 28 } },
        { &in.undoButton, { 706, 8, 24, 28 } },
        { &in.redoButton, { 736, 8, 24, 28 } },
        { &in.transferDisplay, { 8, 75, 418, 120 } },
        { &in.modScope, { 434, 75, 418, 120 } },
        { &in.oscWaveSelector, { 16, P + 26, 195, 36 } },
        { &in.syncButton, { 122, P + 219, 84, 22 } },
        { &in.divBox, { 122, P + 247, 84, 22 } },
        { &in.pitchModeSelector, { 12, M + 8, 140, 40 } },
        { &in.pitchLabel, { 12, M + 50, 140, 13 } },
        { &in.oversampleSelector, { 512, M + 8, 100, 40 } },
        { &in.osLabel, { 512, M + 50, 100, 13 } },
        { &in.bypassButton, { 628, M + 24, 64, 24 } },
        { &in.inMeter, { 712, M + 6, 12, 56 } },
        { &in.inLabel, { 700, M + 63, 36, 12 } },
        { &in.outMeter, { 752, M + 6, 12, 56 } },
        { &in.outLabel, { 740, M + 63, 36, 12 } },
    };

    for (const auto& place : places)
        EXPECT_EQ (place.child->getBounds(), place.bounds) << place.child->getName() << " at " << place.bounds.toString();

    // With room enough the readout ends 6 pixels before the "?" button.
    EXPECT_EQ (in.pitchReadout.getRight(), 604);

    struct KnobPlace
    {
        Knob* knob;
        int sliderX, sliderY, captionX, captionY;
    };

    // A caption is 100 wide under a slider of 64, so it starts (100 - 64) / 2 = 18 pixels further
    // left, and its top is the slider's bottom, 59 below the slider's top. For the first knob that
    // gives 30 - 18 = 12 and 66 + 59 = 125. Rows in STAGES are 73 apart, exactly slider plus
    // caption (59 + 14), so a taller part would run into the row below.
    const KnobPlace knobs[] = {
        { &in.oscRatioKnob, 30, P + 66, 12, P + 125 },     { &in.oscFineKnob, 132, P + 66, 114, P + 125 },
        { &in.srcOscKnob, 30, P + 139, 12, P + 198 },      { &in.srcInputKnob, 132, P + 139, 114, P + 198 },
        { &in.modFoldKnob, 30, P + 212, 12, P + 271 },
        { &in.pmIndexKnob, 241, P + 30, 223, P + 89 },     { &in.carrierKnob, 343, P + 30, 325, P + 89 },
        { &in.envToIndexKnob, 241, P + 103, 223, P + 162 }, { &in.stereoKnob, 343, P + 103, 325, P + 162 },
        { &in.envAtkKnob, 241, P + 176, 223, P + 235 },    { &in.envRelKnob, 343, P + 176, 325, P + 235 },
        { &in.pmToneKnob, 241, P + 249, 223, P + 308 },
        { &in.foldsKnob, 452, P + 30, 434, P + 89 },       { &in.shapeKnob, 554, P + 30, 536, P + 89 },
        { &in.symmetryKnob, 452, P + 103, 434, P + 162 },  { &in.toneKnob, 554, P + 103, 536, P + 162 },
        { &in.envToFoldKnob, 452, P + 176, 434, P + 235 },
        { &in.fbAmountKnob, 663, P + 30, 645, P + 89 },    { &in.fbFoldKnob, 765, P + 30, 747, P + 89 },
        { &in.fbToneKnob, 663, P + 103, 645, P + 162 },    { &in.driftKnob, 765, P + 103, 747, P + 162 },
        { &in.freeHzKnob, 160, M + 4, 142, M + 63 },       { &in.glideKnob, 230, M + 4, 212, M + 63 },
        { &in.inTrimKnob, 300, M + 4, 282, M + 63 },       { &in.dryWetKnob, 370, M + 4, 352, M + 63 },
        { &in.outTrimKnob, 440, M + 4, 422, M + 63 },
    };

    for (const auto& k : knobs)
    {
        SCOPED_TRACE (k.knob->label.getText());
        EXPECT_EQ (k.knob->slider.getBounds(), Rect (k.sliderX, k.sliderY, 64, 59));
        EXPECT_EQ (k.knob->label.getBounds(), Rect (k.captionX, k.captionY, 100, 14));
    }
}

TEST_F (ContentLayoutTest, ChildrenStayApartAndInsideTheirSection)
{
    auto& c = open (false, false, false);
    const auto in = inside (c);

    // Each section's children lie inside its body; the top bar's inside the bar.
    const std::pair<std::vector<juce::Component*>, Rect> sections[] = {
        { topBarChildren (in), { 0, 0, 860, 44 } },
        { displayChildren (in), { 0, 75, 860, 120 } },
        { stagesChildren (in), { 0, in.stagesTop, 860, 333 } },
        { masterChildren (in), { 0, in.masterTop, 860, 84 } },
    };

    std::vector<juce::Component*> all;

    for (const auto& [children, body] : sections)
    {
        for (auto* child : children)
        {
            EXPECT_TRUE (body.contains (child->getBounds())) << child->getBounds().toString() << " outside " << body.toString();
            all.push_back (child);
        }
    }

    // 8 in the top bar, 2 in DISPLAY, 45 in STAGES and 19 in MASTER. Without the count, a control
    // dropped from one of the lists would silently escape the overlap check.
    ASSERT_EQ (all.size(), 74u);

    // The MASTER knobs stand 70 pixels apart, so their 100-pixel captions overlap their
    // neighbours'; nothing else overlaps.
    const auto masterCaptions = std::vector<juce::Component*> { &in.freeHzKnob.label, &in.glideKnob.label,
                                                                &in.inTrimKnob.label, &in.dryWetKnob.label,
                                                                &in.outTrimKnob.label };
    auto isMasterCaption = [&] (juce::Component* child)
    {
        return std::find (masterCaptions.begin(), masterCaptions.end(), child) != masterCaptions.end();
    };

    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j)
        {
            // Only a pair of two captions is excused. A MASTER caption that reaches into a slider,
            // label or meter still fails.
            if (isMasterCaption (all[i]) && isMasterCaption (all[j]))
                continue;

            // Rectangles that merely touch do not intersect in JUCE, which is why a caption may
            // start on the very row where its slider ends.
            EXPECT_FALSE (all[i]->getBounds().intersects (all[j]->getBounds()))
                << all[i]->getBounds().toString() << " and " << all[j]->getBounds().toString();
        }
}

TEST_F (ContentLayoutTest, VisibilityFollowsTheSections)
{
    for (int combination = 0; combination < 8; ++combination)
    {
        // One bit per section, so the eight values cover every mix; 5, for instance, collapses
        // DISPLAY and MASTER and leaves STAGES open.
        const bool d = (combination & 1) != 0, s = (combination & 2) != 0, m = (combination & 4) != 0;
        SCOPED_TRACE (combination);
        auto& c = open (d, s, m);
        const auto in = inside (c);

        for (auto* child : displayChildren (in))
            EXPECT_EQ (child->isVisible(), ! d);

        ASSERT_EQ (stagesChildren (in).size(), 45u);

        for (auto* child : stagesChildren (in))
            EXPECT_EQ (child->isVisible(), ! s);

        ASSERT_EQ (masterChildren (in).size(), 19u);

        for (auto* child : masterChildren (in))
            EXPECT_EQ (child->isVisible(), ! m);

        for (auto* child : topBarChildren (in))
            EXPECT_TRUE (child->isVisible());

        EXPECT_TRUE (in.helpOverlay.isVisible());
    }
}

TEST_F (ContentLayoutTest, CollapsedChildrenKeepTheirBoundsAndReturnAtTheNewTop)
{
    auto& c = open (false, false, false);
    const auto in = inside (c);
    const auto stages = stagesChildren (in);
    std::vector<Rect> before;

    for (auto* child : stages)
        before.push_back (child->getBounds());

    const auto bypassBefore = in.bypassButton.getBounds();

    // Row 210 lies in the STAGES header, which spans 201 to 222.
    c.mouseDown (pressAt (c, 100, 210)); // STAGES header
    ASSERT_TRUE (in.stagesCollapsed);

    for (size_t i = 0; i < stages.size(); ++i)
    {
        EXPECT_FALSE (stages[i]->isVisible());
        // Collapsing only hides the children. They keep their old rectangles until the section is
        // laid out again, so the bounds of a hidden child say nothing about the current layout.
        EXPECT_EQ (stages[i]->getBounds(), before[i]);
    }

    // MASTER is still open, so its children move up at once by the height of the closed STAGES
    // body.
    EXPECT_EQ (in.bypassButton.getBounds(), bypassBefore.translated (0, -333));

    // With DISPLAY collapsed too, expanding STAGES lays it out 120 pixels higher.
    c.mouseDown (pressAt (c, 100, 60));
    // The press before this one closed DISPLAY and moved the STAGES header from 201 to 81, so row
    // 90 now hits it. The two presses cannot be swapped: with DISPLAY open, row 90 lies in its
    // body.
    c.mouseDown (pressAt (c, 100, 90));
    ASSERT_FALSE (in.stagesCollapsed);
    ASSERT_EQ (in.stagesTop, 103);

    for (size_t i = 0; i < stages.size(); ++i)
    {
        EXPECT_TRUE (stages[i]->isVisible());
        EXPECT_EQ (stages[i]->getBounds(), before[i].translated (0, -120));
    }
}

TEST_F (ContentLayoutTest, HeaderClickStoresTheFlagInTheTreeAndTheSettingsFile)
{
    auto& c = open (false, false, false);
    const auto in = inside (c);
    // The fixture has already stored false here. Removing it means the value found later can only
    // come from the press.
    processor.apvts.state.removeProperty ("displayCollapsed", nullptr);
    auto* props = processor.uiSettings.props.get();
    ASSERT_NE (props, nullptr);

    int heightChanges = 0;
    c.onHeightChanged = [&] { ++heightChanges; };

    c.mouseDown (pressAt (c, 400, 60));

    EXPECT_TRUE (in.displayCollapsed);
    EXPECT_FALSE (in.transferDisplay.isVisible());
    EXPECT_FALSE (in.modScope.isVisible());
    EXPECT_EQ (c.getHeight(), 558);
    EXPECT_EQ (in.headerAreas[1].getY(), 81);
    EXPECT_EQ (in.headerAreas[2].getY(), 442);
    // A lower bound only: the callback has to run, but how often it does for one press is left
    // open.
    EXPECT_GE (heightChanges, 1);

    const auto stored = processor.apvts.state.getProperty ("displayCollapsed");
    EXPECT_TRUE (stored.isBool());
    EXPECT_TRUE ((bool) stored);
    EXPECT_EQ (props->getValue ("displayCollapsed"), "1");
    // A press writes just the key of its own section to the settings; the other flags are not
    // saved along with it.
    EXPECT_FALSE (props->containsKey ("stagesCollapsed"));

    // Not an edit: nothing enters the undo history.
    EXPECT_FALSE (processor.undoManager.canUndo());

    // Written by the settings file itself, as integers.
    props->saveIfNeeded();
    // Read back from disk rather than from memory, so the test covers what the next session would
    // load.
    const auto xml = juce::XmlDocument::parse (home.settingsFile());
    ASSERT_NE (xml, nullptr);
    auto* value = xml->getChildByAttribute ("name", "displayCollapsed");
    ASSERT_NE (value, nullptr);
    EXPECT_EQ (value->getStringAttribute ("val"), "1");

    // The same point works again, because nothing above the DISPLAY header can move it. Reopening
    // stores an explicit "0" instead of dropping the key.
    c.mouseDown (pressAt (c, 400, 60));
    EXPECT_FALSE (in.displayCollapsed);
    EXPECT_FALSE ((bool) processor.apvts.state.getProperty ("displayCollapsed"));
    EXPECT_EQ (props->getValue ("displayCollapsed"), "0");
    EXPECT_EQ (c.getHeight(), 678);
}

TEST_F (ContentLayoutTest, WherePressesLand)
{
    struct Case
    {
        int x, y;
        int section; // -1: none
    };

    // Header rectangles include their left and top edges and exclude the right and bottom.
    const Case cases[] = {
        { 8, 53, 0 },    { 851, 74, 0 },  { 852, 60, -1 }, { 7, 60, -1 },   { 400, 75, -1 },
        { 400, 52, -1 }, { 400, 198, -1 }, // the gap between DISPLAY's body and the STAGES header
        { 8, 201, 1 },   { 851, 222, 1 },  { 400, 223, -1 }, { 400, 559, -1 },
        { 20, 562, 2 },  { 851, 583, 2 },  { 852, 570, -1 }, { 400, 20, -1 },
    };

    // The far corners follow from 8 + 844 = 852 and 53 + 22 = 75: x 851 and y 74 are the last
    // pixels inside, 852 and 75 the first outside.
    for (const auto& press : cases)
    {
        SCOPED_TRACE (juce::String (press.x) + ", " + juce::String (press.y));

        // The processor lives through the whole loop, so a key saved by an earlier press would
        // still be there. Clearing them first lets containsKey tell which section this press
        // stored. Opening the content must not write them either.
        for (auto* key : kSectionKeys)
            processor.uiSettings.props->removeValue (key);

        auto& c = open (false, false, false);

        const auto in = inside (c);

        int heightChanges = 0;
        c.onHeightChanged = [&] { ++heightChanges; };
        c.mouseDown (pressAt (c, press.x, press.y));

        const bool flags[] = { in.displayCollapsed, in.stagesCollapsed, in.masterCollapsed };

        for (int section = 0; section < 3; ++section)
        {
            EXPECT_EQ (flags[section], section == press.section) << section;
            EXPECT_EQ (processor.uiSettings.props->containsKey (kSectionKeys[section]), section == press.section);
        }

        // A press outside the headers must leave the height callback silent as well as the flags.
        EXPECT_EQ (heightChanges > 0, press.section >= 0);
    }
}

TEST_F (ContentLayoutTest, AnyButtonTogglesAndADoubleClickTogglesTwice)
{
    auto& c = open (false, false, false);
    const auto in = inside (c);

    // Presses with other buttons or with modifiers held toggle just as a plain one does. Row 570
    // is in the MASTER header, and 678 - 84 = 594 is the height without its body.
    c.mouseDown (pressAt (c, 30, 570, 1, juce::ModifierKeys::rightButtonModifier));
    EXPECT_TRUE (in.masterCollapsed);
    EXPECT_EQ (c.getHeight(), 594);

    c.mouseDown (pressAt (c, 30, 570, 1, juce::ModifierKeys (juce::ModifierKeys::middleButtonModifier
                                                             | juce::ModifierKeys::shiftModifier)));
    EXPECT_FALSE (in.masterCollapsed);

    // A double click is two presses; the header does not move when its own section changes.
    c.mouseDown (pressAt (c, 30, 210, 1));
    c.mouseDown (pressAt (c, 30, 210, 2));
    EXPECT_FALSE (in.stagesCollapsed);
    EXPECT_FALSE ((bool) processor.apvts.state.getProperty ("stagesCollapsed"));
    // A key that was never written would also read as false; the "0" shows that both presses were
    // stored.
    EXPECT_EQ (processor.uiSettings.props->getValue ("stagesCollapsed"), "0");
    EXPECT_EQ (c.getHeight(), 678);
}

TEST_F (ContentLayoutTest, OpensWithTheFlagsOnTheStateRoot)
{
    struct Case
    {
        juce::var value;
        bool collapsed;
    };

    // Integers come from the settings file, booleans from the editor, text from a restored state.
    const Case cases[] = {
        { juce::var(), false }, { juce::var (1), true }, { juce::var (0), false }, { juce::var (true), true },
        { juce::var (false), false }, { juce::var ("1"), true }, { juce::var ("0"), false },
        { juce::var ("true"), true }, { juce::var ("false"), false }, { juce::var ("-1"), true },
        { juce::var ("2"), true }, { juce::var ("open"), false }, { juce::var (-1), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value.toString());

        // Removing the property tests a missing flag, which opens the section, rather than one
        // present with a void value.
        if (c.value.isVoid())
            processor.apvts.state.removeProperty ("stagesCollapsed", nullptr);
        else
            processor.apvts.state.setProperty ("stagesCollapsed", c.value, nullptr);

        // A fresh content for each value, since the flag is to be picked up on opening. Nonzero
        // numbers collapse, also when negative or held as text, and so does "true"; text such as
        // "open" leaves the section open.
        OrvaneEditorContent ui (processor);

        const auto in = inside (ui);
        EXPECT_EQ (in.stagesCollapsed, c.collapsed);
        EXPECT_FALSE (in.displayCollapsed);
        // Without the 333 pixels of the STAGES body, 678 becomes 345.
        EXPECT_EQ (ui.getHeight(), c.collapsed ? 345 : 678);
        EXPECT_EQ (in.oscRatioKnob.slider.isVisible(), ! c.collapsed);
    }
}
