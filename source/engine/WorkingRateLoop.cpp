#include "OrvaneEngine.h"

#include "ChannelChain.h"
#include "StereoChain.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using P = ParamId;

void OrvaneEngine::runWorkingRateLoop (float* const* channels, int numSliceChannels,
                                       int numHostSamples, const WorkingRateInputs& in) noexcept
{
    if (cpuLevel >= CpuLevel::sse41)
        runWorkingRateLoopSse41 (channels, numSliceChannels, numHostSamples, in);
    else
        runWorkingRateLoopPortable (channels, numSliceChannels, numHostSamples, in);
}

// Targets are set once per slice, before this loop, so a smoother at rest stays at its target
// for the whole slice: then every control can be read once.
#define OV_WORKING_RATE_LOOP_BODY(sse41)                                                            \
    const bool steady = ! workingSmoothers.anySmoothing();                                          \
                                                                                                    \
    if (numSliceChannels > 1)                                                                       \
    {                                                                                               \
        if (steady)                                                                                 \
            runWorkingRateSamples<true, 2, sse41> (channels, numHostSamples, in);                   \
        else                                                                                        \
            runWorkingRateSamples<false, 2, sse41> (channels, numHostSamples, in);                  \
    }                                                                                               \
    else                                                                                            \
    {                                                                                               \
        if (steady)                                                                                 \
            runWorkingRateSamples<true, 1, sse41> (channels, numHostSamples, in);                   \
        else                                                                                        \
            runWorkingRateSamples<false, 1, sse41> (channels, numHostSamples, in);                  \
    }

__attribute__ ((flatten)) void OrvaneEngine::runWorkingRateLoopPortable (
    float* const* channels, int numSliceChannels, int numHostSamples, const WorkingRateInputs& in) noexcept
{
    OV_WORKING_RATE_LOOP_BODY (false)
}

OV_CLONE_SSE41 void OrvaneEngine::runWorkingRateLoopSse41 (
    float* const* channels, int numSliceChannels, int numHostSamples, const WorkingRateInputs& in) noexcept
{
    OV_WORKING_RATE_LOOP_BODY (OV_CPU_CLONES != 0)
}

#undef OV_WORKING_RATE_LOOP_BODY

