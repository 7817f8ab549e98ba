/*
 * Plays user sessions on the content in a desktop window: presets saved, loaded and deleted, edits
 * undone and redone, sections collapsed, help shown under the pointer. Clicks, moves and drags all
 * end in mouse(), which feeds the window's peer, ticks the content first while the button is down,
 * and stamps events from a clock of the fixture's own. Knob and button edits reach the undo
 * history when the tree takes the parameter values, so drag() and some tests call copyState()
 * where the tree's timer would have done it.
 */
#include "ContentTestSupport.h"
#include "PresetTestSupport.h"

#include "PluginProcessor.h"
#include "editor/OrvaneEditorContent.h"
#include "support/OrvaneEditorProbe.h"

#include <gtest/gtest.h>

#include <set>

using presettest::allValues;
using presettest::DialogEnd;
using presettest::expectValuesNear;
using presettest::items;
using presettest::plainValue;

namespace
{
// The content in a window of its own, driven as a user drives it: the pointer goes in through
// the window's peer, so that the undo and help listeners see every press and move. Presets go
// to a temporary folder.
class ContentTopBarTest : public ::testing::Test
{
protected:
    ContentTopBarTest()
    {
        // Comes first, because addToDesktop() creates a window and needs a display for it.
        editortest::ensureVirtualDisplay();
        content.addToDesktop (0);
        content.setVisible (true);

        // The content's tick (arrows enabled from the history, among others) runs before each
        // press instead, as at least one tick passes between any two presses of a person.
        content.stopTimer();
    }

    ~ContentTopBarTest() override
    {
        // A dialog that a failed test left open is ended here. Its result is delivered through the
        // message queue, so the queue is pumped while the content and its preset manager still
        // exist.
        if (auto* dialog = ui.presetManager.getSaveDialog())
            dialog->exitModalState (0);

        editortest::pumpMessages();
        content.removeFromDesktop();
    }

    juce::Point<float> centreOf (juce::Component& component)
    {
        // The content is itself the desktop window, so its coordinates are also the ones the peer
        // expects.
        return content.getLocalArea (&component, component.getLocalBounds()).getCentre().toFloat();
    }

    // The same call is a press when the button was up and a drag when it was already down; with
    // buttonDown false it is a release or a plain move. A drag step therefore ticks the content as
    // a press does.
    void mouse (juce::Point<float> position, bool buttonDown)
    {
        if (buttonDown)
            content.timerCallback();

        auto* peer = content.getPeer();
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_NE (peer, nullptr);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position,
                                buttonDown ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys(),
                                0.0f, 0.0f, clock);
        clock += 20;
    }

    void moveTo (juce::Point<float> position) { mouse (position, false); }

    void clickAt (juce::Point<float> position)
    {
        // The pointer arrives before it presses, so that the component and the hover help see it
        // enter.
        moveTo (position);
        mouse (position, true);
        mouse (position, false);
        clock += 1000; // never a double click
        // Delivers what the click posted, so that callers can check its effects at once.
        editortest::pumpMessages();
    }

    void click (juce::Component& component) { clickAt (centreOf (component)); }

    /** A vertical drag in four steps; the tree takes the values in between, as its timer does
        while a knob is held. */
    void drag (juce::Component& component, float dy)
    {
        // A negative dy moves up and raises a knob: -80 goes through -20, -40, -60 and -80.
        const auto start = centreOf (component);
        moveTo (start);
        mouse (start, true);

        for (int step = 1; step <= 4; ++step)
        {
            mouse (start + juce::Point<float> (0.0f, dy * (float) step / 4.0f), true);
            // Each step puts a value of its own into the tree, so a drag that is undone in one go
            // proves that the four pieces share one undo step.
            processor.apvts.copyState();
        }

        // Released where the last step ended, so that letting go changes no value.
        mouse (start + juce::Point<float> (0.0f, dy), false);
        clock += 1000;
    }

    // For names the dialog accepts: a refused name keeps it open, and the last check then fails.
    void saveAs (const juce::String& name)
    {
        click (ui.saveButton);
        presettest::finishDialog (ui.presetManager.getSaveDialog(), name, DialogEnd::saveButton);
        ASSERT_EQ (ui.presetManager.getSaveDialog(), nullptr);
    }

