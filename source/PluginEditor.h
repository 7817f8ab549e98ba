#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_opengl/juce_opengl.h>

#include "editor/OrvaneEditorContent.h"

class OrvaneAudioProcessor;

/** The plug-in window: the content, always laid out 860 pixels wide, scaled by one factor so
    that it fills the window's width; resizable by the host and a corner grip at the content's
    aspect ratio. The scale is kept as uiScale on the state tree's root (it travels with the
    host's project) and in the settings file (a new instance opens with it). The members are
    public so that tests can reach them. */
class OrvaneAudioProcessorEditor : public juce::AudioProcessorEditor,
                                   public juce::Timer
{
public:
    explicit OrvaneAudioProcessorEditor (OrvaneAudioProcessor& processorToEdit);
    ~OrvaneAudioProcessorEditor() override;

    void resized() override;
    void parentHierarchyChanged() override;
    void timerCallback() override;

    /** Fits the content to the window's width and its height to the content, and stores the
        scale. */
    void applyScale();

    OrvaneAudioProcessor& processorRef;
    OrvaneEditorContent content;
    juce::OpenGLContext openGLContext;
    juce::ComponentBoundsConstrainer constrainer;
    juce::ResizableCornerComponent resizer { this, &constrainer };

private:
    bool nudgeStarted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneAudioProcessorEditor)
};
