#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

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

// TODO(engine building blocks): triFold, triFoldIntegral, sineFold, sineFoldIntegral,
// adaaTriFold, adaaDualFold, polyBlep, oscillatorWave, cubicDelayRead, onePoleCoefficient,
// onePoleStep, dcBlockerStep, softLimit, smoother helpers.
