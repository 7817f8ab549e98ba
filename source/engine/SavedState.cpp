/*
 * Turns the parameter tree into a binary block of XML and back; data that does not parse, or whose
 * root tag differs from the tree's type, leaves the current state as it is.
 */
#include "SavedState.h"

namespace SavedState
{
void write (juce::AudioProcessorValueTreeState& tree, juce::MemoryBlock& destData)
{
    // Works on a copy, so the live tree is not read while the XML is built.
    auto copy = tree.copyState();

    if (! copy.isValid())
        return;

    if (auto xml = copy.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, destData);
}

void restore (juce::AudioProcessorValueTreeState& tree, juce::UndoManager& undoManager,
              const void* data, int sizeInBytes)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (tree.state.getType()))
        return;

    // Replacing the state also clears the undo history of the tree's undo manager.
    jassert (tree.undoManager == &undoManager);
    juce::ignoreUnused (undoManager);
    tree.replaceState (juce::ValueTree::fromXml (*xml));
}
} // namespace SavedState
