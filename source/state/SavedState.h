#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The host's saved state: the parameter tree as one line of XML inside the framework's
    XML-in-bytes wrapper (magic, length, text, zero byte). */
namespace SavedState
{
/** Replaces the block's contents with the tree's bytes. */
void write (juce::AudioProcessorValueTreeState& tree, juce::MemoryBlock& destData);

/** Restores the tree from such bytes and clears the undo history; anything malformed is
    ignored and changes nothing. */
void restore (juce::AudioProcessorValueTreeState& tree, juce::UndoManager& undoManager,
              const void* data, int sizeInBytes);
} // namespace SavedState
