/*
 * Tests three editor controls on their own, without a processor: the combo box with its pop-up
 * menu, the step slider and the undo/redo arrow button. Mouse events are built by hand and passed
 * straight to the controls, and keys go to the open menu's window. Menu results arrive through the
 * message queue, so the combo tests pump it before they check anything. Drawing is checked by
 * painting into an image, mostly at ten times the size, and sampling single points of it.
 */
#include "EditorTestSupport.h"

#include "editor/Palette.h"
#include "editor/OrvaneLookAndFeel.h"
#include "editor/OvArrowButton.h"
#include "editor/OvpPickCombo.h"
#include "editor/StepSlider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using editortest::at;
using editortest::maxAlpha;
using editortest::pumpMessages;
using editortest::snapshot;

namespace
{
// The height is fixed because only x matters to these tests, and no button or modifier key is set.
juce::MouseEvent mouseAt (juce::Component& component, float x)
{
    const juce::Point<float> position (x, 5.0f);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, {},
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &component, &component, juce::Time::getCurrentTime(), position,
                             juce::Time::getCurrentTime(), 1, false);
}

// Pop-up menus open inside a host component instead of on the desktop, so they can be
// inspected and driven without a display; painted items are recorded.
class PopupHostLookAndFeel : public OrvaneLookAndFeel
{
public:
    juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options&) override
    {
        // With a parent given, each menu window becomes a child of the host, in the order of
        // opening: child 0 is the main menu and child 1 its sub-menu.
        return &host;
    }

    void drawPopupMenuItemWithOptions (juce::Graphics& g, const juce::Rectangle<int>& area,
                                       bool isHighlighted, const juce::PopupMenu::Item& item,
                                       const juce::PopupMenu::Options& options) override
    {
        // Recorded on every paint and never cleared here, so a reader empties the list before the
        // paint it wants to see.
        painted.push_back ({ item.text, item.itemID, item.isEnabled, item.isTicked });
        OrvaneLookAndFeel::drawPopupMenuItemWithOptions (g, area, isHighlighted, item, options);
    }

    struct PaintedItem
    {
        juce::String text;
        int id;
        bool enabled, ticked;
    };

    juce::Component host;
    std::vector<PaintedItem> painted;
};

class PickComboTest : public ::testing::Test
{
protected:
    PickComboTest()
    {
        editortest::ensureVirtualDisplay();
        lookAndFeel.host.setSize (600, 600);
        // Set on the parent: the combo inherits it as a child, and its menus then open in the
        // host.
        parent.setLookAndFeel (&lookAndFeel);
        parent.setSize (200, 100);
        parent.addAndMakeVisible (combo);
        combo.setBounds (10, 10, 120, 24);
        combo.onChange = [this] { ++changes; };
        combo.onReselect = [this] { ++reselects; };
    }

    ~PickComboTest() override
    {
        // Menus close asynchronously, so the messages are pumped while the combo and its callbacks
        // still exist.
        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessages();
        parent.setLookAndFeel (nullptr);
    }

    // Null when no menu is open, which is how the tests recognise a closed pop-up.
    juce::Component* menuWindow() const
    {
        return lookAndFeel.host.getNumChildComponents() > 0 ? lookAndFeel.host.getChildComponent (0)
                                                            : nullptr;
    }

    std::vector<juce::Component*> menuItems() const
    {
        std::vector<juce::Component*> items;

        if (auto* window = menuWindow())
            for (auto* child : window->getChildren())
                if (child->isVisible())
                    items.push_back (child);

        return items;
    }

    // The items as the open menu paints them.
    std::vector<PopupHostLookAndFeel::PaintedItem> paintedItems()
    {
        lookAndFeel.painted.clear();

        if (auto* window = menuWindow())
            snapshot (*window);

        return lookAndFeel.painted;
    }

    void press (int keyCode)
    {
        // Also a check that the menu is still open: a test that presses a key after the menu has
        // closed fails here.
        ASSERT_NE (menuWindow(), nullptr);
        menuWindow()->keyPressed (juce::KeyPress (keyCode));
        // The menu hands over its result by message, so callbacks have run only after this.
        pumpMessages();
    }

