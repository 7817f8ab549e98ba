/*
 * Runs the whole processor block by block and checks what a host can observe, using a probe for
 * internal state. The latency tests follow one path: preparing reports a latency for the current
 * oversample choice, a block with samples applies a changed choice, and the report follows on a
 * message thread. Other groups cover how a block is cut into slices, how note-ons set the pitch,
 * which bus layouts are accepted and what carries on across an oversample switch. Parameters that
 * should count for the preparation are set before prepareToPlay, those that should act on a later
 * block after it.
 */
#include "PluginProcessor.h"
#include "support/OrvaneTestProbe.h"
#include "support/ProcessorDriving.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using ovtest::reportedLatency;
using ovtest::setParameter;

namespace
{
// Sends one silent block without MIDI, for tests where only the block's side effects matter. With
// numSamples 0 it makes the empty block that some of them need.
void runBlock (OrvaneAudioProcessor& processor, int numChannels, int numSamples)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}

// One host rate with one oversample choice. The working rate is the host rate times 1, 2 or 4 for
// the indices 0, 1 and 2.
struct LatencyCase
{
    double sampleRate;
    int oversampleIndex;
    int expectedLatency;
    double expectedWorkingRate;
};

// 4 ms of the host rate plus the oversampler's own integer latency (49 at 2X, 61 at 4X).
const LatencyCase kLatencyCases[] {
    { 48000.0, 0, 192, 48000.0 },
    { 48000.0, 1, 241, 96000.0 },
    { 48000.0, 2, 253, 192000.0 },
    { 44100.0, 0, 176, 44100.0 },
    { 44100.0, 1, 225, 88200.0 },
    { 44100.0, 2, 237, 176400.0 },
    { 88200.0, 0, 353, 88200.0 },      // 352.8 rounds up
    { 88200.0, 2, 414, 352800.0 },     // 413.8
};

// googletest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of the
// type. It makes a failure show the case in words.
void PrintTo (const LatencyCase& c, std::ostream* os) { *os << c.sampleRate << " Hz, oversample " << c.oversampleIndex; }

class ProcessorLatency : public ::testing::TestWithParam<LatencyCase>
{
protected:
    OrvaneAudioProcessor processor;
};
} // namespace

TEST_P (ProcessorLatency, ReportedByThePreparationAndKeptByTheFirstBlock)
{
    // The choice is set before preparing, so the preparation already reports the latency for it
    // and the first block has nothing to correct.
    const auto& c = GetParam();
    setParameter (processor, "oversample", (float) c.oversampleIndex);

    EXPECT_EQ (reportedLatency (processor), 0);

    // The host reads the latency right after preparing, before any block.
    processor.prepareToPlay (c.sampleRate, 512);
    EXPECT_EQ (processor.getLatencySamples(), c.expectedLatency);

    runBlock (processor, 2, 64);
    // Read again after a block, because the block does the actual set-up and must arrive at the
    // same number as the preparation.
    EXPECT_EQ (reportedLatency (processor), c.expectedLatency);
    EXPECT_EQ (OrvaneTestProbe (processor).appliedOversampleIndex(), c.oversampleIndex);
    EXPECT_EQ (OrvaneTestProbe (processor).workingRate(), c.expectedWorkingRate);
}

// Builds names such as "48000HzOff". The index has to be 0 to 2, and each pair of rate and choice
// may occur only once in the table, since names have to be unique.
std::string nameOfLatencyCase (const ::testing::TestParamInfo<LatencyCase>& info)
{
    const char* choices[] { "Off", "2X", "4X" };
    return std::to_string ((int) info.param.sampleRate) + "Hz" + choices[info.param.oversampleIndex];
}

INSTANTIATE_TEST_SUITE_P (Rates, ProcessorLatency, ::testing::ValuesIn (kLatencyCases), nameOfLatencyCase);

