#include "PluginProcessor.h"
#include "support/AllocationGuard.h"
#include "support/ProcessorDriving.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

// After prepareToPlay the audio thread allocates nothing and takes no lock, whatever the host
// does between blocks. Parameters and MIDI are set up outside the armed region, as a host does
// on its own threads; only processBlock runs armed. A listener is attached as every format
// wrapper attaches one: nothing on the audio thread may call it (that takes the listener lock
// and runs the host's code).

namespace
{
struct Preparation
{
    const char* name;
    double sampleRate;
    int maxBlock;
    int channels;
};

void PrintTo (const Preparation& c, std::ostream* os) { *os << c.name; }

const Preparation kPreparations[] {
    { "Stereo48k512", 48000.0, 512, 2 },
    { "Stereo44k64", 44100.0, 64, 2 },
    { "Mono48k512", 48000.0, 512, 1 },
};

// One stretch of host behaviour: the parameter changes made before it, then numBlocks blocks
// of blockLength samples. The steps run in table order on one processor, so each one is also
// the transition from the step before.
struct Step
{
    const char* name;
    ovtest::ParameterSettings changes;
    int blockLength;
    int numBlocks;
    bool noteOns = false;
    bool hostTempo = false;
};

const std::vector<Step>& steps()
{
    static const std::vector<Step> table {
        { "first blocks, set-up at 2X", {}, 512, 6 },
        { "oversample OFF", { { "oversample", 0.0f } }, 512, 6 },
        { "oversample 4X", { { "oversample", 2.0f } }, 512, 6 },
        { "oversample back to 2X", { { "oversample", 1.0f } }, 512, 6 },
        // 6 x 512 samples is longer than the 20 ms fade, so the last blocks are fully bypassed.
        { "bypass on, fade and full bypass", { { "masterBypass", 1.0f } }, 512, 6 },
        { "bypass off, reset and fade-in", { { "masterBypass", 0.0f } }, 512, 6 },
        { "bypass on for part of a fade", { { "masterBypass", 1.0f } }, 256, 1 },
        { "bypass off mid-fade", { { "masterBypass", 0.0f } }, 512, 4 },
        { "pitch MIDI with note-ons", { { "pitchMode", 1.0f } }, 512, 6, true },
        { "pitch FREE", { { "pitchMode", 2.0f }, { "freeHz", 300.0f } }, 512, 4 },
        { "pitch TRACK", { { "pitchMode", 0.0f } }, 512, 8 },
        { "oscSync with a host tempo", { { "oscSync", 1.0f }, { "oscDiv", 7.0f } }, 512, 4, false, true },
        { "oscSync without a play head", {}, 512, 4 },
        { "blocks longer than prepared at OFF", { { "oscSync", 0.0f }, { "oversample", 0.0f } }, 1500, 3, true },
        { "blocks longer than prepared at 4X", { { "oversample", 2.0f } }, 1500, 3, true },
        { "blocks longer than prepared at 2X", { { "oversample", 1.0f } }, 1500, 3 },
        { "short odd blocks", {}, 37, 10 },
        { "bypass on with long blocks", { { "masterBypass", 1.0f } }, 1500, 3 },
        { "bypass off with long blocks at 4X", { { "masterBypass", 0.0f }, { "oversample", 2.0f } }, 1500, 3 },
    };
    return table;
}

/** Counts the processor's calls to its listeners, as a format wrapper would receive them. */
struct CountingListener : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++calls; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { ++calls; }

    std::atomic<int> calls { 0 };
};

class RealTimeSafetyTest : public testing::TestWithParam<Preparation>
{
protected:
    void TearDown() override { processor.removeListener (&listener); }

    static constexpr int kLongestBlock = 1500;

    void SetUp() override
    {
        const auto& preparation = GetParam();
        const auto set = preparation.channels == 1 ? juce::AudioChannelSet::mono()
                                                   : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        ASSERT_TRUE (processor.setBusesLayout (layout));

        processor.addListener (&listener);
        ovtest::setParameters (processor, ovtest::busyParameters());
        ovtest::setParameter (processor, "inTrim", 12.0f);
        processor.prepareToPlay (preparation.sampleRate, preparation.maxBlock);

        storage.setSize (preparation.channels, kLongestBlock);

        // Note-ons on two channels, a note-off and a zero-velocity note-on, spread over a block.
        noteOns.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        noteOns.addEvent (juce::MidiMessage::noteOff (1, 60), 40);
        noteOns.addEvent (juce::MidiMessage::noteOn (3, 81, (juce::uint8) 90), 200);
        noteOns.addEvent (juce::MidiMessage::noteOn (1, 50, (juce::uint8) 0), 300);
        noteOns.addEvent (juce::MidiMessage::noteOn (2, 127, (juce::uint8) 1), 500);
    }

    /** A 220 Hz tone with a little noise, continuous from block to block. */
    void fillInput (int numSamples)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const auto tone = 0.5f * (float) std::sin (phase);
            phase += juce::MathConstants<double>::twoPi * 220.0 / GetParam().sampleRate;

            for (int c = 0; c < storage.getNumChannels(); ++c)
                storage.setSample (c, i, tone + 0.1f * (random.nextFloat() * 2.0f - 1.0f));
        }
    }

    CountingListener listener;
    OrvaneAudioProcessor processor;
    juce::AudioBuffer<float> storage;
    juce::MidiBuffer noteOns;
    juce::MidiBuffer noMidi;
    ovtest::FixedTempoPlayHead playHead { 137.0 };
    juce::Random random { 4711 };
    double phase = 0.0;
};

TEST_P (RealTimeSafetyTest, ProcessBlockNeitherAllocatesNorLocks)
{
    for (const auto& step : steps())
    {
        ovtest::setParameters (processor, step.changes);
        processor.setPlayHead (step.hostTempo ? &playHead : nullptr);

        auto& midi = step.noteOns ? noteOns : noMidi;
        juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), storage.getNumChannels(),
                                        step.blockLength);
        ovtest::RealTimeViolations violations;

        for (int b = 0; b < step.numBlocks; ++b)
        {
            fillInput (step.blockLength);

            const int callsBefore = listener.calls;
            ovtest::ScopedAllocationAndLockCheck check;
            processor.processBlock (block, midi);
            violations += check.finish();
            EXPECT_EQ (listener.calls, callsBefore) << step.name << ": the audio thread called a listener";
        }

        EXPECT_TRUE (violations.none()) << step.name << ": " << violations;
    }

    processor.setPlayHead (nullptr);
}

TEST_P (RealTimeSafetyTest, PreparingAgainKeepsTheAudioThreadClean)
{
    // A second prepareToPlay with a smaller block: the next blocks must fit the new sizes.
    processor.prepareToPlay (GetParam().sampleRate * 2.0, 100);
    juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), storage.getNumChannels(),
                                    kLongestBlock);
    ovtest::RealTimeViolations violations;

    for (const float oversample : { 2.0f, 0.0f, 1.0f })
    {
        ovtest::setParameter (processor, "oversample", oversample);
        fillInput (kLongestBlock);

        const int callsBefore = listener.calls;
        ovtest::ScopedAllocationAndLockCheck check;
        processor.processBlock (block, noteOns);
        violations += check.finish();
        EXPECT_EQ (listener.calls, callsBefore) << "the audio thread called a listener";
    }

    EXPECT_TRUE (violations.none()) << violations;
}

INSTANTIATE_TEST_SUITE_P (Preparations, RealTimeSafetyTest, testing::ValuesIn (kPreparations),
                          [] (const testing::TestParamInfo<Preparation>& caseInfo) { return std::string (caseInfo.param.name); });
} // namespace
