/*
 * Drives a whole processor with short synthetic signals and checks the sound, the published meter
 * values and the internal state against expected numbers or a small model. The tests share a
 * pattern: a Rig prepares a processor, parameters are set, an optional run of silence lets them
 * settle, and one call processes the signal. OrvaneTestProbe reads the chain state, and in places
 * overwrites it so that a reset or its absence becomes visible. Parameters set after the Rig is
 * built start from a prepared chain, so checks either settle first, look at late samples or model
 * the ramp itself.
 */
#include "PluginProcessor.h"
#include "support/OrvaneTestProbe.h"
#include "engine/DspPrimitives.h"
#include "support/ProcessorDriving.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using ovtest::reportedLatency;
using ovtest::setParameter;

namespace
{
/** Settings under which the chain is a plain 4 ms delay through the folds and DC blocker. */
void makeTransparent (OrvaneAudioProcessor& p)
{
    // The mix and trim parameters are not touched here, so a test picks its own dryWet before or
    // after this call.
    ovtest::setParameters (p, { { "pmIndex", 0.0f }, { "envToIndex", 0.0f }, { "folds", 0.0f },
                                { "envToFold", 0.0f }, { "shape", 0.0f }, { "symmetry", 0.0f },
                                { "tone", 20000.0f }, { "pmTone", 20000.0f }, { "fbAmount", 0.0f },
                                { "carrier", 0.0f }, { "drift", 0.0f } });
}

// Owns one processor, prepared and ready to run. State carries over between run calls, so the
// order of calls within a test matters.
struct Rig
{
    // The oversampling choice is set before prepareToPlay so that the chain is prepared at that
    // factor rather than switched during the first block. The block size is what the processor is
    // told to expect; run may still hand over a longer buffer.
    explicit Rig (double rate = 48000.0, int block = 512, int oversample = 0)
    {
        setParameter (processor, "oversample", (float) oversample);
        processor.prepareToPlay (rate, block);
    }

    // Copies one mono signal into each channel, processes all of it in a single processBlock call
    // and returns channel 0 only. Input longer than the prepared block therefore also exercises
    // the cutting into slices. The MIDI buffer is taken by value because processBlock needs one it
    // may modify.
    std::vector<float> run (const std::vector<float>& input, int numChannels = 2, juce::MidiBuffer midi = {})
    {
        juce::AudioBuffer<float> buffer (numChannels, (int) input.size());
        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < (int) input.size(); ++i)
                buffer.setSample (c, i, input[(size_t) i]);

        processor.processBlock (buffer, midi);
        lastBuffer = buffer;
        return { buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples() };
    }

    // Feeds silence so that parameter ramps finish before a measurement. The default 9600 samples
    // last 200 ms at 48 kHz and about 218 ms at 44.1 kHz.
    void settle (int samples = 9600) { run (std::vector<float> ((size_t) samples, 0.0f)); }

    OrvaneAudioProcessor processor;
    juce::AudioBuffer<float> lastBuffer;
};

// The position must lie inside the length, since the write is not range-checked.
std::vector<float> impulse (int length, int at = 0, float amplitude = 1.0f)
{
    std::vector<float> v ((size_t) length, 0.0f);
    v[(size_t) at] = amplitude;
    return v;
}

// Phase starts at zero on each call, so consecutive calls join smoothly only when the earlier
// length holds whole cycles. The angle is computed in double and narrowed last, which keeps long
// signals accurate.
std::vector<float> sine (int length, float hz, double rate, float amplitude)
{
    std::vector<float> v ((size_t) length);
    for (int i = 0; i < length; ++i)
        v[(size_t) i] = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate);
    return v;
}

// Takes magnitudes, so negative peaks count, and gives 0 when nothing lies at or after the start
// index.
float peakOf (const std::vector<float>& v, int from = 0)
{
    float peak = 0.0f;
    for (size_t i = (size_t) from; i < v.size(); ++i)
        peak = std::max (peak, std::abs (v[i]));
    return peak;
}
} // namespace

