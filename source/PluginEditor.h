#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_opengl/juce_opengl.h>

#include "editor/OrvaneEditorContent.h"

class OrvaneAudioProcessor;

/** The plug-in window: the content, always laid out 860 pixels wide, scaled by one factor so
    that it fills the window's width; resizable by the host and a corner grip at the content's
    aspect ratio. The scale is kept as uiScale on the state tree's root (it travels with the
    host's project) and in the settings file (a new instance opens with it).

    The scale follows the width only. A height set from outside at the width and content
    height of the last layout (a host that keeps its own size, hands back a stale one or
    refuses a request) keeps the scale and the window: the content stays at the top, and the
    window's space below it is background, or the content is cut at the bottom. The editor
    asks for its fitting height only where it decides a size: when it opens, when the
    content's height changes and when the width changes. */
class OrvaneAudioProcessorEditor : public juce::AudioProcessorEditor,
                                   public juce::Timer
{
public:
    explicit OrvaneAudioProcessorEditor (OrvaneAudioProcessor& processorToEdit);
    ~OrvaneAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void parentHierarchyChanged() override;
    void timerCallback() override;

private:
    friend struct OrvaneEditorProbe;

    /** Fits the content to the window's width and its height to the content, and stores the
        scale. */
    void applyScale();

    /** Keeps the aspect ratio, except for a proposal that changes only the height at the same
        width (a host giving the window back its own height): that keeps the width, so that
        the height cannot widen the window and with it change the scale. */
    struct Constrainer : public juce::ComponentBoundsConstrainer
    {
        void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                          const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                          bool isStretchingBottom, bool isStretchingRight) override;
    };

    OrvaneAudioProcessor& processorRef;
    OrvaneEditorContent content;
    juce::OpenGLContext openGLContext;
    Constrainer constrainer;
    juce::ResizableCornerComponent resizer { this, &constrainer };

    bool nudgeStarted = false;

    // The window width and content height of the last layout; 0 before the first.
    int laidOutWidth = 0, laidOutContentHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneAudioProcessorEditor)
};
