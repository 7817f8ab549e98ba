#include "PluginEditor.h"

#include "editor/Palette.h"
#include "PluginProcessor.h"

OrvaneAudioProcessorEditor::OrvaneAudioProcessorEditor (OrvaneAudioProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit), processorRef (processorToEdit)
{
    setSize (860, 400);
}

OrvaneAudioProcessorEditor::~OrvaneAudioProcessorEditor() = default;

void OrvaneAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (ovBgDark));
}
