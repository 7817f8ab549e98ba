#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

// Per-sample building blocks of the chain. Single precision throughout unless a comment says
// double; the order of every operation is fixed, because it fixes the rounding.

/** Memory of one first-order ADAA fold stage. */
struct FoldState
{
    float prevX = 0.0f;
    float prevTriF = 0.0f;
    float prevSinF = 0.0f;

    /** Integrals at u = 0. */
    void reset() noexcept
    {
        prevX = 0.0f;
        prevTriF = -0.5f;
        prevSinF = -0.63661975f;
    }
};

/** First-order DC-blocking high-pass; the pole is set per working rate. */
struct DcBlocker
{
    float prevIn = 0.0f;
    float prevOut = 0.0f;
    float pole = 0.995f;

    void reset() noexcept
    {
        prevIn = 0.0f;
        prevOut = 0.0f;
    }
};

//==============================================================================
/** a < b ? ifLess : otherwise, with both values worked out first, so that the compiler picks
    between them with a mask rather than a branch: where the comparison follows the signal, a
    branch would be mispredicted about every other sample. Bit for bit the conditional's result.
    (Without the barrier the compiler moves each computation into its own branch, as it must not
    compute a value that may not be needed while floating-point exceptions are observable.) */
inline float selectLess (float a, float b, float ifLess, float otherwise) noexcept
{
#if (defined (__x86_64__) || defined (__i386__)) && defined (__SSE2__) && (defined (__GNUC__) || defined (__clang__))
    asm ("" : "+x" (ifLess), "+x" (otherwise));
#endif
    return a < b ? ifLess : otherwise;
}

//==============================================================================
// Fold curves. The triangle fold is the identity on [-1, 1], reflects at +-1 and repeats with
// period 4; t below is the position within one period, in [0, 4).

/** Position of u within the triangle fold's period, scaled to [0, 4). */
inline float triFoldPosition (float u) noexcept
{
    const float a = (u + 1.0f) * 0.25f;
    return (a - std::floor (a)) * 4.0f;
}

inline float triFold (float u) noexcept
{
    const float t = triFoldPosition (u);
    return t < 2.0f ? t - 1.0f : 3.0f - t;
}

/** Periodic antiderivative of triFold: -0.5 at 0, 0 at +-1, 0.5 at 2. */
inline float triFoldIntegral (float u) noexcept
{
    const float t = triFoldPosition (u);
    const float rising = (t * 0.5f) * t - t;
    const float falling = (t * 3.0f + (t * 0.5f) * (-t)) - 4.0f;
    return selectLess (t, 2.0f, rising, falling);
}

inline float sineFold (float u) noexcept
{
    return std::sin (u * 1.5707964f);
}

/** Antiderivative of sineFold: -2/pi at 0. */
inline float sineFoldIntegral (float u) noexcept
{
    return std::cos (u * 1.5707964f) / -1.5707964f;
}

//==============================================================================
// First-order antiderivative anti-aliasing. Below this input step the divided difference is
// ill-conditioned, so the fold of the midpoint is taken instead.
constexpr float kAdaaMinStep = 0.0001f;

/** Anti-aliased triangle fold; leaves prevSinF alone. */
inline float adaaTriFold (FoldState& state, float u) noexcept
{
    const float integral = triFoldIntegral (u);
    const float d = u - state.prevX;

    const float result = std::abs (d) < kAdaaMinStep ? triFold ((state.prevX + u) * 0.5f)
                                                     : (integral - state.prevTriF) / d;
    state.prevX = u;
    state.prevTriF = integral;
    return result;
}

struct FoldPair
{
    float tri;
    float sine;
};

/** Both fold curves, anti-aliased, for the same input (the main fold). */
inline FoldPair adaaDualFold (FoldState& state, float u) noexcept
{
    const float intT = triFoldIntegral (u);
    const float intS = sineFoldIntegral (u);
    const float d = u - state.prevX;

    FoldPair result;

    if (std::abs (d) < kAdaaMinStep)
    {
        const float m = (state.prevX + u) * 0.5f;
        result = { triFold (m), sineFold (m) };
    }
    else
    {
        result = { (intT - state.prevTriF) / d, (intS - state.prevSinF) / d };
    }

    state.prevX = u;
    state.prevTriF = intT;
    state.prevSinF = intS;
    return result;
}

/** The main fold's blend of its two curves, (sine - tri) * shape + tri, bit-identical to
    adaaDualFold followed by that blend. At shape 0 with a non-zero triangle value the sine
    value cannot change the result, so its cosine is skipped; the sine integral is then marked
    stale (NaN) and recomputed from prevX when it is next needed. */
inline float mainFold (FoldState& state, float u, float shape) noexcept
{
    const float intT = triFoldIntegral (u);
    const float d = u - state.prevX;
    const bool midpoint = std::abs (d) < kAdaaMinStep;
    const float m = (state.prevX + u) * 0.5f;
    const float tri = midpoint ? triFold (m) : (intT - state.prevTriF) / d;

    if (shape == 0.0f && tri != 0.0f)
    {
        state.prevX = u;
        state.prevTriF = intT;
        state.prevSinF = std::numeric_limits<float>::quiet_NaN();
        return tri;
    }

    if (std::isnan (state.prevSinF))
        state.prevSinF = sineFoldIntegral (state.prevX);

    const float intS = sineFoldIntegral (u);
    const float sine = midpoint ? sineFold (m) : (intS - state.prevSinF) / d;

    state.prevX = u;
    state.prevTriF = intT;
    state.prevSinF = intS;
    return (sine - tri) * shape + tri;
}

//==============================================================================
/** The bit pattern of a float: equal patterns are equal inputs to any function. */
inline std::uint32_t ovBitsOf (float value) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}

