/*
 * Checks a slow random modulator by setting and reading its state directly. A phase runs from 0 to
 * 1, and each wrap draws a new rate and two new targets, which two smoothed values then approach.
 * To pin single draws, a helper runs the random generator's recurrence backwards to find a seed,
 * and a generator parked just short of its wrap uses that seed within one sample. Other tests
 * cover long runs, slicing and separate instances.
 */
#include "engine/DriftGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace
{
constexpr double kRate = 48000.0;

// juce::Random's generator: state = state * kMultiplier + 11 modulo 2^48, each draw the top
// 32 bits of the new state.
constexpr std::uint64_t kMultiplier = 0x5DEECE66DULL;
constexpr std::uint64_t kStateMask = (1ULL << 48) - 1;

/** Seed whose draw number drawIndex (0 = the next) returns the given 32 bits. */
juce::int64 seedGivingDraw (std::uint32_t draw, int drawIndex)
{
    // Inverse of the odd multiplier modulo 2^64 by Newton's iteration; it holds modulo 2^48 too.
    std::uint64_t inverse = kMultiplier;

    // An odd number is its own inverse modulo 8, so the starting value is right to 3 bits. Each
    // pass doubles the number of right bits, so six passes are more than enough for 64.
    for (int i = 0; i < 6; ++i)
        inverse *= 2 - kMultiplier * inverse;

    std::uint64_t state = (std::uint64_t) draw << 16;

    // Undoes one step per draw, the wanted one included, hence <=. From a state of 0, subtracting
    // 11 wraps the unsigned value, and the mask still leaves the right residue modulo 2^48.
    for (int i = 0; i <= drawIndex; ++i)
        state = ((state - 11) * inverse) & kStateMask;

    return (juce::int64) state;
}

/** A generator one step before its phasor wraps. */
DriftGenerator generatorAboutToWrap()
{
    DriftGenerator drift;
    drift.prepare (kRate);
    // Even the slowest rate, 0.05 Hz, adds about 1e-6 a sample, far more than the 1e-9 left here.
    drift.driftPhase = 1.0 - 1.0e-9;
    return drift;
}
} // namespace

TEST (DriftGenerator, PrepareOnlyRecomputesTheSmoothing)
{
    DriftGenerator drift;
    drift.prepare (kRate);
    drift.advance (200000, kRate);

    const auto before = drift;
    const auto seed = drift.rng.getSeed();
    // A new sample rate in mid-run may change the coefficient and nothing else; the unchanged seed
    // shows that prepare makes no draw.
    drift.prepare (96000.0);

    EXPECT_NEAR (drift.smoothCoef, 1.0 - std::exp (-1.0 / (0.208 * 96000.0)), 1.2e-7);
    EXPECT_EQ (drift.driftPhase, before.driftPhase);
    EXPECT_EQ (drift.driftRateHz, before.driftRateHz);
    EXPECT_EQ (drift.valueA, before.valueA);
    EXPECT_EQ (drift.valueB, before.valueB);
    EXPECT_EQ (drift.targetA, before.targetA);
    EXPECT_EQ (drift.targetB, before.targetB);
    EXPECT_EQ (drift.rng.getSeed(), seed);

    drift.prepare (kRate);
    EXPECT_NEAR (drift.smoothCoef, 1.00155e-4f, 1.2e-7f); // a 208 ms time constant at 48 kHz
}

TEST (DriftGenerator, DrawsAtAWrapInOrderRateThenAThenB)
{
    constexpr double largestRate = 4294967295.0 / 4294967296.0 * 0.45 + 0.05;
    constexpr float largestTarget = 1.0f - 1.0f / 4194304.0f; // 2 (1 - 2^-23) - 1

    struct Case
    {
        int drawIndex;
        std::uint32_t draw;
        double rate; // expected driftRateHz, or 0 when not pinned by this draw
        float target;
    };

    // Rates follow 0.05 + 0.45 * draw / 2^32, so 0x80000000 gives 0.275. Targets follow 2 * draw /
    // 2^32 - 1, so 0x40000000 gives -0.5 and 0xC0000000 gives 0.5.
    const Case cases[] = {
        { 0, 0x00000000u, 0.05, 0.0f },
        { 0, 0x80000000u, 0.275, 0.0f },
        { 0, 0xFFFFFFFFu, largestRate, 0.0f },
        { 1, 0x00000000u, 0.0, -1.0f },
        { 1, 0x40000000u, 0.0, -0.5f },
        { 1, 0x80000000u, 0.0, 0.0f },
        { 1, 0xFFFFFF00u, 0.0, largestTarget }, // 1 - 2^-24 before the cap
        { 1, 0xFFFFFFFFu, 0.0, largestTarget }, // rounds to 1 before the cap
        { 2, 0x00000000u, 0.0, -1.0f },
        { 2, 0xC0000000u, 0.0, 0.5f },
        { 2, 0xFFFFFF00u, 0.0, largestTarget },
    };

    for (const auto& c : cases)
    {
        auto drift = generatorAboutToWrap();
        drift.rng.setSeed (seedGivingDraw (c.draw, c.drawIndex));
        drift.advance (1, kRate);

        SCOPED_TRACE (testing::Message() << "draw " << c.drawIndex << " = " << std::hex << c.draw);
        // Shows that the wrap took place: at 0.5 Hz a sample adds about 1e-5, so a phase that has
        // just wrapped lies close to 0.
        ASSERT_LT (drift.driftPhase, 1.0e-4);

        if (c.drawIndex == 0)
            EXPECT_DOUBLE_EQ (drift.driftRateHz, c.rate);
        else if (c.drawIndex == 1)
            EXPECT_EQ (drift.targetA, c.target);
        else
            EXPECT_EQ (drift.targetB, c.target);
    }
}

