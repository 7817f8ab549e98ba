#pragma once

#include <juce_core/juce_core.h>

#include "DspPrimitives.h"

/** Memory of one channel's chain: the phase-modulation delay, the three fold stages, the two
    DC blockers and the three one-pole filter states. */
struct ChannelState
{
    juce::Array<float> delayBuffer;
    int delaySize = 0;
    int delayWritePos = 0;
    float fbOut = 0.0f;
    float fbLimiterIn = 0.0f; // the limiter's input; fbOut is tanh of it, evaluated when weighted
    float modFoldOut = 0.0f;
    FoldState modFoldState;
    FoldState mainFoldState;
    FoldState fbFoldState;
    DcBlocker mainDc;
    DcBlocker fbDc;
    float toneLp = 0.0f;
    float fbToneLp = 0.0f;
    float pmToneLp = 0.0f;

    /** Room for twice the 4 ms centre delay at four times the host rate, plus 16. */
    void prepare (double hostRate)
    {
        delaySize = 2 * (int) std::ceil (4.0 * hostRate * 0.004) + 16;
        delayBuffer.clearQuick();
        delayBuffer.insertMultiple (0, 0.0f, delaySize);
        reset();
    }

    /** Clears the memory; the delay keeps its size and the DC blockers their poles. */
    void reset() noexcept
    {
        juce::FloatVectorOperations::clear (delayBuffer.getRawDataPointer(), delayBuffer.size());
        delayWritePos = 0;
        fbOut = 0.0f;
        fbLimiterIn = 0.0f;
        modFoldOut = 0.0f;
        modFoldState.reset();
        mainFoldState.reset();
        fbFoldState.reset();
        mainDc.reset();
        fbDc.reset();
        toneLp = 0.0f;
        fbToneLp = 0.0f;
        pmToneLp = 0.0f;
    }

    void setDcPoles (float pole) noexcept
    {
        mainDc.pole = pole;
        fbDc.pole = pole;
    }
};