TEST (ProcessorLatencyChanges, DryDelayKeepsTheFractionalSamplesThatTheReportRounds)
{
    OrvaneAudioProcessor processor;
    setParameter (processor, "oversample", 0.0f);
    processor.prepareToPlay (44100.0, 512);
    // The delay is read after a block because the set-up for the chosen oversampling is applied by
    // the first block with samples, not by the preparation.
    runBlock (processor, 2, 32);

    // 4 ms at 44.1 kHz are 176.4 samples. The dry path delays by that fraction while the host is
    // told 176.
    EXPECT_EQ (OrvaneTestProbe (processor).dryDelaySamples(), 44100.0f * 0.004f);
    EXPECT_EQ (reportedLatency (processor), 176);
}

// No choice is set at first, so the default of 2X applies: 192 + 49 = 241.
TEST (ProcessorLatencyChanges, OversampleChangeBetweenBlocksReportsAtTheNextBlock)
{
    OrvaneAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    runBlock (processor, 2, 256);
    EXPECT_EQ (reportedLatency (processor), 241);

    setParameter (processor, "oversample", 2.0f);
    // Changing the parameter alone reports nothing; the old value stands until a block has run.
    EXPECT_EQ (reportedLatency (processor), 241);
    runBlock (processor, 2, 256);
    EXPECT_EQ (reportedLatency (processor), 253);
    EXPECT_EQ (OrvaneTestProbe (processor).workingRate(), 192000.0);
    EXPECT_EQ (OrvaneTestProbe (processor).appliedOversampleIndex(), 2);

    setParameter (processor, "oversample", 0.0f);
    runBlock (processor, 2, 256);
    EXPECT_EQ (reportedLatency (processor), 192);
    EXPECT_EQ (OrvaneTestProbe (processor).workingRate(), 48000.0);

    // A block without samples sets nothing up.
    setParameter (processor, "oversample", 1.0f);
    runBlock (processor, 2, 0);
    EXPECT_EQ (reportedLatency (processor), 192);
    EXPECT_EQ (OrvaneTestProbe (processor).appliedOversampleIndex(), 0);
    // A single sample is enough to apply the waiting change.
    runBlock (processor, 2, 1);
    EXPECT_EQ (reportedLatency (processor), 241);
}

// Covers two orders of events: a new rate prepared over an older set-up, and a choice changed
// after the preparation but before the first block.
TEST (ProcessorLatencyChanges, NewPreparationReportsItsOwnLatencyAtOnce)
{
    OrvaneAudioProcessor processor;
    setParameter (processor, "oversample", 0.0f);
    processor.prepareToPlay (48000.0, 512);
    runBlock (processor, 2, 512);
    EXPECT_EQ (reportedLatency (processor), 192);

    // The set-up of the previous rate, not yet superseded by a block, is not reported again.
    processor.prepareToPlay (44100.0, 512);
    // -1 means that no set-up has been applied since the preparation. The reported 176 thus comes
    // from the preparation, not from a block.
    EXPECT_EQ (OrvaneTestProbe (processor).appliedOversampleIndex(), -1);
    EXPECT_EQ (processor.getLatencySamples(), 176);
    EXPECT_EQ (reportedLatency (processor), 176);
    runBlock (processor, 2, 512);
    EXPECT_EQ (reportedLatency (processor), 176);

    // An oversample change between the preparation and the first block is reported by that block.
    setParameter (processor, "oversample", 2.0f);
    processor.prepareToPlay (48000.0, 512);
    EXPECT_EQ (processor.getLatencySamples(), 253);
    // The preparation has reported 4X, 253. The block must go by the choice it finds, 2X, and
    // correct the report to 241.
    setParameter (processor, "oversample", 1.0f);
    runBlock (processor, 2, 512);
    EXPECT_EQ (reportedLatency (processor), 241);
}

