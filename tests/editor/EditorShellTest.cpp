#include "ContentTestSupport.h"

#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "editor/OpenGLProbe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

namespace
{
/** An editor made the way the host makes it, deleted the way the host deletes it. */
struct OpenEditor
{
    explicit OpenEditor (OrvaneAudioProcessor& p)
        : processor (p), editor (dynamic_cast<OrvaneAudioProcessorEditor*> (p.createEditorIfNeeded()))
    {
    }

    ~OpenEditor()
    {
        processor.editorBeingDeleted (editor);
        delete editor;
    }

    OrvaneAudioProcessorEditor* operator->() const { return editor; }
    OrvaneAudioProcessorEditor& operator*() const { return *editor; }

    OrvaneAudioProcessor& processor;
    OrvaneAudioProcessorEditor* editor;

    JUCE_DECLARE_NON_COPYABLE (OpenEditor)
};

/** Every size the component takes, in order. */
struct SizeRecorder : juce::ComponentListener
{
    explicit SizeRecorder (juce::Component& c) : component (c) { component.addComponentListener (this); }
    ~SizeRecorder() override { component.removeComponentListener (this); }

    void componentMovedOrResized (juce::Component& c, bool, bool wasResized) override
    {
        if (wasResized)
            sizes.push_back ({ c.getWidth(), c.getHeight() });
    }

    juce::Component& component;
    std::vector<juce::Point<int>> sizes;
};

class EditorShellTest : public ::testing::Test
{
protected:
    double storedScale() const { return (double) processor.apvts.state.getProperty ("uiScale"); }
    double settingsScale() const { return processor.uiSettings.props->getDoubleValue ("uiScale", -1.0); }

    editortest::ScopedSettingsHome home;
    OrvaneAudioProcessor processor;
};
} // namespace

TEST_F (EditorShellTest, OpensAtTheStoredScale)
{
    struct Case
    {
        juce::var uiScale;
        const char* collapsed; // section keys set true
        int width, height;
        double stored;
    };

    const Case cases[] = {
        { juce::var(), "", 860, 678, 1.0 },
        { juce::var (1.5), "", 1290, 1017, 1.5 },
        { juce::var ("1.5"), "", 1290, 1017, 1.5 }, // text, as after a restore from XML
        { juce::var (3.0), "", 1720, 1356, 2.0 },
        { juce::var (0.25), "", 430, 339, 0.5 },
        { juce::var ("wide"), "", 430, 339, 0.5 },
        { juce::var ("nan"), "", 430, 339, 0.5 },
        { juce::var (std::numeric_limits<double>::quiet_NaN()), "", 430, 339, 0.5 },
        { juce::var ("inf"), "", 1720, 1356, 2.0 },
        { juce::var (0.5), "DSM", 430, 71, 0.5 },   // 70.5 rounds up, below the constrainer's minimum
        { juce::var (1.5), "DSM", 1290, 212, 1.5 },
        { juce::var (1.0), "D", 860, 558, 1.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.uiScale.toString() + " " + c.collapsed);
        auto& root = processor.apvts.state;

        if (c.uiScale.isVoid())
            root.removeProperty ("uiScale", nullptr);
        else
            root.setProperty ("uiScale", c.uiScale, nullptr);

        const juce::String collapsed (c.collapsed);
        root.setProperty ("displayCollapsed", collapsed.containsChar ('D'), nullptr);
        root.setProperty ("stagesCollapsed", collapsed.containsChar ('S'), nullptr);
        root.setProperty ("masterCollapsed", collapsed.containsChar ('M'), nullptr);

        OpenEditor editor (processor);
        ASSERT_NE (editor.editor, nullptr);
        EXPECT_EQ (editor->getWidth(), c.width);
        EXPECT_EQ (editor->getHeight(), c.height);
        EXPECT_EQ (storedScale(), c.stored);
        EXPECT_EQ (settingsScale(), c.stored);

        // The content keeps its own size and is scaled as a whole.
        const auto scale = (float) c.width / 860.0f;
        EXPECT_EQ (editor->content.getBounds(), juce::Rectangle<int> (0, 0, 860, editor->content.contentHeight()));
        EXPECT_EQ (editor->content.getTransform(), juce::AffineTransform::scale (scale));
        EXPECT_EQ (editor->resizer.getBounds(), juce::Rectangle<int> (c.width - 18, c.height - 18, 18, 18));
        EXPECT_NEAR (editor->constrainer.getFixedAspectRatio(), 860.0 / editor->content.contentHeight(), 1.0e-12);
    }
}

