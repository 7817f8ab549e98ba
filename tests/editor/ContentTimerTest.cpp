/*
 * Ticks the editor content by hand and checks what one tick carries from the processor to the
 * controls: meter levels, selector indices, the pitch readout, collapsed sections and the undo
 * arrows. The tests change a parameter, a published value or the state tree, call timerCallback()
 * and read the outcome through the probe. The readout's wording is also checked directly, mode by
 * mode. The last test leaves the tick to the real timer and pumps the message queue until it has
 * run.
 */
#include "ContentTestSupport.h"

#include "PluginProcessor.h"
#include "editor/OrvaneEditorContent.h"
#include "editor/PitchReadout.h"
#include "support/ProcessorDriving.h"
#include "support/OrvaneEditorProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
class ContentTimerTest : public ::testing::Test
{
protected:
    // Takes the value in the parameter's own units, so 2.0 for "oversample" means choice 2 and not
    // a normalised position.
    void setFromHost (const char* id, float plainValue) { ovtest::setParameter (processor, id, plainValue); }

    // No audio is processed in these tests, so what a test stores here is what the next tick
    // finds.
    PublishedValues& published() { return ovtest::writablePublished (processor); }

    // Order matters: the settings home is in place before the processor is built, and the content,
    // which refers to the processor, is destroyed before it.
    editortest::ScopedSettingsHome home;
    OrvaneAudioProcessor processor;
    OrvaneEditorContent content { processor };
    OrvaneContentProbe ui { content };
};
} // namespace

TEST_F (ContentTimerTest, MetersRiseAtOnceAndDecayPerTick)
{
    struct Step
    {
        float inputPeak, outputPeak;
        float inLevel, outLevel;
    };

    // 0.82 per tick in single precision; a higher peak replaces the decayed level at once.
    const Step steps[] = {
        { 1.0f, 0.5f, 1.0f, 0.5f },
        { 0.0f, 0.0f, 0.82f, 0.5f * 0.82f },
        { 0.0f, 0.0f, 0.82f * 0.82f, 0.5f * 0.82f * 0.82f },
        { 0.7f, 0.0f, 0.7f, 0.5f * 0.82f * 0.82f * 0.82f },
        { 0.1f, 0.0f, 0.7f * 0.82f, 0.5f * 0.82f * 0.82f * 0.82f * 0.82f },
    };

    // Each row starts from the level the row before it left. The input has decayed to 0.6724 when
    // the peak of 0.7 comes, so 0.7 wins; a tick later the decayed 0.574 beats the peak of 0.1.
    for (const auto& step : steps)
    {
        published().inputPeak.store (step.inputPeak);
        published().outputPeak.store (step.outputPeak);
        content.timerCallback();
        EXPECT_FLOAT_EQ (ui.inMeter.level, step.inLevel);
        EXPECT_FLOAT_EQ (ui.outMeter.level, step.outLevel);
    }

    // A level that is not a number gives way to the next peak.
    ui.inMeter.level = std::numeric_limits<float>::quiet_NaN();
    // Ordered comparisons with NaN are false, so a maximum can keep or drop it depending on the
    // order of its operands. This pins that it is dropped; otherwise the meter would stay stuck.
    published().inputPeak.store (0.25f);
    content.timerCallback();
    EXPECT_EQ (ui.inMeter.level, 0.25f);
}

TEST_F (ContentTimerTest, SelectorsFollowTheirParametersWithoutCallingBack)
{
    struct Row
    {
        StepSlider* selector;
        const char* id;
        float plain;
        int index;
    };

    const Row rows[] = {
        { &ui.oversampleSelector, "oversample", 2.0f, 2 },
        { &ui.pitchModeSelector, "pitchMode", 1.0f, 1 },
        { &ui.oscWaveSelector, "oscWave", 1.0f, 1 },
        { &ui.oscWaveSelector, "oscWave", 3.0f, 3 },
        { &ui.oversampleSelector, "oversample", 0.0f, 0 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.id) + " " + juce::String (row.plain));
        int calls = 0;
        // The real handler is kept so that the wrapper can count a call and still pass it on.
        auto handler = row.selector->onChange;
        row.selector->onChange = [&] (int i) { ++calls; handler (i); };

        setFromHost (row.id, row.plain);
        content.timerCallback();

        EXPECT_EQ (row.selector->index, row.index);
        EXPECT_EQ (calls, 0);
        // Selectors come up in more than one row, and the wrapper refers to locals of this pass,
        // so it must not outlive it.
        row.selector->onChange = handler;
    }

    // The normalised values of the step handlers come back as the same indices.
    processor.apvts.getParameter ("pitchMode")->setValueNotifyingHost (0.5f);
    // Index 1 of four waves (0 to 3) lies at 1/3 of the normalised range, as index 1 of three
    // pitch modes lies at 1/2.
    processor.apvts.getParameter ("oscWave")->setValueNotifyingHost (1.0f / 3.0f);
    content.timerCallback();
    EXPECT_EQ (ui.pitchModeSelector.index, 1);
    EXPECT_EQ (ui.oscWaveSelector.index, 1);

    // An index beyond the selector's items is held to its last item.
    ui.oversampleSelector.items = { "OFF", "2X" };
    // The parameter still reaches 2 while the shortened list ends at index 1.
    setFromHost ("oversample", 2.0f);
    content.timerCallback();
    EXPECT_EQ (ui.oversampleSelector.index, 1);
}