// With no modulation depth and drive 1 the wet path is the cubic 4 ms delay, the fold's ADAA
// average and the DC blocker, scaled by pi/4 at full wet.
TEST (SlicePurePath, WetIsTheCubicDelayThroughFoldAndDcBlocker)
{
    // The two rates cover a delay that is almost a whole number of samples and one with a clear
    // fraction.
    for (const double rate : { 48000.0, 44100.0 })
    {
        Rig rig (rate);
        makeTransparent (rig.processor);
        rig.settle();

        const float baseDelay = (float) rate * 0.004f;
        // Pins the float product itself: 0.004f is not exactly 4 ms, so 48000 gives slightly more
        // than 192. The model below needs this same value to match the cubic read.
        EXPECT_FLOAT_EQ (baseDelay, rate == 48000.0 ? 192.00002f : 176.40001f);

        // A copy taken after settling and before the signal runs, so the model starts with the
        // same write position and filter memory as the processor but advances on its own.
        ChannelState model = OrvaneTestProbe (rig.processor).channelStates()[0];
        const auto input = sine (2048, 330.0f, rate, 0.5f);
        const auto out = rig.run (input);

        for (size_t i = 0; i < input.size(); ++i)
        {
            float* buffer = model.delayBuffer.getRawDataPointer();
            // The sample is written before the read and the position advances afterwards, so the
            // delay counts back from the current sample. Advancing first would shift the model by
            // one sample.
            buffer[model.delayWritePos] = input[i];
            const float dl = cubicDelayRead (buffer, model.delaySize, model.delayWritePos, baseDelay);
            model.delayWritePos = (model.delayWritePos + 1) % model.delaySize;
            const float folded = adaaDualFold (model.mainFoldState, dl).tri;
            const float wet = onePoleStep (model.toneLp, dcBlockerStep (model.mainDc, folded), 1.0f);
            ASSERT_NEAR (out[i], wet * 0.7853982f, 1.0e-6f) << "rate " << rate << " sample " << i;
        }
    }
}

TEST (SliceMix, FullyDryIsTheTrimmedInputDelayedByTheLatency)
{
    // The two weights split the impulse over neighbouring samples by the fraction of the delay:
    // 176.4 puts 0.6 at sample 176 and 0.4 at 177.
    struct Case { double rate; int at; float first; float second; };
    for (const auto c : { Case { 48000.0, 192, 0.99998f, 0.00002f }, Case { 44100.0, 176, 0.6f, 0.4f } })
    {
        Rig rig (c.rate);
        setParameter (rig.processor, "dryWet", 0.0f);
        setParameter (rig.processor, "inTrim", -6.0f);
        setParameter (rig.processor, "outTrim", 3.0f);
        rig.settle();

        // Both trims reach the dry path: -6 dB and +3 dB make -3 dB, a gain of about 0.708.
        const float gain = juce::Decibels::decibelsToGain (-6.0f) * juce::Decibels::decibelsToGain (3.0f);
        const auto out = rig.run (impulse (1024, 100));

        for (int i = 0; i < 1024; ++i)
        {
            // At 44.1 kHz the impulse sent at 100 must appear at 276 and 277, and at 48 kHz at
            // 292. There the second weight, times the gain, is about 0.000014 and lies within the
            // tolerance.
            const float expected = i == 100 + c.at ? c.first * gain : (i == 101 + c.at ? c.second * gain : 0.0f);
            ASSERT_NEAR (out[(size_t) i], expected, 2.0e-5f) << "rate " << c.rate << " sample " << i;
        }
    }
}

// Three instances that differ only in dryWet: fully wet and fully dry give the two parts, and
// the half mix is their equal-power sum with the dry part ducked to 0.2 while the wet is loud.
TEST (SliceMix, HalfMixDucksTheDryPartDeepestWhileWetIsLoud)
{
    Rig wetRig, dryRig, halfRig;
    setParameter (wetRig.processor, "dryWet", 1.0f);
    setParameter (dryRig.processor, "dryWet", 0.0f);
    setParameter (halfRig.processor, "dryWet", 0.5f);

    const auto input = sine (48000, 220.0f, 48000.0, 0.9f);
    const auto wet = wetRig.run (input);
    const auto dry = dryRig.run (input);
    const auto half = halfRig.run (input);

    // The fixed factor 0.2 in the sum below holds only while the wet part is loud: an envelope
    // above about 0.667 takes this product past 1.
    EXPECT_GT (OrvaneTestProbe (halfRig.processor).wetEnvelope() * 1.5f, 1.0f);
    // At half mix the sine and cosine gains are equal, so one value serves both parts.
    const float s = std::sin (0.5f * 1.5707964f);
    EXPECT_EQ (s, 0.70710677f);

    // Starts about 833 ms in, because the rigs are not settled and the mix ramps and envelope need
    // time to arrive.
    for (size_t i = 40000; i < input.size(); ++i)
        ASSERT_NEAR (half[i], wet[i] * s + dry[i] * s * 0.2f, 2.0e-4f) << i;
}

