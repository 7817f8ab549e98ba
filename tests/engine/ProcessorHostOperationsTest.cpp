/*
 * Checks what the processor answers to its host and which internal state survives each host call.
 * The tests call the public AudioProcessor functions and read or overwrite private members through
 * OrvaneTestProbe. Preparation comes first and writes initial state, so values planted to prove
 * that something is left alone must be written after it. Oversampling is set up in two stages:
 * prepareToPlay sizes buffers and reports latency, and the first processBlock applies the chosen
 * factor. The last fixture runs bypassed, which keeps audio processing from disturbing the planted
 * values.
 */
#include "PluginProcessor.h"
#include "support/OrvaneTestProbe.h"
#include "support/ProcessorDriving.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using ovtest::reportedLatency;
using ovtest::setParameter;

// These answers are read from a freshly constructed processor, so none of them may depend on
// prepareToPlay having run.
TEST (ProcessorHostOperations, AnswersOfTheHostOperations)
{
    OrvaneAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Orvane");
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_TRUE (processor.getProgramName (0).isEmpty());
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 0.1);
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    // Adding or removing a parameter changes this count and has to be matched here.
    EXPECT_EQ (processor.getParameters().size(), 32);
}

TEST (ProcessorHostOperations, ProgramsAndResetChangeNothing)
{
    OrvaneAudioProcessor processor;
    processor.setCurrentProgram (0);
    // The new name is dropped: the program name is still empty afterwards.
    processor.changeProgramName (0, "Lead");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_TRUE (processor.getProgramName (0).isEmpty());

    processor.prepareToPlay (48000.0, 256);
    // Must follow prepareToPlay, which itself sets the pitch to 110 Hz and the phase to 0. Written
    // earlier, 330 and 0.25 would be lost before reset() was even called.
    OrvaneTestProbe (processor).glidedPitchHz() = 330.0f;
    OrvaneTestProbe (processor).modPhase() = 0.25;
    processor.reset();
    processor.releaseResources();
    EXPECT_EQ (OrvaneTestProbe (processor).glidedPitchHz(), 330.0f);
    EXPECT_EQ (OrvaneTestProbe (processor).modPhase(), 0.25);
    // releaseResources keeps the buffer at its prepared length of 256 instead of freeing it.
    EXPECT_EQ (OrvaneTestProbe (processor).envBuffer().size(), 256);
}