TEST (PitchReadoutText, ForEachMode)
{
    struct Case
    {
        int mode;
        float hz, confidence;
        const char* text;
    };

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The "~" marks a confidence below 0.4; NaN is not below it, so no mark appears. In MIDI mode,
    // 20 Hz is the lowest pitch used for the name: 69 + 12 * log2 (20 / 440) = 15.49 rounds to
    // note 15, which is D#-1 when note 60 is C3. Mode 5 reads as FREE, like mode 2.
    const Case cases[] = {
        { 0, 0.0f, 0.0f, "TRACK  0.0 Hz  ~" },       // before the first slice
        { 0, 110.0f, 0.39f, "TRACK  110.0 Hz  ~" },
        { 0, 110.0f, 0.4f, "TRACK  110.0 Hz" },
        { 0, 110.0f, nan, "TRACK  110.0 Hz" },
        { 1, 0.0f, 0.0f, "MIDI  D#-1  0.0 Hz" },     // the name from 20 Hz, the number from hz
        { 1, 110.0f, 1.0f, "MIDI  A1  110.0 Hz" },
        { 1, 261.6256f, 1.0f, "MIDI  C3  261.6 Hz" },
        { 1, 440.0f, 0.0f, "MIDI  A3  440.0 Hz" },
        { 1, 4000.0f, 1.0f, "MIDI  B6  4000.0 Hz" },
        { 2, 110.0f, 0.0f, "FREE  110.0 Hz" },
        { 2, 1234.56f, 0.1f, "FREE  1234.6 Hz" },
        { 5, 110.0f, 0.0f, "FREE  110.0 Hz" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ovPitchReadoutText (c.mode, c.hz, c.confidence), c.text) << c.mode << " " << c.hz;
}

// The mode and the pitch are changed in separate ticks, which shows that either one alone renews
// the text.
TEST_F (ContentTimerTest, ReadoutFollowsTheModeAndThePublishedPitch)
{
    content.timerCallback();
    EXPECT_EQ (ui.pitchReadout.getText(), "TRACK  0.0 Hz  ~");

    setFromHost ("pitchMode", 1.0f);
    content.timerCallback();
    EXPECT_EQ (ui.pitchReadout.getText(), "MIDI  D#-1  0.0 Hz");

    published().displayPitchHz.store (110.0f);
    content.timerCallback();
    EXPECT_EQ (ui.pitchReadout.getText(), "MIDI  A1  110.0 Hz");

    setFromHost ("pitchMode", 2.0f);
    content.timerCallback();
    EXPECT_EQ (ui.pitchReadout.getText(), "FREE  110.0 Hz");
}

TEST_F (ContentTimerTest, SectionsFollowARestoredState)
{
    int heightChanges = 0;
    content.onHeightChanged = [&] { ++heightChanges; };

    // Written straight into the tree, without an undo manager, as a restored state would arrive
    // and not as a click on the header.
    processor.apvts.state.setProperty ("masterCollapsed", true, nullptr);
    content.timerCallback();
    EXPECT_TRUE (ui.masterCollapsed);
    EXPECT_EQ (content.getHeight(), 678 - 84);
    EXPECT_FALSE (ui.inMeter.isVisible());
    EXPECT_EQ (heightChanges, 1);

    // Nothing changed, nothing laid out; nothing is written to the settings file.
    content.timerCallback();
    EXPECT_EQ (heightChanges, 1);
    EXPECT_FALSE (processor.uiSettings.props->containsKey ("masterCollapsed"));

    // A state without the properties opens every section.
    processor.apvts.state.removeProperty ("masterCollapsed", nullptr);
    // An int stands in for the bool here: a non-zero property counts as collapsed.
    processor.apvts.state.setProperty ("stagesCollapsed", 1, nullptr);
    content.timerCallback();
    EXPECT_FALSE (ui.masterCollapsed);
    EXPECT_TRUE (ui.stagesCollapsed);
    // With the master section open again, only the stages' 333 pixels are missing from 678.
    EXPECT_EQ (content.getHeight(), 345);
}

TEST_F (ContentTimerTest, UndoArrowsFollowTheHistory)
{
    content.timerCallback();
    EXPECT_FALSE (ui.undoButton.isEnabled());
    EXPECT_FALSE (ui.redoButton.isEnabled());

    // An edit reaches the history when the tree takes the parameter's value.
    processor.undoManager.beginNewTransaction();
    ui.foldsKnob.slider.setValue (0.8, juce::sendNotificationSync);
    juce::MemoryBlock state;
    // The bytes are not used. Saving the state makes the tree take the knob's value now, without a
    // wait for the tree's own timer.
    processor.getStateInformation (state);
    content.timerCallback();
    EXPECT_TRUE (ui.undoButton.isEnabled());
    EXPECT_FALSE (ui.redoButton.isEnabled());

    // The handler is called directly, and the arrows change only with the tick that follows.
    ui.undoButton.onClick();
    content.timerCallback();
    EXPECT_FALSE (ui.undoButton.isEnabled());
    EXPECT_TRUE (ui.redoButton.isEnabled());
    // The slider is back at 0.25, its value before the edit to 0.8.
    EXPECT_NEAR (ui.foldsKnob.slider.getValue(), 0.25, 1.0e-6);
}

TEST_F (ContentTimerTest, RunsEveryThirtyThreeMilliseconds)
{
    published().inputPeak.store (0.5f);
    const auto start = juce::Time::getMillisecondCounterHiRes();

    // The level is looked at after each message, so the loop ends with the tick that raised it and
    // before another can decay it. If the timer never fires, the loop gives up after two seconds
    // and the check below fails.
    while (ui.inMeter.level == 0.0f && juce::Time::getMillisecondCounterHiRes() - start < 2000.0)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);

    EXPECT_EQ (ui.inMeter.level, 0.5f);
    EXPECT_EQ (content.getTimerInterval(), 33);
}
