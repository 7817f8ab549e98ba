#pragma once

#include "ChannelChain.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

// The stereo chain with the two channels in the two low lanes of one vector register: every
// step of runChannelBodies<2>() done once for both, each lane doing exactly the scalar
// operations of its channel. Where the scalar code branches on a value, both sides are worked
// out and the lane's own side is picked; library functions (sin, cos, tanh) are called per lane.
// Lanes 2 and 3 carry nothing of use: every decision reads lanes 0 and 1 only. GCC (12 and
// later) and Clang vector extensions.

namespace StereoLanes
{
typedef float Floats __attribute__ ((vector_size (16)));
typedef std::int32_t Ints __attribute__ ((vector_size (16)));

forcedinline Floats splat (float value) noexcept { return Floats { value, value, value, value }; }

forcedinline Floats pair (float left, float right) noexcept { return Floats { left, right, 0.0f, 0.0f }; }

forcedinline bool anyOf (Ints mask) noexcept { return (mask[0] | mask[1]) != 0; }

forcedinline bool bothOf (Ints mask) noexcept { return (mask[0] & mask[1]) != 0; }

forcedinline Floats pick (Ints mask, Floats ifSet, Floats otherwise) noexcept { return mask ? ifSet : otherwise; }

forcedinline Floats absolute (Floats v) noexcept
{
    return (Floats) ((Ints) v & Ints { 0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff });
}

/** std::floor per lane. With SSE4.1, the rounding instruction; otherwise the sequence the
    compiler emits for a scalar floor without it (truncate, step down where that rounded up,
    keep the sign; every value from 2^23 up, and NaN, is its own floor), so that both give the
    scalar function's bits, in either denormal mode. */
template <bool sse41>
forcedinline Floats floorLanes (Floats a) noexcept
{
#if defined (__x86_64__) || defined (__i386__)
    if constexpr (sse41)
    {
        // roundps toward minus infinity, without the precision exception. Written out, as the
        // intrinsic cannot be inlined into this function, which is compiled for the baseline
        // and runs only inside the SSE4.1 clone.
        Floats r;
        asm ("roundps $9, %1, %0" : "=x" (r) : "x" (a));
        return r;
    }
#endif

    const Ints sign = { std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min(),
                        std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min() };
    const Ints small = absolute (a) < splat (8388608.0f);
    const Floats safe = (Floats) ((Ints) a & small); // a value the integer conversion can take
    Floats t = __builtin_convertvector (__builtin_convertvector (safe, Ints), Floats);
    t = t - (Floats) ((Ints) splat (1.0f) & (t > safe));
    const Floats signedT = (Floats) (((Ints) t & ~sign) | ((Ints) a & sign));
    return pick (small, signedT, a);
}

/** A library function per lane, for lanes 0 and 1. */
template <typename Function>
forcedinline Floats perLane (Floats v, Function&& f) noexcept
{
    return pair (f (v[0]), f (v[1]));
}

template <bool sse41>
forcedinline Floats triFoldPosition (Floats u) noexcept
{
    const Floats a = (u + 1.0f) * 0.25f;
    return (a - floorLanes<sse41> (a)) * 4.0f;
}

template <bool sse41>
forcedinline Floats triFold (Floats u) noexcept
{
    const Floats t = triFoldPosition<sse41> (u);
    return pick (t < 2.0f, t - 1.0f, 3.0f - t);
}

template <bool sse41>
forcedinline Floats triFoldIntegral (Floats u) noexcept
{
    const Floats t = triFoldPosition<sse41> (u);
    const Floats rising = (t * 0.5f) * t - t;
    const Floats falling = (t * 3.0f + (t * 0.5f) * (-t)) - 4.0f;
    return pick (t < 2.0f, rising, falling);
}

/** adaaTriFold() per lane, on the fold's two remembered values. */
template <bool sse41>
forcedinline Floats adaaTriFold (Floats& prevX, Floats& prevTriF, Floats u) noexcept
{
    const Floats integral = triFoldIntegral<sse41> (u);
    const Floats d = u - prevX;
    const Ints midpoint = absolute (d) < kAdaaMinStep;
    Floats result = (integral - prevTriF) / d;

    if (anyOf (midpoint))
        result = pick (midpoint, triFold<sse41> ((prevX + u) * 0.5f), result);

    prevX = u;
    prevTriF = integral;
    return result;
}

forcedinline Floats dcBlockerStep (Floats& prevIn, Floats& prevOut, Floats pole, Floats x) noexcept
{
    const Floats y = (pole * prevOut) + (x - prevIn);
    prevIn = x;
    prevOut = y;
    return y;
}

forcedinline Floats onePoleStep (Floats& y, Floats x, float c) noexcept
{
    y = (x - y) * c + y;
    return y;
}

forcedinline Floats polyBlep (Floats t, float dt) noexcept
{
    const float oneMinusDt = 1.0f - dt;
    const Ints low = t < dt;
    const Ints high = t > oneMinusDt;

    if (! anyOf (low | high))
        return Floats {};

    const Floats vLow = t / dt;
    const Floats vHigh = (t - 1.0f) / dt;
    const Floats lowValue = (vLow + vLow) - vLow * vLow - 1.0f;
    const Floats highValue = ((vHigh * vHigh + vHigh) + vHigh) + 1.0f;
    return pick (low, lowValue, pick (high, highValue, Floats {}));
}

forcedinline Floats oscillatorWave (int wave, Floats ph, float dt) noexcept
{
    switch (wave)
    {
        case 0:
        {
            // With no stereo offset both lanes hold the same phase: one call serves both.
            const float left = std::sin (ph[0] * 6.2831855f);
            const float right = ovBitsOf (ph[1]) == ovBitsOf (ph[0]) ? left : std::sin (ph[1] * 6.2831855f);
            return pair (left, right);
        }

        case 1:
            return absolute (ph + -0.5f) * -4.0f + 1.0f;

        case 2:
            return ((ph + ph) + -1.0f) - polyBlep (ph, dt);

        default:
        {
            const Floats s = pick (ph < 0.5f, splat (1.0f), splat (-1.0f));
            Floats ph2 = ph + 0.5f;
            ph2 = pick (ph2 >= 1.0f, ph2 - 1.0f, ph2);
            return (s + polyBlep (ph, dt)) - polyBlep (ph2, dt);
        }
    }
}
} // namespace StereoLanes

