#include "ContentTestSupport.h"

#include "PluginProcessor.h"
#include "editor/OrvaneEditorContent.h"
#include "support/OrvaneEditorProbe.h"
#include "support/ProcessorDriving.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

// What the content repaints on its ticks, and its painting drawn from the cached image against
// the painting itself.

namespace
{
/** Stands in a component's cached image to record the areas that repaint() marks; painting
    goes on as without it. */
class RepaintRecorder : public juce::CachedComponentImage
{
public:
    explicit RepaintRecorder (juce::Component& c) : owner (c) {}

    void paint (juce::Graphics& g) override { owner.paintEntireComponent (g, false); }
    bool invalidateAll() override { return invalidate (owner.getLocalBounds()); }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.add (area);
        return true;
    }
    void releaseResources() override {}

    juce::Component& owner;
    juce::RectangleList<int> areas;
};

class ContentRepaintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Shown, as in a window, so that repaints reach it. One tick brings the selectors and
        // the readout in step, one paint shows it all.
        content.setVisible (true);
        content.timerCallback();
        editortest::snapshot (content);

        for (auto* child : content.getChildren())
            recorders[child] = watch (*child);

        contentRecorder = watch (content);
    }

    void TearDown() override
    {
        for (auto* child : content.getChildren())
            child->setCachedComponentImage (nullptr);

        content.setCachedComponentImage (nullptr);
    }

    RepaintRecorder* watch (juce::Component& component)
    {
        auto* recorder = new RepaintRecorder (component);
        component.setCachedComponentImage (recorder);
        recorder->areas.clear(); // setting it repaints once
        return recorder;
    }

    void forgetRepaints()
    {
        for (auto& entry : recorders)
            entry.second->areas.clear();

        contentRecorder->areas.clear();
    }

    /** The content's children that asked for a repaint. */
    std::vector<juce::Component*> repaintedChildren() const
    {
        std::vector<juce::Component*> result;

        for (const auto& entry : recorders)
            if (! entry.second->areas.isEmpty())
                result.push_back (entry.first);

        return result;
    }

    PublishedValues& published() { return ovtest::writablePublished (processor); }

    editortest::ScopedSettingsHome home;
    OrvaneAudioProcessor processor;
    OrvaneEditorContent content { processor };
    std::map<juce::Component*, RepaintRecorder*> recorders;
    RepaintRecorder* contentRecorder = nullptr;
};
} // namespace

TEST_F (ContentRepaintTest, TicksWithNothingChangedRepaintNothing)
{
    for (int i = 0; i < 5; ++i)
        content.timerCallback();

    EXPECT_TRUE (repaintedChildren().empty());
    EXPECT_TRUE (contentRecorder->areas.isEmpty()) << contentRecorder->areas.getBounds().toString();
}

TEST_F (ContentRepaintTest, EachChangeRepaintsOnlyWhatShowsIt)
{
    struct Case
    {
        const char* what;
        std::function<void()> change;
        juce::Component* shownBy;
    };

    const Case cases[] = {
        { "input peak", [this] { published().inputPeak.store (0.5f); }, &inside (content).inMeter },
        { "output peak", [this] { published().outputPeak.store (0.25f); }, &inside (content).outMeter },
        { "envelope", [this] { published().envelopeLevel.store (0.3f); }, &inside (content).transferDisplay },
        { "scope value", [this] {
              published().scope[7].store (0.4f);
              published().scopeWriteCount.store (published().scopeWriteCount.load() + 1);
          }, &inside (content).modScope },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.change();
        content.timerCallback();

        EXPECT_EQ (repaintedChildren(), std::vector<juce::Component*> { c.shownBy });
        EXPECT_TRUE (c.shownBy->getBounds().contains (contentRecorder->areas.getBounds()))
            << contentRecorder->areas.getBounds().toString();

        // Until it has painted, the picture still differs; once painted, nothing is repainted.
        forgetRepaints();
        content.timerCallback();
        EXPECT_EQ (repaintedChildren(), std::vector<juce::Component*> { c.shownBy });

        editortest::snapshot (content);
        forgetRepaints();
        content.timerCallback();
        EXPECT_TRUE (repaintedChildren().empty());
    }
}

