/*
 * Pins the engine's numeric building blocks to hand-worked values, exact edges and long-run
 * limits. The fold curves come first, because the adaa stages divide differences of their
 * integrals and fall back to the curve itself when two inputs nearly coincide. The oscillator,
 * delay read and filters get small inputs with known answers. The smoothers are stepped value by
 * value to show when a ramp ends, goes on or is dropped.
 */
#include "PluginProcessor.h"
#include "support/OrvaneTestProbe.h"
#include "engine/DspPrimitives.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
struct FoldCase
{
    float u;
    float expected;
};

FoldState resetFoldState()
{
    // The integrals at 0 are not 0 but -0.5 and about -0.6366, so a zero-filled state would spoil
    // the first divided difference; reset stores the right ones.
    FoldState state;
    state.reset();
    return state;
}
} // namespace

//==============================================================================
TEST (FoldCurves, TriangleFoldValues)
{
    // The triangle has period 4: it rises as u from -1 to 1, then falls as 2 - u from 1 to 3. So
    // 1.5 gives 0.5, 5 folds to 5 - 4 = 1 and -7 to -7 + 8 = 1.
    const FoldCase cases[] = { { 0.0f, 0.0f }, { 0.5f, 0.5f }, { 1.0f, 1.0f }, { 1.5f, 0.5f },
                               { 2.0f, 0.0f }, { 3.0f, -1.0f }, { -1.0f, -1.0f }, { -1.5f, -0.5f },
                               { 5.0f, 1.0f }, { -7.0f, 1.0f } };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (triFold (c.u), c.expected) << "u = " << c.u;
}

TEST (FoldCurves, TriangleIntegralValues)
{
    // From -1 to 1 the integral is (u^2 - 1) / 2, so 0.5 gives -0.375; from 1 to 3 it is 0.5 - (u
    // - 2)^2 / 2, so 1.5 gives 0.375. Both pieces are 0 at u = 1, so they join without a jump.
    const FoldCase cases[] = { { 0.0f, -0.5f }, { 1.0f, 0.0f }, { -1.0f, 0.0f }, { 2.0f, 0.5f },
                               { 3.0f, 0.0f }, { 4.0f, -0.5f }, { 0.5f, -0.375f }, { 1.5f, 0.375f },
                               { -4.0f, -0.5f } };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (triFoldIntegral (c.u), c.expected) << "u = " << c.u;
}

TEST (FoldCurves, IntegralsAreContinuousAntiderivatives)
{
    // Central differences of each integral give back its curve, across every fold point.
    constexpr float h = 1.0f / 256.0f;

    for (float u = -5.0f; u <= 5.0f; u += 0.0625f)
    {
        const float triSlope = (triFoldIntegral (u + h) - triFoldIntegral (u - h)) / (2.0f * h);
        const float sineSlope = (sineFoldIntegral (u + h) - sineFoldIntegral (u - h)) / (2.0f * h);

        // At a corner the difference averages both sides: at u = 1 it gives 1 - h / 2, about
        // 0.998. The triangle therefore needs a wider tolerance than the smooth sine.
        EXPECT_NEAR (triSlope, triFold (u), 0.01f) << "u = " << u;
        EXPECT_NEAR (sineSlope, sineFold (u), 0.001f) << "u = " << u;
    }
}

TEST (FoldCurves, ResetStateHoldsTheIntegralsAtZero)
{
    const auto state = resetFoldState();
    EXPECT_EQ (state.prevX, 0.0f);
    EXPECT_EQ (state.prevTriF, triFoldIntegral (0.0f));
    EXPECT_EQ (state.prevSinF, sineFoldIntegral (0.0f));
    // This is -2/pi: the sine curve is sin (pi u / 2), and its integral -(2/pi) cos (pi u / 2).
    EXPECT_FLOAT_EQ (sineFoldIntegral (0.0f), -0.63661975f);
    EXPECT_FLOAT_EQ (sineFold (1.0f), 1.0f);
    EXPECT_FLOAT_EQ (sineFold (-1.0f), -1.0f);
}