    void addThreeItems()
    {
        combo.addItem ("1/4", 1);
        combo.addItem ("1/8", 2);
        combo.addItem ("1/16", 3);
        // Selected silently, so that the counters still stand at 0 when a test begins.
        combo.setSelectedId (2, juce::dontSendNotification);
    }

    // Declared before the parent and the combo, so that it outlives the components that use it.
    PopupHostLookAndFeel lookAndFeel;
    juce::Component parent;
    OvpPickCombo combo;
    int changes = 0, reselects = 0;
};
} // namespace

TEST_F (PickComboTest, PopupItemHeightFollowsTheBox)
{
    addThreeItems();

    struct Case
    {
        int boxHeight, itemHeight;
    };

    // An item is 2 pixels lower than the box but at least 16 high: 18 gives 16, 19 gives 17, and
    // 12 is held at 16.
    for (const auto& c : { Case { 12, 16 }, Case { 18, 16 }, Case { 19, 17 }, Case { 24, 22 } })
    {
        SCOPED_TRACE (c.boxHeight);
        combo.setSize (120, c.boxHeight);
        combo.showPopup();

        const auto items = menuItems();
        ASSERT_EQ (items.size(), 3u);

        for (auto* item : items)
            EXPECT_EQ (item->getHeight(), c.itemHeight);

        EXPECT_GE (menuWindow()->getWidth(), combo.getWidth());
        // Closed again, so that the next height is measured on a newly opened menu.
        press (juce::KeyPress::escapeKey);
        EXPECT_EQ (menuWindow(), nullptr);
    }
}

TEST_F (PickComboTest, TicksTheSelectedItemInACopy)
{
    addThreeItems();
    combo.showPopup();

    const auto items = paintedItems();
    ASSERT_EQ (items.size(), 3u);

    for (size_t i = 0; i < items.size(); ++i)
    {
        EXPECT_EQ (items[i].id, (int) i + 1);
        EXPECT_EQ (items[i].ticked, i == 1) << "item " << i;
        EXPECT_TRUE (items[i].enabled);
    }

    // The combo's own menu, sub-menus included, carries no tick even while the pop-up shows one. A
    // tick put there would stay after the selection had moved on.
    for (juce::PopupMenu::MenuItemIterator it (*combo.getRootMenu(), true); it.next();)
        EXPECT_FALSE (it.getItem().isTicked);

    press (juce::KeyPress::escapeKey);
    combo.setSelectedId (3, juce::dontSendNotification);
    combo.showPopup();
    const auto again = paintedItems();
    ASSERT_EQ (again.size(), 3u);
    EXPECT_FALSE (again[1].ticked);
    EXPECT_TRUE (again[2].ticked);
}

TEST_F (PickComboTest, TicksReachSubMenus)
{
    addThreeItems();
    juce::PopupMenu more;
    more.addItem (10, "1/32");
    more.addItem (11, "1/64");
    // Ids 10 and 11 are only in the sub-menu, so the tick has to be set below the first level.
    combo.getRootMenu()->addSubMenu ("MORE", more);
    combo.setSelectedId (11, juce::dontSendNotification);
    combo.showPopup();

    // Highlight the sub-menu's entry and open it: a second menu window beside the first.
    for (int i = 0; i < 4; ++i)
        press (juce::KeyPress::downKey);

    press (juce::KeyPress::rightKey);
    ASSERT_EQ (lookAndFeel.host.getNumChildComponents(), 2);

    // Child 1 is painted directly and not through paintedItems(), so the list has to be emptied by
    // hand.
    lookAndFeel.painted.clear();
    snapshot (*lookAndFeel.host.getChildComponent (1));
    const auto items = lookAndFeel.painted;
    ASSERT_EQ (items.size(), 2u);
    EXPECT_FALSE (items[0].ticked);
    EXPECT_TRUE (items[1].ticked);
}