TEST (SliceMix, SilentWetPathNeverDucks)
{
    // A constant input: the DC blockers take the wet path to silence while the dry stays.
    Rig rig;
    setParameter (rig.processor, "dryWet", 0.5f);
    makeTransparent (rig.processor);
    // Four seconds let the wet path and its envelope die away; only the last sample is judged.
    const auto out = rig.run (std::vector<float> (48000 * 4, 0.5f));

    EXPECT_LT (OrvaneTestProbe (rig.processor).wetEnvelope(), 1.0e-4f);
    // Without ducking the dry part is 0.5 * 0.7071, about 0.354. The deepest duck would leave
    // about 0.071.
    EXPECT_NEAR (out.back(), 0.5f * 0.70710677f, 1.0e-4f);
}

TEST (SliceBypass, FullyBypassedSlicesAreBitIdenticalAndPublishTheInputPeak)
{
    Rig rig;
    setParameter (rig.processor, "masterBypass", 1.0f);
    // Prepared a second time with bypass already on, so that the processor starts fully bypassed
    // instead of fading there from the state the Rig constructor left.
    rig.processor.prepareToPlay (48000.0, 512);

    juce::Random random (7);
    std::vector<float> input (1000);
    for (auto& v : input)
        v = random.nextFloat() * 2.0f - 1.0f;
    // A large negative sample in the second slice, where the peak must be found by magnitude.
    input[700] = -0.999f;

    const auto scopeBefore = rig.processor.published().scopeWriteCount.load();
    const auto pitchBefore = rig.processor.published().displayPitchHz.load();
    const auto out = rig.run (input);

    EXPECT_EQ (out, input);
    // The 1000 samples run as slices of 512 and 488, and the published peak is that of the last
    // slice, hence the start at 512.
    EXPECT_EQ (rig.processor.published().inputPeak.load(), peakOf (input, 512));
    EXPECT_EQ (rig.processor.published().outputPeak.load(), rig.processor.published().inputPeak.load());
    EXPECT_EQ (rig.processor.published().scopeWriteCount.load(), scopeBefore);
    EXPECT_EQ (rig.processor.published().displayPitchHz.load(), pitchBefore);
}

TEST (SliceBypass, TurningOnCrossFadesOverTwentyMillisecondsToTheUndelayedInput)
{
    // A block of 2048 holds the whole 960-sample fade in one slice.
    Rig rig (48000.0, 2048);
    // Fills the chain with sound so that the processed signal differs from the input. The 4800
    // samples are exactly 22 cycles of 220 Hz, so the next sine continues without a jump.
    rig.run (sine (4800, 220.0f, 48000.0, 0.5f));

    setParameter (rig.processor, "masterBypass", 1.0f);
    const auto input = sine (2048, 220.0f, 48000.0, 0.5f);
    const auto out = rig.run (input);

    // The ramp steps before it is used: sample 958 is at 959/960 and still a mix, while sample 959
    // reaches 1 and must equal the input exactly.
    EXPECT_NE (out[958], input[958]);
    for (size_t i = 959; i < input.size(); ++i)
        ASSERT_EQ (out[i], input[i]) << i;

    EXPECT_EQ (rig.run (input), input); // the next block returns early
}