// Hosts may restart their delay compensation when told of a change, so an unchanged value must not
// be announced again.
TEST (ProcessorLatencyChanges, ListenerHearsOneLatencyChangePerNewValue)
{
    struct Counter : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

        void audioProcessorChanged (juce::AudioProcessor* p, const ChangeDetails& details) override
        {
            // The same callback also announces other kinds of change, which would otherwise add
            // entries to the list.
            if (details.latencyChanged)
                latencies.push_back (p->getLatencySamples());
        }

        std::vector<int> latencies;
    } counter;

    // Declared after the listener and therefore destroyed before it, so the listener outlives the
    // processor.
    OrvaneAudioProcessor processor;
    processor.addListener (&counter);
    processor.prepareToPlay (48000.0, 512);
    // The preparation itself announces the change, before any block has run.
    EXPECT_EQ (counter.latencies, (std::vector<int> { 241 }));

    runBlock (processor, 2, 100);
    // The result is dropped; the calls are there for what the listener may hear. The second block
    // with the same choice must add no entry, so only the later change to 4X appends 253.
    reportedLatency (processor);
    runBlock (processor, 2, 100);
    reportedLatency (processor);
    setParameter (processor, "oversample", 2.0f);
    runBlock (processor, 2, 100);
    reportedLatency (processor);

    EXPECT_EQ (counter.latencies, (std::vector<int> { 241, 253 }));
    processor.removeListener (&counter);
}

namespace
{
/** Makes a thread of the framework's own the message thread while it runs a job, as the VST3
    wrapper on Linux does while no editor is on the host's run loop; the test's thread is the
    message thread again afterwards. */
class FrameworkMessageThread : public juce::Thread
{
public:
    explicit FrameworkMessageThread (std::function<void()> jobToRun)
        : juce::Thread ("framework message thread"), job (std::move (jobToRun))
    {
        // The thread starts once job is initialised, and the wait has no time limit, so the job is
        // finished when the constructor returns. That is why a lambda holding references to locals
        // can be passed in. A class derived from this one would not get its own run() called from
        // here.
        startThread();
        waitForThreadToExit (-1);
        // Taken back only after the other thread has ended, so the two threads never claim the
        // role at the same time.
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    }

    void run() override
    {
        // Has to come before the job, which is meant to find itself on the message thread.
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        job();
    }

private:
    std::function<void()> job;
};
} // namespace

TEST (ProcessorLatencyThreads, OnTheFrameworksOwnMessageThreadOnlyAVst3KeepsTheChangeForLater)
{
    struct Case
    {
        juce::AudioProcessor::WrapperType wrapper;
        // Whether the report goes out on the framework's own message thread, or is kept until a
        // later call from another one.
        bool reportedThere;
    };

    // The LV2 wrapper's host reads the latency port that the audio thread writes: it needs the
    // report, from whichever thread.
    for (const auto& c : { Case { juce::AudioProcessor::wrapperType_VST3, false },
                           Case { juce::AudioProcessor::wrapperType_LV2, true },
                           Case { juce::AudioProcessor::wrapperType_Standalone, true } })
    {
        SCOPED_TRACE (c.wrapper);
        // The wrapper type is picked up when a processor is constructed, so it is set just before
        // and put back to undefined right after. Otherwise processors built later would take on
        // the type of this case.
        juce::AudioProcessor::setTypeOfNextNewPlugin (c.wrapper);
        OrvaneAudioProcessor processor;
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

        processor.prepareToPlay (48000.0, 512);
        setParameter (processor, "oversample", 2.0f);
        // Applies 4X, so a change from 241 to 253 is waiting when the threads below ask for it.
        runBlock (processor, 2, 64);

        // The object is only needed for its constructor, which runs the job to its end. The check
        // after it cannot race with the thread.
        FrameworkMessageThread thread ([&] { processor.reportPendingLatency(); });
        EXPECT_EQ (processor.getLatencySamples(), c.reportedThere ? 253 : 241);

        // Off the message thread nothing is reported; on a message thread that is none of the
        // framework's, such as a host's, it is.
        std::thread ([&] { processor.reportPendingLatency(); }).join();
        EXPECT_EQ (processor.getLatencySamples(), c.reportedThere ? 253 : 241);
        // The test's thread is the message thread here but not one of the framework's, so a change
        // that was held back goes out now. For the other wrappers the value is already 253 and
        // stays.
        processor.reportPendingLatency();
        EXPECT_EQ (processor.getLatencySamples(), 253);
    }
}

