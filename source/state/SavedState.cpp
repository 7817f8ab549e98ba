#include "SavedState.h"

#include <set>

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
/** Removes every PARAM of a parameter but the last: the framework takes its value from the
    last one, and the others would stay behind as they were read, NaN or not, and be saved again. */
void dropShadowedParameters (juce::ValueTree& restored, juce::AudioProcessorValueTreeState& tree)
{
    std::set<juce::String> seen;

    for (int i = restored.getNumChildren() - 1; i >= 0; --i)
    {
        const auto child = restored.getChild (i);
        const auto id = child.getProperty ("id").toString();

        if (child.hasType ("PARAM") && tree.getParameter (id) != nullptr && ! seen.insert (id).second)
            restored.removeChild (i, nullptr);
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
    dropShadowedParameters (restored, tree);
    keepParametersMissingFrom (restored, tree);
    tree.replaceState (restored);
    undoManager.clearUndoHistory();
}
} // namespace SavedState