/** The result of a pure function for the last argument it was asked for: worked out again only
    when the argument's bits change, so a per-slice coefficient costs nothing while its control
    rests. */
struct LastResult
{
    template <typename Function>
    float get (float argument, Function&& f) noexcept
    {
        if (! valid || ovBitsOf (argument) != argumentBits)
        {
            result = f (argument);
            argumentBits = ovBitsOf (argument);
            valid = true;
        }

        return result;
    }

    void clear() noexcept { valid = false; }

    std::uint32_t argumentBits = 0;
    float result = 0.0f;
    bool valid = false;
};

//==============================================================================
/** PolyBLEP correction at phase t (cycles) for an increment of dt cycles per sample. With
    dt = 0 neither branch can be taken, so there is no division by zero. */
inline float polyBlep (float t, float dt) noexcept
{
    const float oneMinusDt = 1.0f - dt;

    if (t < dt)
    {
        const float v = t / dt;
        return (v + v) - v * v - 1.0f;
    }

    if (t > oneMinusDt)
    {
        const float v = (t - 1.0f) / dt;
        return ((v * v + v) + v) + 1.0f;
    }

    return 0.0f;
}

/** One oscillator sample: 0 SINE, 1 TRI, 2 SAW, anything else SQUARE; ph in [0, 1). */
inline float oscillatorWave (int wave, float ph, float dt) noexcept
{
    switch (wave)
    {
        case 0:
            return std::sin (ph * 6.2831855f);

        case 1:
            return std::abs (ph + -0.5f) * -4.0f + 1.0f;

        case 2:
            // Rising saw; its falling edge sits at ph = 0.
            return ((ph + ph) + -1.0f) - polyBlep (ph, dt);

        default:
        {
            // Rising edge at ph = 0, falling edge at ph = 0.5.
            const float s = ph < 0.5f ? 1.0f : -1.0f;
            float ph2 = ph + 0.5f;

            if (ph2 >= 1.0f)
                ph2 -= 1.0f;

            return (s + polyBlep (ph, dt)) - polyBlep (ph2, dt);
        }
    }
}

//==============================================================================
/** Catmull-Rom read of a circular buffer of size floats, delay samples before writeIndex (the
    newest sample); 0 < delay < size. An integral delay returns the stored sample exactly. */
inline float cubicDelayRead (const float* buffer, int size, int writeIndex, float delay) noexcept
{
    float r = (float) writeIndex - delay;

    while (r < 0.0f)
        r += (float) size;

    const int k = (int) r;
    const float f = r - (float) k;

    float p0, p1, p2, p3;

    if (k >= 1 && k + 2 < size)
    {
        // The four neighbours in one run: all but the few reads near the ends.
        p0 = buffer[k - 1];
        p1 = buffer[k];
        p2 = buffer[k + 1];
        p3 = buffer[k + 2];
    }
    else
    {
        // k is in [0, size] (r + size may round up to size), so each neighbour wraps at most once.
        const auto wrap = [size] (int i) noexcept { return i < 0 ? i + size : (i >= size ? i - size : i); };

        p0 = buffer[wrap (k - 1)];
        p1 = buffer[wrap (k)];
        p2 = buffer[wrap (k + 1)];
        p3 = buffer[wrap (k + 2)];
    }

    const float a3 = p3 * 0.5f + (p2 * -1.5f + (p1 * 1.5f + p0 * -0.5f));
    const float a2 = p3 * -0.5f + ((p2 + p2) + (p1 * -2.5f + p0));
    const float a1 = p2 * 0.5f + p0 * -0.5f;

    return ((a3 * f + a2) * f + a1) * f + p1;
}

//==============================================================================
/** One-pole low-pass coefficient in (0, 1] for a cut-off in Hz; 1 passes the input through. */
inline float onePoleCoefficient (float cutoffHz, double rate) noexcept
{
    const auto q = (float) ((double) cutoffHz * -6.283185307179586 / rate);
    return 1.0f - std::exp (q);
}

/** Advances the low-pass state y towards x and returns it. */
inline float onePoleStep (float& y, float x, float c) noexcept
{
    y = (x - y) * c + y;
    return y;
}

inline float dcBlockerStep (DcBlocker& dc, float x) noexcept
{
    const float y = (dc.pole * dc.prevOut) + (x - dc.prevIn);
    dc.prevIn = x;
    dc.prevOut = y;
    return y;
}

inline float softLimit (float x) noexcept
{
    return std::tanh (x);
}

//==============================================================================
/** Equality for smoother targets: within the smallest normal float, or within float epsilon
    relative to the larger magnitude; exact when either value is not finite. */
inline bool ovTargetsApproximatelyEqual (float a, float b) noexcept
{
    if (! (std::isfinite (a) && std::isfinite (b)))
        return a == b;

    const float difference = std::abs (a - b);
    return difference <= std::numeric_limits<float>::min()
        || difference <= std::numeric_limits<float>::epsilon() * std::max (std::abs (a), std::abs (b));
}

/** juce::SmoothedValue for float whose setTargetValue ignores a target approximately equal to
    the present one, so a parameter that only jitters in its last bit never restarts a ramp.
    (JUCE 7's own check is exact equality.) */
template <typename SmoothingType>
class OvSmoothedValue : public juce::SmoothedValue<float, SmoothingType>
{
public:
    using juce::SmoothedValue<float, SmoothingType>::SmoothedValue;

    void setTargetValue (float newValue) noexcept
    {
        if (ovTargetsApproximatelyEqual (newValue, this->getTargetValue()))
            return;

        juce::SmoothedValue<float, SmoothingType>::setTargetValue (newValue);
    }
};
