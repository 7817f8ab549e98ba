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

/** fbOut x fbGain, the feedback into the modulator sum. The limiter is evaluated only when its
    output is weighted: tanh keeps the sign of its argument, so at gain 0 the product is exactly
    the signed zero that the full product gives. */
inline float feedbackTerm (ChannelState& s, float fbGain) noexcept
{
    if (fbGain == 0.0f && ! std::isnan (s.fbLimiterIn))
        return std::copysign (0.0f, s.fbLimiterIn) * fbGain;

    s.fbOut = softLimit (s.fbLimiterIn);
    return s.fbOut * fbGain;
}

/** Each channel's oscillator value for the sample: channel c at the modulator phase plus c
    times the stereo offset. */
template <int numChannels>
forcedinline void channelOscillators (const ChainSampleValues& v, float* osc) noexcept
{
    float previousPh = 0.0f;

    for (int c = 0; c < numChannels; ++c)
    {
        float ph = (float) c * v.stereo + v.modPh;
        if (ph >= 1.0f)
            ph = ph - 1.0f;

        // With no stereo offset both channels read the oscillator at the same phase: the same
        // bits in, the same bits out, so the second channel takes the first one's value.
        const bool samePhase = c > 0 && ovBitsOf (ph) == ovBitsOf (previousPh);
        osc[c] = samePhase ? osc[c - 1] : oscillatorWave (v.wave, ph, v.dtMod);
        previousPh = ph;
    }
}

/** The chains of numChannels channels (1 or 2) for one working-rate sample, with the channels'
    oscillator values given (see channelOscillators()), each channel's input x[c] replaced by
    its wet output: modulator, phase-modulation delay, carrier, main fold, DC blocker, tone and
    the feedback path. The channels are independent; running each step for all of them before
    the next lets their serial chains overlap in the processor. */
template <int numChannels>
forcedinline void runChannelBodies (ChannelState* states, float* x, const float* osc, const ChainSampleValues& v) noexcept
{
    float y[(size_t) numChannels], dl[(size_t) numChannels];

    for (int c = 0; c < numChannels; ++c)
    {
        ChannelState& s = states[c];
        const float sources = (x[c] * v.srcInput) + (osc[c] * v.srcOsc);

        // At gain 0 the feedback term is a signed zero, which leaves a non-zero sum as it is:
        // then the sample need not wait for the previous one's feedback path to finish.
        const bool feedbackInert = v.fbGain == 0.0f && sources != 0.0f && ! std::isnan (s.fbLimiterIn);
        const float m = (feedbackInert ? sources : feedbackTerm (s, v.fbGain) + sources) * v.modDrive;

        y[c] = adaaTriFold (s.modFoldState, m);
        s.modFoldOut = y[c];
    }

    for (int c = 0; c < numChannels; ++c)
    {
        ChannelState& s = states[c];
        const float clamped = y[c] < -1.0f ? -1.0f : std::min (1.0f, y[c]);
        onePoleStep (s.pmToneLp, clamped, v.pmToneCoef);

        float* const buffer = s.delayBuffer.getRawDataPointer();
        buffer[s.delayWritePos] = x[c];
        const float d = (s.pmToneLp * v.depth + 1.0f) * v.baseDelay;
        dl[c] = cubicDelayRead (buffer, s.delaySize, s.delayWritePos, d);

        if (++s.delayWritePos == s.delaySize)
            s.delayWritePos = 0;
    }

    if (v.carrier > 0.0001f)
    {
        for (int c = 0; c < numChannels; ++c)
        {
            const float sine = std::sin (v.carPh * 6.2831855f + y[c] * v.pmAmount);
            dl[c] = dl[c] + (sine * v.carrierAmp - dl[c]) * v.carrier;
        }
    }

    for (int c = 0; c < numChannels; ++c)
    {
        ChannelState& s = states[c];
        const float u = dl[c] * v.foldDrive + v.symmetry;
        const float y2 = mainFold (s.mainFoldState, u, v.shape);

        const float h = dcBlockerStep (s.mainDc, y2);
        onePoleStep (s.toneLp, h, v.toneCoef);
    }

    for (int c = 0; c < numChannels; ++c)
    {
        ChannelState& s = states[c];
        const float z = adaaTriFold (s.fbFoldState, s.toneLp * v.fbDrive);
        onePoleStep (s.fbToneLp, z, v.fbToneCoef);
        s.fbLimiterIn = dcBlockerStep (s.fbDc, s.fbToneLp);
        x[c] = s.toneLp;
    }
}

/** runChannelBodies() with the oscillator values worked out for the sample. */
template <int numChannels>
forcedinline void runChannelBodies (ChannelState* states, float* x, const ChainSampleValues& v) noexcept
{
    float osc[(size_t) numChannels];
    channelOscillators<numChannels> (v, osc);
    runChannelBodies<numChannels> (states, x, osc, v);
}