TEST (SliceBypass, TurningOffResetsTheChainAndFadesIn)
{
    Rig rig;
    setParameter (rig.processor, "masterBypass", 1.0f);
    rig.processor.prepareToPlay (48000.0, 512);
    const auto input = sine (512, 220.0f, 48000.0, 0.5f);
    rig.run (input);

    // Planted values that a reset has to clear. Without one, the write position would go on from
    // 77 and not end at 512.
    OrvaneTestProbe (rig.processor).wetEnvelope() = 0.5f;
    OrvaneTestProbe (rig.processor).channelStates()[0].delayWritePos = 77;
    setParameter (rig.processor, "masterBypass", 0.0f);
    const auto out = rig.run (input);

    // The chain restarted from a reset state and ran one 512-sample slice; the processed sound
    // fades in from the untouched input.
    EXPECT_EQ (OrvaneTestProbe (rig.processor).channelStates()[0].delayWritePos, 512);
    // After i + 1 steps the processed share is (i + 1) / 960, and two signals within -1 to 1
    // differ by at most 2. The first sample may thus deviate by about 0.002, sample 479 by 1.
    for (int i = 0; i < 512; ++i)
        ASSERT_LE (std::abs (out[(size_t) i] - input[(size_t) i]), (float) (i + 1) / 960.0f * 2.0f) << i;
    EXPECT_TRUE (OrvaneTestProbe (rig.processor).bypassSmoother().isSmoothing());
}

TEST (SliceBypass, TurningOffMidFadeReversesWithoutReset)
{
    // A block of 256 is shorter than the 960-sample fade, so bypass can be switched off again
    // partway, at about 0.267.
    Rig rig (48000.0, 256);
    rig.settle (2048);
    setParameter (rig.processor, "masterBypass", 1.0f);
    rig.run (std::vector<float> (256, 0.1f));
    const float reached = OrvaneTestProbe (rig.processor).bypassSmoother().getCurrentValue();
    EXPECT_NEAR (reached, 256.0f / 960.0f, 1.0e-5f);

    const int writePos = OrvaneTestProbe (rig.processor).channelStates()[0].delayWritePos;
    setParameter (rig.processor, "masterBypass", 0.0f);
    rig.run (std::vector<float> (256, 0.1f));

    const int size = OrvaneTestProbe (rig.processor).channelStates()[0].delaySize;
    // The position carries on from where it was, wrapping at the ring's end; a reset would leave
    // it at 256.
    EXPECT_EQ (OrvaneTestProbe (rig.processor).channelStates()[0].delayWritePos, (writePos + 256) % size);
    EXPECT_LT (OrvaneTestProbe (rig.processor).bypassSmoother().getCurrentValue(), reached);
}

TEST (SlicePitch, TrackingFollowsASteadyInputThroughTheMedianAndGlide)
{
    Rig rig;
    // One second of sound gives the median and the glide time to arrive before the single reading
    // at the end.
    rig.run (sine (48000, 220.0f, 48000.0, 0.5f));
    EXPECT_NEAR (rig.processor.published().displayPitchHz.load(), 220.0f, 1.0f);
    EXPECT_GT (rig.processor.published().pitchConfidence.load(), 0.9f);
}

TEST (SlicePitch, TargetsOfMidiAndFreeModesAreClampedAndGlideZeroJumps)
{
    struct Case { int mode; int note; float freeHz; float expected; };
    // Note 127 lies near 12544 Hz and must be held at 4000, while note 69 is 440 Hz and passes. In
    // mode 2 the frequency comes from freeHz, and note 0 means that no MIDI event is sent.
    for (const auto c : { Case { 1, 127, 110.0f, 4000.0f }, Case { 1, 69, 110.0f, 440.0f },
                          Case { 2, 0, 20.0f, 20.0f }, Case { 2, 0, 2000.0f, 2000.0f } })
    {
        Rig rig;
        setParameter (rig.processor, "pitchMode", (float) c.mode);
        setParameter (rig.processor, "freeHz", c.freeHz);
        // With no glide the target must be reached within the 64 samples run below, which is why
        // the comparison can be exact.
        setParameter (rig.processor, "glide", 0.0f);

        juce::MidiBuffer midi;
        if (c.note > 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, c.note, (juce::uint8) 100), 0);

        rig.run (std::vector<float> (64, 0.0f), 2, midi);
        EXPECT_EQ (rig.processor.published().displayPitchHz.load(), c.expected) << "mode " << c.mode;
        EXPECT_EQ (rig.processor.published().pitchConfidence.load(), 1.0f);
    }
}