/** Both channels' chain memory in lanes, loaded from the ChannelStates for a slice and stored
    back after it; the delay buffers stay in the ChannelStates. */
struct StereoChainState
{
    using Floats = StereoLanes::Floats;

    Floats fbOut {}, fbLimiterIn {}, modFoldOut {};
    Floats modPrevX {}, modPrevTriF {};
    Floats mainPrevX {}, mainPrevTriF {}, mainPrevSinF {};
    Floats fbPrevX {}, fbPrevTriF {};
    Floats mainDcIn {}, mainDcOut {}, mainDcPole {};
    Floats fbDcIn {}, fbDcOut {}, fbDcPole {};
    Floats toneLp {}, fbToneLp {}, pmToneLp {};
    float* delay[2] {};
    int delaySize[2] {};
    int writePos[2] {};

    void load (ChannelState* s) noexcept
    {
        using StereoLanes::pair;
        fbOut = pair (s[0].fbOut, s[1].fbOut);
        fbLimiterIn = pair (s[0].fbLimiterIn, s[1].fbLimiterIn);
        modFoldOut = pair (s[0].modFoldOut, s[1].modFoldOut);
        modPrevX = pair (s[0].modFoldState.prevX, s[1].modFoldState.prevX);
        modPrevTriF = pair (s[0].modFoldState.prevTriF, s[1].modFoldState.prevTriF);
        mainPrevX = pair (s[0].mainFoldState.prevX, s[1].mainFoldState.prevX);
        mainPrevTriF = pair (s[0].mainFoldState.prevTriF, s[1].mainFoldState.prevTriF);
        mainPrevSinF = pair (s[0].mainFoldState.prevSinF, s[1].mainFoldState.prevSinF);
        fbPrevX = pair (s[0].fbFoldState.prevX, s[1].fbFoldState.prevX);
        fbPrevTriF = pair (s[0].fbFoldState.prevTriF, s[1].fbFoldState.prevTriF);
        mainDcIn = pair (s[0].mainDc.prevIn, s[1].mainDc.prevIn);
        mainDcOut = pair (s[0].mainDc.prevOut, s[1].mainDc.prevOut);
        mainDcPole = pair (s[0].mainDc.pole, s[1].mainDc.pole);
        fbDcIn = pair (s[0].fbDc.prevIn, s[1].fbDc.prevIn);
        fbDcOut = pair (s[0].fbDc.prevOut, s[1].fbDc.prevOut);
        fbDcPole = pair (s[0].fbDc.pole, s[1].fbDc.pole);
        toneLp = pair (s[0].toneLp, s[1].toneLp);
        fbToneLp = pair (s[0].fbToneLp, s[1].fbToneLp);
        pmToneLp = pair (s[0].pmToneLp, s[1].pmToneLp);

        for (int c = 0; c < 2; ++c)
        {
            delay[c] = s[c].delayBuffer.getRawDataPointer();
            delaySize[c] = s[c].delaySize;
            writePos[c] = s[c].delayWritePos;
        }
    }

