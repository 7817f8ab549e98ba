/*
 * Checks the plugin window as a host would drive it: opening, resizing, collapsing sections and
 * restoring a project. Three things must agree: the window's size, the uiScale property in the
 * processor's state with its copy in the settings, and the transform on the content, which keeps
 * its own width of 860. Window width divided by 860 decides the scale, and content height times
 * scale the fitting height. OpenEditor makes and deletes editors, SizeRecorder logs the sizes
 * passed through, and clickHeader toggles a section. Tables of cases share one processor, so each
 * case first sets the state it depends on.
 */
#include "ContentTestSupport.h"

#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "editor/OpenGLProbe.h"
#include "editor/Palette.h"
#include "support/OrvaneEditorProbe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

namespace
{
/** An editor made the way the host makes it, deleted the way the host deletes it. */
struct OpenEditor
{
    // createEditorIfNeeded returns the editor that is already open, if there is one, so two of
    // these alive on one processor would delete the same object. The tests close one, by scope,
    // before they open the next.
    explicit OpenEditor (OrvaneAudioProcessor& p)
        : processor (p), editor (dynamic_cast<OrvaneAudioProcessorEditor*> (p.createEditorIfNeeded()))
    {
    }

    ~OpenEditor()
    {
        // JUCE's processor records its active editor and must be told while the pointer is still
        // valid, so the deletion comes second.
        processor.editorBeingDeleted (editor);
        delete editor;
    }

    OrvaneAudioProcessorEditor* operator->() const { return editor; }
    OrvaneAudioProcessorEditor& operator*() const { return *editor; }

    // Only referred to: it must outlive this object, whose destructor still calls it.
    OrvaneAudioProcessor& processor;
    OrvaneAudioProcessorEditor* editor;

    JUCE_DECLARE_NON_COPYABLE (OpenEditor)
};

/** Every size the component takes, in order. */
struct SizeRecorder : juce::ComponentListener
{
    // Registers only now, so the size the component already has is not recorded. The destructor
    // unregisters, so the recorder has to go before the component; declaring it after the editor
    // ensures that.
    explicit SizeRecorder (juce::Component& c) : component (c) { component.addComponentListener (this); }
    ~SizeRecorder() override { component.removeComponentListener (this); }

    void componentMovedOrResized (juce::Component& c, bool, bool wasResized) override
    {
        // Pure moves arrive through the same callback and are left out.
        if (wasResized)
            sizes.push_back ({ c.getWidth(), c.getHeight() });
    }

    juce::Component& component;
    std::vector<juce::Point<int>> sizes;
};

/** A click on the centre of a section's header (0 DISPLAY, 1 STAGES, 2 MASTER). */
void clickHeader (OrvaneEditorContent& content, int section)
{
    // The areas are in the content's own unscaled coordinates and mouseDown is called directly, so
    // the click needs no real window and no conversion for the window's scale.
    const auto centre = inside (content).headerAreas[(size_t) section].getCentre();
    content.mouseDown (editortest::pressAt (content, centre.x, centre.y));
}

class EditorShellTest : public ::testing::Test
{
protected:
    // A missing property reads as 0, which is outside the allowed scales.
    double storedScale() const { return (double) processor.apvts.state.getProperty ("uiScale"); }
    // -1 stands for a missing key, so an unwritten setting cannot equal an expected scale.
    double settingsScale() const { return processor.uiSettings.props->getDoubleValue ("uiScale", -1.0); }

    // Declared before the processor, so it is in place when the processor is constructed and goes
    // after it.
    editortest::ScopedSettingsHome home;
    OrvaneAudioProcessor processor;
};
} // namespace