//==============================================================================
TEST (AdaaFold, RepeatedInputTakesTheFoldOfTheMidpoint)
{
    auto state = resetFoldState();
    adaaTriFold (state, 1.7f);
    // The second call sees a difference of 0, which the divided form would divide by. The midpoint
    // of 1.7 and 1.7 is 1.7, and the state must still hold that input and its integral.
    EXPECT_FLOAT_EQ (adaaTriFold (state, 1.7f), triFold (1.7f));
    EXPECT_EQ (state.prevX, 1.7f);
    EXPECT_EQ (state.prevTriF, triFoldIntegral (1.7f));
}

TEST (AdaaFold, DividedDifferenceOfTheIntegral)
{
    auto state = resetFoldState();
    EXPECT_FLOAT_EQ (adaaTriFold (state, 0.0f), 0.0f);
    // The integral goes from -0.5 at 0 to 0.5 at 2, so the result is (0.5 + 0.5) / 2 = 0.5.
    EXPECT_FLOAT_EQ (adaaTriFold (state, 2.0f), 0.5f);
    EXPECT_EQ (state.prevSinF, -0.63661975f) << "the triangle stage leaves the sine integral alone";

    auto dual = resetFoldState();
    adaaDualFold (dual, 0.0f);
    const auto pair = adaaDualFold (dual, 2.0f);
    EXPECT_FLOAT_EQ (pair.tri, 0.5f);
    EXPECT_NEAR (pair.sine, 0.63661975f, 1.0e-6f); // (2/pi - (-2/pi)) / 2
    EXPECT_EQ (dual.prevX, 2.0f);
    EXPECT_EQ (dual.prevTriF, triFoldIntegral (2.0f));
    EXPECT_EQ (dual.prevSinF, sineFoldIntegral (2.0f));
}

TEST (AdaaFold, ThresholdIsStrict)
{
    // A deliberately inconsistent prevTriF / prevSinF makes the divided difference huge, so the
    // branch taken is plain from the result.
    struct Case
    {
        float u;
        bool midpoint;
    };

    // A step of exactly 0.0001 either way still divides; the next float towards 0 takes the
    // midpoint.
    const Case cases[] = { { 0.0001f, false },
                           { -0.0001f, false },
                           { std::nextafter (0.0001f, 0.0f), true },
                           { std::nextafter (-0.0001f, 0.0f), true },
                           { 0.0f, true } };

    for (const auto& c : cases)
    {
        // prevX is 0 and both stored integrals are 1. At u = 0.0001 the triangle then gives about
        // (-0.5 - 1) / 0.0001 = -15000, against 0.00005 from the midpoint.
        FoldState tri { 0.0f, 1.0f, 1.0f };
        const float triOut = adaaTriFold (tri, c.u);

        FoldState dual { 0.0f, 1.0f, 1.0f };
        const auto dualOut = adaaDualFold (dual, c.u);

        if (c.midpoint)
        {
            EXPECT_FLOAT_EQ (triOut, triFold (c.u * 0.5f)) << "u = " << c.u;
            EXPECT_FLOAT_EQ (dualOut.tri, triFold (c.u * 0.5f)) << "u = " << c.u;
            EXPECT_FLOAT_EQ (dualOut.sine, sineFold (c.u * 0.5f)) << "u = " << c.u;
        }
        else
        {
            EXPECT_FLOAT_EQ (triOut, (triFoldIntegral (c.u) - 1.0f) / c.u) << "u = " << c.u;
            EXPECT_FLOAT_EQ (dualOut.tri, (triFoldIntegral (c.u) - 1.0f) / c.u) << "u = " << c.u;
            EXPECT_FLOAT_EQ (dualOut.sine, (sineFoldIntegral (c.u) - 1.0f) / c.u) << "u = " << c.u;
        }
    }
}

