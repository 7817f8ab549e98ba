/*
 * Checks the follower's one-pole smoothing: how attack and release times in milliseconds become
 * per-sample coefficients, and how step moves the level towards a peak by one of them. The tests
 * read and write the follower's fields directly, so they can compare coefficients and plant a
 * starting level without running audio. Where both are called, prepare comes before setTimes,
 * because the coefficients depend on the sample rate.
 */
#include "engine/EnvelopeFollower.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (EnvelopeFollower, CoefficientsForTheTimes)
{
    struct Case
    {
        double rate;
        float attackMs, releaseMs;
        float attackCoef, releaseCoef;
    };

    const Case cases[] = {
        { 48000.0, 5.0f, 150.0f, 0.0041579982f, 0.00013887924f },  // 1 - exp (-1/240), 1 - exp (-1/7200)
        { 48000.0, 0.1f, 10.0f, 0.18806365f, 0.0020811647f },      // 1 - exp (-1/4.8), 1 - exp (-1/480)
        { 44100.0, 100.0f, 1000.0f, 0.00022673166f, 0.000022675480f },
    };

    // 1 - exp (x) in single precision is good to about an ulp of 1, whatever its size.
    constexpr float tolerance = 1.2e-7f;

    for (const auto& c : cases)
    {
        EnvelopeFollower follower;
        follower.prepare (c.rate);
        follower.setTimes (c.attackMs, c.releaseMs);

        EXPECT_EQ (follower.attackMs, c.attackMs);
        EXPECT_EQ (follower.releaseMs, c.releaseMs);
        EXPECT_NEAR (follower.attackCoef, c.attackCoef, tolerance) << c.attackMs << " ms at " << c.rate;
        EXPECT_NEAR (follower.releaseCoef, c.releaseCoef, tolerance) << c.releaseMs << " ms at " << c.rate;
    }
}

TEST (EnvelopeFollower, PrepareUsesTheStoredTimesAndClearsTheLevel)
{
    EnvelopeFollower follower;
    follower.followerLevel = 0.7f;
    follower.prepare (48000.0);

    EXPECT_EQ (follower.sampleRate, 48000.0);
    EXPECT_EQ (follower.followerLevel, 0.0f);
    // No times were set, so these belong to the built-in 5 ms and 150 ms: the same numbers as in
    // the first case above.
    EXPECT_NEAR (follower.attackCoef, 0.0041579982f, 1.2e-7f);
    EXPECT_NEAR (follower.releaseCoef, 0.00013887924f, 1.2e-7f);
}

TEST (EnvelopeFollower, TimesAtOrBelowZeroStayFinite)
{
    // In the plain formula, zero would divide by zero and a negative time would give a coefficient
    // below 0. 0.00001 ms is 0.00048 samples at 48 kHz, where the exponential underflows to 0 and
    // the coefficient reaches 1, hence the inclusive upper bound.
    for (const float time : { 0.0f, -5.0f, 0.00001f })
    {
        EnvelopeFollower follower;
        follower.prepare (48000.0);
        follower.setTimes (time, time);

        EXPECT_TRUE (std::isfinite (follower.attackCoef)) << time;
        EXPECT_TRUE (std::isfinite (follower.releaseCoef)) << time;
        EXPECT_GT (follower.attackCoef, 0.0f) << time;
        EXPECT_LE (follower.attackCoef, 1.0f) << time;
        EXPECT_GT (follower.releaseCoef, 0.0f) << time;
        EXPECT_LE (follower.releaseCoef, 1.0f) << time;
    }
}

TEST (EnvelopeFollower, StepUpWithTheAttackAndDownWithTheRelease)
{
    EnvelopeFollower follower;
    follower.prepare (48000.0);
    follower.setTimes (0.1f, 10.0f);

    const float attack = follower.attackCoef;
    const float release = follower.releaseCoef;

    EXPECT_EQ (follower.step (1.0f), attack);
    EXPECT_EQ (follower.followerLevel, attack);

    float expected = attack;

    for (int i = 0; i < 200; ++i)
    {
        // Same order of operations as in the follower, since EXPECT_EQ leaves no room for
        // rounding.
        expected = (1.0f - expected) * attack + expected;
        EXPECT_EQ (follower.step (1.0f), expected);
    }

    EXPECT_NEAR (follower.followerLevel, 1.0f, 1.0e-6f) << "200 samples are about 40 time constants";

    const float top = follower.followerLevel;
    // This step and the 480 below make the 481 in the exponent.
    EXPECT_EQ (follower.step (0.0f), (0.0f - top) * release + top);

    for (int i = 0; i < 480; ++i)
        follower.step (0.0f);

    EXPECT_NEAR (follower.followerLevel, top * std::exp (-481.0f / 480.0f), 1.0e-3f) << "one release time constant";

    // A lower peak while falling still releases.
    const float level = follower.followerLevel;
    EXPECT_EQ (follower.step (level * 0.5f), (level * 0.5f - level) * release + level);
}

TEST (EnvelopeFollower, OnlyAPeakAboveTheLevelAttacks)
{
    EnvelopeFollower follower;
    follower.prepare (48000.0);
    follower.followerLevel = 0.25f;

    // A frozen release makes the branch visible.
    follower.attackCoef = 0.5f;
    follower.releaseCoef = 0.0f;

    EXPECT_EQ (follower.step (0.25f), 0.25f) << "an equal peak holds the level";
    // The attack would give 0.225 here; the zero release keeps 0.25.
    EXPECT_EQ (follower.step (0.2f), 0.25f);
    // (0.5 - 0.25) * 0.5 + 0.25 = 0.375.
    EXPECT_EQ (follower.step (0.5f), 0.375f);
}
