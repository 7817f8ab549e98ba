#include "SavedState.h"

namespace SavedState
{
void write (juce::AudioProcessorValueTreeState& tree, juce::MemoryBlock& destData)
{
    auto copy = tree.copyState();

    if (! copy.isValid())
        return;

    if (auto xml = copy.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, destData);
}

namespace
{
/** Gives every parameter that the restored tree lacks a PARAM child holding its current value,
    appended in ID order, so that a partial state leaves those parameters as they are (the
    framework would otherwise give them their defaults). */
void keepParametersMissingFrom (juce::ValueTree& restored, juce::AudioProcessorValueTreeState& tree)
{
    juce::StringArray missing;

    for (auto* parameter : tree.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (! restored.getChildWithProperty ("id", ranged->getParameterID()).isValid())
                missing.add (ranged->getParameterID());

    missing.sort (false);

    for (const auto& id : missing)
    {
        juce::ValueTree child ("PARAM");
        child.setProperty ("id", id, nullptr);
        child.setProperty ("value", (double) tree.getRawParameterValue (id)->load(), nullptr);
        restored.appendChild (child, nullptr);
    }
}
} // namespace

void restore (juce::AudioProcessorValueTreeState& tree, juce::UndoManager& undoManager,
              const void* data, int sizeInBytes)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (tree.state.getType()))
        return;

    auto restored = juce::ValueTree::fromXml (*xml);
    keepParametersMissingFrom (restored, tree);
    tree.replaceState (restored);
    undoManager.clearUndoHistory();
}
} // namespace SavedState
