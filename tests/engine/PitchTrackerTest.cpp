/*
 * Drives the pitch tracker sample by sample and reads its fields directly to check sizes, timing,
 * accuracy and the behaviour on unpitched input. The tracker has to be prepared for a rate before
 * samples are pushed. It then low-passes and decimates into a ring, and analyses the ring first
 * when it is full and later after each further 256 decimated samples. Many tests count host
 * samples so that a feed ends exactly on an analysis: at 48 kHz the first comes at sample 3652 and
 * the next ones follow 1024 apart. Several also overwrite the pitch or confidence to make the next
 * analysis visible.
 */
#include "engine/PitchTracker.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/** Feeds a tracker a sine (or silence, at amplitude 0) at the rate it was prepared for. */
struct SineFeed
{
    double rate;
    double frequency;
    float amplitude = 0.5f;
    double phase = 0.0;

    // The phase is kept between calls, so two feeds in a row give the same samples as one long
    // feed. It counts cycles, not radians, and is wrapped into 0 to 1 to keep its precision over
    // long runs.
    void feed (PitchTracker& tracker, int numSamples)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            tracker.push (amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * phase));
            phase += frequency / rate;
            phase -= std::floor (phase);
        }
    }
};

/** Host-rate samples from one analysis to the next at 44.1 and 48 kHz. */
constexpr int kSamplesPerAnalysis = 1024;
} // namespace

TEST (PitchTracker, SizesForTheHostRate)
{
    struct Case
    {
        double rate;
        int decimation;
        double decimatedRate;
        int minLag, maxLag, ringSize;
    };

    // The rows fit these rules: decimation is rate / 12000 rounded, but at least 1; minLag and
    // maxLag are the decimated rate over 1000 and over 30, rounded down; ringSize is maxLag + 513.
    // For 44100 that gives 4, 11025, 11, 367 and 880.
    const Case cases[] = { { 44100.0, 4, 11025.0, 11, 367, 880 },
                           { 48000.0, 4, 12000.0, 12, 400, 913 },
                           { 88200.0, 7, 12600.0, 12, 420, 933 },
                           { 96000.0, 8, 12000.0, 12, 400, 913 },
                           { 192000.0, 16, 12000.0, 12, 400, 913 },
                           { 8000.0, 1, 8000.0, 8, 266, 779 },
                           { 2000.0, 1, 2000.0, 2, 66, 579 } };

    for (const auto& c : cases)
    {
        PitchTracker tracker;
        tracker.prepare (c.rate);

        SCOPED_TRACE (c.rate);
        EXPECT_EQ (tracker.decimation, c.decimation);
        EXPECT_DOUBLE_EQ (tracker.decimatedRate, c.decimatedRate);
        EXPECT_EQ (tracker.minLag, c.minLag);
        EXPECT_EQ (tracker.maxLag, c.maxLag);
        EXPECT_EQ (tracker.ringSize, c.ringSize);
        EXPECT_EQ (tracker.ring.size(), c.ringSize);
        // One more than maxLag, because maxLag itself is a valid index.
        EXPECT_EQ (tracker.diff.size(), c.maxLag + 1);
        EXPECT_EQ (tracker.cmndf.size(), c.maxLag + 1);
        // One-pole low-pass coefficient for a 4000 Hz cutoff at the host rate, about 0.408 at 48
        // kHz.
        EXPECT_NEAR (tracker.lpCoef, 1.0 - std::exp (-2.0 * juce::MathConstants<double>::pi * 4000.0 / c.rate), 1.0e-6);
    }
}

TEST (PitchTracker, PrepareClearsAnEarlierRun)
{
    PitchTracker tracker;
    tracker.prepare (48000.0);
    // 6000 samples pass the analyses at 3652, 4676 and 5700 and go 75 decimated samples further,
    // so there is a pitch, a confidence and a hop count to clear.
    SineFeed { 48000.0, 220.0 }.feed (tracker, 6000);
    ASSERT_GT (tracker.confidence, 0.5f);

    tracker.prepare (44100.0);
    EXPECT_EQ (tracker.pitchHz, 0.0f);
    EXPECT_EQ (tracker.confidence, 0.0f);
    EXPECT_EQ (tracker.lpState, 0.0f);
    EXPECT_EQ (tracker.ringWritePos, 0);
    EXPECT_EQ (tracker.decimCounter, 0);
    EXPECT_EQ (tracker.hopCounter, 0);
    EXPECT_EQ (tracker.filledCount, 0);

    for (const float v : tracker.ring)
        EXPECT_EQ (v, 0.0f);

    // The normalised difference is cleared to 1, not 0: low values mean a match, so zeros would
    // look like a perfect period at every lag.
    for (const float v : tracker.cmndf)
        EXPECT_EQ (v, 1.0f);
}