TEST_F (EditorShellTest, WindowWidthSetsTheScale)
{
    OpenEditor editor (processor);

    // 1000 / 860 in single precision, widened: not 1000 / 860 in double precision.
    editor->setSize (1000, editor->getHeight());
    EXPECT_EQ (editor->getWidth(), 1000);
    EXPECT_EQ (editor->getHeight(), 788);
    EXPECT_EQ (storedScale(), 1.1627906560897827);
    EXPECT_NEAR (settingsScale(), 1.1627906560897827, 1.0e-12);
    EXPECT_EQ (editor->content.getTransform(), juce::AffineTransform::scale (1000.0f / 860.0f));
    EXPECT_EQ (editor->content.getWidth(), 860);

    // The host or the grip resizing through the constrainer keeps the aspect ratio and limits.
    struct Case
    {
        juce::Rectangle<int> asked;
        int width;
    };

    for (const auto& c : { Case { { 0, 0, 1200, 400 }, 1200 }, Case { { 0, 0, 200, 200 }, 430 },
                           Case { { 0, 0, 3000, 3000 }, 1720 } })
    {
        editor->constrainer.setBoundsForComponent (&*editor, c.asked, false, false, true, true);
        EXPECT_EQ (editor->getWidth(), c.width) << c.asked.toString();
        EXPECT_NEAR (editor->getHeight(), 678.0 * c.width / 860.0, 1.0);
        EXPECT_EQ (storedScale(), (double) ((float) c.width / 860.0f));
    }

    // Scale changes are not edits.
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST_F (EditorShellTest, PartsInTheirPlaces)
{
    OpenEditor editor (processor);

    EXPECT_TRUE (editor->isOpaque());
    EXPECT_TRUE (editor->isResizable());
    EXPECT_EQ (editor->getConstrainer(), &editor->constrainer);
    EXPECT_EQ (editor->constrainer.getMinimumWidth(), 430);
    EXPECT_EQ (editor->constrainer.getMinimumHeight(), 100);
    EXPECT_EQ (editor->constrainer.getMaximumWidth(), 1720);
    EXPECT_EQ (editor->constrainer.getMaximumHeight(), 6000);

    // The corner grip belongs to the window, above the content, not scaled with it; the
    // framework's own grip is off.
    ASSERT_EQ (editor->getNumChildComponents(), 2);
    EXPECT_EQ (editor->getChildComponent (0), &editor->content);
    EXPECT_EQ (editor->getChildComponent (1), &editor->resizer);
    EXPECT_TRUE (editor->resizer.isAlwaysOnTop());
    EXPECT_TRUE (editor->resizer.isVisible());
    EXPECT_TRUE (editor->isTimerRunning());
    EXPECT_EQ (editor->getTimerInterval(), 60);

    // OpenGL renders where a context can be made and the renderer is not a software one;
    // without a display the framework's own rendering draws.
    EXPECT_EQ (editor->openGLContext.getTargetComponent() == &*editor, ovShouldUseOpenGL());

    if (std::getenv ("DISPLAY") == nullptr)
    {
        EXPECT_FALSE (ovOpenGLIsUsable());
    }

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_EQ (image.getPixelAt (100, 45), editortest::snapshot (editor->content).getPixelAt (100, 45));
}

TEST_F (EditorShellTest, CollapsingASectionRefitsTheWindow)
{
    processor.apvts.state.setProperty ("uiScale", 1.5, nullptr);
    OpenEditor editor (processor);
    auto& content = editor->content;

    content.mouseDown (editortest::pressAt (content, 100, 60)); // DISPLAY at scale 1.5
    EXPECT_EQ (editor->getWidth(), 1290);
    EXPECT_EQ (editor->getHeight(), 837);
    EXPECT_NEAR (editor->constrainer.getFixedAspectRatio(), 860.0 / 558.0, 1.0e-12);

    editor->setSize (860, 837);
    EXPECT_EQ (editor->getHeight(), 558);
    EXPECT_EQ (storedScale(), 1.0);

    content.mouseDown (editortest::pressAt (content, 100, 60));
    EXPECT_EQ (editor->getHeight(), 678);
    EXPECT_EQ (editor->resizer.getBounds(), juce::Rectangle<int> (842, 660, 18, 18));
}

TEST_F (EditorShellTest, NudgeReturnsToTheSameSizeAndScale)
{
    processor.apvts.state.setProperty ("uiScale", 1.25, nullptr);
    OpenEditor editor (processor);
    const auto size = editor->getBounds();
    const auto scale = storedScale();

    SizeRecorder sizes (*editor);
    editor->timerCallback();

    EXPECT_FALSE (editor->isTimerRunning());
    EXPECT_EQ (editor->getBounds(), size);
    EXPECT_EQ (storedScale(), scale);
    EXPECT_EQ (editor->content.getTransform(), juce::AffineTransform::scale (1.25f));
    ASSERT_GE (sizes.sizes.size(), 2u);
    EXPECT_EQ (sizes.sizes.front(), juce::Point<int> (size.getWidth() + 1, size.getHeight()));
    EXPECT_EQ (sizes.sizes.back(), juce::Point<int> (size.getWidth(), size.getHeight()));
}

TEST (EditorScaleMemory, ReopensAtTheScaleItWasClosedAt)
{
    editortest::ScopedSettingsHome home;
    juce::MemoryBlock project;

    {
        OrvaneAudioProcessor first;

        {
            OpenEditor editor (first);
            editor->setSize (1290, 1017);
        }

        // The same instance, and the host's project, open at 1.5.
        {
            OpenEditor editor (first);
            EXPECT_EQ (editor->getWidth(), 1290);
        }

        first.getStateInformation (project);

        // Closed last at 0.5: the settings file keeps that.
        OpenEditor editor (first);
        editor->setSize (430, 339);
    }

    // A new instance opens at the settings file's scale...
    {
        OrvaneAudioProcessor fresh;
        OpenEditor editor (fresh);
        EXPECT_EQ (editor->getWidth(), 430);
        EXPECT_EQ (editor->getHeight(), 339);
    }

    // ...and one that restores the project at the project's.
    OrvaneAudioProcessor restored;
    restored.setStateInformation (project.getData(), (int) project.getSize());
    OpenEditor editor (restored);
    EXPECT_EQ (editor->getWidth(), 1290);
    EXPECT_EQ (editor->getHeight(), 1017);
}
