/*
 * Each mouse press reaches the undo manager held by reference, which must outlive this listener.
 */
#include "UndoGestureListener.h"

UndoGestureListener::UndoGestureListener (juce::UndoManager& undoManagerToUse)
    : undoManager (undoManagerToUse)
{
}

UndoGestureListener::~UndoGestureListener() = default;

void UndoGestureListener::mouseDown (const juce::MouseEvent&)
{
    undoManager.beginNewTransaction();
}