TEST_F (PickComboTest, RepickRunsOnReselectOnly)
{
    addThreeItems();
    combo.showPopup();

    // The selected item is highlighted when the menu opens.
    press (juce::KeyPress::returnKey);

    // Picking the selected item again does not change the id, so onChange stays silent and
    // onReselect is the only sign of the pick.
    EXPECT_EQ (reselects, 1);
    EXPECT_EQ (changes, 0);
    EXPECT_EQ (combo.getSelectedId(), 2);
    EXPECT_FALSE (combo.isPopupActive());

    // Without a callback a re-pick does nothing at all.
    combo.onReselect = nullptr;
    combo.showPopup();
    press (juce::KeyPress::returnKey);
    EXPECT_EQ (changes, 0);
    EXPECT_EQ (combo.getSelectedId(), 2);
}

TEST_F (PickComboTest, PickingAnotherItemChangesTheSelection)
{
    addThreeItems();
    combo.showPopup();
    // The highlight starts on the selected item 2, so one press down reaches item 3.
    press (juce::KeyPress::downKey);
    press (juce::KeyPress::returnKey);

    EXPECT_EQ (combo.getSelectedId(), 3);
    EXPECT_EQ (changes, 1);
    EXPECT_EQ (reselects, 0);
}

TEST_F (PickComboTest, DismissingChangesNothing)
{
    addThreeItems();
    combo.showPopup();
    press (juce::KeyPress::escapeKey);

    // A dismissed menu gives the result 0, which must not be taken for a pick or a re-pick.
    EXPECT_EQ (combo.getSelectedId(), 2);
    EXPECT_EQ (changes + reselects, 0);
}

TEST_F (PickComboTest, EmptyComboOffersNoChoicesDisabled)
{
    combo.showPopup();

    const auto items = paintedItems();
    // The placeholder exists only in the pop-up: the combo itself still has no items at the end.
    ASSERT_EQ (items.size(), 1u);
    EXPECT_EQ (items[0].text, "(no choices)");
    EXPECT_FALSE (items[0].enabled);
    EXPECT_FALSE (items[0].ticked);

    press (juce::KeyPress::downKey);
    press (juce::KeyPress::returnKey);
    // press() requires an open menu, so getting this far shows that Return on the disabled entry
    // did not close it.
    press (juce::KeyPress::escapeKey);
    EXPECT_EQ (combo.getSelectedId(), 0);
    EXPECT_EQ (combo.getNumItems(), 0);
    EXPECT_EQ (changes + reselects, 0);
}

TEST_F (PickComboTest, OpensFromAMouseDownAndClosesWhenDisabledMeanwhile)
{
    addThreeItems();

    // The framework marks the pop-up active and calls showPopup asynchronously.
    combo.mouseDown (mouseAt (combo, 5.0f));
    EXPECT_TRUE (combo.isPopupActive());
    pumpMessages();
    EXPECT_NE (menuWindow(), nullptr);
    press (juce::KeyPress::escapeKey);
    EXPECT_FALSE (combo.isPopupActive());

    combo.mouseDown (mouseAt (combo, 5.0f));
    EXPECT_TRUE (combo.isPopupActive());
    // Disabled between the mouse press and the posted showPopup(). No menu may open then, and the
    // active mark has to be taken back, or the box would go on counting as open.
    parent.setEnabled (false);
    pumpMessages();
    EXPECT_FALSE (combo.isPopupActive());
    EXPECT_EQ (menuWindow(), nullptr);
}

TEST_F (PickComboTest, DisabledComboNeverOpens)
{
    addThreeItems();

    // A component inside a disabled parent counts as disabled too. First only the parent is
    // disabled, then only the combo.
    parent.setEnabled (false);
    combo.showPopup();
    EXPECT_EQ (menuWindow(), nullptr);

    parent.setEnabled (true);
    combo.setEnabled (false);
    combo.showPopup();
    EXPECT_EQ (menuWindow(), nullptr);
}

