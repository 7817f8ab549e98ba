#include "PluginEditor.h"

#include "PluginProcessor.h"
#include "editor/OpenGLProbe.h"

#include <cmath>

namespace
{
constexpr int kContentWidth = 860;

// Halves away from zero.
int roundToPixels (float value)
{
    return (int) std::lround (value);
}
} // namespace

OrvaneAudioProcessorEditor::OrvaneAudioProcessorEditor (OrvaneAudioProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit), processorRef (processorToEdit), content (processorToEdit)
{
    setOpaque (true);

    // Where no context can be made (no display, no GLX), and where the renderer rasterises on
    // the processor, which draws slower than it, the framework's own rendering draws.
    if (ovShouldUseOpenGL())
        openGLContext.attachTo (*this);

    addAndMakeVisible (content);
    addAndMakeVisible (resizer);
    resizer.setAlwaysOnTop (true);

    content.onHeightChanged = [this] { applyScale(); };

    constrainer.setMinimumSize (430, 100);
    constrainer.setMaximumSize (1720, 6000);
    setResizable (true, false);
    setConstrainer (&constrainer);

    // After a restore from XML the property holds text; text that is no number reads as 0,
    // and so does a NaN, which would otherwise pass the limits.
    const auto stored = (float) (double) processorRef.apvts.state.getProperty ("uiScale", 1.0);
    const auto scale = juce::jlimit (0.5f, 2.0f, std::isnan (stored) ? 0.0f : stored);

    // Sets sizes directly: only the host and the grip are held to the constrainer's limits.
    setSize (roundToPixels ((float) kContentWidth * scale), roundToPixels ((float) content.getHeight() * scale));

    startTimer (60);
}

OrvaneAudioProcessorEditor::~OrvaneAudioProcessorEditor()
{
    stopTimer();
    openGLContext.detach();
}

void OrvaneAudioProcessorEditor::resized()
{
    applyScale();
}

void OrvaneAudioProcessorEditor::applyScale()
{
    const auto contentHeight = juce::jmax (content.getHeight(), 1);
    constrainer.setFixedAspectRatio ((double) kContentWidth / (double) contentHeight);

    const auto scale = (float) getWidth() / (float) kContentWidth;
    const auto height = roundToPixels ((float) contentHeight * scale);

    // The new height runs this again, which then finds it right.
    if (height != getHeight())
    {
        setSize (getWidth(), height);
        return;
    }

    content.setTransform (juce::AffineTransform::scale (scale));
    content.setBounds (0, 0, kContentWidth, contentHeight);
    resizer.setBounds (getWidth() - 18, getHeight() - 18, 18, 18);

    // Not undoable; the single-precision scale widened, as it was applied.
    processorRef.apvts.state.setProperty ("uiScale", (double) scale, nullptr);

    if (auto* props = processorRef.uiSettings.props.get())
        props->setValue ("uiScale", (double) scale);
}

void OrvaneAudioProcessorEditor::timerCallback()
{
    // Once, 60 ms after opening: a size change and back, for hosts (and the OpenGL surface)
    // that missed the first size.
    stopTimer();
    const auto width = getWidth();
    const auto height = getHeight();
    setSize (width + 1, height);
    setSize (width, height);
}

// The processor's factory for its window lives here, beside the window, so that the processor
// depends on nothing of the editor.
juce::AudioProcessorEditor* OrvaneAudioProcessor::createEditor()
{
    return new OrvaneAudioProcessorEditor (*this);
}