TEST (ProcessorHostOperations, BusesAreStereoInputAndOutput)
{
    OrvaneAudioProcessor processor;
    // The bus counts are asserted, not expected, because the lines below dereference bus 0 in both
    // directions.
    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (processor.getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (processor.getBus (true, 0)->isEnabled());
    // The processor has a masterBypass parameter, but does not hand it to the host as the bypass
    // parameter.
    EXPECT_EQ (processor.getBypassParameter(), nullptr);
}

TEST (ProcessorHostOperations, EditorIsCreatedOnTheProcessor)
{
    OrvaneAudioProcessor processor;
    // Declared after the processor, so it is destroyed first; the editor holds a reference to its
    // processor.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getAudioProcessor(), &processor);
    // Has to run while the pointer is still valid, before the unique_ptr deletes the editor at the
    // end of the test.
    processor.editorBeingDeleted (editor.get());
}

namespace
{
// One row of host settings with the sizes and latency that preparation must derive from them.
struct PrepareCase
{
    double sampleRate;
    int maxBlock;
    bool bypassed;
    // Equals maxBlock but is at least 1: a host block size of 0 gives slices of one sample, so the
    // buffers are not empty.
    int expectedSliceLength;
    // 61 is the latency of the 4X oversampler, the larger of the two, so the delay has room for
    // either. At 44100 Hz: 176.4 + 61 = 237.4, rounded up to 238, plus 8 gives 246.
    int expectedDryDelayMaximum;  // ceil (0.004f widened to double * rate + 61) + 8
    // Uses four times the host rate whatever factor is chosen, so a later switch to 4X fits the
    // same size. At 44100 Hz: 705.6 rounds up to 706, doubled is 1412, plus 16 gives 1428.
    int expectedDelaySize;        // 2 * ceil (4 * rate * 0.004) + 16
    // 49 is the latency of the 2X oversampler. At 44100 Hz: 176.4 + 49 = 225.4, which rounds to
    // 225.
    int expectedLatency;          // round (0.004f * rate + 49) of the default 2X
};

// At 48 kHz the single-precision 0.004 makes the product a hair above 192, so the ceiling adds one.
const PrepareCase kPrepareCases[] {
    { 48000.0, 512, false, 512, 262, 1552, 241 },
    { 44100.0, 300, true, 300, 246, 1428, 225 },
    { 96000.0, 0, true, 1, 454, 3088, 433 },
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PrepareCase. The second row prints as "44100 Hz, max block 300, bypassed".
void PrintTo (const PrepareCase& c, std::ostream* os) { *os << c.sampleRate << " Hz, max block " << c.maxBlock << (c.bypassed ? ", bypassed" : ""); }

class ProcessorPreparation : public ::testing::TestWithParam<PrepareCase> {};
} // namespace

TEST_P (ProcessorPreparation, SizesAndResetsTheChain)
{
    const auto& c = GetParam();
    OrvaneAudioProcessor processor;
    // Set before prepareToPlay, because preparation takes the starting position of the bypass fade
    // from this parameter.
    setParameter (processor, "masterBypass", c.bypassed ? 1.0f : 0.0f);

    // State that preparation must reset, and state it must leave alone.
    OrvaneTestProbe (processor).glidedPitchHz() = 523.0f;
    OrvaneTestProbe (processor).modPhase() = 0.5;
    OrvaneTestProbe (processor).carrierPhase() = 0.75;
    OrvaneTestProbe (processor).wetEnvelope() = 0.5f;
    // This value and the next three must come through preparation unchanged; the odd numbers make
    // an unwanted reset visible.
    OrvaneTestProbe (processor).midiPitchHz() = 880.0f;
    OrvaneTestProbe (processor).workingRate() = 12345.0;
    OrvaneTestProbe (processor).dryDelaySamples() = 7.0f;
    OrvaneTestProbe (processor).snapSmoothers() = false;
    // Preparation must keep the targets set here, 1.0 and 0.5, and move the current values onto
    // them.
    OrvaneTestProbe (processor).inGainSmoother().setTargetValue (1.0f);
    OrvaneTestProbe (processor).mixSmoother().setTargetValue (0.5f);

    processor.prepareToPlay (c.sampleRate, c.maxBlock);

    // Host-rate smoothers jump to their targets.
    EXPECT_EQ (OrvaneTestProbe (processor).inGainSmoother().getCurrentValue(), 1.0f);
    EXPECT_FALSE (OrvaneTestProbe (processor).inGainSmoother().isSmoothing());
    EXPECT_EQ (OrvaneTestProbe (processor).mixSmoother().getCurrentValue(), 0.5f);

    EXPECT_EQ (OrvaneTestProbe (processor).hostRate(), c.sampleRate);
    EXPECT_EQ (OrvaneTestProbe (processor).numChannels(), 2);
    EXPECT_EQ (OrvaneTestProbe (processor).maxSliceLength(), c.expectedSliceLength);
    EXPECT_EQ (OrvaneTestProbe (processor).envBuffer().size(), c.expectedSliceLength);
    EXPECT_EQ (OrvaneTestProbe (processor).dryBuffer().getNumChannels(), 2);
    EXPECT_EQ (OrvaneTestProbe (processor).dryBuffer().getNumSamples(), c.expectedSliceLength);
    EXPECT_EQ (OrvaneTestProbe (processor).bypassBuffer().getNumChannels(), 2);
    EXPECT_EQ (OrvaneTestProbe (processor).bypassBuffer().getNumSamples(), c.expectedSliceLength);
    EXPECT_EQ (OrvaneTestProbe (processor).dryDelay().getMaximumDelayInSamples(), c.expectedDryDelayMaximum);

    for (const auto& state : OrvaneTestProbe (processor).channelStates())
    {
        EXPECT_EQ (state.delaySize, c.expectedDelaySize);
        EXPECT_EQ (state.delayBuffer.size(), c.expectedDelaySize);
    }

    // Asserted because both pointers are dereferenced below.
    ASSERT_NE (OrvaneTestProbe (processor).oversampler2x(), nullptr);
    ASSERT_NE (OrvaneTestProbe (processor).oversampler4x(), nullptr);
    EXPECT_EQ (OrvaneTestProbe (processor).oversampler2x()->getOversamplingFactor(), 2);
    EXPECT_EQ (OrvaneTestProbe (processor).oversampler4x()->getOversamplingFactor(), 4);
    EXPECT_EQ (OrvaneTestProbe (processor).oversampler2x()->getLatencyInSamples(), 49.0f);
    EXPECT_EQ (OrvaneTestProbe (processor).oversampler4x()->getLatencyInSamples(), 61.0f);

    // Prepared while bypassed: fully bypassed at once, no fade.
    const float b = c.bypassed ? 1.0f : 0.0f;
    EXPECT_EQ (OrvaneTestProbe (processor).bypassSmoother().getCurrentValue(), b);
    EXPECT_EQ (OrvaneTestProbe (processor).bypassSmoother().getTargetValue(), b);
    EXPECT_FALSE (OrvaneTestProbe (processor).bypassSmoother().isSmoothing());
    EXPECT_EQ (OrvaneTestProbe (processor).wasBypassed(), c.bypassed);

    // The comparisons below are exact, so the rate is narrowed to float first and the formula is
    // evaluated in single precision.
    const auto rate = (float) c.sampleRate;
    // One-pole coefficient for a 10 ms time constant; the release below uses 200 ms. At 48 kHz
    // that is 480 samples, giving about 0.00208, against 9600 samples and about 0.000104.
    EXPECT_EQ (OrvaneTestProbe (processor).wetAttackCoef(), 1.0f - std::exp (-1.0f / (0.01f * rate)));
    EXPECT_EQ (OrvaneTestProbe (processor).wetReleaseCoef(), 1.0f - std::exp (-1.0f / (0.2f * rate)));
    EXPECT_EQ (OrvaneTestProbe (processor).wetEnvelope(), 0.0f);

    // -1 matches none of the choices 0, 1 and 2, so the first block after preparing sees a change
    // and sets up the oversampling.
    EXPECT_EQ (OrvaneTestProbe (processor).appliedOversampleIndex(), -1);
    EXPECT_EQ (OrvaneTestProbe (processor).glidedPitchHz(), 110.0f);
    EXPECT_EQ (OrvaneTestProbe (processor).modPhase(), 0.0);
    EXPECT_EQ (OrvaneTestProbe (processor).carrierPhase(), 0.0);

    EXPECT_EQ (OrvaneTestProbe (processor).midiPitchHz(), 880.0f);
    EXPECT_EQ (OrvaneTestProbe (processor).workingRate(), 12345.0);
    EXPECT_EQ (OrvaneTestProbe (processor).dryDelaySamples(), 7.0f);
    EXPECT_FALSE (OrvaneTestProbe (processor).snapSmoothers());

    // The host reads the latency of the oversampling in force right after preparing.
    EXPECT_EQ (processor.getLatencySamples(), c.expectedLatency);
    EXPECT_EQ (reportedLatency (processor), c.expectedLatency);
}

INSTANTIATE_TEST_SUITE_P (Rates, ProcessorPreparation, ::testing::ValuesIn (kPrepareCases));

TEST (ProcessorOversamplingSetUp, FirstBlockSetsTheDcPolesForTheWorkingRate)
{
    // A new processor for each choice, so each pass tests a first block and not a switch from the
    // previous factor.
    for (const int choice : { 0, 1, 2 })
    {
        OrvaneAudioProcessor processor;
        setParameter (processor, "oversample", (float) choice);
        processor.prepareToPlay (44100.0, 128);

        juce::AudioBuffer<float> buffer (2, 16);
        buffer.clear();
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);

        // Choices 0, 1 and 2 mean factors 1, 2 and 4, so the working rates are 44100, 88200 and
        // 176400 Hz.
        const double workingRate = 44100.0 * (choice == 2 ? 4.0 : (choice == 1 ? 2.0 : 1.0));
        // A 10 Hz corner at the working rate: at 88200 Hz the pole is about 0.99929. The term is
        // computed in double and narrowed before the addition, which matters for the exact
        // comparison.
        const float pole = 1.0f + (float) (-2.0 * juce::MathConstants<double>::pi * 10.0 / workingRate);

        for (const auto& state : OrvaneTestProbe (processor).channelStates())
        {
            EXPECT_EQ (state.mainDc.pole, pole) << choice;
            EXPECT_EQ (state.fbDc.pole, pole) << choice;
        }
    }
}

namespace
{
// Fully bypassed slices leave the chain state alone, so what the set-up resets shows.
class ProcessorOversamplingSetUpState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Bypass goes on before preparing, so there is no fade during which the chain would run
        // and overwrite planted state.
        setParameter (processor, "masterBypass", 1.0f);
        setParameter (processor, "oversample", 0.0f);
        processor.prepareToPlay (48000.0, 256);
        // Uses up the set-up that follows any preparation. Without it the block in each test would
        // reset the chain even with an unchanged choice.
        runBlock();
        ASSERT_EQ (OrvaneTestProbe (processor).appliedOversampleIndex(), 0);
    }

    void runBlock()
    {
        juce::AudioBuffer<float> buffer (2, 256);
        buffer.clear();
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }

    // Plants values that differ from the reset state. Call it after SetUp() and before the block
    // under test.
    void dirty()
    {
        for (auto& state : OrvaneTestProbe (processor).channelStates())
        {
            state.delayBuffer.set (3, 0.7f);
            state.delayWritePos = 5;
            state.fbOut = 0.5f;
            state.toneLp = 0.3f;
            state.mainDc.prevOut = 0.2f;
        }

        // Jumping to 0.1 and then aiming at 0.9 leaves a ramp under way, so a jump to the target
        // and an untouched smoother can be told apart.
        OrvaneTestProbe (processor).workingSmoothers().jumpTo (ParamId::srcOsc, 0.1f);
        OrvaneTestProbe (processor).workingSmoothers().setTarget (ParamId::srcOsc, 0.9f);
        OrvaneTestProbe (processor).workingSmoothers().jumpTo (ParamId::pmTone, 1000.0f);
        OrvaneTestProbe (processor).workingSmoothers().setTarget (ParamId::pmTone, 2000.0f);
        OrvaneTestProbe (processor).snapSmoothers() = false;
        OrvaneTestProbe (processor).glidedPitchHz() = 300.0f;
        OrvaneTestProbe (processor).modPhase() = 0.125;
    }

    // GoogleTest builds a new fixture for each test, so planted state does not leak from one to
    // the next.
    OrvaneAudioProcessor processor;
};
} // namespace