// Opening also corrects: the scale is held within 0.5 to 2 and written back to state and settings,
// so a stored 3.0 reads 2.0 afterwards. An absent property opens at 1, whereas text or NaN that
// yields no number ends at the minimum of 0.5.
TEST_F (EditorShellTest, OpensAtTheStoredScale)
{
    struct Case
    {
        juce::var uiScale;
        const char* collapsed; // section keys set true
        int width, height;
        double stored;
    };

    // The open content is 678 high; closing D takes off 120, S 333 and M 84. With all three closed
    // 141 is left, which is 70.5 at scale 0.5 and 211.5 at 1.5, both rounded up.
    const Case cases[] = {
        { juce::var(), "", 860, 678, 1.0 },
        { juce::var (1.5), "", 1290, 1017, 1.5 },
        { juce::var ("1.5"), "", 1290, 1017, 1.5 }, // text, as after a restore from XML
        { juce::var (3.0), "", 1720, 1356, 2.0 },
        { juce::var (0.25), "", 430, 339, 0.5 },
        { juce::var ("wide"), "", 430, 339, 0.5 },
        { juce::var ("nan"), "", 430, 339, 0.5 },
        { juce::var (std::numeric_limits<double>::quiet_NaN()), "", 430, 339, 0.5 },
        { juce::var ("inf"), "", 1720, 1356, 2.0 },
        { juce::var ("-inf"), "", 430, 339, 0.5 },
        { juce::var (std::numeric_limits<double>::infinity()), "", 1720, 1356, 2.0 },
        { juce::var (-std::numeric_limits<double>::infinity()), "", 430, 339, 0.5 },
        { juce::var (0.75), "", 645, 509, 0.75 },
        { juce::var (0.5), "DSM", 430, 71, 0.5 },   // 70.5 rounds up, below the constrainer's minimum
        { juce::var (1.5), "DSM", 1290, 212, 1.5 },
        { juce::var (1.0), "D", 860, 558, 1.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.uiScale.toString() + " " + c.collapsed);
        auto& root = processor.apvts.state;

        // Setting a void value would leave the property present, which is not the same state as
        // absent.
        if (c.uiScale.isVoid())
            root.removeProperty ("uiScale", nullptr);
        else
            root.setProperty ("uiScale", c.uiScale, nullptr);

        const juce::String collapsed (c.collapsed);
        // All three keys are written for each case, because the state tree keeps what the case
        // before put there.
        root.setProperty ("displayCollapsed", collapsed.containsChar ('D'), nullptr);
        root.setProperty ("stagesCollapsed", collapsed.containsChar ('S'), nullptr);
        root.setProperty ("masterCollapsed", collapsed.containsChar ('M'), nullptr);

        OpenEditor editor (processor);

        const auto shell = inside (*editor);
        ASSERT_NE (editor.editor, nullptr);
        EXPECT_EQ (editor->getWidth(), c.width);
        EXPECT_EQ (editor->getHeight(), c.height);
        EXPECT_EQ (storedScale(), c.stored);
        EXPECT_EQ (settingsScale(), c.stored);

        // The content keeps its own size and is scaled as a whole.
        const auto scale = (float) c.width / 860.0f;
        EXPECT_EQ (shell.content.getBounds(), juce::Rectangle<int> (0, 0, 860, inside (shell.content).contentHeight()));
        EXPECT_EQ (shell.content.getTransform(), juce::AffineTransform::scale (scale));
        EXPECT_EQ (shell.resizer.getBounds(), juce::Rectangle<int> (c.width - 18, c.height - 18, 18, 18));
        // The ratio comes from the unscaled content, not from the rounded window: with all
        // sections closed at 0.5 it is 860 / 141, not 430 / 71.
        EXPECT_NEAR (shell.constrainer.getFixedAspectRatio(), 860.0 / inside (shell.content).contentHeight(), 1.0e-12);
    }
}

