#include "PluginEditor.h"

#include "PluginProcessor.h"

OrvaneAudioProcessorEditor::OrvaneAudioProcessorEditor (OrvaneAudioProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit), processorRef (processorToEdit), content (processorToEdit)
{
    setOpaque (true);
    addAndMakeVisible (content);
    content.onHeightChanged = [this] { setSize (content.getWidth(), content.getHeight()); };
    setSize (content.getWidth(), content.getHeight());
}

OrvaneAudioProcessorEditor::~OrvaneAudioProcessorEditor() = default;

void OrvaneAudioProcessorEditor::resized()
{
    content.setTopLeftPosition (0, 0);
}
