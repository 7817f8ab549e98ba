#include "OrvaneEngine.h"

#include "ChannelChain.h"

#include <algorithm>
#include <cmath>

using P = ParamId;

void OrvaneEngine::runWorkingRateLoop (float* const* channels, int numSliceChannels,
                                       int numHostSamples, const WorkingRateInputs& in) noexcept
{
    // Targets are set once per slice, before this loop, so a smoother at rest stays at its
    // target for the whole slice: then every control can be read once.
    if (! workingSmoothers.anySmoothing())
        runWorkingRateSamples<true> (channels, numSliceChannels, numHostSamples, in);
    else
        runWorkingRateSamples<false> (channels, numSliceChannels, numHostSamples, in);
}

template <bool controlsSteady>
void OrvaneEngine::runWorkingRateSamples (float* const* channels, int numSliceChannels,
                                          int numHostSamples, const WorkingRateInputs& in) noexcept
{
    const int numWorkingSamples = numHostSamples * in.oversampling.factor;

    // Per-slice caches: the first sample always recomputes the fine ratio and the coefficients.
    float lastFineCents = 1.0e9f;
    float fineRatio = 1.0f;
    float lastTone = -1.0f, toneCoef = 1.0f;
    float lastFbTone = -1.0f, fbToneCoef = 0.5f;
    float lastPmTone = -1.0f, pmToneCoef = 1.0f;

    const float* env = envBuffer.getRawDataPointer();
    ChainSampleValues v;
    v.wave = in.wave;
    v.baseDelay = in.baseDelay;

    // Locals, so that the channel writes cannot force reloads; stored back after the loop.
    float glided = glidedPitchHz;
    double modPh = modPhase;
    double carPh = carrierPhase;
    const WorkingControls steadyControls = controlsSteady ? workingSmoothers.targets() : WorkingControls {};

    for (int i = 0; i < numWorkingSamples; ++i)
    {
        glided = (in.pitchTarget - glided) * in.glideCoef + glided;

        const WorkingControls c = controlsSteady ? steadyControls : workingSmoothers.next();

        if (c[P::oscFine] != lastFineCents)
        {
            fineRatio = std::exp2 (c[P::oscFine] / 1200.0f);
            lastFineCents = c[P::oscFine];
        }

        const float modHz = in.syncOn ? in.syncHz : (in.ratio * fineRatio) * glided;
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

        const float envelope = env[std::min (i >> in.oversampling.shift, numHostSamples - 1)];

        v.srcOsc = c[P::srcOsc];
        v.srcInput = c[P::srcInput];
        v.fbGain = c[P::fbAmount];
        v.carrier = c[P::carrier];
        v.stereo = c[P::stereo];
        v.shape = c[P::shape];
        v.symmetry = c[P::symmetry];

        // Every drive runs from 1 to 16.
        v.modDrive = c[P::modFold] * 15.0f + 1.0f;
        v.fbDrive = c[P::fbFold] * 15.0f + 1.0f;
        const float foldAmount = c[P::envToFold] * envelope + c[P::folds];
        v.foldDrive = foldAmount < 0.0f ? 1.0f : std::min (1.0f, foldAmount) * 15.0f + 1.0f;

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

        const float indexAmount = c[P::envToIndex] * envelope + c[P::pmIndex];
        const float index = indexAmount < 0.0f ? 0.0f : std::min (1.0f, indexAmount);

        v.modPh = (float) modPh;
        v.dtMod = dtMod;
        v.carPh = (float) carPh;
        v.depth = index * 0.98f;
        v.carrierAmp = std::min (envelope * 1.2f, 1.0f);
        v.pmAmount = index * 12.566371f;

        if (numSliceChannels > 1)
        {
            float frame[2] = { channels[0][i], channels[1][i] };
            runChannelBodies<2> (channelStates.data(), frame, v);
            channels[0][i] = frame[0];
            channels[1][i] = frame[1];
        }
        else
        {
            runChannelBodies<1> (channelStates.data(), channels[0] + i, v);
        }

        if ((i & (in.oversampling.factor - 1)) == 0)
            pushScope (channelStates[0].modFoldOut);
    }

    glidedPitchHz = glided;
    modPhase = modPh;
    carrierPhase = carPh;
}

void OrvaneEngine::pushScope (float value) noexcept
{
    auto& p = publishedValues;
    const auto count = p.scopeWriteCount.load (std::memory_order_relaxed);
    p.scope[count % (std::uint32_t) PublishedValues::kScopeSize].store (value, std::memory_order_relaxed);
    p.scopeWriteCount.store (count + 1u, std::memory_order_release);
}
