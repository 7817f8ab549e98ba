#pragma once

#include "ChannelState.h"
#include "DspPrimitives.h"

#include <algorithm>
#include <cmath>

/** The values a working-rate sample shares between the channels: smoothed controls, derived
    drives, filter coefficients and the phases of the modulator and the carrier. */
struct ChainSampleValues
{
    int wave = 0;
    float modPh = 0.0f;        // modulator phase, cycles
    float dtMod = 0.0f;        // modulator increment, cycles per sample
    float carPh = 0.0f;        // carrier phase, cycles
    float stereo = 0.0f;       // channel 1's modulator offset, cycles
    float srcOsc = 0.0f;
    float srcInput = 0.0f;
    float fbGain = 0.0f;
    float modDrive = 1.0f;
    float pmToneCoef = 1.0f;
    float depth = 0.0f;        // delay swing as a fraction of the centre delay
    float baseDelay = 0.0f;    // 4 ms centre delay, working-rate samples
    float carrier = 0.0f;
    float carrierAmp = 0.0f;
    float pmAmount = 0.0f;     // carrier phase-modulation depth, radians
    float foldDrive = 1.0f;
    float symmetry = 0.0f;
    float shape = 0.0f;
    float toneCoef = 1.0f;
    float fbDrive = 1.0f;
    float fbToneCoef = 0.5f;
};

/** One channel's chain for one working-rate sample of input x: modulator, phase-modulation
    delay, carrier, main fold, DC blocker, tone and the feedback path. Returns the wet sample. */
forcedinline float runChannelBody (ChannelState& s, int channel, float x, const ChainSampleValues& v) noexcept
{
    float ph = (float) channel * v.stereo + v.modPh;
    if (ph >= 1.0f)
        ph = ph - 1.0f;

    const float osc = oscillatorWave (v.wave, ph, v.dtMod);
    const float m = ((s.fbOut * v.fbGain) + ((x * v.srcInput) + (osc * v.srcOsc))) * v.modDrive;

    const float y = adaaTriFold (s.modFoldState, m);
    s.modFoldOut = y;

    const float clamped = y < -1.0f ? -1.0f : std::min (1.0f, y);
    onePoleStep (s.pmToneLp, clamped, v.pmToneCoef);

    float* const buffer = s.delayBuffer.getRawDataPointer();
    buffer[s.delayWritePos] = x;
    const float d = (s.pmToneLp * v.depth + 1.0f) * v.baseDelay;
    float dl = cubicDelayRead (buffer, s.delaySize, s.delayWritePos, d);

    if (++s.delayWritePos == s.delaySize)
        s.delayWritePos = 0;

    if (v.carrier > 0.0001f)
    {
        const float sine = std::sin (v.carPh * 6.2831855f + y * v.pmAmount);
        dl = dl + (sine * v.carrierAmp - dl) * v.carrier;
    }

    const float u = dl * v.foldDrive + v.symmetry;
    const FoldPair folded = adaaDualFold (s.mainFoldState, u);
    const float y2 = (folded.sine - folded.tri) * v.shape + folded.tri;

    const float h = dcBlockerStep (s.mainDc, y2);
    onePoleStep (s.toneLp, h, v.toneCoef);

    const float z = adaaTriFold (s.fbFoldState, s.toneLp * v.fbDrive);
    onePoleStep (s.fbToneLp, z, v.fbToneCoef);
    const float h2 = dcBlockerStep (s.fbDc, s.fbToneLp);
    s.fbOut = softLimit (h2);

    return s.toneLp;
}