TEST_F (ProcessorOversamplingSetUpState, ChoiceChangeResetsTheChainAndLeavesGlideAndPhases)
{
    dirty();
    setParameter (processor, "oversample", 2.0f);
    runBlock();

    for (const auto& state : OrvaneTestProbe (processor).channelStates())
    {
        // 4 * 48000 * 0.004 = 768, giving 1552, the same size as after preparation at 48 kHz.
        EXPECT_EQ (state.delaySize, 2 * 768 + 16);
        EXPECT_EQ (state.delayBuffer[3], 0.0f);
        EXPECT_EQ (state.delayWritePos, 0);
        EXPECT_EQ (state.fbOut, 0.0f);
        EXPECT_EQ (state.toneLp, 0.0f);
        EXPECT_EQ (state.mainDc.prevOut, 0.0f);
    }

    // The working-rate smoothers jump to their targets.
    EXPECT_EQ (OrvaneTestProbe (processor).workingSmoothers().currentValue (ParamId::srcOsc), 0.9f);
    EXPECT_FALSE (OrvaneTestProbe (processor).workingSmoothers().isSmoothing (ParamId::srcOsc));
    EXPECT_EQ (OrvaneTestProbe (processor).workingSmoothers().currentValue (ParamId::pmTone), 2000.0f);
    EXPECT_FALSE (OrvaneTestProbe (processor).workingSmoothers().isSmoothing (ParamId::pmTone));
    EXPECT_TRUE (OrvaneTestProbe (processor).snapSmoothers());

    // Unlike prepareToPlay, a change of factor keeps the glide and the phase.
    EXPECT_EQ (OrvaneTestProbe (processor).glidedPitchHz(), 300.0f);
    EXPECT_EQ (OrvaneTestProbe (processor).modPhase(), 0.125);
    // About 192 + 61 = 253 samples at 4X, within the prepared maximum of 262.
    EXPECT_EQ (OrvaneTestProbe (processor).dryDelaySamples(), 48000.0f * 0.004f + 61.0f);
}

TEST_F (ProcessorOversamplingSetUpState, SameChoiceResetsNothing)
{
    dirty();
    runBlock();

    EXPECT_EQ (OrvaneTestProbe (processor).channelStates()[0].fbOut, 0.5f);
    EXPECT_EQ (OrvaneTestProbe (processor).channelStates()[1].delayBuffer[3], 0.7f);
    // The ramp from 0.1 to 0.9 is still pending after a whole block, since bypassed slices do not
    // advance it to its end.
    EXPECT_TRUE (OrvaneTestProbe (processor).workingSmoothers().isSmoothing (ParamId::srcOsc));
    EXPECT_FALSE (OrvaneTestProbe (processor).snapSmoothers());
}