TEST (PitchTracker, FirstAnalysisWhenTheRingFillsThenEvery1024Samples)
{
    PitchTracker tracker;
    tracker.prepare (48000.0);
    SineFeed sine { 48000.0, 220.0 };

    // 3651 is 4 * 913 - 1, one host sample short of the 913th decimated sample. The hop counter
    // runs on past 256 meanwhile, since only an analysis sets it back.
    sine.feed (tracker, 3651);
    EXPECT_EQ (tracker.filledCount, 912);
    EXPECT_EQ (tracker.hopCounter, 912);
    EXPECT_EQ (tracker.pitchHz, 0.0f) << "no analysis before the ring is full";

    sine.feed (tracker, 1);
    EXPECT_EQ (tracker.filledCount, 913);
    EXPECT_EQ (tracker.ringWritePos, 0);
    EXPECT_EQ (tracker.hopCounter, 0);
    EXPECT_NEAR (tracker.pitchHz, 220.0f, 1.0f) << "analysed at host sample 3652";

    for (int analysis = 0; analysis < 3; ++analysis)
    {
        // Overwrites the result so that a pitch seen later must come from a new analysis. After
        // 1023 more samples the hop count is 255, and the next sample completes 256.
        tracker.pitchHz = 0.0f;
        sine.feed (tracker, kSamplesPerAnalysis - 1);
        EXPECT_EQ (tracker.hopCounter, 255);
        EXPECT_EQ (tracker.pitchHz, 0.0f) << "analysis " << analysis << " ran early";

        sine.feed (tracker, 1);
        EXPECT_EQ (tracker.hopCounter, 0);
        EXPECT_NEAR (tracker.pitchHz, 220.0f, 1.0f) << "analysis " << analysis;
    }
}

TEST (PitchTracker, FindsTheFrequencyOfASine)
{
    struct Case
    {
        double rate;
        double frequency;
    };

    const Case cases[] = { { 48000.0, 220.0 }, { 44100.0, 220.0 }, { 48000.0, 82.41 },
                           { 44100.0, 440.0 }, { 96000.0, 220.0 }, { 88200.0, 146.83 },
                           { 192000.0, 55.0 } };

    for (const auto& c : cases)
    {
        PitchTracker tracker;
        tracker.prepare (c.rate);
        SineFeed { c.rate, c.frequency }.feed (tracker, (int) c.rate);

        // The tolerance of 0.2 % is tighter than whole lags allow: 220 Hz at a decimated 12000 has
        // a period of 54.55, and lag 55 alone would give 218.2 Hz.
        EXPECT_NEAR (tracker.pitchHz, c.frequency, c.frequency * 0.002) << c.frequency << " Hz at " << c.rate;
        EXPECT_GT (tracker.confidence, 0.98f) << c.frequency << " Hz at " << c.rate;
        EXPECT_LE (tracker.confidence, 1.0f);
    }
}

TEST (PitchTracker, SilenceDecaysTheConfidenceAndKeepsThePitch)
{
    PitchTracker tracker;
    tracker.prepare (48000.0);
    SineFeed sine { 48000.0, 220.0 };
    sine.feed (tracker, 3652 + 4 * kSamplesPerAnalysis);
    ASSERT_GT (tracker.confidence, 0.98f);

    // Flush the sine out of the ring, ending on an analysis.
    sine.amplitude = 0.0f;
    // 4096 host samples are 1024 decimated ones, more than the 913 the ring holds.
    sine.feed (tracker, 4 * kSamplesPerAnalysis);
    ASSERT_EQ (tracker.hopCounter, 0);

    const float lastPitch = tracker.pitchHz;
    float expected = tracker.confidence;

    for (int analysis = 1; analysis <= 5; ++analysis)
    {
        sine.feed (tracker, kSamplesPerAnalysis);
        // Multiplied step by step in float, as the exact comparison needs the same rounding at
        // each analysis.
        expected *= 0.8f;
        EXPECT_EQ (tracker.confidence, expected) << "analysis " << analysis;
        EXPECT_EQ (tracker.pitchHz, lastPitch) << "analysis " << analysis;
    }
}

