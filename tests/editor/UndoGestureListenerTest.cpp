/*
 * Sends mouse events through a window's peer and checks where they split the undo history. The
 * fixture's listener hears the window and its nested components, and it shares one UndoManager
 * with the value changes recorded on a ValueTree. A press between two changes must end the current
 * undo step, while changes with no press between them stay together.
 */
#include "EditorTestSupport.h"

#include "editor/UndoGestureListener.h"

#include <gtest/gtest.h>

namespace
{
// A window with a group inside and a button inside that; presses go in through the window's
// peer, as the host's would.
class UndoGestureListenerTest : public ::testing::Test
{
protected:
    UndoGestureListenerTest()
    {
        editortest::ensureVirtualDisplay();
        window.setBounds (100, 100, 300, 200);
        group.setBounds (50, 50, 200, 100);
        button.setBounds (10, 10, 60, 30);
        group.addAndMakeVisible (button);
        window.addAndMakeVisible (group);
        window.addToDesktop (0);
        window.setVisible (true);
        window.addMouseListener (&listener, true);
    }

    ~UndoGestureListenerTest() override
    {
        window.removeMouseListener (&listener);
        window.removeFromDesktop();
    }

    void clickAt (juce::Point<float> positionInWindow)
    {
        auto* peer = window.getPeer();
        ASSERT_NE (peer, nullptr);
        const auto time = juce::Time::currentTimeMillis();
        const auto mouse = juce::MouseInputSource::InputSourceType::mouse;
        // Hover, press, release with rising times: only the middle event has the button down, so
        // each call makes one press.
        peer->handleMouseEvent (mouse, positionInWindow, {}, 0.0f, 0.0f, time);
        peer->handleMouseEvent (mouse, positionInWindow, juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, time + 1);
        peer->handleMouseEvent (mouse, positionInWindow, {}, 0.0f, 0.0f, time + 2);
    }

    /** A value change recorded as the history's parameter changes are. */
    void change (int value) { tree.setProperty ("value", value, &undoManager); }

    juce::UndoManager undoManager;
    juce::ValueTree tree { "T" };
    UndoGestureListener listener { undoManager };
    juce::Component window, group;
    juce::TextButton button;
};

TEST_F (UndoGestureListenerTest, EachPressAnywhereStartsANewUndoStep)
{
    // In window coordinates the group covers 50 to 250 by 50 to 150, and the button 60 to 120 by
    // 60 to 90. So (70, 70) hits the button, (200, 130) the group alone and (5, 5) the bare
    // window.
    const struct
    {
        const char* where;
        juce::Point<float> position;
    } presses[] = { { "button in a group", { 70.0f, 70.0f } }, { "group", { 200.0f, 130.0f } },
                    { "window", { 5.0f, 5.0f } } };

    for (const auto& press : presses)
    {
        SCOPED_TRACE (press.where);
        undoManager.clearUndoHistory();
        // The null undo manager keeps this cleanup out of the history.
        tree.removeAllProperties (nullptr);

        change (1);
        change (2);
        clickAt (press.position);
        change (3);

        // The first undo takes back 3 alone; the second takes back 1 and 2 together, so the
        // property is gone instead of being 1.
        ASSERT_TRUE (undoManager.undo());
        EXPECT_EQ (tree["value"], juce::var (2));
        ASSERT_TRUE (undoManager.undo());
        EXPECT_FALSE (tree.hasProperty ("value"));
    }
}

TEST_F (UndoGestureListenerTest, ChangesWithoutAPressStayOneStep)
{
    change (1);
    change (2);

    ASSERT_TRUE (undoManager.undo());
    EXPECT_FALSE (tree.hasProperty ("value"));
    EXPECT_FALSE (undoManager.canUndo());
}
} // namespace