    /** What the preset box's pop-up does when an item is picked. */
    void pick (const juce::String& name)
    {
        // The notification is synchronous, so the preset has been loaded when this returns. With
        // two equal names the first would be picked.
        for (const auto& [id, text] : items (ui.presetBox))
            if (text == name)
                return ui.presetBox.setSelectedId (id, juce::sendNotificationSync);

        ADD_FAILURE() << "no preset " << name;
    }

    // The settings home and the preset folder come before the processor and the content that use
    // them. The probe refers to the content and so follows it.
    editortest::ScopedSettingsHome home;
    presettest::TempPresetFolder folder;
    OrvaneAudioProcessor processor;
    OrvaneEditorContent content { processor, folder.presets };
    OrvaneContentProbe ui { content };
    // Starts at the real time but is moved on only by the helpers, so the gap between two clicks
    // does not depend on how fast the machine runs.
    juce::int64 clock = juce::Time::currentTimeMillis();
};

// One long session, in which each stage relies on the values, the selected preset and the history
// that the stage before it left.
TEST_F (ContentTopBarTest, SaveLoadDeleteResetUndoAndRedoAsAUserWould)
{
    EXPECT_EQ (ui.presetBox.getNumItems(), 0);

    drag (ui.foldsKnob.slider, -60.0f);
    drag (ui.shapeKnob.slider, -40.0f);
    saveAs ("Bright");
    const auto bright = allValues (processor);

    drag (ui.toneKnob.slider, 50.0f);
    click (ui.syncButton);
    // click() does not copy the state as drag() does, so the tree is brought up to date here.
    processor.apvts.copyState();
    saveAs ("Dark");
    const auto dark = allValues (processor);

    drag (ui.driftKnob.slider, -80.0f);
    drag (ui.foldsKnob.slider, 30.0f);
    saveAs ("Moving");
    const auto moving = allValues (processor);

    EXPECT_NE (bright, dark);
    EXPECT_NE (dark, moving);
    EXPECT_EQ (ui.presetBox.getText(), "Moving");
    const std::vector<std::pair<int, juce::String>> saved { { 1, "Bright" }, { 2, "Dark" }, { 3, "Moving" } };
    EXPECT_EQ (items (ui.presetBox), saved);

    // Picked out of the order of saving, so that every pick has to change values and none passes
    // because they were already there.
    pick ("Bright");
    expectValuesNear (allValues (processor), bright);
    // The slider has to follow the loaded value, not just the parameter.
    EXPECT_NEAR (ui.foldsKnob.slider.getValue(), plainValue (processor, "folds"), 1.0e-6);
    pick ("Moving");
    expectValuesNear (allValues (processor), moving);
    pick ("Dark");
    expectValuesNear (allValues (processor), dark);
    EXPECT_TRUE (ui.syncButton.getToggleState());

    // Deletes the selected preset, "Dark". Its values stay in the controls, as the undo after the
    // reset shows.
    click (ui.deleteButton);
    EXPECT_FALSE (folder.presets.getChildFile ("Dark.xml").exists());
    // Ids are given out afresh: "Moving" goes from 3 to 2. Nothing is selected afterwards, which
    // the box reports as id 0.
    const std::vector<std::pair<int, juce::String>> left { { 1, "Bright" }, { 2, "Moving" } };
    EXPECT_EQ (items (ui.presetBox), left);
    EXPECT_EQ (ui.presetBox.getSelectedId(), 0);

    click (ui.resetButton);
    for (auto* parameter : processor.getParameters())
        EXPECT_FLOAT_EQ (parameter->getValue(), parameter->getDefaultValue()) << parameter->getName (32);
    const auto defaults = allValues (processor);

    // A single undo brings back all the values, so the reset has to be one step however many
    // parameters it touches.
    click (ui.undoButton);
    expectValuesNear (allValues (processor), dark);
    EXPECT_TRUE (ui.syncButton.getToggleState());

    click (ui.redoButton);
    expectValuesNear (allValues (processor), defaults);
    EXPECT_FALSE (ui.syncButton.getToggleState());

    // The files the session left are exactly the two presets.
    EXPECT_EQ (folder.presets.findChildFiles (juce::File::findFilesAndDirectories, false).size(), 2);
}