//==============================================================================
namespace
{
// Prepared while bypassed, a slice passes through untouched and publishes the peak of its
// input, which shows where each slice began.
class ProcessorSlicing : public ::testing::Test
{
protected:
    // Bypass is set before preparing, because the tests compare the output exactly from the first
    // sample on. Switching it on afterwards would be a change during playback.
    void prepareBypassed (int maxBlock, double sampleRate = 48000.0)
    {
        setParameter (processor, "masterBypass", 1.0f);
        processor.prepareToPlay (sampleRate, maxBlock);
    }

    OrvaneAudioProcessor processor;
    juce::MidiBuffer midi;
};

// expectedSliceLength is the longest slice allowed, not the length of the last one. lastSliceStart
// is the largest multiple of it below numSamples: for 1100 samples in slices of 512 it is 1024.
struct SliceCase
{
    const char* label;
    int maxBlock;
    int numSamples;
    int expectedSliceLength;
    int lastSliceStart;
};

// The host's maximum is not taken as a promise: blocks may be longer, and a maximum of 0 or less
// still gives slices of one sample.
const SliceCase kSliceCases[] {
    { "Max512Block1000", 512, 1000, 512, 512 },     // 512 + 488
    { "Max512Block1100", 512, 1100, 512, 1024 },    // 512 + 512 + 76
    { "Max512Block512", 512, 512, 512, 0 },         // one full slice
    { "Max256Block1000", 256, 1000, 256, 768 },
    { "Max0Block700", 0, 700, 1, 699 },             // below 1: one-sample slices
    { "MaxNegativeBlock300", -5, 300, 1, 299 },
};

void PrintTo (const SliceCase& c, std::ostream* os) { *os << c.label; }

// Adds a parameter to an existing fixture through WithParamInterface, so prepareBypassed and the
// processor are shared with the TEST_F tests below.
class ProcessorSliceLengths : public ProcessorSlicing, public ::testing::WithParamInterface<SliceCase> {};

std::string nameOfSliceCase (const ::testing::TestParamInfo<SliceCase>& info) { return info.param.label; }
} // namespace

// The published peak is that of the last slice, so its value tells where that slice began: 0.9 if
// it began too early, 0.25 if too late, 0.5 if right.
TEST_P (ProcessorSliceLengths, LastSlicePeakCoversOnlyTheLastSlice)
{
    const auto& c = GetParam();
    prepareBypassed (c.maxBlock);
    EXPECT_EQ (OrvaneTestProbe (processor).maxSliceLength(), c.expectedSliceLength);

    juce::AudioBuffer<float> buffer (2, c.numSamples);
    buffer.clear();

    // Louder just before the last slice, quieter at its first and last sample.
    for (int s = 0; s < c.lastSliceStart; ++s)
        buffer.setSample (0, s, s % 2 == 0 ? 0.9f : -0.9f);

    // The two marks sit on different channels. With one-sample slices both fall on the same index,
    // and on one channel the second would overwrite the first.
    buffer.setSample (1, c.lastSliceStart, -0.5f);
    buffer.setSample (0, c.numSamples - 1, 0.25f);

    // processBlock works in place, so the input is copied first for the comparison.
    const juce::AudioBuffer<float> original (buffer);
    processor.processBlock (buffer, midi);

    EXPECT_EQ (processor.published().inputPeak.load(), 0.5f);
    // Equal to the input peak because a bypassed slice leaves as it came.
    EXPECT_EQ (processor.published().outputPeak.load(), 0.5f);

    for (int ch = 0; ch < 2; ++ch)
        for (int s = 0; s < c.numSamples; ++s)
            ASSERT_EQ (buffer.getSample (ch, s), original.getSample (ch, s)) << ch << ", " << s;
}