    void store (ChannelState* s) const noexcept
    {
        for (int c = 0; c < 2; ++c)
        {
            s[c].fbOut = fbOut[c];
            s[c].fbLimiterIn = fbLimiterIn[c];
            s[c].modFoldOut = modFoldOut[c];
            s[c].modFoldState.prevX = modPrevX[c];
            s[c].modFoldState.prevTriF = modPrevTriF[c];
            s[c].mainFoldState.prevX = mainPrevX[c];
            s[c].mainFoldState.prevTriF = mainPrevTriF[c];
            s[c].mainFoldState.prevSinF = mainPrevSinF[c];
            s[c].fbFoldState.prevX = fbPrevX[c];
            s[c].fbFoldState.prevTriF = fbPrevTriF[c];
            s[c].mainDc.prevIn = mainDcIn[c];
            s[c].mainDc.prevOut = mainDcOut[c];
            s[c].fbDc.prevIn = fbDcIn[c];
            s[c].fbDc.prevOut = fbDcOut[c];
            s[c].toneLp = toneLp[c];
            s[c].fbToneLp = fbToneLp[c];
            s[c].pmToneLp = pmToneLp[c];
            s[c].delayWritePos = writePos[c];
        }
    }
};

namespace StereoLanes
{
/** feedbackTerm() per lane. */
forcedinline Floats feedbackTerm (StereoChainState& s, float fbGain) noexcept
{
    const Floats in = s.fbLimiterIn;

    if (fbGain == 0.0f && ! anyOf (in != in))
        return (Floats) ((Ints) in & Ints { std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min(),
                                            std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min() })
             * fbGain;

    Floats term {};

    for (int c = 0; c < 2; ++c)
    {
        if (fbGain == 0.0f && ! std::isnan (in[c]))
        {
            term[c] = std::copysign (0.0f, in[c]) * fbGain;
        }
        else
        {
            s.fbOut[c] = softLimit (in[c]);
            term[c] = s.fbOut[c] * fbGain;
        }
    }

    return term;
}

/** cubicDelayRead() per lane, each channel at its own write position. */
forcedinline Floats cubicDelayRead (const StereoChainState& s, Floats delay) noexcept
{
    const Floats size = pair ((float) s.delaySize[0], (float) s.delaySize[1]);
    Floats r = pair ((float) s.writePos[0], (float) s.writePos[1]) - delay;

    // One wrap is enough: the delay is below the size.
    r = pick (r < 0.0f, r + size, r);

    const Ints k = __builtin_convertvector (r, Ints);
    const Floats f = r - __builtin_convertvector (k, Floats);

    // Each channel's four neighbours, then lane c of p0..p3 the channel c's.
    Floats neighbours[2];

    for (int c = 0; c < 2; ++c)
    {
        const int kc = k[c];
        const int n = s.delaySize[c];
        const float* buffer = s.delay[c];

        if (kc >= 1 && kc + 2 < n)
        {
            std::memcpy (&neighbours[c], buffer + kc - 1, sizeof (Floats));
        }
        else
        {
            const auto wrap = [n] (int i) noexcept { return i < 0 ? i + n : (i >= n ? i - n : i); };
            neighbours[c] = Floats { buffer[wrap (kc - 1)], buffer[wrap (kc)], buffer[wrap (kc + 1)], buffer[wrap (kc + 2)] };
        }
    }

    const Floats p01 = __builtin_shufflevector (neighbours[0], neighbours[1], 0, 4, 1, 5);
    const Floats p23 = __builtin_shufflevector (neighbours[0], neighbours[1], 2, 6, 3, 7);
    const Floats p0 = p01;
    const Floats p1 = __builtin_shufflevector (p01, p01, 2, 3, 2, 3);
    const Floats p2 = p23;
    const Floats p3 = __builtin_shufflevector (p23, p23, 2, 3, 2, 3);

    const Floats a3 = p3 * 0.5f + (p2 * -1.5f + (p1 * 1.5f + p0 * -0.5f));
    const Floats a2 = p3 * -0.5f + ((p2 + p2) + (p1 * -2.5f + p0));
    const Floats a1 = p2 * 0.5f + p0 * -0.5f;

    return ((a3 * f + a2) * f + a1) * f + p1;
}

/** mainFold() per lane. */
template <bool sse41>
forcedinline Floats mainFold (StereoChainState& s, Floats u, float shape) noexcept
{
    const Floats intT = triFoldIntegral<sse41> (u);
    const Floats d = u - s.mainPrevX;
    const Ints midpoint = absolute (d) < kAdaaMinStep;
    const Floats m = (s.mainPrevX + u) * 0.5f;
    Floats tri = (intT - s.mainPrevTriF) / d;

    if (anyOf (midpoint))
        tri = pick (midpoint, triFold<sse41> (m), tri);

    // Lanes whose sine value cannot change the result take the triangle's and mark the sine
    // integral stale.
    const Ints triangleOnly = shape == 0.0f ? Ints (tri != 0.0f) : Ints {};
    Floats result = tri;
    Floats intS = splat (std::numeric_limits<float>::quiet_NaN());

    if (! bothOf (triangleOnly))
    {
        for (int c = 0; c < 2; ++c)
            if (std::isnan (s.mainPrevSinF[c]))
                s.mainPrevSinF[c] = sineFoldIntegral (s.mainPrevX[c]);

        intS = perLane (u * 1.5707964f, [] (float x) { return std::cos (x); }) / -1.5707964f;
        Floats sine = (intS - s.mainPrevSinF) / d;

        if (anyOf (midpoint))
            sine = pick (midpoint, perLane (m * 1.5707964f, [] (float x) { return std::sin (x); }), sine);

        result = pick (triangleOnly, tri, (sine - tri) * shape + tri);
        intS = pick (triangleOnly, splat (std::numeric_limits<float>::quiet_NaN()), intS);
    }

    s.mainPrevX = u;
    s.mainPrevTriF = intT;
    s.mainPrevSinF = intS;
    return result;
}
} // namespace StereoLanes

