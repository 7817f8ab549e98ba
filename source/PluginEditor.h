#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class OrvaneAudioProcessor;

/** The plug-in window. */
class OrvaneAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit OrvaneAudioProcessorEditor (OrvaneAudioProcessor& processor);
    ~OrvaneAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;

private:
    OrvaneAudioProcessor& processorRef;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneAudioProcessorEditor)
};