namespace
{
// Repeats the rounding as well as the formula: the step is formed in float, then summed in double.
// One subtraction per sample is enough to wrap because the step stays below 1. The sample rate is
// fixed at 48 kHz, matching the default Rig.
double expectedModPhase (float syncHz, int samples)
{
    const float invRate = (float) (1.0 / 48000.0);
    const float dt = syncHz * invRate;
    double phase = 0.0;
    for (int i = 0; i < samples; ++i)
    {
        phase += (double) dt;
        if (phase >= 1.0)
            phase -= 1.0;
    }
    return phase;
}
} // namespace

TEST (SliceSync, ModulatorRateFollowsTheTempoOr120Bpm)
{
    struct Case { double bpm; int div; };
    // A tempo of 0 stands for no play head, where 120 BPM is expected, that is 2 beats per second
    // before the division.
    for (const auto c : { Case { 0.0, 7 }, Case { 0.0, 2 }, Case { 90.0, 3 } })
    {
        Rig rig;
        setParameter (rig.processor, "oscSync", 1.0f);
        setParameter (rig.processor, "oscDiv", (float) c.div);
        ovtest::FixedTempoPlayHead tempo (c.bpm);
        if (c.bpm > 0.0)
            rig.processor.setPlayHead (&tempo);

        rig.run (std::vector<float> (512, 0.0f));

        const double bpm = c.bpm > 0.0 ? c.bpm : 120.0;
        const float syncHz = (float) (bpm / 60.0) / kDivValues[(size_t) c.div];
        EXPECT_DOUBLE_EQ (OrvaneTestProbe (rig.processor).modPhase(), expectedModPhase (syncHz, 512)) << "div " << c.div;
        // The play head is declared after the rig and destroyed before it, so the processor must
        // let go of the pointer first.
        rig.processor.setPlayHead (nullptr);
    }
}

// A transparent chain at half mix: the wet and the dry impulse land on the same samples.
TEST (SliceOversampling, DryPathStaysAlignedWithTheWetPath)
{
    for (const int index : { 0, 1, 2 })
    {
        Rig rig (48000.0, 512, index);
        makeTransparent (rig.processor);
        setParameter (rig.processor, "dryWet", 0.5f);
        rig.settle();

        const auto out = rig.run (impulse (2048, 100, 0.5f));
        const int latency = reportedLatency (rig.processor);
        const float peak = peakOf (out);

        // Only samples above a fifth of the peak are judged, which leaves room for filter ringing.
        // If the dry and wet impulses drifted apart, one of them would fall outside the two-sample
        // window.
        for (int i = 0; i < 2048; ++i)
            if (std::abs (out[(size_t) i]) > 0.2f * peak)
            {
                ASSERT_LE (std::abs (i - (100 + latency)), 2) << "index " << index << " sample " << i;
            }
    }
}

TEST (SliceOversampling, SwitchingFactorResetsTheChainButNotTrackerOrPhases)
{
    Rig rig (48000.0, 512, 1);
    rig.run (sine (4096, 220.0f, 48000.0, 0.5f));
    const int trackerPos = OrvaneTestProbe (rig.processor).pitchTracker().ringWritePos;
    const float envelope = OrvaneTestProbe (rig.processor).envelopeFollower().followerLevel;
    EXPECT_GT (envelope, 0.0f);

    // Changed without another prepareToPlay, so the next processBlock call has to carry out the
    // switch.
    setParameter (rig.processor, "oversample", 2.0f);
    rig.run (sine (512, 220.0f, 48000.0, 0.5f));

    EXPECT_EQ (OrvaneTestProbe (rig.processor).workingRate(), 192000.0);
    // Reset, then one slice at 4X; the tracker carried on with 128 more ring writes.
    EXPECT_EQ (OrvaneTestProbe (rig.processor).channelStates()[0].delayWritePos, 2048 % OrvaneTestProbe (rig.processor).channelStates()[0].delaySize);
    EXPECT_EQ (OrvaneTestProbe (rig.processor).pitchTracker().ringWritePos, (trackerPos + 128) % OrvaneTestProbe (rig.processor).pitchTracker().ringSize);
    // The follower still holds more than half its earlier level, as expected when the switch
    // leaves it alone.
    EXPECT_GT (OrvaneTestProbe (rig.processor).envelopeFollower().followerLevel, 0.5f * envelope);
}