INSTANTIATE_TEST_SUITE_P (Blocks, ProcessorSliceLengths, ::testing::ValuesIn (kSliceCases), nameOfSliceCase);

TEST_F (ProcessorSlicing, OneSampleSlicesPublishTheLastSample)
{
    prepareBypassed (0);
    juce::AudioBuffer<float> buffer (2, 64);

    for (int s = 0; s < 64; ++s)
    {
        buffer.setSample (0, s, 1.0f - (float) s / 64.0f);
        buffer.setSample (1, s, -0.75f);
    }

    // The last sample differs from those before it: a slice that also took in sample 62 would
    // publish 0.75 from channel 1 instead of 0.125. The sign shows that the peak uses absolute
    // values.
    buffer.setSample (0, 63, -0.125f);
    buffer.setSample (1, 63, 0.0625f);
    processor.processBlock (buffer, midi);

    EXPECT_EQ (processor.published().inputPeak.load(), 0.125f);
}

TEST_F (ProcessorSlicing, ExtraChannelsAreCleared)
{
    prepareBypassed (512);
    // 600 samples make two slices, 512 + 88, so the clearing is checked beyond the first one.
    juce::AudioBuffer<float> buffer (4, 600);
    const float levels[] { -0.7f, 0.4f, 0.2f, 0.9f };

    for (int ch = 0; ch < 4; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), levels[ch], 600);

    processor.processBlock (buffer, midi);

    EXPECT_EQ (buffer.getSample (0, 599), -0.7f);
    EXPECT_EQ (buffer.getSample (1, 0), 0.4f);
    EXPECT_EQ (buffer.getMagnitude (2, 0, 600), 0.0f);
    EXPECT_EQ (buffer.getMagnitude (3, 0, 600), 0.0f);
    // 0.7 comes from channel 0. A peak of 0.9 would mean that the fourth channel had been measured
    // before it was cleared.
    EXPECT_EQ (processor.published().inputPeak.load(), 0.7f);
}

TEST_F (ProcessorSlicing, MonoPreparationProcessesChannelZeroAndClearsChannelOne)
{
    const auto mono = juce::AudioChannelSet::mono();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (mono);
    layout.outputBuses.add (mono);
    // If the layout were refused, the preparation would go on with another channel count and the
    // checks below would test something else.
    ASSERT_TRUE (processor.setBusesLayout (layout));

    prepareBypassed (512);
    EXPECT_EQ (OrvaneTestProbe (processor).numChannels(), 1);
    EXPECT_EQ (OrvaneTestProbe (processor).dryBuffer().getNumChannels(), 1);

    // One channel more than the mono preparation, as a host may pass. Channel 1 is louder, so a
    // peak of 0.75 would show that it had been measured.
    juce::AudioBuffer<float> buffer (2, 300);
    juce::FloatVectorOperations::fill (buffer.getWritePointer (0), 0.25f, 300);
    juce::FloatVectorOperations::fill (buffer.getWritePointer (1), 0.75f, 300);
    processor.processBlock (buffer, midi);

    EXPECT_EQ (processor.published().inputPeak.load(), 0.25f);
    EXPECT_EQ (buffer.getSample (0, 299), 0.25f);
    EXPECT_EQ (buffer.getMagnitude (1, 0, 300), 0.0f);
}

// The opposite mismatch: the layout is left at its default and the buffer brings a single channel,
// so the missing one must not be touched.
TEST_F (ProcessorSlicing, BufferWithFewerChannelsIsProcessedOnTheChannelsItHas)
{
    prepareBypassed (512);
    juce::AudioBuffer<float> buffer (1, 100);
    juce::FloatVectorOperations::fill (buffer.getWritePointer (0), -0.5f, 100);
    processor.processBlock (buffer, midi);

    EXPECT_EQ (processor.published().inputPeak.load(), 0.5f);
    EXPECT_EQ (buffer.getSample (0, 50), -0.5f);
}