// SAVE, then typing at once: the keys go where the dialog's window puts the focus, the name
// field. A refused name gets its reason and stays to be corrected; Return saves.
TEST_F (ContentTopBarTest, SaveTakesTheNameTypedAtOnceAndExplainsARefusal)
{
    click (ui.saveButton);
    auto* dialog = ui.presetManager.getSaveDialog();
    ASSERT_NE (dialog, nullptr);
    auto* field = dialog->getTextEditor ("name");
    auto* focused = presettest::focusTarget (*dialog);
    ASSERT_EQ (focused, field);

    presettest::typeKeys (*focused, "Lead/Bass");
    presettest::pressKey (*focused, juce::KeyPress (juce::KeyPress::returnKey));

    // The same dialog is still open, not a new one, and the refused name has not even created the
    // preset folder.
    ASSERT_EQ (ui.presetManager.getSaveDialog(), dialog);
    EXPECT_EQ (field->getText(), "Lead/Bass");
    EXPECT_EQ (presettest::refusalShown (*dialog), "A name cannot contain / or \\");
    EXPECT_FALSE (folder.presets.exists());

    // Five backspaces remove "/Bass" and leave "Lead"; the keys typed next make it "Lead Bass".
    for (int i = 0; i < 5; ++i)
        presettest::pressKey (*focused, juce::KeyPress (juce::KeyPress::backspaceKey));

    presettest::typeKeys (*focused, " Bass");
    // The reason goes away as the name is edited, before Return is pressed again.
    EXPECT_EQ (presettest::refusalShown (*dialog), "");
    presettest::pressKey (*focused, juce::KeyPress (juce::KeyPress::returnKey));

    EXPECT_EQ (ui.presetManager.getSaveDialog(), nullptr);
    EXPECT_TRUE (folder.presets.getChildFile ("Lead Bass.xml").existsAsFile());
    const std::vector<std::pair<int, juce::String>> saved { { 1, "Lead Bass" } };
    EXPECT_EQ (items (ui.presetBox), saved);
    EXPECT_EQ (ui.presetBox.getSelectedId(), 1);
}

TEST_F (ContentTopBarTest, OneKnobDragIsUndoneInOneStep)
{
    const auto before = plainValue (processor, "folds");
    drag (ui.foldsKnob.slider, -80.0f);
    // Makes sure the drag moved the value, since an undo of nothing would pass the checks below.
    ASSERT_GT (plainValue (processor, "folds"), before + 0.1f);

    click (ui.undoButton);

    EXPECT_NEAR (plainValue (processor, "folds"), before, 1.0e-6f);
    // An empty undo history shows that the four steps of the drag left no second entry.
    EXPECT_FALSE (processor.undoManager.canUndo());
    EXPECT_TRUE (processor.undoManager.canRedo());
}

// The step selectors write their parameter without an undo step of their own: the press
// that picks the step is what separates it from the knob drag before it.
TEST_F (ContentTopBarTest, StepPickAfterAKnobDragIsAStepOfItsOwn)
{
    const auto foldsBefore = plainValue (processor, "folds");
    drag (ui.foldsKnob.slider, -80.0f);
    const auto foldsEdited = plainValue (processor, "folds");

    auto& selector = ui.oscWaveSelector;
    // The last mark lies one inset from the right edge. With the four waves 0 to 3, a click there
    // picks index 3.
    const auto lastStep = content.getLocalPoint (&selector, juce::Point<float> ((float) selector.getWidth() - selector.edgeInset(),
                                                                               (float) selector.getHeight() / 2.0f));
    clickAt (lastStep);
    // The pick has to be in the tree before UNDO is pressed, or there would be nothing of it to
    // undo.
    processor.apvts.copyState();
    ASSERT_EQ (plainValue (processor, "oscWave"), 3.0f);

    click (ui.undoButton);
    EXPECT_EQ (plainValue (processor, "oscWave"), 0.0f);
    // Compared exactly: the first undo may not touch the knob's value at all.
    EXPECT_EQ (plainValue (processor, "folds"), foldsEdited);

    click (ui.undoButton);
    EXPECT_NEAR (plainValue (processor, "folds"), foldsBefore, 1.0e-6f);
}