template <bool controlsSteady, int numChannels, bool sse41>
forcedinline void OrvaneEngine::runWorkingRateSamples (float* const* channels, int numHostSamples,
                                                       const WorkingRateInputs& in) noexcept
{
    const int numWorkingSamples = numHostSamples * in.oversampling.factor;

    // The coefficients in locals for the slice; each is worked out again when its control moves.
    auto coefficients = workingCoefficients;
    float& lastFineCents = coefficients.lastFineCents;
    float& fineRatio = coefficients.fineRatio;
    float& lastTone = coefficients.lastTone;
    float& toneCoef = coefficients.toneCoef;
    float& lastFbTone = coefficients.lastFbTone;
    float& fbToneCoef = coefficients.fbToneCoef;
    float& lastPmTone = coefficients.lastPmTone;
    float& pmToneCoef = coefficients.pmToneCoef;

    const float* env = envBuffer.getRawDataPointer();
    ChainSampleValues v;
    v.wave = in.wave;
    v.baseDelay = in.baseDelay;

    // Locals, so that the channel writes cannot force reloads; stored back after the loop.
    float glided = glidedPitchHz;
    double modPh = modPhase;
    double carPh = carrierPhase;
    auto& scope = publishedValues;
    auto scopeCount = scope.scopeWriteCount.load (std::memory_order_relaxed);
    float* const left = channels[0];
    float* const right = numChannels > 1 ? channels[1] : nullptr;

    // What the controls alone decide; at rest it is worked out once for the whole slice.
    WorkingControls c = controlsSteady ? workingSmoothers.targets() : WorkingControls {};
    float ratioFine = 0.0f;

    const auto deriveOscillatorControls = [&]
    {
        if (c[P::oscFine] != lastFineCents)
        {
            fineRatio = std::exp2 (c[P::oscFine] / 1200.0f);
            lastFineCents = c[P::oscFine];
        }

        ratioFine = in.ratio * fineRatio;
        v.stereo = c[P::stereo];
    };

    const auto deriveChainControls = [&]
    {
        v.srcOsc = c[P::srcOsc];
        v.srcInput = c[P::srcInput];
        v.fbGain = c[P::fbAmount];
        v.carrier = c[P::carrier];
        v.shape = c[P::shape];
        v.symmetry = c[P::symmetry];

        // Every drive runs from 1 to 16.
        v.modDrive = c[P::modFold] * 15.0f + 1.0f;
        v.fbDrive = c[P::fbFold] * 15.0f + 1.0f;

        if (c[P::tone] != lastTone)
        {
            toneCoef = c[P::tone] >= 19500.0f ? 1.0f : onePoleCoefficient (c[P::tone], workingRate);
            lastTone = c[P::tone];
        }

        if (c[P::fbTone] != lastFbTone)
        {
            fbToneCoef = onePoleCoefficient (c[P::fbTone], workingRate);
            lastFbTone = c[P::fbTone];
        }

        if (c[P::pmTone] != lastPmTone)
        {
            pmToneCoef = c[P::pmTone] >= 19900.0f ? 1.0f : onePoleCoefficient (c[P::pmTone], workingRate);
            lastPmTone = c[P::pmTone];
        }

        v.toneCoef = toneCoef;
        v.fbToneCoef = fbToneCoef;
        v.pmToneCoef = pmToneCoef;
    };

    if constexpr (controlsSteady)
    {
        deriveOscillatorControls();
        deriveChainControls();
    }

    // The loop runs in two passes over the slice: first the glide, the phases and the
    // oscillator, which do not depend on the chain, then the chain. Each sample's chain is then
    // shorter, so that more of consecutive samples' work overlaps in the processor. The smoothers
    // of the two passes' controls are advanced in their own pass, each still once per sample.
    float* const oscillatorValues = oscillatorBuffer.getData(); // four floats a sample
    float* const carrierPhases = carrierPhaseBuffer.getData();

    for (int i = 0; i < numWorkingSamples; ++i)
    {
        glided = (in.pitchTarget - glided) * in.glideCoef + glided;

        if constexpr (! controlsSteady)
        {
            c.values[(size_t) WorkingRateSlots::of (P::oscFine)] = workingSmoothers.next (P::oscFine);
            c.values[(size_t) WorkingRateSlots::of (P::stereo)] = workingSmoothers.next (P::stereo);
            deriveOscillatorControls();
        }

        const float modHz = in.syncOn ? in.syncHz : ratioFine * glided;
        const float dtMod = modHz * in.invRate;
        const float dtCar = glided * in.invRate;

        modPh += (double) dtMod;
        carPh += (double) dtCar;
        if (modPh >= 1.0)
            modPh -= 1.0;
        if (carPh >= 1.0)
            carPh -= 1.0;

        // An increment of a cycle or more per sample needs the whole cycles off too.
        if (modPh >= 1.0)
            modPh -= std::floor (modPh);
        if (carPh >= 1.0)
            carPh -= std::floor (carPh);

        v.modPh = (float) modPh;
        v.dtMod = dtMod;
        carrierPhases[i] = (float) carPh;

        if constexpr (numChannels > 1)
        {
            const auto osc = stereoOscillator (v);
            std::memcpy (oscillatorValues + 4 * i, &osc, sizeof (osc));
        }
        else
        {
            channelOscillators<1> (v, oscillatorValues + 4 * i);
        }
    }

    // Two channels run in the lanes of one register, their memory held there for the slice.
    StereoChainState stereo;

    if constexpr (numChannels > 1)
        stereo.load (channelStates.data());

    for (int i = 0; i < numWorkingSamples; ++i)
    {
        if constexpr (! controlsSteady)
        {
            workingSmoothers.nextButOscillator (c);
            deriveChainControls();
        }

        const float envelope = env[std::min (i >> in.oversampling.shift, numHostSamples - 1)];

        const float foldAmount = c[P::envToFold] * envelope + c[P::folds];
        v.foldDrive = foldAmount < 0.0f ? 1.0f : std::min (1.0f, foldAmount) * 15.0f + 1.0f;

        const float indexAmount = c[P::envToIndex] * envelope + c[P::pmIndex];
        const float index = indexAmount < 0.0f ? 0.0f : std::min (1.0f, indexAmount);

        v.carPh = carrierPhases[i];
        v.depth = index * 0.98f;
        v.carrierAmp = std::min (envelope * 1.2f, 1.0f);
        v.pmAmount = index * 12.566371f;

        float modFoldOut;

        if constexpr (numChannels > 1)
        {
            StereoLanes::Floats osc;
            std::memcpy (&osc, oscillatorValues + 4 * i, sizeof (osc));
            float frame[2] = { left[i], right[i] };
            runStereoBodies<sse41> (stereo, frame, osc, v);
            left[i] = frame[0];
            right[i] = frame[1];
            modFoldOut = stereo.modFoldOut[0];
        }
        else
        {
            runChannelBodies<1> (channelStates.data(), left + i, oscillatorValues + 4 * i, v);
            modFoldOut = channelStates[0].modFoldOut;
        }

        if ((i & (in.oversampling.factor - 1)) == 0)
        {
            const auto slot = scopeCount % (std::uint32_t) PublishedValues::kScopeSize;
            scope.scope[slot].store (modFoldOut, std::memory_order_relaxed);
            scope.scopeWriteCount.store (++scopeCount, std::memory_order_release);
        }
    }

    if constexpr (numChannels > 1)
        stereo.store (channelStates.data());

    glidedPitchHz = glided;
    modPhase = modPh;
    carrierPhase = carPh;
    workingCoefficients = coefficients;
}