TEST (AdaaFold, SlowInputFollowsTheFoldHalfASampleLate)
{
    auto tri = resetFoldState();
    auto dual = resetFoldState();
    float previous = 0.0f;

    for (float u = 0.0f; u < 6.0f; u += 0.01f)
    {
        // The divided difference is the curve's mean over the step from previous to u, which for a
        // short step lies close to the curve's value at the middle.
        const float midpoint = (previous + u) * 0.5f;
        const float triOut = adaaTriFold (tri, u);
        const auto pair = adaaDualFold (dual, u);

        // Where a step straddles a corner, the mean misses the midpoint value by up to a quarter
        // of the step, 0.0025.
        EXPECT_NEAR (triOut, triFold (midpoint), 0.01f) << "u = " << u;
        EXPECT_EQ (pair.tri, triOut) << "u = " << u;
        EXPECT_NEAR (pair.sine, sineFold (midpoint), 0.001f) << "u = " << u;
        previous = u;
    }
}

//==============================================================================
TEST (Oscillator, PolyBlepAtItsEdges)
{
    struct Case
    {
        float t, dt, expected;
    };

    // Just after the edge, with x = t / dt, the values follow 2x - x^2 - 1, so 0.125 / 0.25 gives
    // 1 - 0.25 - 1 = -0.25. Just before it, with x = (t - 1) / dt, they follow (x + 1)^2, so 0.875
    // gives 0.25. A dt of 0 must give 0 and not a division by zero.
    const Case cases[] = { { 0.0f, 0.25f, -1.0f }, { 0.0f, 0.01f, -1.0f }, { 0.125f, 0.25f, -0.25f },
                           { 0.25f, 0.25f, 0.0f }, { 0.5f, 0.25f, 0.0f }, { 0.75f, 0.25f, 0.0f },
                           { 0.875f, 0.25f, 0.25f }, { std::nextafter (1.0f, 0.0f), 0.25f, 1.0f },
                           { 0.0f, 0.0f, 0.0f }, { 0.5f, 0.0f, 0.0f },
                           { std::nextafter (1.0f, 0.0f), 0.0f, 0.0f } };

    for (const auto& c : cases)
        EXPECT_NEAR (polyBlep (c.t, c.dt), c.expected, 1.0e-6f) << "t = " << c.t << ", dt = " << c.dt;
}