//==============================================================================
namespace
{
struct TimedMessage
{
    juce::MidiMessage message;
    int samplePosition;
};

struct MidiCase
{
    const char* label;
    std::vector<TimedMessage> events;
    // 110 stands for "no note-on counted", as it is the pitch a new processor holds. The other
    // values follow 440 * 2 ^ ((note - 69) / 12), so note 57 gives 220.
    float expectedPitchHz;
};

std::vector<MidiCase> midiCases()
{
    using M = juce::MidiMessage;
    // Channel and velocity make no difference, except that a note-on with velocity 0 is a note-off
    // by the MIDI convention. Where there are several note-ons, the one with the latest position
    // counts, as MidiBuffer keeps its events sorted by position and not by order of insertion. The
    // positions 0 and 900 also lie in different slices of the 1000-sample block.
    return {
        { "A4", { { M::noteOn (1, 69, (juce::uint8) 100), 0 } }, 440.0f },
        { "C4", { { M::noteOn (1, 60, (juce::uint8) 100), 0 } }, 261.62558f },
        { "Channel16", { { M::noteOn (16, 69, (juce::uint8) 100), 10 } }, 440.0f },
        { "Velocity1", { { M::noteOn (7, 81, (juce::uint8) 1), 0 } }, 880.0f },
        { "VelocityZero", { { M::noteOn (1, 69, (juce::uint8) 0), 0 } }, 110.0f },
        { "NoteOff", { { M::noteOff (1, 69, (juce::uint8) 64), 0 } }, 110.0f },
        { "OtherEvents", { { M::controllerEvent (1, 69, 100), 0 }, { M::aftertouchChange (1, 69, 100), 1 },
                           { M::pitchWheel (1, 9000), 2 }, { M::programChange (1, 69), 3 } }, 110.0f },
        { "LastOfTwoWins", { { M::noteOn (1, 81, (juce::uint8) 100), 0 }, { M::noteOn (2, 57, (juce::uint8) 100), 900 } }, 220.0f },
        { "LaterPositionWinsWhateverTheInsertOrder", { { M::noteOn (1, 57, (juce::uint8) 100), 900 }, { M::noteOn (1, 81, (juce::uint8) 100), 5 } }, 220.0f },
        { "NoteOffAfterNoteOnKeepsIt", { { M::noteOn (1, 57, (juce::uint8) 100), 0 }, { M::noteOff (1, 57), 10 }, { M::noteOn (1, 50, (juce::uint8) 0), 20 } }, 220.0f },
        { "PositionBeyondTheBlockStillCounts", { { M::noteOn (1, 93, (juce::uint8) 100), 5000 } }, 1760.0f },
    };
}

void PrintTo (const MidiCase& c, std::ostream* os) { *os << c.label; }

class ProcessorMidiPitch : public ::testing::TestWithParam<MidiCase>
{
protected:
    OrvaneAudioProcessor processor;
};

std::string nameOfMidiCase (const ::testing::TestParamInfo<MidiCase>& info) { return info.param.label; }
} // namespace

TEST_P (ProcessorMidiPitch, NoteOnsSetThePitch)
{
    const auto& c = GetParam();
    // A maximum of 512 with the block of 1000 samples below makes two slices, so MIDI is tested
    // across a slice border.
    processor.prepareToPlay (48000.0, 512);

    juce::MidiBuffer midi;
    for (const auto& e : c.events)
        midi.addEvent (e.message, e.samplePosition);

    // Copied before processing, for the byte comparison at the end.
    const juce::MidiBuffer original (midi);
    juce::AudioBuffer<float> buffer (2, 1000);
    buffer.clear();
    processor.processBlock (buffer, midi);

    EXPECT_EQ (OrvaneTestProbe (processor).midiPitchHz(), c.expectedPitchHz);

    // The MIDI buffer is left as it came.
    ASSERT_EQ (midi.getNumEvents(), original.getNumEvents());
    // Both buffers are walked in step. The count has to match first, or this iterator could run
    // past its end.
    auto it = original.begin();
    for (const auto metadata : midi)
    {
        const auto expected = *it++;
        EXPECT_EQ (metadata.samplePosition, expected.samplePosition);
        EXPECT_EQ (juce::MemoryBlock (metadata.data, (size_t) metadata.numBytes),
                   juce::MemoryBlock (expected.data, (size_t) expected.numBytes));
    }
}