/** Both channels' oscillator values for the sample, each at its own phase. */
forcedinline StereoLanes::Floats stereoOscillator (const ChainSampleValues& v) noexcept
{
    using namespace StereoLanes;

    Floats ph = pair (0.0f, 1.0f) * v.stereo + v.modPh;
    ph = pick (ph >= 1.0f, ph - 1.0f, ph);
    return oscillatorWave (v.wave, ph, v.dtMod);
}

/** runChannelBodies<2>() on the lanes, with the oscillator values given: the same bits for
    both channels' outputs and memory. */
template <bool sse41>
forcedinline void runStereoBodies (StereoChainState& s, float* x, StereoLanes::Floats osc, const ChainSampleValues& v) noexcept
{
    using namespace StereoLanes;

    const Floats in = pair (x[0], x[1]);
    const Floats sources = (in * v.srcInput) + (osc * v.srcOsc);

    // At gain 0 the feedback term is a signed zero, which leaves a non-zero sum as it is: then
    // the sample need not wait for the previous one's feedback path to finish.
    const bool feedbackInert = v.fbGain == 0.0f && bothOf (sources != 0.0f) && ! anyOf (s.fbLimiterIn != s.fbLimiterIn);
    const Floats modulator = feedbackInert ? sources : feedbackTerm (s, v.fbGain) + sources;
    const Floats y = adaaTriFold<sse41> (s.modPrevX, s.modPrevTriF, modulator * v.modDrive);
    s.modFoldOut = y;

    const Floats clamped = pick (y < -1.0f, splat (-1.0f), pick (y < 1.0f, y, splat (1.0f)));
    onePoleStep (s.pmToneLp, clamped, v.pmToneCoef);

    for (int c = 0; c < 2; ++c)
        s.delay[c][s.writePos[c]] = x[c];

    Floats dl = cubicDelayRead (s, (s.pmToneLp * v.depth + 1.0f) * v.baseDelay);

    for (int c = 0; c < 2; ++c)
        if (++s.writePos[c] == s.delaySize[c])
            s.writePos[c] = 0;

    if (v.carrier > 0.0001f)
    {
        const Floats sine = perLane (v.carPh * 6.2831855f + y * v.pmAmount, [] (float a) { return std::sin (a); });
        dl = dl + (sine * v.carrierAmp - dl) * v.carrier;
    }

    const Floats y2 = mainFold<sse41> (s, dl * v.foldDrive + v.symmetry, v.shape);
    onePoleStep (s.toneLp, dcBlockerStep (s.mainDcIn, s.mainDcOut, s.mainDcPole, y2), v.toneCoef);

    const Floats z = adaaTriFold<sse41> (s.fbPrevX, s.fbPrevTriF, s.toneLp * v.fbDrive);
    onePoleStep (s.fbToneLp, z, v.fbToneCoef);
    s.fbLimiterIn = dcBlockerStep (s.fbDcIn, s.fbDcOut, s.fbDcPole, s.fbToneLp);

    x[0] = s.toneLp[0];
    x[1] = s.toneLp[1];
}

/** runChannelBodies<2>() on the lanes: the same bits for both channels' outputs and memory. */
template <bool sse41>
forcedinline void runStereoBodies (StereoChainState& s, float* x, const ChainSampleValues& v) noexcept
{
    runStereoBodies<sse41> (s, x, stereoOscillator (v), v);
}