TEST (DriftGenerator, ValuesGlideTowardsTheTargets)
{
    DriftGenerator drift;
    drift.prepare (kRate);
    drift.targetA = 0.8f;
    drift.targetB = -0.6f;

    // One 208 ms time constant later (well before the first wrap, 5 s in) the values are
    // 1 - 1/e of the way there.
    drift.advance ((int) (0.208 * kRate), kRate);
    EXPECT_NEAR (drift.valueA, 0.8f * (1.0f - std::exp (-1.0f)), 0.001f);
    EXPECT_NEAR (drift.valueB, -0.6f * (1.0f - std::exp (-1.0f)), 0.001f);
    EXPECT_EQ (drift.targetA, 0.8f);
    EXPECT_EQ (drift.targetB, -0.6f);
}

TEST (DriftGenerator, LongRunStaysInRangeAndRedrawsEvery2To20Seconds)
{
    DriftGenerator drift;
    drift.prepare (kRate);

    constexpr int kSlice = 480;
    constexpr int kSlices = 1000 * 100; // 1000 s
    int samplesSinceWrap = 0;
    int wraps = 0;
    double previousPhase = drift.driftPhase;
    float previousTargetA = drift.targetA;
    double shortest = 1.0e9, longest = 0.0;

    for (int slice = 0; slice < kSlices; ++slice)
    {
        for (int i = 0; i < kSlice; ++i)
        {
            drift.advance (1, kRate);
            ++samplesSinceWrap;

            const bool wrapped = drift.driftPhase < previousPhase;
            // Stored before the continue below, because the next sample is compared with this one
            // whether or not it wrapped.
            previousPhase = drift.driftPhase;

            if (! wrapped)
            {
                ASSERT_EQ (drift.targetA, previousTargetA) << "targets change only at a wrap";
                continue;
            }

            previousTargetA = drift.targetA;

            // The first wrap ends a stretch that began at the starting state and not at a wrap, so
            // it is not timed.
            if (wraps++ > 0)
            {
                const double seconds = samplesSinceWrap / kRate;
                shortest = std::min (shortest, seconds);
                longest = std::max (longest, seconds);
            }

            samplesSinceWrap = 0;

            ASSERT_GE (drift.driftRateHz, 0.05);
            ASSERT_LT (drift.driftRateHz, 0.5);
            ASSERT_GE (drift.targetA, -1.0f);
            ASSERT_LT (drift.targetA, 1.0f);
            ASSERT_GE (drift.targetB, -1.0f);
            ASSERT_LT (drift.targetB, 1.0f);
        }

        ASSERT_GE (drift.driftPhase, 0.0);
        ASSERT_LT (drift.driftPhase, 1.0);
        ASSERT_GE (drift.valueA, -1.0f);
        ASSERT_LT (drift.valueA, 1.0f);
        ASSERT_GE (drift.valueB, -1.0f);
        ASSERT_LT (drift.valueB, 1.0f);
    }

    // At the slowest rate 1000 s holds 50 periods of 20 s. Rates spread evenly over 0.05 to 0.5 Hz
    // give a mean period near 5.1 s, or some 195 wraps.
    EXPECT_GT (wraps, 50);
    // Wraps land on whole samples, so a measured period may miss 1 / 0.5 or 1 / 0.05 seconds by
    // one sample.
    EXPECT_GE (shortest, 2.0 - 1.0 / kRate);
    EXPECT_LE (longest, 20.0 + 1.0 / kRate);
}

TEST (DriftGenerator, SlicesOfAnyLengthGiveTheSameWander)
{
    auto whole = generatorAboutToWrap();
    // The copy carries the random state too, so both make the same draws at the wrap.
    auto sliced = whole;

    whole.advance (100000, kRate);

    // The lengths add up to 100000. The slice of 1 holds the wrap, and the slice of 0 must change
    // nothing.
    for (const int n : { 1, 511, 4096, 0, 95392 })
        sliced.advance (n, kRate);

    EXPECT_EQ (sliced.driftPhase, whole.driftPhase);
    EXPECT_EQ (sliced.valueA, whole.valueA);
    EXPECT_EQ (sliced.valueB, whole.valueB);
}

TEST (DriftGenerator, TwoInstancesWanderDifferently)
{
    DriftGenerator first, second;
    EXPECT_NE (first.rng.getSeed(), second.rng.getSeed());

    first.prepare (kRate);
    second.prepare (kRate);
    // 30 s is well past the first wrap, so both rates compared below come from draws.
    first.advance ((int) (30.0 * kRate), kRate);
    second.advance ((int) (30.0 * kRate), kRate);

    EXPECT_NE (first.driftRateHz, second.driftRateHz);
    EXPECT_NE (first.valueA, second.valueA);
    EXPECT_NE (first.valueB, second.valueB);
}