TEST_F (EditorShellTest, WindowWidthSetsTheScale)
{
    OpenEditor editor (processor);
    const auto shell = inside (*editor);

    // 1000 / 860 in single precision, widened: not 1000 / 860 in double precision.
    editor->setSize (1000, editor->getHeight());
    EXPECT_EQ (editor->getWidth(), 1000);
    EXPECT_EQ (editor->getHeight(), 788);
    EXPECT_EQ (storedScale(), 1.1627906560897827);
    EXPECT_NEAR (settingsScale(), 1.1627906560897827, 1.0e-12);
    EXPECT_EQ (shell.content.getTransform(), juce::AffineTransform::scale (1000.0f / 860.0f));
    EXPECT_EQ (shell.content.getWidth(), 860);

    // The host or the grip resizing through the constrainer keeps the aspect ratio and limits.
    struct Case
    {
        juce::Rectangle<int> asked;
        int width;
    };

    // 1200 x 400 keeps its width and becomes about 946 high. The other two are held at the widths
    // for scales 0.5 and 2.
    for (const auto& c : { Case { { 0, 0, 1200, 400 }, 1200 }, Case { { 0, 0, 200, 200 }, 430 },
                           Case { { 0, 0, 3000, 3000 }, 1720 } })
    {
        // The flags name the edges being dragged, in the order top, left, bottom, right; bottom
        // and right together is what a corner grip moves.
        shell.constrainer.setBoundsForComponent (&*editor, c.asked, false, false, true, true);
        EXPECT_EQ (editor->getWidth(), c.width) << c.asked.toString();
        EXPECT_NEAR (editor->getHeight(), 678.0 * c.width / 860.0, 1.0);
        EXPECT_EQ (storedScale(), (double) ((float) c.width / 860.0f));
    }

    // Scale changes are not edits.
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST_F (EditorShellTest, PartsInTheirPlaces)
{
    OpenEditor editor (processor);
    const auto shell = inside (*editor);

    EXPECT_TRUE (editor->isOpaque());
    EXPECT_TRUE (editor->isResizable());
    EXPECT_EQ (editor->getConstrainer(), &shell.constrainer);
    // The width limits are 0.5 and 2 times 860, the same range the stored scale is held to.
    EXPECT_EQ (shell.constrainer.getMinimumWidth(), 430);
    EXPECT_EQ (shell.constrainer.getMinimumHeight(), 100);
    EXPECT_EQ (shell.constrainer.getMaximumWidth(), 1720);
    EXPECT_EQ (shell.constrainer.getMaximumHeight(), 6000);

    // The corner grip belongs to the window, above the content, not scaled with it; the
    // framework's own grip is off.
    ASSERT_EQ (editor->getNumChildComponents(), 2);
    EXPECT_EQ (editor->getChildComponent (0), &shell.content);
    EXPECT_EQ (editor->getChildComponent (1), &shell.resizer);
    EXPECT_TRUE (shell.resizer.isAlwaysOnTop());
    EXPECT_TRUE (shell.resizer.isVisible());

    // The nudge waits until the editor is on a window (EditorWindowTest).
    EXPECT_FALSE (editor->isTimerRunning());

    // OpenGL renders where a context can be made and the renderer is not a software one;
    // without a display the framework's own rendering draws.
    EXPECT_EQ (shell.openGLContext.getTargetComponent() == &*editor, ovShouldUseOpenGL());

    if (std::getenv ("DISPLAY") == nullptr)
    {
        EXPECT_FALSE (ovOpenGLIsUsable());
    }

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
    // At scale 1 window and content coordinates coincide, so the same pixel in both pictures shows
    // that the window draws its content.
    EXPECT_EQ (image.getPixelAt (100, 45), editortest::snapshot (shell.content).getPixelAt (100, 45));
}

TEST_F (EditorShellTest, CollapsingASectionRefitsTheWindow)
{
    processor.apvts.state.setProperty ("uiScale", 1.5, nullptr);
    OpenEditor editor (processor);
    const auto shell = inside (*editor);
    auto& content = shell.content;

    // The point is in content coordinates, so the same 100, 60 hits the header again further down
    // at scale 1. The window keeps its width and takes the height 558 * 1.5 = 837.
    content.mouseDown (editortest::pressAt (content, 100, 60)); // DISPLAY at scale 1.5
    EXPECT_EQ (editor->getWidth(), 1290);
    EXPECT_EQ (editor->getHeight(), 837);
    EXPECT_NEAR (shell.constrainer.getFixedAspectRatio(), 860.0 / 558.0, 1.0e-12);

    // Only the width changes here. It brings the scale to 1, and the height follows to 558
    // although 837 was asked for.
    editor->setSize (860, 837);
    EXPECT_EQ (editor->getHeight(), 558);
    EXPECT_EQ (storedScale(), 1.0);

    content.mouseDown (editortest::pressAt (content, 100, 60));
    EXPECT_EQ (editor->getHeight(), 678);
    EXPECT_EQ (shell.resizer.getBounds(), juce::Rectangle<int> (842, 660, 18, 18));
}

// Sizes that the host sets on the window: through the constrainer as the LV2 wrapper does
// (setBoundsConstrained), directly as the VST3 wrapper does (setBounds), or from the grip.
TEST_F (EditorShellTest, SizesFromOutsideNeverChangeTheScaleByThemselves)
{
    struct Step
    {
        char action; // 'D', 'S', 'M': a header click; 'c' constrained, 'b' direct, 'g' grip
        int width, height;           // what the host or the grip proposes
        int expectedWidth, expectedHeight;
        float expectedScale;
    };

    struct Case
    {
        const char* name;
        double uiScale;
        // Each step starts from the size and sections the step before it left. A list that is
        // repeated must therefore end as it began, and drift would show in a later cycle.
        int repeats;
        std::vector<Step> steps;
    };

    // Two rules explain the expected sizes. A proposal with the present width leaves the scale
    // alone and its height stands, even where the content is shorter or taller. A proposal with a
    // new width sets the scale, and the height is then refitted: with DISPLAY closed, 860 x 788
    // after 1000 x 788 becomes 860 x 558.
    const Case cases[] = {
        { "the host gives back its old size after a collapse", 1.0, 1,
          { { 'D', 0, 0, 860, 558, 1.0f }, { 'c', 860, 678, 860, 678, 1.0f }, { 'D', 0, 0, 860, 678, 1.0f } } },
        { "the same at scale 1.5", 1.5, 1,
          { { 'D', 0, 0, 1290, 837, 1.5f }, { 'c', 1290, 1017, 1290, 1017, 1.5f }, { 'D', 0, 0, 1290, 1017, 1.5f } } },
        { "the same for STAGES and MASTER", 1.0, 1,
          { { 'S', 0, 0, 860, 345, 1.0f }, { 'c', 860, 678, 860, 678, 1.0f }, { 'S', 0, 0, 860, 678, 1.0f },
            { 'M', 0, 0, 860, 594, 1.0f }, { 'c', 860, 678, 860, 678, 1.0f }, { 'M', 0, 0, 860, 678, 1.0f } } },
        { "the host refuses a growth: the content is cut, and asked for again at the next change", 1.0, 1,
          { { 'D', 0, 0, 860, 558, 1.0f }, { 'D', 0, 0, 860, 678, 1.0f }, { 'c', 860, 558, 860, 558, 1.0f },
            { 'D', 0, 0, 860, 558, 1.0f }, { 'D', 0, 0, 860, 678, 1.0f } } },
        { "the host resizes the width on purpose", 1.0, 1,
          { { 'c', 1000, 678, 1000, 788, 1.1627907f }, { 'D', 0, 0, 1000, 649, 1.1627907f },
            { 'c', 1000, 788, 1000, 788, 1.1627907f }, { 'c', 860, 788, 860, 558, 1.0f },
            { 'D', 0, 0, 860, 678, 1.0f } } },
        { "a direct size: height alone kept, a new width scales", 1.0, 1,
          { { 'b', 860, 700, 860, 700, 1.0f }, { 'b', 1000, 700, 1000, 788, 1.1627907f } } },
        { "the grip keeps the aspect ratio in a window taller than its content", 1.0, 1,
          { { 'D', 0, 0, 860, 558, 1.0f }, { 'c', 860, 678, 860, 678, 1.0f }, { 'g', 1290, 837, 1290, 837, 1.5f } } },
        { "a small drag of the grip in a window taller than its content is a small change", 1.0, 1,
          { { 'D', 0, 0, 860, 558, 1.0f }, { 'c', 860, 678, 860, 678, 1.0f }, { 'g', 861, 679, 862, 559, 862.0f / 860.0f } } },
        { "the same in a window shorter than its content", 1.0, 1,
          { { 'D', 0, 0, 860, 558, 1.0f }, { 'D', 0, 0, 860, 678, 1.0f }, { 'c', 860, 558, 860, 558, 1.0f },
            { 'g', 861, 559, 861, 679, 861.0f / 860.0f } } },
        { "collapse and expand cycles, the host's sizes on time", 1.0, 5,
          { { 'D', 0, 0, 860, 558, 1.0f }, { 'c', 860, 678, 860, 678, 1.0f }, { 'D', 0, 0, 860, 678, 1.0f } } },
        { "collapse and expand cycles, the host's sizes late", 1.0, 5,
          { { 'D', 0, 0, 860, 558, 1.0f }, { 'D', 0, 0, 860, 678, 1.0f }, { 'c', 860, 558, 860, 558, 1.0f },
            { 'c', 860, 678, 860, 678, 1.0f } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& root = processor.apvts.state;
        root.setProperty ("uiScale", c.uiScale, nullptr);

        // Sections closed by the case before are opened again before the editor is made, so each
        // list starts from the full content height.
        for (const auto* key : GlobalUiSettings::kCollapsedKeys)
            root.setProperty (key, false, nullptr);

        OpenEditor editor (processor);
        const auto shell = inside (*editor);
        auto& content = shell.content;

        for (int repeat = 0; repeat < c.repeats; ++repeat)
        {
            for (const auto& step : c.steps)
            {
                SCOPED_TRACE (juce::String::charToString (step.action) + " " + juce::String (step.width) + "x"
                              + juce::String (step.height) + ", cycle " + juce::String (repeat + 1));
                // A fresh recorder in each step, so that the limit of two sizes below counts the
                // changes of one step alone.
                SizeRecorder sizes (*editor);
                const juce::Rectangle<int> proposed (step.width, step.height);

                switch (step.action)
                {
                    case 'D': clickHeader (content, 0); break;
                    case 'S': clickHeader (content, 1); break;
                    case 'M': clickHeader (content, 2); break;
                    case 'c': editor->setBoundsConstrained (proposed); break;
                    case 'b': editor->setBounds (proposed); break;
                    // The expected sizes fit a drag measured from the fitting size, not from the
                    // window. With 558 of content in an 860 x 678 window, a drag to 861 x 679
                    // counts as 861 x 559, and 559 * 860 / 558 = 861.5 rounds to width 862. Taking
                    // 679 as the height would ask for a width of about 1046, a jump for a drag of
                    // one pixel.
                    case 'g': shell.constrainer.setBoundsForComponent (&*editor, proposed, false, false, true, true); break;
                    // FAIL returns from the whole test, so an unknown letter cannot pass as a step
                    // that did nothing.
                    default: FAIL();
                }

                EXPECT_EQ (editor->getWidth(), step.expectedWidth);
                EXPECT_EQ (editor->getHeight(), step.expectedHeight);
                // Compared exactly: the state must hold the float quotient widened to double, with
                // no error built up over the cycles.
                EXPECT_EQ (storedScale(), (double) step.expectedScale);
                EXPECT_NEAR (settingsScale(), (double) step.expectedScale, 1.0e-12);

                // The content at the top-left at that scale; the grip in the window's corner.
                EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (0, 0, 860, inside (content).contentHeight()));
                EXPECT_EQ (content.getTransform(), juce::AffineTransform::scale (step.expectedScale));
                EXPECT_EQ (shell.resizer.getBounds(),
                           juce::Rectangle<int> (step.expectedWidth - 18, step.expectedHeight - 18, 18, 18));

                // No fight: at most the proposal and the fitting height.
                EXPECT_LE (sizes.sizes.size(), 2u);
            }
        }
    }
}

TEST_F (EditorShellTest, ConstrainerKeepsTheWidthOfAProposalThatChangesOnlyTheHeight)
{
    OpenEditor editor (processor);
    auto& constrainer = inside (*editor).constrainer;
    // The starting window of each case, with the fixed ratio set to match it, about 1.541.
    const juce::Rectangle<int> old (0, 0, 860, 558);
    constrainer.setFixedAspectRatio (860.0 / 558.0);

    struct Case
    {
        juce::Rectangle<int> proposed;
        bool top, left, bottom, right;
        juce::Rectangle<int> expected;
    };

    // With the width unchanged the ratio is set aside and only the height limits of 100 and 6000
    // act; otherwise a height of 678 would force a width of 1045. With a new width the ratio
    // applies: 900 x 678 becomes 1045 wide, centred at x = (860 - 1045) / 2 = -92, and the right
    // edge at 1000 gives height 649 and y = (558 - 649) / 2 = -45. The grip's 1290 x 900 is
    // narrower than the ratio asks, so its width grows to 1387.
    const Case cases[] = {
        { { 0, 0, 860, 678 }, false, false, true, false, { 0, 0, 860, 678 } },  // bottom, same width
        { { 0, -120, 860, 678 }, true, false, false, false, { 0, -120, 860, 678 } }, // top, same width
        { { 0, 0, 860, 7000 }, false, false, true, false, { 0, 0, 860, 6000 } }, // still within the limits
        { { 0, 0, 860, 50 }, false, false, true, false, { 0, 0, 860, 100 } },
        { { 0, 0, 860, 678 }, false, false, false, false, { 0, 0, 860, 678 } }, // no edge, as at an offset
        { { 0, 0, 900, 678 }, false, false, true, false, { -92, 0, 1045, 678 } }, // a new width: aspect ratio
        { { 0, 0, 1290, 900 }, false, false, true, true, { 0, 0, 1387, 900 } },   // the grip
        { { 0, 0, 1000, 558 }, false, false, false, true, { 0, -45, 1000, 649 } }, // the right edge
    };

    for (const auto& c : cases)
    {
        // checkBounds changes the rectangle in place, so it gets a copy and the proposal stays
        // intact for the failure message.
        auto bounds = c.proposed;
        constrainer.checkBounds (bounds, old, { 0, 0, 4000, 4000 }, c.top, c.left, c.bottom, c.right);
        EXPECT_EQ (bounds, c.expected) << c.proposed.toString();
        // The ratio must still be set after a check that did not apply it, or the next proposal
        // would be judged without one.
        EXPECT_EQ (constrainer.getFixedAspectRatio(), 860.0 / 558.0);
    }
}

TEST_F (EditorShellTest, SpaceBelowTheContentIsBackground)
{
    struct Case
    {
        double uiScale;
        int section; // collapsed, then the host gives back the open size
        // covered is the scaled content height rounded up: 345 * 1.5 = 517.5 gives 518, so a row
        // the content covers by half is not tested as background.
        int width, height, covered;
    };

    for (const auto& c : { Case { 1.0, 0, 860, 678, 558 }, Case { 1.5, 1, 1290, 1017, 518 },
                           Case { 0.5, 2, 430, 339, 297 } })
    {
        SCOPED_TRACE (c.uiScale);
        processor.apvts.state.setProperty ("uiScale", c.uiScale, nullptr);
        OpenEditor editor (processor);
        const auto shell = inside (*editor);
        clickHeader (shell.content, c.section);
        // The width is the present one, so the scale stays and the regained height is left empty
        // below the content.
        editor->setBoundsConstrained ({ c.width, c.height });
        ASSERT_EQ (editor->getBounds(), juce::Rectangle<int> (c.width, c.height));

        const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
        const auto background = juce::Colour (ovBgDark);
        int others = 0;

        // Walks the whole strip except the grip's 18 x 18 corner. Counting first gives one failure
        // with a total instead of one for each wrong pixel.
        for (int y = c.covered; y < c.height; ++y)
            for (int x = 0; x < (y < c.height - 18 ? c.width : c.width - 18); ++x)
                others += image.getPixelAt (x, y) == background ? 0 : 1;

        EXPECT_EQ (others, 0);

        // The content itself, at the same uniform scale (a snapshot of a height that does not
        // scale to whole pixels would stretch it by a little).
        juce::Image content (juce::Image::RGB, c.width, c.covered, true);
        {
            // The inner scope ends the drawing before the image is read.
            juce::Graphics g (content);
            g.addTransform (juce::AffineTransform::scale ((float) c.uiScale));
            shell.content.paintEntireComponent (g, true);
        }
        EXPECT_EQ (image.getPixelAt (100, 45), content.getPixelAt (100, 45));
    }
}

TEST_F (EditorShellTest, NudgeReturnsToTheSameSizeAndScale)
{
    processor.apvts.state.setProperty ("uiScale", 1.25, nullptr);
    OpenEditor editor (processor);
    const auto shell = inside (*editor);
    const auto size = editor->getBounds();
    const auto scale = storedScale();

    // Attached after opening, so the first size recorded is the nudge's own.
    SizeRecorder sizes (*editor);
    // Called by hand, because the timer does not run while the editor is on no window.
    editor->timerCallback();

    EXPECT_FALSE (editor->isTimerRunning());
    EXPECT_EQ (editor->getBounds(), size);
    EXPECT_EQ (storedScale(), scale);
    EXPECT_EQ (shell.content.getTransform(), juce::AffineTransform::scale (1.25f));
    ASSERT_GE (sizes.sizes.size(), 2u);
    // Scale 1.25 opens at 1075 x 848, from 847.5 rounded up. One pixel wider the fitting height is
    // 848.3, which still rounds to 848, so only the width moves. On the way back the scale must be
    // 1.25 again and not stay at 1076 / 860.
    EXPECT_EQ (sizes.sizes.front(), juce::Point<int> (size.getWidth() + 1, size.getHeight()));
    EXPECT_EQ (sizes.sizes.back(), juce::Point<int> (size.getWidth(), size.getHeight()));
}

// Tells two memories apart: the project carries the scale it had when it was saved, and the
// settings carry the scale an editor last took.
TEST (EditorScaleMemory, ReopensAtTheScaleItWasClosedAt)
{
    // Outlives every processor in this test, so what the first one leaves in the settings is there
    // for the later ones.
    editortest::ScopedSettingsHome home;
    juce::MemoryBlock project;

    {
        OrvaneAudioProcessor first;

        {
            OpenEditor editor (first);
            editor->setSize (1290, 1017);
        }

        // The same instance, and the host's project, open at 1.5.
        {
            // The first editor is gone by now, so this is a new one, and its size comes from what
            // the processor kept.
            OpenEditor editor (first);
            EXPECT_EQ (editor->getWidth(), 1290);
        }

        // Saved while the scale is 1.5; the resize to 0.5 below must not reach this copy.
        first.getStateInformation (project);

        // Closed last at 0.5: the settings file keeps that.
        OpenEditor editor (first);
        editor->setSize (430, 339);
    }

    // A new instance opens at the settings file's scale...
    {
        OrvaneAudioProcessor fresh;
        OpenEditor editor (fresh);
        EXPECT_EQ (editor->getWidth(), 430);
        EXPECT_EQ (editor->getHeight(), 339);
    }

    // ...and one that restores the project at the project's.
    OrvaneAudioProcessor restored;
    // Restored before the editor opens. The settings were left at 0.5, so a width of 1290 shows
    // that the project's value wins over them.
    restored.setStateInformation (project.getData(), (int) project.getSize());
    OpenEditor editor (restored);
    EXPECT_EQ (editor->getWidth(), 1290);
    EXPECT_EQ (editor->getHeight(), 1017);
}