TEST (Oscillator, WaveSamples)
{
    struct Case
    {
        int wave;
        float ph, dt, expected;
    };

    // Wave 2 is a saw and wave 3 a square. At a jump the edge correction moves the saw from -1 and
    // the square from 1 to 0; with dt = 0 the raw values stay. Indexes 7 and -1 lie outside 0 to 3
    // and must still return a wave.
    const Case cases[] = {
        { 0, 0.25f, 0.01f, 1.0f },   { 0, 0.75f, 0.01f, -1.0f },
        { 1, 0.0f, 0.01f, -1.0f },   { 1, 0.25f, 0.01f, 0.0f },   { 1, 0.5f, 0.01f, 1.0f },
        { 2, 0.0f, 0.01f, 0.0f },    { 2, 0.5f, 0.01f, 0.0f },    { 2, 0.25f, 0.0f, -0.5f },
        { 2, 0.0f, 0.0f, -1.0f },
        { 3, 0.25f, 0.01f, 1.0f },   { 3, 0.75f, 0.01f, -1.0f },  { 3, 0.0f, 0.01f, 0.0f },
        { 3, 0.5f, 0.01f, 0.0f },    { 3, 0.0f, 0.0f, 1.0f },     { 3, 0.5f, 0.0f, -1.0f },
        { 7, 0.25f, 0.01f, 1.0f },   { -1, 0.75f, 0.01f, -1.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (oscillatorWave (c.wave, c.ph, c.dt), c.expected, 1.0e-6f)
            << "wave " << c.wave << ", ph = " << c.ph << ", dt = " << c.dt;

    EXPECT_EQ (oscillatorWave (3, 0.25f, 0.01f), 1.0f);
    EXPECT_EQ (oscillatorWave (2, 0.0f, 0.01f), 0.0f);
}

//==============================================================================
namespace
{
constexpr int kDelaySize = 8;
// No two values are equal, so reading a wrong slot shows in the result.
const std::array<float, kDelaySize> kDelayContents { 3.0f, -1.0f, 4.0f, 1.0f, -5.0f, 9.0f, 2.0f, -6.0f };

/** Catmull-Rom through p1 and p2, in double. */
double catmullRom (double p0, double p1, double p2, double p3, double f)
{
    return p1 + 0.5 * f * (p2 - p0 + f * (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3
                                          + f * (3.0 * (p1 - p2) + p3 - p0)));
}
} // namespace

TEST (CubicDelayRead, IntegralDelaysReturnTheStoredSampleAcrossTheWrap)
{
    // The slot is w - d modulo 8: w = 0 with d = 1 reads slot 7, which holds -6. Without a
    // fraction the read must return that sample untouched, hence the exact comparison.
    for (int w = 0; w < kDelaySize; ++w)
        for (int d = 1; d < kDelaySize; ++d)
            EXPECT_EQ (cubicDelayRead (kDelayContents.data(), kDelaySize, w, (float) d),
                       kDelayContents[(size_t) ((w - d + kDelaySize) % kDelaySize)])
                << "w = " << w << ", d = " << d;
}

TEST (CubicDelayRead, FractionalDelaysInterpolateAcrossTheWrap)
{
    struct Case
    {
        int w;
        float d;
        int k; // slot of p1
        double f;
    };

    // The read position is w - d, plus 8 when negative, split into slot k and fraction f: 2 - 5.5
    // + 8 = 4.5 gives k = 4 and f = 0.5.
    const Case cases[] = {
        { 2, 5.5f, 4, 0.5 },   // reads around N - 3.5
        { 0, 0.5f, 7, 0.5 },   // p2 and p3 wrap to the start
        { 1, 0.5f, 0, 0.5 },   // p0 wraps to the last slot
        { 3, 2.25f, 0, 0.75 },
        { 6, 7.75f, 6, 0.25 }, // p2, p3 wrap
        { 2, 3.75f, 6, 0.25 },
    };

    const auto at = [] (int i) { return (double) kDelayContents[(size_t) ((i + kDelaySize) % kDelaySize)]; };

    for (const auto& c : cases)
    {
        const double expected = catmullRom (at (c.k - 1), at (c.k), at (c.k + 1), at (c.k + 2), c.f);
        EXPECT_NEAR (cubicDelayRead (kDelayContents.data(), kDelaySize, c.w, c.d), expected, 1.0e-5)
            << "w = " << c.w << ", d = " << c.d;
    }
}

TEST (CubicDelayRead, ReproducesAStraightLine)
{
    // A ramp with no jump inside the four points is interpolated exactly.
    std::vector<float> ramp (64);

    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = 0.5f * (float) i;

    // Positions run from 61 down to 2.125, so the four points stay within slots 1 to 63 and never
    // span the drop from the ramp's end to its start.
    for (float d = 1.0f; d < 60.0f; d += 0.375f)
        EXPECT_NEAR (cubicDelayRead (ramp.data(), 64, 62, d), 0.5f * (62.0f - d), 1.0e-4f) << "d = " << d;
}

//==============================================================================
TEST (Filters, DcBlockerFromRest)
{
    DcBlocker dc;
    // A step from 0 to 1 passes in full, then shrinks by the default pole at each sample: 0.995 *
    // 0.995 = 0.990025.
    const float expected[] = { 1.0f, 0.995f, 0.990025f, 0.985074875f };

    for (const float e : expected)
        EXPECT_FLOAT_EQ (dcBlockerStep (dc, 1.0f), e);

    dc.pole = 0.9f;
    dc.reset();
    EXPECT_EQ (dc.prevIn, 0.0f);
    EXPECT_EQ (dc.prevOut, 0.0f);
    EXPECT_EQ (dc.pole, 0.9f) << "a reset keeps the pole";
}

TEST (Filters, DcBlockerRemovesAnOffset)
{
    DcBlocker dc;
    float y = 1.0f;

    // By the last pass 0.995^4999 is about 1.3e-11, well within the tolerance.
    for (int i = 0; i < 5000; ++i)
        y = dcBlockerStep (dc, 1.0f);

    EXPECT_NEAR (y, 0.0f, 1.0e-9f);
}

TEST (Filters, OnePoleCoefficient)
{
    // 1 - exp (-2 pi * 19499 / 44100) = 1 - exp (-2.778), about 0.938.
    EXPECT_NEAR (onePoleCoefficient (19499.0f, 44100.0), 0.938f, 0.001f);

    struct Case
    {
        float cutoff;
        double rate;
    };

    const Case cases[] = { { 20.0f, 48000.0 }, { 1000.0f, 44100.0 }, { 20000.0f, 192000.0 },
                           { 4000.0f, 8000.0 }, { 1.0e9f, 48000.0 } };

    for (const auto& c : cases)
    {
        const float coef = onePoleCoefficient (c.cutoff, c.rate);
        EXPECT_GT (coef, 0.0f);
        // Exactly 1 is allowed: at 1e9 Hz the exponential underflows to 0.
        EXPECT_LE (coef, 1.0f);
        EXPECT_NEAR (coef, 1.0 - std::exp (-6.283185307179586 * c.cutoff / c.rate), 1.0e-6)
            << c.cutoff << " Hz at " << c.rate;
    }
}

TEST (Filters, OnePoleConvergesToAConstantInput)
{
    for (const float c : { 0.001f, 0.2f, 0.938f, 1.0f })
    {
        float y = 0.0f;
        float out = 0.0f;

        for (int i = 0; i < 20000; ++i)
            out = onePoleStep (y, 0.75f, c);

        // Within rounding: a step smaller than half an ulp of y no longer moves it.
        EXPECT_EQ (out, y);
        // With c = 0.001 the movement stops about 3e-5 short, where 0.001 * 3e-5 is half the 6e-8
        // spacing of floats near 0.75. The tolerance has to cover that gap.
        EXPECT_NEAR (y, 0.75f, 1.0e-4f) << "c = " << c;
    }

    float y = 0.25f;
    EXPECT_EQ (onePoleStep (y, -0.5f, 1.0f), -0.5f) << "a coefficient of 1 passes the input";
}

TEST (Filters, SoftLimiter)
{
    EXPECT_EQ (softLimit (0.0f), 0.0f);
    EXPECT_FLOAT_EQ (softLimit (0.5f), 0.46211716f);
    EXPECT_FLOAT_EQ (softLimit (-0.5f), -0.46211716f);
    EXPECT_LE (softLimit (100.0f), 1.0f);
}

//==============================================================================
TEST (Smoothers, TargetEquality)
{
    constexpr float eps = std::numeric_limits<float>::epsilon();
    constexpr float tiny = std::numeric_limits<float>::min();
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();

    struct Case
    {
        float a, b;
        bool equal;
    };

    // The tolerance is epsilon times the larger magnitude, so 1024 admits a gap of 1024 eps, and
    // near 0 the smallest normal float takes over. A relative tolerance taken from infinity would
    // be infinite and accept the largest finite float too, so that pair is tested. NaN equals
    // nothing, itself included.
    const Case cases[] = { { 1.0f, 1.0f + eps, true },         { 1.0f, 1.0f + 2.0f * eps, false },
                           { 1024.0f, 1024.0f + 1024.0f * eps, true }, { -1.0f, -1.0f - eps, true },
                           { 0.0f, tiny, true },                { 0.0f, 2.0f * tiny, false },
                           { 0.0f, -tiny * 0.5f, true },        { inf, inf, true },
                           { inf, std::numeric_limits<float>::max(), false },
                           { nan, nan, false },                 { 0.3f, 0.30001f, false } };

    for (const auto& c : cases)
        EXPECT_EQ (ovTargetsApproximatelyEqual (c.a, c.b), c.equal) << c.a << " vs " << c.b;
}

TEST (Smoothers, LinearRampLandsOnItsTargetOnTheLastStep)
{
    OvSmoothedValue<juce::ValueSmoothingTypes::Linear> smoother;
    smoother.reset (48000.0, 0.02);
    smoother.setTargetValue (0.3f);

    for (int i = 1; i < 960; ++i)
    {
        const float v = smoother.getNextValue();
        ASSERT_TRUE (smoother.isSmoothing()) << "step " << i;
        ASSERT_LT (v, 0.3f) << "step " << i;
    }

    // 0.02 s at 48 kHz is 960 steps. Adding 0.3 / 960 each time gathers rounding error, so exact
    // equality needs the last step to store the target itself.
    EXPECT_EQ (smoother.getNextValue(), 0.3f) << "the 960th value";
    EXPECT_FALSE (smoother.isSmoothing());
    EXPECT_EQ (smoother.getNextValue(), 0.3f);

    smoother.setTargetValue (std::nextafter (0.3f, 1.0f));
    EXPECT_FALSE (smoother.isSmoothing()) << "a target within float epsilon changes nothing";
    EXPECT_EQ (smoother.getTargetValue(), 0.3f);
    EXPECT_EQ (smoother.getNextValue(), 0.3f);
}

TEST (Smoothers, NearlyEqualTargetKeepsARampGoing)
{
    OvSmoothedValue<juce::ValueSmoothingTypes::Linear> smoother;
    smoother.reset (48000.0, 0.02);
    smoother.setTargetValue (1.0f);

    for (int i = 0; i < 100; ++i)
        smoother.getNextValue();

    smoother.setTargetValue (std::nextafter (1.0f, 0.0f));

    // With the 100 values already taken this makes 959, so one step is left; a ramp restarted at
    // 100 would need 960 more.
    for (int i = 100; i < 959; ++i)
        smoother.getNextValue();

    EXPECT_TRUE (smoother.isSmoothing()) << "the ramp was not restarted";
    EXPECT_EQ (smoother.getNextValue(), 1.0f);

    smoother.setTargetValue (0.5f);
    EXPECT_TRUE (smoother.isSmoothing()) << "a real change starts a new ramp";
}

TEST (Smoothers, ResetJumpsToTheTargetAndZeroStepsJumpStraightAway)
{
    OvSmoothedValue<juce::ValueSmoothingTypes::Linear> smoother;
    smoother.setTargetValue (0.7f);
    EXPECT_EQ (smoother.getCurrentValue(), 0.7f) << "no ramp length yet";

    smoother.reset (44100.0, 0.02);
    smoother.setTargetValue (0.1f);
    smoother.getNextValue();
    // Drops the ramp after one of its 882 steps and jumps to its target, 0.1.
    smoother.reset (96000.0, 0.02);
    EXPECT_FALSE (smoother.isSmoothing());
    EXPECT_EQ (smoother.getCurrentValue(), 0.1f);

    smoother.setTargetValue (0.2f);

    for (int i = 1; i < 1920; ++i)
        smoother.getNextValue();

    EXPECT_TRUE (smoother.isSmoothing());
    EXPECT_EQ (smoother.getNextValue(), 0.2f) << "floor (0.02 * 96000) steps";
}

TEST (Smoothers, MultiplicativeStartsAtOne)
{
    OvSmoothedValue<juce::ValueSmoothingTypes::Multiplicative> smoother { 1.0f };
    EXPECT_EQ (smoother.getCurrentValue(), 1.0f);
    EXPECT_EQ (smoother.getTargetValue(), 1.0f);

    smoother.reset (48000.0, 0.02);
    smoother.setTargetValue (20000.0f);

    // Going from 1 to 20000 in 960 steps takes a factor of about 1.0104 a step. Such a ramp cannot
    // start from 0, which no factor can raise.
    for (int i = 1; i < 960; ++i)
        smoother.getNextValue();

    EXPECT_EQ (smoother.getNextValue(), 20000.0f);

    OrvaneAudioProcessor processor;
    // Only the constructor has run, so this reads the starting state, which must be 1 and not 0.
    EXPECT_EQ (OrvaneTestProbe (processor).workingSmoothers().currentValue (ParamId::pmTone), 1.0f);
    EXPECT_EQ (OrvaneTestProbe (processor).workingSmoothers().targetValue (ParamId::pmTone), 1.0f);
}