TEST_F (ContentTopBarTest, CollapsingASectionIsNotInTheHistory)
{
    drag (ui.foldsKnob.slider, -80.0f);
    const auto edited = plainValue (processor, "folds");

    // Header 1 belongs to the STAGES section.
    clickAt (ui.headerAreas[1].getCentre().toFloat());
    ASSERT_TRUE (ui.stagesCollapsed);

    click (ui.undoButton);

    // The one undo goes to the knob drag made before the collapse. The section stays closed, both
    // on screen and in the state, and the history is then empty.
    EXPECT_LT (plainValue (processor, "folds"), edited);
    EXPECT_TRUE (ui.stagesCollapsed);
    EXPECT_TRUE ((bool) processor.apvts.state["stagesCollapsed"]);
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST_F (ContentTopBarTest, EveryControlButTheReadoutsDisplaysAndCaptionsHasHelp)
{
    const auto& texts = inside (ui.hoverHelp).helpTexts;
    // Several components share a text, so there are fewer texts than entries. A new control with
    // help changes this count, and the count of texts too if its wording is new.
    EXPECT_EQ (texts.size(), 67u);

    std::set<juce::String> distinct;

    for (const auto& entry : texts)
        distinct.insert (entry.second);

    EXPECT_EQ (distinct.size(), 41u);

    for (auto* none : std::initializer_list<juce::Component*> { &ui.pitchReadout, &ui.transferDisplay,
                                                                &ui.modScope, &ui.pitchLabel,
                                                                &ui.osLabel, &ui.inLabel,
                                                                &ui.outLabel, &ui.helpOverlay })
        EXPECT_EQ (texts.count (none), 0u);

    // A knob's caption and its slider give the same help, while two knobs of similar name must
    // not.
    EXPECT_EQ (texts.at (&ui.fbToneKnob.label), texts.at (&ui.fbToneKnob.slider));
    EXPECT_NE (texts.at (&ui.fbToneKnob.slider), texts.at (&ui.toneKnob.slider));
}

TEST_F (ContentTopBarTest, HelpFollowsThePointerWhileTheToggleIsOn)
{
    // The first child of the slider is its text box. Pointing at it must find the help of the knob
    // it belongs to.
    auto* foldsTextBox = ui.foldsKnob.slider.getChildComponent (0);
    ASSERT_NE (foldsTextBox, nullptr);
    // Taken once and read after each move: the probe's members refer to the live fields, so a copy
    // of it stays current.
    const auto help = inside (ui.hoverHelp);

    moveTo (centreOf (*foldsTextBox));
    EXPECT_TRUE (help.helpText.isEmpty());

    click (ui.helpButton);
    ASSERT_TRUE (help.helpActive);
    // Switching help on shows nothing yet; the box appears with the next move.
    EXPECT_TRUE (help.helpBox.isEmpty());

    moveTo (centreOf (*foldsTextBox));
    EXPECT_EQ (help.helpText, HoverHelpProbe::helpTextFor (HoverHelp::Key::folds));
    EXPECT_EQ (inside (ui.helpOverlay).box, help.helpBox);

    // A component without help clears the text of the one before it.
    moveTo (centreOf (ui.pitchLabel));
    EXPECT_TRUE (help.helpText.isEmpty());
    EXPECT_TRUE (inside (ui.helpOverlay).box.isEmpty());

    clickAt (ui.headerAreas[1].getCentre().toFloat());
    ASSERT_TRUE (ui.stagesCollapsed);
    // The click left the pointer on the centre, so this goes five pixels aside to be a move to a
    // new place.
    moveTo (ui.headerAreas[1].getCentre().toFloat() + juce::Point<float> (5.0f, 0.0f));
    EXPECT_EQ (help.helpText, "Click to collapse or expand the STAGES section.");

    // Near the right edge the box sits left of the pointer, inside the window.
    moveTo ({ 850.0f, (float) ui.headerAreas[1].getCentreY() });
    // To the right of the pointer the box would start at 850 + 16 = 866, past the window's width
    // of 860, so it ends 16 pixels to the left instead.
    EXPECT_EQ (help.helpBox.getRight(), 850 - 16);

    click (ui.helpButton);
    // Switching off clears the text and the box at once, without waiting for a move, and later
    // moves bring nothing back.
    EXPECT_FALSE (help.helpActive);
    EXPECT_TRUE (help.helpText.isEmpty());
    EXPECT_TRUE (inside (ui.helpOverlay).box.isEmpty());

    moveTo (centreOf (ui.resetButton));
    EXPECT_TRUE (help.helpText.isEmpty());
}
} // namespace
