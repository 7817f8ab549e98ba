#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** Makes every press anywhere in the content the start of a new undo step: registered for the
    content and all its nested children, it begins an unnamed transaction on each mouse-down,
    so that one knob drag, one click or one pick is undone as one. */
class UndoGestureListener : public juce::MouseListener
{
public:
    explicit UndoGestureListener (juce::UndoManager& undoManagerToUse);
    ~UndoGestureListener() override;

    void mouseDown (const juce::MouseEvent& event) override;

private:
    juce::UndoManager& undoManager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UndoGestureListener)
};