INSTANTIATE_TEST_SUITE_P (Events, ProcessorMidiPitch, ::testing::ValuesIn (midiCases()), nameOfMidiCase);

// The pitch is state of the processor, not of a block: a note-off leaves it alone, and so does a
// preparation with another rate and block size.
TEST (ProcessorMidiPitchAcrossBlocks, PitchHoldsUntilTheNextNoteOnAndSurvivesPreparation)
{
    OrvaneAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 128);
    buffer.clear();

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (3, 69, (juce::uint8) 90), 0);
    processor.processBlock (buffer, midi);
    EXPECT_EQ (OrvaneTestProbe (processor).midiPitchHz(), 440.0f);

    // The buffer is reused, so the old note-on has to go first; otherwise it would set the pitch
    // again and hide a wrong reaction to the note-off.
    midi.clear();
    midi.addEvent (juce::MidiMessage::noteOff (3, 69), 0);
    processor.processBlock (buffer, midi);
    EXPECT_EQ (OrvaneTestProbe (processor).midiPitchHz(), 440.0f);

    processor.prepareToPlay (44100.0, 256);
    EXPECT_EQ (OrvaneTestProbe (processor).midiPitchHz(), 440.0f);
}

TEST (ProcessorEmptyBlocks, BlockWithoutSamplesOrChannelsReadsNoMidiAndReportsNothing)
{
    // No samples, no channels, and neither of the two. Each case has to return before any state is
    // changed.
    const struct { int channels, samples; } cases[] { { 2, 0 }, { 0, 256 }, { 0, 0 } };

    for (const auto& c : cases)
    {
        OrvaneAudioProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        // Set after the preparation, so there is a change to 4X that a block with samples would
        // apply and report as 253.
        setParameter (processor, "oversample", 2.0f);

        juce::AudioBuffer<float> buffer (c.channels, c.samples);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100), 0);
        processor.processBlock (buffer, midi);

        // Still the 2X latency of the preparation: the 4X set-up waits for a block with samples.
        EXPECT_EQ (OrvaneTestProbe (processor).midiPitchHz(), 110.0f) << c.channels << " x " << c.samples;
        EXPECT_EQ (reportedLatency (processor), 241);
        EXPECT_EQ (OrvaneTestProbe (processor).appliedOversampleIndex(), -1);
    }
}

//==============================================================================
namespace
{
// Buses are given as lists, so a case can leave the input or output bus out altogether. An absent
// bus and a disabled bus are separate cases.
struct LayoutCase
{
    const char* label;
    std::vector<juce::AudioChannelSet> inputs;
    std::vector<juce::AudioChannelSet> outputs;
    bool supported;
};

std::vector<LayoutCase> layoutCases()
{
    using S = juce::AudioChannelSet;
    // Matching input and output is not enough: a disabled pair and the larger layouts are refused
    // too. DiscreteOne and DiscreteTwo have the right channel counts but are not the mono and
    // stereo sets, so the rule goes by the kind of set and not by its size.
    return {
        { "MonoMono", { S::mono() }, { S::mono() }, true },
        { "StereoStereo", { S::stereo() }, { S::stereo() }, true },
        { "StereoMono", { S::stereo() }, { S::mono() }, false },
        { "MonoStereo", { S::mono() }, { S::stereo() }, false },
        { "NoInputBus", {}, { S::stereo() }, false },
        { "DisabledInput", { S::disabled() }, { S::stereo() }, false },
        { "NoOutputBus", { S::mono() }, {}, false },
        { "NoBuses", {}, {}, false },
        { "BothDisabled", { S::disabled() }, { S::disabled() }, false },
        { "Surround51", { S::create5point1() }, { S::create5point1() }, false },
        { "LCR", { S::createLCR() }, { S::createLCR() }, false },
        { "Quadraphonic", { S::quadraphonic() }, { S::quadraphonic() }, false },
        { "DiscreteTwo", { S::discreteChannels (2) }, { S::discreteChannels (2) }, false },
        { "DiscreteOne", { S::discreteChannels (1) }, { S::discreteChannels (1) }, false },
    };
}

void PrintTo (const LayoutCase& c, std::ostream* os) { *os << c.label; }

class ProcessorBusRule : public ::testing::TestWithParam<LayoutCase> {};

std::string nameOfLayoutCase (const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.label; }
} // namespace