TEST (SliceScope, EachSliceAddsItsLengthInTimeOrderAndTheCounterWraps)
{
    // The counter must advance by samples, not by samples times channels, and across the two
    // slices of 512 and 488.
    for (const int channels : { 1, 2 })
    {
        Rig rig;
        EXPECT_EQ (rig.processor.published().scopeWriteCount.load(), 0u);
        rig.run (std::vector<float> (1000, 0.0f), channels);
        EXPECT_EQ (rig.processor.published().scopeWriteCount.load(), 1000u) << channels;
    }

    // Two identical instances, one counter just before the wrap: same slots, same values.
    Rig wrapping, plain;
    for (auto* rig : { &wrapping, &plain })
    {
        setParameter (rig->processor, "pitchMode", 2.0f);
        setParameter (rig->processor, "modFold", 0.5f);
    }
    // Ten writes remain before the 32-bit counter returns to 0, so 100 samples leave it at 90.
    // Modulo 512 this start is 502, the same as the plain counter below, so both fill matching
    // slots as long as the scope size divides 512.
    ovtest::writablePublished (wrapping.processor).scopeWriteCount = 0xFFFFFFFFu - 9u;
    ovtest::writablePublished (plain.processor).scopeWriteCount = 502u;

    wrapping.run (std::vector<float> (100, 0.0f));
    plain.run (std::vector<float> (100, 0.0f));

    EXPECT_EQ (wrapping.processor.published().scopeWriteCount.load(), 90u);
    for (int i = 0; i < OrvaneAudioProcessor::kScopeSize; ++i)
        ASSERT_EQ (wrapping.processor.published().scope[(size_t) i].load(), plain.processor.published().scope[(size_t) i].load()) << i;
}

// Drift moves the symmetry by up to 0.2 and scales the squared feedback amount by 0.7 to 1.3;
// at drift 0 both targets are the parameter-derived values whatever the generator holds.
TEST (SliceDrift, TargetsFollowTheGeneratorOnlyWithDrift)
{
    for (const float drift : { 0.0f, 1.0f })
    {
        Rig rig;
        setParameter (rig.processor, "symmetry", 0.5f);
        setParameter (rig.processor, "fbAmount", 0.7f);
        setParameter (rig.processor, "drift", drift);
        // Planted targets with opposite signs and different sizes, so that swapping the two
        // generator outputs would show.
        OrvaneTestProbe (rig.processor).driftGenerator().targetA = -0.9f;
        OrvaneTestProbe (rig.processor).driftGenerator().targetB = 0.8f;

        for (int slice = 0; slice < 40; ++slice)
        {
            rig.run (std::vector<float> (512, 0.0f));
            // Each run is exactly one slice, so the values read here are the ones that slice used
            // for its targets.
            const float a = OrvaneTestProbe (rig.processor).driftGenerator().valueA;
            const float b = OrvaneTestProbe (rig.processor).driftGenerator().valueB;

            // Compared for exact equality, so the order of the float operations matters. With b at
            // 0.8 and full drift this is 0.16 + 0.4 = 0.56.
            const float symmetry = (0.2f * drift) * b + 0.5f * 0.8f;
            // With a at -0.9 and full drift the scale is 0.73, which turns the squared feedback
            // 0.49 into about 0.358.
            const float scale = juce::jlimit (0.0f, 1.3f, (drift * 0.3f) * a + 1.0f);
            ASSERT_EQ (OrvaneTestProbe (rig.processor).workingSmoothers().targetValue (ParamId::symmetry), symmetry) << slice;
            ASSERT_EQ (OrvaneTestProbe (rig.processor).workingSmoothers().targetValue (ParamId::fbAmount), std::min (1.0f, scale * (0.7f * 0.7f))) << slice;
        }

        // Zero drift must leave exactly 0.5 * 0.8. With full drift the last check asks for more
        // than 0.5, so valueB must have climbed past 0.5 within the 40 slices.
        if (drift == 0.0f)
            EXPECT_EQ (OrvaneTestProbe (rig.processor).workingSmoothers().targetValue (ParamId::symmetry), 0.4f);
        else
            EXPECT_GT (OrvaneTestProbe (rig.processor).workingSmoothers().targetValue (ParamId::symmetry), 0.4f + 0.1f);
    }
}