TEST_F (PickComboTest, ResultAfterTheComboIsGoneIsDropped)
{
    auto doomed = std::make_unique<OvpPickCombo>();
    parent.addAndMakeVisible (*doomed);
    doomed->setBounds (10, 40, 120, 24);
    doomed->addItem ("A", 1);
    doomed->addItem ("B", 2);
    int calls = 0;
    doomed->onChange = [&calls] { ++calls; };
    doomed->showPopup();
    ASSERT_NE (menuWindow(), nullptr);

    // Deleted while its menu is open, so the menu's result has no combo to go to.
    doomed.reset();
    pumpMessages();

    // Whether the menu closes with its combo is left open. If it is still there, an item is picked
    // in it, and the callback must not run.
    if (menuWindow() != nullptr)
        press (juce::KeyPress::returnKey);

    EXPECT_EQ (calls, 0);
}

namespace
{
class StepSliderTest : public ::testing::Test
{
protected:
    StepSliderTest()
    {
        // Keeps each reported index in order, so tests can check how often the callback ran as
        // well as with what.
        selector.onChange = [this] (int i) { changes.push_back (i); };
    }

    void click (float x)
    {
        // A press alone, without a release: the selection is made on mouse down.
        selector.mouseDown (mouseAt (selector, x));
    }

    void drag (float x)
    {
        selector.mouseDrag (mouseAt (selector, x));
    }

    // Outer labels that give an inset of exactly 20 in this system's letters font.
    juce::String labelForInset20()
    {
        // Text widths depend on the system's font, so no fixed label would do. Letters are
        // repeated until half the width rounds up to 18, that is, a label over 34 and up to 36
        // pixels wide. The result is empty if none fits, which the caller has to check.
        for (const auto* letters : { "x", "o", "n", "X", "M", "W" })
        {
            juce::String label;

            for (int length = 1; length < 12; ++length)
            {
                label += letters;
                selector.items = { label, "B", label };

                if (selector.edgeInset() == 20.0f)
                    return label;
            }
        }

        return {};
    }

    StepSlider selector;
    std::vector<int> changes;
};
} // namespace

TEST_F (StepSliderTest, EdgeInsetNeverBelowTwelve)
{
    // A selector without items has the minimum as well.
    EXPECT_EQ (selector.edgeInset(), 12.0f);

    selector.items = { "I" };
    EXPECT_EQ (selector.edgeInset(), 12.0f);

    selector.items = { "A", "B", "C", "D" };
    EXPECT_EQ (selector.edgeInset(), 12.0f);

    // Wide outer labels: half the wider of the two, rounded up, plus 2.
    const auto font = ovLettersFont (10.0f);
    selector.items = { "A", "B", "OVERSAMPLING" };
    const auto half = 0.5f * font.getStringWidthFloat ("OVERSAMPLING");
    // Makes sure the label is wide enough in this font to go beyond the minimum; otherwise the
    // checks below would say nothing about the rule.
    EXPECT_GT (half, 12.0f);
    EXPECT_NEAR (selector.edgeInset(), std::ceil (half) + 2.0f, 1.0f);
    EXPECT_EQ (std::fmod (selector.edgeInset(), 1.0f), 0.0f);

    // The same label at the other end gives the same inset, so both outer labels count.
    selector.items = { "OVERSAMPLING", "B", "A" };
    EXPECT_NEAR (selector.edgeInset(), std::ceil (half) + 2.0f, 1.0f);
}