TEST_P (ProcessorBusRule, LayoutIsSupportedOnlyWhenInputEqualsOutputAndIsMonoOrStereo)
{
    const auto& c = GetParam();
    juce::AudioProcessor::BusesLayout layout;

    for (const auto& set : c.inputs)
        layout.inputBuses.add (set);
    for (const auto& set : c.outputs)
        layout.outputBuses.add (set);

    // The processor is only asked about the layout; it is not applied, so cases cannot affect each
    // other.
    OrvaneAudioProcessor processor;
    EXPECT_EQ (processor.isBusesLayoutSupported (layout), c.supported);
}

INSTANTIATE_TEST_SUITE_P (Layouts, ProcessorBusRule, ::testing::ValuesIn (layoutCases()), nameOfLayoutCase);

// Runs long enough for pitch and envelope to settle, then switches from the default 2X to 4X and
// back. The new set-up changes the working rate but must leave both values where they were.
TEST (ProcessorOversampleSwitch, GlideAndEnvelopeRunOnAcrossTheSwitch)
{
    OrvaneAudioProcessor processor;
    setParameter (processor, "pitchMode", 2.0f);    // FREE
    setParameter (processor, "freeHz", 440.0f);
    processor.prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    // Refilled before each block, because processBlock replaces the buffer's contents with its
    // output. The sine starts at phase 0 each time, with an amplitude of 0.5.
    auto fill = [&buffer]
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int s = 0; s < 512; ++s)
                buffer.setSample (ch, s, 0.5f * std::sin (0.06f * (float) s));
    };

    // 20 ms of glide: after half a second the carrier sits on 440 Hz.
    for (int i = 0; i < 50; ++i)
    {
        fill();
        processor.processBlock (buffer, midi);
    }

    // 50 blocks of 512 samples are 0.53 s. If the glide had not arrived by then, the comparison
    // after the switch would say nothing.
    ASSERT_NEAR (OrvaneTestProbe (processor).glidedPitchHz(), 440.0f, 0.5f);
    const float envelopeBefore = processor.published().envelopeLevel.load();
    // The tolerance below is half of this level, so a level near 0 would make that check
    // meaningless.
    ASSERT_GT (envelopeBefore, 0.1f);

    for (const float choice : { 2.0f, 1.0f })
    {
        setParameter (processor, "oversample", choice);
        fill();
        processor.processBlock (buffer, midi);

        EXPECT_EQ (OrvaneTestProbe (processor).appliedOversampleIndex(), (int) choice);
        EXPECT_NEAR (OrvaneTestProbe (processor).glidedPitchHz(), 440.0f, 0.5f) << "a reset would glide up from 110 Hz again";
        // The envelope moves a little within a block, so it is held to a band and not to an exact
        // value. Each switch is compared with the level before the first one.
        EXPECT_NEAR (processor.published().envelopeLevel.load(), envelopeBefore, 0.5f * envelopeBefore);
    }
}