TEST (PitchTracker, ConfidenceFallsBelowOneHalfAtTheFourthFailedAnalysis)
{
    PitchTracker tracker;
    tracker.prepare (48000.0);
    SineFeed silence { 48000.0, 0.0, 0.0f };
    silence.feed (tracker, 3652 - 1);
    // Silence alone cannot raise these from 0, so they are set by hand one sample before the first
    // analysis.
    tracker.confidence = 1.0f;
    tracker.pitchHz = 330.0f;

    const float expected[] = { 0.8f, 0.64f, 0.512f, 0.4096f };

    silence.feed (tracker, 1);

    // Each value is checked before the next feed: 0.512 after three failed analyses is still above
    // one half, 0.4096 after four is below.
    for (const float e : expected)
    {
        EXPECT_FLOAT_EQ (tracker.confidence, e);
        EXPECT_EQ (tracker.pitchHz, 330.0f);
        silence.feed (tracker, kSamplesPerAnalysis);
    }
}

TEST (PitchTracker, SilenceAndNoiseFromRestFindNoPitch)
{
    PitchTracker silent;
    silent.prepare (48000.0);
    SineFeed { 48000.0, 0.0, 0.0f }.feed (silent, 48000);
    EXPECT_EQ (silent.pitchHz, 0.0f);
    EXPECT_EQ (silent.confidence, 0.0f);

    PitchTracker noisy;
    noisy.prepare (48000.0);
    // The fixed seed makes the noise the same on each run.
    juce::Random random (1234);

    for (int i = 0; i < 48000; ++i)
    {
        noisy.push (random.nextFloat() * 2.0f - 1.0f);

        // True at an analysis and for the three pushes after it, until the next decimated sample
        // arrives. The fill check leaves out the start, where the hop counter is 0 as well.
        if (noisy.hopCounter == 0 && noisy.filledCount == noisy.ringSize)
        {
            float smallest = 1.0f;

            // Leaves out both end lags, so each lag looked at has a neighbour on either side.
            for (int tau = noisy.minLag + 1; tau < noisy.maxLag; ++tau)
                smallest = juce::jmin (smallest, noisy.cmndf[tau]);

            EXPECT_GE (smallest, 0.15f) << "noise dipped at sample " << i;
        }
    }

    EXPECT_EQ (noisy.pitchHz, 0.0f);
    EXPECT_EQ (noisy.confidence, 0.0f);
}

TEST (PitchTracker, DipStillFallingAtTheLagLimit)
{
    // A period of 410 decimated samples lies just beyond maxLag = 400, so the normalised
    // difference falls below the threshold and keeps falling to the last lag searched.
    PitchTracker tracker;
    tracker.prepare (48000.0);
    // The feed ends on an analysis, so cmndf still holds the values from which the current pitch
    // was taken.
    SineFeed { 48000.0, 12000.0 / 410.0 }.feed (tracker, 3652 + 8 * kSamplesPerAnalysis);

    const int maxLag = tracker.maxLag;
    const auto& nd = tracker.cmndf;

    int firstBelow = tracker.minLag + 1;

    while (firstBelow < maxLag && nd[firstBelow] >= 0.15f)
        ++firstBelow;

    ASSERT_LT (firstBelow, maxLag - 1);

    for (int tau = firstBelow + 1; tau <= maxLag; ++tau)
        ASSERT_LT (nd[tau], nd[tau - 1]) << "the dip should still be falling at lag " << tau;

    // The search stops one lag before the limit, at 399, because the parabola below needs the
    // value at best + 1.
    const int best = maxLag - 1;
    const float a = nd[best - 1];
    const float b = nd[best];
    const float c = nd[best + 1];
    const float den = (a - (b + b)) + c;
    const float offset = ((a - c) * 0.5f) / den;

    // Compared exactly, so the order of operations and the float and double steps above have to
    // stay in line with the tracker's own.
    EXPECT_EQ (tracker.pitchHz, (float) (tracker.decimatedRate / (double) ((float) best + offset)));
    EXPECT_EQ (tracker.confidence, juce::jlimit (0.0f, 1.0f, 1.0f - b));
}