TEST_F (StepSliderTest, ClickSelectsTheNearestStep)
{
    // Three steps on 180 pixels with inset 12: marks at 12, 90 and 168.
    selector.items = { "A", "B", "C" };
    selector.setSize (180, 40);
    // Every mark position used below rests on this inset.
    ASSERT_EQ (selector.edgeInset(), 12.0f);

    struct Case
    {
        int from;
        float x;
        int to;
    };

    // Marks are (180 - 2 * 12) / 2 = 78 apart. At x = 51 the position is (51 - 12) / 78 = 0.5,
    // which rounds up to step 1, while 50.99 stays just below and gives 0. Positions beyond the
    // outer marks are held to the first or last step.
    const Case cases[] = {
        { 1, 0.0f, 0 },     // left of the first mark
        { 1, -30.0f, 0 },
        { 0, 179.0f, 2 },   // right of the last mark
        { 0, 400.0f, 2 },
        { 0, 51.0f, 1 },    // exactly halfway between marks 0 and 1 selects the right one
        { 0, 50.99f, 0 },
        { 1, 129.0f, 2 },   // halfway between marks 1 and 2
        { 2, 90.0f, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        // Set directly, which calls nothing, so whatever is recorded comes from the click.
        selector.index = c.from;
        changes.clear();
        click (c.x);

        EXPECT_EQ (selector.index, c.to);

        // This is the case for x = 50.99: the click lands on the step already selected and must
        // not report it.
        if (c.to == c.from)
            EXPECT_TRUE (changes.empty());
        else
            EXPECT_EQ (changes, std::vector<int> { c.to });
    }
}

TEST_F (StepSliderTest, ClickOnTheSelectedStepCallsNothing)
{
    selector.items = { "A", "B", "C" };
    selector.setSize (180, 40);
    selector.index = 1;
    click (90.0f);
    // (100 - 12) / 78 = 1.13 rounds to 1, so a click beside the mark is also a click on the
    // selected step.
    click (100.0f);
    EXPECT_TRUE (changes.empty());
    EXPECT_EQ (selector.index, 1);
}

TEST_F (StepSliderTest, DragReportsEveryChangeOfStep)
{
    // Five steps 40 pixels apart: marks at 12, 52, 92, 132, 172.
    selector.items = { "A", "B", "C", "D", "E" };
    selector.setSize (184, 40);
    ASSERT_EQ (selector.edgeInset(), 12.0f);

    click (12.0f);
    EXPECT_TRUE (changes.empty());

    // The step changes halfway between marks, at 32, 72 and 112. Of the 121 drag events only those
    // three are reported.
    for (float x = 12.0f; x <= 132.0f; x += 1.0f)
        drag (x);

    EXPECT_EQ (changes, (std::vector<int> { 1, 2, 3 }));

    // A fast drag back jumps straight to step 0.
    changes.clear();
    // One event takes the index from 3 to 0, and the steps skipped on the way are not reported.
    drag (0.0f);
    EXPECT_EQ (changes, std::vector<int> { 0 });
}

TEST_F (StepSliderTest, WithoutItemsIgnoresTheMouseAndPaintsNothing)
{
    selector.setSize (180, 40);
    selector.index = 2;
    click (10.0f);
    drag (170.0f);
    EXPECT_TRUE (changes.empty());
    // The index points past the empty list and is left as it was, neither corrected nor used to
    // look up an item.
    EXPECT_EQ (selector.index, 2);
    EXPECT_EQ (maxAlpha (snapshot (selector)), 0);
}

TEST_F (StepSliderTest, PaintsMarksAndPointer)
{
    const auto label = labelForInset20();
    // An empty label means that no text of inset 20 was found in this font, and the positions
    // below would not hold.
    ASSERT_TRUE (label.isNotEmpty());
    selector.items = { label, "B", label };
    selector.index = 1;
    selector.setSize (180, 40);

    // labelH = 22, so the track runs along y = 31 and the marks span 26 to 36.
    constexpr float scale = 10.0f;
    const auto image = snapshot (selector, scale);
    const auto spice = juce::Colour (ovSpice);
    const auto otherMark = juce::Colour (0xFF555555);

    // With an inset of 20 the marks lie at 20, 90 and 160, (180 - 40) / 2 = 70 apart. Only the
    // selected one has the accent colour.
    EXPECT_EQ (at (image, 20.0f, 27.0f, scale), otherMark);
    EXPECT_EQ (at (image, 90.0f, 27.0f, scale), spice);
    EXPECT_EQ (at (image, 160.0f, 27.0f, scale), otherMark);

    // Three pixels beside a mark, and between two marks, nothing is drawn at this height, as the
    // track runs lower down.
    for (const auto x : { 17.0f, 23.0f, 55.0f, 87.0f, 93.0f, 157.0f, 163.0f })
        EXPECT_EQ (at (image, x, 27.0f, scale).getAlpha(), 0) << x;

    // The pointer: tip at (90, 34), base 12 wide at y = 42.
    EXPECT_EQ (at (image, 90.0f, 40.0f - 0.05f, scale), spice);
    // At y = 39.9 the pointer is 6 * 5.9 / 8 = 4.4 wide on each side, so x = 85, five from its
    // centre, is outside. The base at y = 42 lies below the component's 40 pixels and is cut off.
    EXPECT_EQ (at (image, 85.0f, 39.9f, scale).getAlpha(), 0);
    EXPECT_EQ (at (image, 20.0f, 39.9f, scale).getAlpha(), 0);
    EXPECT_EQ (at (image, 160.0f, 39.9f, scale).getAlpha(), 0);

    // The pointer moves with index, without a callback.
    selector.index = 2;
    const auto moved = snapshot (selector, scale);
    EXPECT_EQ (at (moved, 160.0f, 39.9f, scale), spice);
    EXPECT_EQ (at (moved, 160.0f, 27.0f, scale), spice);
    EXPECT_EQ (at (moved, 90.0f, 27.0f, scale), otherMark);
    EXPECT_TRUE (changes.empty());
}

TEST_F (StepSliderTest, SingleItemSitsAtTheInset)
{
    selector.items = { "OFF" };
    selector.setSize (180, 40);
    ASSERT_EQ (selector.edgeInset(), 12.0f);

    constexpr float scale = 10.0f;
    const auto image = snapshot (selector, scale);
    // One item leaves no distance between marks to divide, so its mark and the pointer stand at
    // the inset itself, and a click anywhere means index 0.
    EXPECT_EQ (at (image, 12.0f, 27.0f, scale), juce::Colour (ovSpice));
    EXPECT_EQ (at (image, 12.0f, 39.9f, scale), juce::Colour (ovSpice));

    click (12.0f);
    click (150.0f);
    EXPECT_TRUE (changes.empty());
    EXPECT_EQ (selector.index, 0);
}

namespace
{
class ArrowButtonTest : public ::testing::Test
{
protected:
    ArrowButtonTest()
    {
        parent.setLookAndFeel (&lookAndFeel);
        parent.setSize (100, 100);
    }

    ~ArrowButtonTest() override
    {
        // The look and feel is a member of the fixture, so the parent lets go of it before both
        // are destroyed.
        parent.setLookAndFeel (nullptr);
    }

    // A transparent background leaves only the arrow in the image.
    void place (OvArrowButton& button)
    {
        button.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        button.setColour (juce::TextButton::textColourOffId, juce::Colour (ovDim));
        button.setBounds (0, 0, 24, 24);
        parent.addAndMakeVisible (button);
    }

    OrvaneLookAndFeel lookAndFeel;
    juce::Component parent;
};
} // namespace

TEST_F (ArrowButtonTest, DisabledArrowAtFortyPercentAlpha)
{
    struct Case
    {
        const char* label;
        bool parentEnabled, buttonEnabled;
        juce::uint8 alpha;
    };

    // 40 percent of 255 is 102. A disabled parent has to dim the arrow just as disabling the
    // button does.
    const Case cases[] = {
        { "enabled", true, true, 255 },
        { "disabled", true, false, 102 },
        { "disabled parent", false, true, 102 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        OvArrowButton button (false);
        place (button);
        parent.setEnabled (c.parentEnabled);
        button.setEnabled (c.buttonEnabled);

        // The arc over the top; lower down the head overlaps the arc's end and compounds.
        const auto image = snapshot (button, 10.0f);
        // The top 100 of 240 rows end at y = 10, well above the head, whose centre is at about y =
        // 16.3. Where the head covers the arc, two layers at 40 percent add up to 1 - 0.6 * 0.6 =
        // 64 percent, or about 163.
        EXPECT_EQ (maxAlpha (image.getClippedImage ({ 0, 0, 240, 100 })), c.alpha);
        // 12 - 6.72 = 5.28 is the middle of the arc's stroke, where coverage is full.
        EXPECT_EQ (at (image, 12.0f, 5.28f, 10.0f).getAlpha(), c.alpha);
        parent.removeChildComponent (&button);
    }

    parent.setEnabled (true);
}

TEST_F (ArrowButtonTest, ArcRadiusAndHeadOnA24PixelButton)
{
    // r = 0.28 * 24 = 6.72: the 1.8-wide arc crosses the top of the button's centre line
    // between y = 12 - 6.72 - 0.9 = 4.38 and 6.18.
    constexpr float scale = 10.0f;
    constexpr float r = 6.72f;
    // 130 degrees in radians, measured from twelve o'clock. The arc runs that far to both sides,
    // 260 degrees in all, which leaves the gap of 100 at the bottom.
    constexpr float a = 2.268928f;

    for (const bool isRedo : { false, true })
    {
        SCOPED_TRACE (isRedo ? "redo" : "undo");
        OvArrowButton button (isRedo);
        place (button);
        const auto image = snapshot (button, scale);

        EXPECT_EQ (at (image, 12.0f, 4.25f, scale).getAlpha(), 0);
        // At this scale a pixel is 0.1 high. The one from 4.3 to 4.4 contains the edge at 4.38 and
        // is covered only in part, so its alpha lies between the extremes. Its neighbours are
        // fully outside and fully inside.
        const auto edge = at (image, 12.0f, 4.35f, scale).getAlpha();
        EXPECT_GT (edge, 0);
        EXPECT_LT (edge, 255);
        EXPECT_EQ (at (image, 12.0f, 4.45f, scale).getAlpha(), 255);
        EXPECT_EQ (at (image, 12.0f, 6.0f, scale).getAlpha(), 255);
        EXPECT_EQ (at (image, 12.0f, 6.25f, scale).getAlpha(), 0);

        // Nothing in the 100-degree gap at six o'clock, apart from the heads.
        EXPECT_EQ (at (image, 12.0f, 12.0f + r, scale).getAlpha(), 0);

        // Head: 0.85 r = 5.712 long, 0.75 r = 5.04 wide, centred on the arc's end P and
        // pointing along the direction of travel T.
        const auto to = isRedo ? a : -a;
        const auto s = isRedo ? 1.0f : -1.0f;
        // Angles run clockwise from the top and y grows downwards, hence the minus before the
        // cosine. For redo this gives about (17.15, 16.32).
        const juce::Point<float> p (12.0f + r * std::sin (to), 12.0f - r * std::cos (to));
        // The derivative of p with respect to the angle, turned round for undo, so it points the
        // way the arrow travels. The vector n is at right angles to it.
        const juce::Point<float> t (s * std::cos (to), s * std::sin (to));
        const juce::Point<float> n (-t.y, t.x);
        const auto length = 5.712f;

        // The tip lies half the length, 2.856, ahead of p. Samples 0.4 short of it and 0.4 past it
        // pin it from both sides.
        EXPECT_EQ (at (image, (p + t * (length / 2.0f - 0.4f)).x, (p + t * (length / 2.0f - 0.4f)).y, scale).getAlpha(), 255);
        EXPECT_EQ (at (image, (p + t * (length / 2.0f + 0.4f)).x, (p + t * (length / 2.0f + 0.4f)).y, scale).getAlpha(), 0);

        // A quarter of the length behind the base's line the head is 3/8 of 5.04 = 1.89 wide
        // each side.
        const auto q = p - t * (length / 4.0f);
        for (const auto side : { 1.0f, -1.0f })
        {
            // These two samples enclose the half width of 1.89. The arc's own stroke reaches only
            // 0.9 to each side, so it cannot stand in for a head that is missing or too narrow.
            EXPECT_EQ (at (image, (q + n * (side * 1.75f)).x, (q + n * (side * 1.75f)).y, scale).getAlpha(), 255);
            EXPECT_EQ (at (image, (q + n * (side * 2.05f)).x, (q + n * (side * 2.05f)).y, scale).getAlpha(), 0);
        }

        parent.removeChildComponent (&button);
    }
}
