#include "PluginEditor.h"

#include "PluginProcessor.h"
#include "editor/OpenGLProbe.h"
#include "editor/Palette.h"

#include <cmath>

namespace
{
constexpr int kContentWidth = 860;

// Halves away from zero.
int roundToPixels (float value)
{
    return (int) std::lround (value);
}

// The scale at which the content fills a window this wide, in single precision.
float scaleForWidth (int width)
{
    return (float) width / (float) kContentWidth;
}

// The window height that fits the content at that scale.
int fittingHeight (int contentHeight, int width)
{
    return roundToPixels ((float) contentHeight * scaleForWidth (width));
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

    const auto& stored = processorRef.apvts.state.getProperty (GlobalUiSettings::kScaleKey);
    const auto scale = (float) GlobalUiSettings::scaleFrom (stored);

    // Sets sizes directly: only the host and the grip are held to the constrainer's limits.
    setSize (roundToPixels ((float) kContentWidth * scale), roundToPixels ((float) content.getHeight() * scale));
}

OrvaneAudioProcessorEditor::~OrvaneAudioProcessorEditor()
{
    stopTimer();

    // A VST3 host on Linux closes the editor on its own thread, which serves the framework's
    // messages only while an editor is open: a latency change still pending is reported now.
    processorRef.reportPendingLatency();
    openGLContext.detach();
}

void OrvaneAudioProcessorEditor::paint (juce::Graphics& g)
{
    // Only what the content leaves uncovered: the rows below its scaled height.
    const auto scale = scaleForWidth (getWidth());
    const auto covered = (int) std::floor ((float) content.getHeight() * scale);

    if (covered < getHeight())
    {
        g.setColour (juce::Colour (ovBgDark));
        g.fillRect (getLocalBounds().withTrimmedTop (covered));
    }
}

void OrvaneAudioProcessorEditor::resized()
{
    applyScale();
}

void OrvaneAudioProcessorEditor::applyScale()
{
    const auto contentHeight = juce::jmax (content.getHeight(), 1);
    constrainer.setFixedAspectRatio ((double) kContentWidth / (double) contentHeight);

    const auto scale = scaleForWidth (getWidth());
    const auto height = fittingHeight (contentHeight, getWidth());

    // A height set from outside at the width and content height of the last layout keeps the
    // scale and is not fought: asking again would only meet the same refusal.
    const auto heightImposed = getWidth() == laidOutWidth && contentHeight == laidOutContentHeight;

    // The new height runs this again, which then finds it right.
    if (height != getHeight() && ! heightImposed)
    {
        setSize (getWidth(), height);
        return;
    }

    content.setTransform (juce::AffineTransform::scale (scale));
    content.setBounds (0, 0, kContentWidth, contentHeight);
    resizer.setBounds (getWidth() - 18, getHeight() - 18, 18, 18);
    laidOutWidth = getWidth();
    laidOutContentHeight = contentHeight;

    // Not undoable; the single-precision scale widened, as it was applied.
    processorRef.apvts.state.setProperty (GlobalUiSettings::kScaleKey, (double) scale, nullptr);

    if (auto* props = processorRef.uiSettings.props.get())
        props->setValue (GlobalUiSettings::kScaleKey, (double) scale);
}

void OrvaneAudioProcessorEditor::parentHierarchyChanged()
{
    // The nudge waits until the editor is on a window: a VST3 host on Linux makes the editor
    // before it attaches it, and until then the framework's timers run on a thread of its own,
    // from which the size changes would reach the host.
    if (! nudgeStarted && getPeer() != nullptr)
    {
        nudgeStarted = true;
        startTimer (60);
    }
}

void OrvaneAudioProcessorEditor::Constrainer::checkBounds (juce::Rectangle<int>& bounds,
                                                          const juce::Rectangle<int>& previousBounds,
                                                          const juce::Rectangle<int>& limits,
                                                          bool isStretchingTop, bool isStretchingLeft,
                                                          bool isStretchingBottom, bool isStretchingRight)
{
    // Also with no edge at all: the framework's wrappers pass none when they set a size at the
    // origin while the editor sits elsewhere.
    const auto heightOnly = ! (isStretchingLeft || isStretchingRight) && bounds.getWidth() == previousBounds.getWidth();

    const auto ratio = getFixedAspectRatio();

    if (! heightOnly)
    {
        // A window that a host keeps taller or shorter than its content resizes from the
        // content's own size, so that a small drag is a small change of scale.
        auto previous = previousBounds;

        if (ratio > 0.0 && (isStretchingTop || isStretchingBottom))
        {
            const auto fitting = fittingHeight (juce::roundToInt (kContentWidth / ratio), previous.getWidth());
            const auto excess = previous.getHeight() - fitting;

            if (isStretchingTop)
            {
                previous.setTop (previous.getY() + excess);
                bounds.setTop (bounds.getY() + excess);
            }
            else
            {
                previous.setHeight (fitting);
                bounds.setHeight (bounds.getHeight() - excess);
            }
        }

        juce::ComponentBoundsConstrainer::checkBounds (bounds, previous, limits, isStretchingTop,
                                                       isStretchingLeft, isStretchingBottom, isStretchingRight);
        return;
    }

    // The size limits without the aspect ratio.
    setFixedAspectRatio (0.0);
    juce::ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, isStretchingTop,
                                                   isStretchingLeft, isStretchingBottom, isStretchingRight);
    setFixedAspectRatio (ratio);
}

void OrvaneAudioProcessorEditor::timerCallback()
{
    // Once, 60 ms after the editor appears: a size change and back, for hosts (and the OpenGL
    // surface) that missed the first size.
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
