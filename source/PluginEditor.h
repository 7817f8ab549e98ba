#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/OrvaneEditorContent.h"

class OrvaneAudioProcessor;

/** The plug-in window: the content at its own size, which follows the collapsed sections. */
class OrvaneAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit OrvaneAudioProcessorEditor (OrvaneAudioProcessor& processorToEdit);
    ~OrvaneAudioProcessorEditor() override;

    void resized() override;

private:
    OrvaneAudioProcessor& processorRef;
    OrvaneEditorContent content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneAudioProcessorEditor)
};