TEST_F (ContentRepaintTest, APaintOfPartOfADisplayLeavesTheRestToBeRepainted)
{
    // New values between two ticks, painted only where the help box moved over the displays.
    published().envelopeLevel.store (0.8f);
    published().scope[100].store (0.9f);

    for (auto* display : { (juce::Component*) &inside (content).transferDisplay, (juce::Component*) &inside (content).modScope })
    {
        juce::Image image (juce::Image::ARGB, display->getWidth(), display->getHeight(), true);
        juce::Graphics g (image);
        g.reduceClipRegion (0, 0, 40, 30);
        display->paint (g);
    }

    content.timerCallback();
    EXPECT_EQ (repaintedChildren().size(), 2u);
    EXPECT_FALSE (recorders[&inside (content).transferDisplay]->areas.isEmpty());
    EXPECT_FALSE (recorders[&inside (content).modScope]->areas.isEmpty());
}

TEST_F (ContentRepaintTest, MetersRepaintWhenTheirLitSegmentsChange)
{
    struct Step
    {
        float peak;
        bool repainted;
    };

    // 1.0 lights all twelve segments, and so does 0.82 (-1.7 dB) a tick later; 0.6724 (-3.4 dB)
    // lights eleven, 0.5514 (-5.2 dB) still eleven.
    const Step steps[] = { { 1.0f, true }, { 0.0f, false }, { 0.0f, true }, { 0.0f, false } };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (inside (content).inMeter.level);
        published().inputPeak.store (step.peak);
        content.timerCallback();
        EXPECT_EQ (! recorders[&inside (content).inMeter]->areas.isEmpty(), step.repainted) << inside (content).inMeter.litSegments();

        editortest::snapshot (content);
        forgetRepaints();
    }
}

namespace
{
/** The content painted as the window paints it: scaled alike in x and y, from (0, 0). */
juce::Image paintAtScale (OrvaneEditorContent& content, float scale, juce::Image::PixelFormat format)
{
    juce::Image image (format, (int) std::ceil ((float) content.getWidth() * scale),
                       (int) std::ceil ((float) content.getHeight() * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    content.paintEntireComponent (g, true);
    return image;
}

class CachedPictureTest : public ::testing::Test
{
protected:
    /** The content's picture from the cached image, against the one painted without it, on
        the window's kind of image (ARGB) and a snapshot's (RGB, the content being opaque). */
    void expectSameAsUncached (OrvaneEditorContent& content, float scale)
    {
        for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        {
            const auto cached = paintAtScale (content, scale, format);
            inside (content).background.enabled = false;
            const auto painted = paintAtScale (content, scale, format);
            inside (content).background.enabled = true;

            EXPECT_TRUE (editortest::sameImages (cached, painted)) << "at scale " << scale << ", format " << (int) format;
        }
    }

    editortest::ScopedSettingsHome home;
    OrvaneAudioProcessor processor;
};

void clickHeader (OrvaneEditorContent& content, int section)
{
    const auto centre = inside (content).headerAreas[(size_t) section].getCentre();
    content.mouseDown (editortest::pressAt (content, centre.x, centre.y));
}
} // namespace

TEST_F (CachedPictureTest, EqualsThePaintAtEveryScaleAndAfterEverySectionChange)
{
    // A trace and a curve in the displays, so that their panels paint over the image's gaps.
    auto& values = ovtest::writablePublished (processor);

    for (int i = 0; i < OrvaneAudioProcessor::kScopeSize; ++i)
        values.scope[(size_t) i].store (std::sin ((float) i * 0.05f));

    values.envelopeLevel.store (0.6f);

    OrvaneEditorContent content (processor);
    content.timerCallback();

    // The scales of a window 860, 430, 1000, 1720 and 1290 pixels wide.
    for (const auto scale : { 1.0f, 0.5f, 1000.0f / 860.0f, 2.0f, 1.5f })
        expectSameAsUncached (content, scale);

    // Each header click changes the height and what the headers and panels show; the scale
    // stays, so only the new layout can bring the image up to date.
    for (const auto section : { 0, 1, 2, 1, 0, 2 })
    {
        SCOPED_TRACE (section);
        clickHeader (content, section);
        expectSameAsUncached (content, 1.5f);
    }
}

TEST_F (CachedPictureTest, PaintedAgainOnlyWhenTheScaleOrTheLayoutChanges)
{
    OrvaneEditorContent content (processor);
    editortest::snapshot (content);
    const auto first = inside (content).background.renders;

    editortest::snapshot (content);
    content.timerCallback();
    editortest::snapshot (content);
    EXPECT_EQ (inside (content).background.renders, first);

    editortest::snapshot (content, 1.5f);
    EXPECT_EQ (inside (content).background.renders, first + 1);

    clickHeader (content, 2);
    editortest::snapshot (content, 1.5f);
    EXPECT_EQ (inside (content).background.renders, first + 2);
}
