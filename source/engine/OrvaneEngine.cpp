#include "OrvaneEngine.h"

#include <algorithm>
#include <cmath>

using P = ParamId;

namespace
{
/** The slice's peak for the meters; a sample that is not finite reads as full scale. */
float largestMagnitude (const juce::AudioBuffer<float>& buffer) noexcept
{
    float peak = 0.0f;

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float v = buffer.getSample (c, i);
            peak = std::max (peak, std::isfinite (v) ? std::abs (v) : 1.0f);
        }

    return peak;
}

/** Replaces every sample that is not finite by silence; true when there was one. */
bool silenceNonFinite (float* const* x, int numChannels, int numSamples) noexcept
{
    bool found = false;

    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            if (! std::isfinite (x[c][i]))
            {
                x[c][i] = 0.0f;
                found = true;
            }

    return found;
}

float medianOfFive (std::array<float, 5> values) noexcept
{
    std::sort (values.begin(), values.end());
    return values[2];
}
} // namespace

OrvaneEngine::OrvaneEngine (const ParameterValues& parameterValues) noexcept
    : parameters (parameterValues)
{
}

OrvaneEngine::~OrvaneEngine() = default;

int OrvaneEngine::choice (ParamId id) const noexcept
{
    return ovChoiceIndex (param (id), ovSpec (id).choices.size);
}

void OrvaneEngine::prepare (double sampleRate, int maxBlock, int numChannelsToProcess)
{
    hostRate = sampleRate;
    numChannels = juce::jlimit (1, 2, numChannelsToProcess);
    maxSliceLength = juce::jmax (1, maxBlock);

    using Oversampling = juce::dsp::Oversampling<float>;
    const auto filter = Oversampling::filterHalfBandFIREquiripple;
    oversampler2x = std::make_unique<Oversampling> ((size_t) numChannels, 1, filter, true, true);
    oversampler4x = std::make_unique<Oversampling> ((size_t) numChannels, 2, filter, true, true);
    oversampler2x->initProcessing ((size_t) maxSliceLength);
    oversampler4x->initProcessing ((size_t) maxSliceLength);

    for (auto& state : channelStates)
        state.prepare (sampleRate);

    pitchTracker.prepare (sampleRate);
    envelopeFollower.prepare (sampleRate);
    driftGenerator.prepare (sampleRate);

    envBuffer.clearQuick();
    envBuffer.insertMultiple (0, 0.0f, maxSliceLength);
    dryBuffer.setSize (numChannels, maxSliceLength);
    bypassBuffer.setSize (numChannels, maxSliceLength);

    // Room for the largest dry delay of any oversample choice.
    const double latency4x = (double) oversampler4x->getLatencyInSamples();
    dryDelay.setMaximumDelayInSamples ((int) std::ceil ((double) 0.004f * sampleRate + latency4x) + 8);
    dryDelay.prepare ({ sampleRate, (juce::uint32) maxSliceLength, (juce::uint32) numChannels });

    for (auto* smoother : { &inGainSmoother, &outGainSmoother, &mixSmoother, &bypassSmoother })
        smoother->reset (sampleRate, 0.02);

    // Prepared while bypassed, the first slice passes through with no fade.
    const float bypassed = param (P::masterBypass) > 0.5f ? 1.0f : 0.0f;
    bypassSmoother.setCurrentAndTargetValue (bypassed);
    wasBypassed = bypassed == 1.0f;

    const auto rate = (float) sampleRate;
    wetEnvelope = 0.0f;
    wetAttackCoef = 1.0f - std::exp (-1.0f / (0.01f * rate));
    wetReleaseCoef = 1.0f - std::exp (-1.0f / (0.2f * rate));

    appliedOversampleIndex = -1;
    glidedPitchHz = 110.0f;
    modPhase = 0.0;
    carrierPhase = 0.0;
}

bool OrvaneEngine::setOversampling (int choiceIndex) noexcept
{
    if (choiceIndex == appliedOversampleIndex)
        return false;

    appliedOversampleIndex = choiceIndex;
    workingRate = hostRate * (double) ovOversampleFactor (choiceIndex).factor;
    reset();

    float latency = 0.0f;
    if (choiceIndex == 1)
        latency = oversampler2x->getLatencyInSamples();
    else if (choiceIndex == 2)
        latency = oversampler4x->getLatencyInSamples();

    dryDelaySamples = (float) hostRate * 0.004f + latency;
    return true;
}

void OrvaneEngine::reset() noexcept
{
    oversampler2x->reset();
    oversampler4x->reset();

    // A 10 Hz high-pass at the working rate.
    const float pole = 1.0f + (float) (-62.83185307179586 / workingRate);

    for (auto& state : channelStates)
    {
        state.reset();
        state.setDcPoles (pole);
    }

    workingSmoothers.reset (workingRate);
    snapSmoothers = true;
    dryDelay.reset();
}

void OrvaneEngine::processChunk (juce::AudioBuffer<float>& slice, bool bypass) noexcept
{
    const int n = slice.getNumSamples();
    const int numSliceChannels = slice.getNumChannels();
    float* const* x = slice.getArrayOfWritePointers();

    if (passThroughIfBypassed (slice, bypass))
        return;

    // Nothing that is not finite enters the chain's memory; the meter shows it as full scale.
    const bool hadNonFinite = silenceNonFinite (x, numSliceChannels, n);
    const bool crossfading = bypass || bypassSmoother.isSmoothing();

    if (crossfading)
        for (int c = 0; c < numSliceChannels; ++c)
            bypassBuffer.copyFrom (c, 0, slice, c, 0, n);

    setSliceTargets (n);
    const auto in = pitchAndModulatorRate();
    const bool tracking = choice (P::pitchMode) == 0;
    const float trimmedPeak = trimTrackAndFollow (x, numSliceChannels, n, tracking);
    const float inPeak = hadNonFinite ? std::max (trimmedPeak, 1.0f) : trimmedPeak;
    collectConfidentPitch (tracking);
    runWorkingRate (slice, in);
    const float outPeak = mixWetWithDuckedDry (x, numSliceChannels, n);

    if (crossfading)
        crossfadeWithUntouchedInput (x, numSliceChannels, n);

    publishedValues.inputPeak = inPeak;
    publishedValues.envelopeLevel = envelopeFollower.followerLevel;
    publishedValues.pitchConfidence = tracking ? pitchTracker.confidence : 1.0f;
    publishedValues.displayPitchHz = glidedPitchHz;
    publishedValues.outputPeak = outPeak;
}

bool OrvaneEngine::passThroughIfBypassed (juce::AudioBuffer<float>& slice, bool bypass) noexcept
{
    bypassSmoother.setTargetValue (bypass ? 1.0f : 0.0f);

    // A finished fade passes the slice through untouched.
    if (bypass && bypassSmoother.getCurrentValue() >= 1.0f)
    {
        const float peak = largestMagnitude (slice);
        publishedValues.inputPeak = peak;
        publishedValues.outputPeak = peak;
        wasBypassed = true;
        return true;
    }

    // Leaving a full bypass starts the chain from silence.
    if (wasBypassed)
    {
        oversampler2x->reset();
        oversampler4x->reset();

        for (auto& state : channelStates)
            state.reset();

        dryDelay.reset();
        wetEnvelope = 0.0f;
        envelopeFollower.followerLevel = 0.0f;
        wasBypassed = false;
        snapSmoothers = true;
    }

    return false;
}

void OrvaneEngine::setSliceTargets (int numSamples) noexcept
{
    inGainSmoother.setTargetValue (juce::Decibels::decibelsToGain (param (P::inTrim)));
    outGainSmoother.setTargetValue (juce::Decibels::decibelsToGain (param (P::outTrim)));
    mixSmoother.setTargetValue (param (P::dryWet));

    envelopeFollower.setTimes (param (P::envAtk), param (P::envRel));

    driftGenerator.advance (numSamples, hostRate);
    const float drift = param (P::drift);

    for (const auto id : WorkingRateSlots::kParameters)
    {
        float target = param (id);

        if (id == P::stereo)
        {
            target = target / 360.0f; // degrees to cycles
        }
        else if (id == P::symmetry)
        {
            target = (0.2f * drift) * driftGenerator.valueB + target * 0.8f;
        }
        else if (id == P::fbAmount)
        {
            // Drift scales the squared feedback amount by 0.7 to 1.3 around 1.
            float fbScale = (drift * 0.3f) * driftGenerator.valueA + 1.0f;
            fbScale = fbScale < 0.0f ? 0.0f : std::min (1.3f, fbScale);
            const float fbGain = fbScale * (target * target);
            target = fbGain < 0.0f ? 0.0f : std::min (1.0f, fbGain);
        }

        if (snapSmoothers && ovSpec (id).jumpsAfterReset)
            workingSmoothers.jumpTo (id, target);

        workingSmoothers.setTarget (id, target);
    }

    snapSmoothers = false;
}

OrvaneEngine::WorkingRateInputs OrvaneEngine::pitchAndModulatorRate() noexcept
{
    WorkingRateInputs in;
    in.oversampling = ovOversampleFactor (appliedOversampleIndex);

    const int mode = choice (P::pitchMode);
    const float rawPitch = mode == 0 ? medianOfFive (pitchHistory) : (mode == 1 ? midiPitchHz : param (P::freeHz));
    in.pitchTarget = rawPitch < 20.0f ? 20.0f : std::min (4000.0f, rawPitch);

    const float glideMs = param (P::glide);
    in.glideCoef = glideMs > 0.01f
                     ? 1.0f - std::exp ((float) (-1.0 / ((double) glideMs * 0.001 * workingRate)))
                     : 1.0f;

    in.ratio = kRatioValues[(size_t) choice (P::oscRatio)];
    in.syncOn = param (P::oscSync) > 0.5f;

    if (in.syncOn)
        in.syncHz = (float) (hostBpm / 60.0) / kDivValues[(size_t) choice (P::oscDiv)];

    in.wave = choice (P::oscWave);
    in.invRate = (float) (1.0 / workingRate);
    in.baseDelay = (float) workingRate * 0.004f;
    return in;
}

float OrvaneEngine::trimTrackAndFollow (float* const* x, int numSliceChannels, int numSamples, bool tracking) noexcept
{
    float* const* dry = dryBuffer.getArrayOfWritePointers();
    float* env = envBuffer.getRawDataPointer();
    float slicePeak = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        const float g = inGainSmoother.getNextValue();
        float sum = 0.0f;
        float peak = 0.0f;

        for (int c = 0; c < numSliceChannels; ++c)
        {
            const float v = x[c][i] * g;
            x[c][i] = v;
            dry[c][i] = v;
            sum = sum + v;
            peak = std::max (peak, std::abs (v));
        }

        if (tracking)
            pitchTracker.push (sum / (float) numSliceChannels);

        slicePeak = std::max (peak, slicePeak);
        env[i] = envelopeFollower.step (peak);
    }

    return slicePeak;
}

void OrvaneEngine::collectConfidentPitch (bool tracking) noexcept
{
    if (tracking && pitchTracker.confidence > 0.5f)
    {
        pitchHistory[(size_t) pitchHistoryPos] = pitchTracker.pitchHz;
        pitchHistoryPos = (pitchHistoryPos + 1) % 5;
    }
}

void OrvaneEngine::runWorkingRate (juce::AudioBuffer<float>& slice, const WorkingRateInputs& in) noexcept
{
    const int n = slice.getNumSamples();
    const int numSliceChannels = slice.getNumChannels();
    const int factor = in.oversampling.factor;
    auto* oversampler = factor == 4 ? oversampler4x.get() : (factor == 2 ? oversampler2x.get() : nullptr);

    if (oversampler == nullptr)
    {
        runWorkingRateLoop (slice.getArrayOfWritePointers(), numSliceChannels, n, in);
        return;
    }

    juce::dsp::AudioBlock<float> sliceBlock (slice);
    auto upBlock = oversampler->processSamplesUp (sliceBlock);
    float* working[2] = { upBlock.getChannelPointer (0),
                          numSliceChannels > 1 ? upBlock.getChannelPointer (1) : nullptr };
    runWorkingRateLoop (working, numSliceChannels, n, in);
    oversampler->processSamplesDown (sliceBlock);
}

float OrvaneEngine::mixWetWithDuckedDry (float* const* x, int numSliceChannels, int numSamples) noexcept
{
    const float* const* dry = dryBuffer.getArrayOfReadPointers();
    float outPeak = 0.0f;
    float lastMix = -1.0f, s = 0.0f, co = 1.0f; // the gains are recomputed only when the mix moves

    for (int i = 0; i < numSamples; ++i)
    {
        const float mix = mixSmoother.getNextValue();
        const float outGain = outGainSmoother.getNextValue();

        float wetPeak = 0.0f;
        for (int c = 0; c < numSliceChannels; ++c)
            wetPeak = std::max (wetPeak, std::abs (x[c][i]));

        const float k = wetPeak > wetEnvelope ? wetAttackCoef : wetReleaseCoef;
        wetEnvelope = (wetPeak - wetEnvelope) * k + wetEnvelope;

        if (mix != lastMix)
        {
            s = std::sin (mix * 1.5707964f);
            co = std::cos (mix * 1.5707964f);
            lastMix = mix;
        }

        // Equal power, the wet scaled by pi/4; the dry ducked by up to 0.8 d^2 while the wet is loud.
        const float d = (co + co) * s;
        const float duck = ((d * -0.8f) * d) * std::min (wetEnvelope * 1.5f, 1.0f) + 1.0f;

        for (int c = 0; c < numSliceChannels; ++c)
        {
            dryDelay.pushSample (c, dry[c][i]);
            const float drySample = dryDelay.popSample (c, dryDelaySamples);
            const float out = ((x[c][i] * 0.7853982f) * s + (drySample * co) * duck) * outGain;
            x[c][i] = out;
            outPeak = std::max (outPeak, std::abs (out));
        }
    }

    return outPeak;
}

void OrvaneEngine::crossfadeWithUntouchedInput (float* const* x, int numSliceChannels, int numSamples) noexcept
{
    const float* const* untouched = bypassBuffer.getArrayOfReadPointers();

    for (int i = 0; i < numSamples; ++i)
    {
        const float b = bypassSmoother.getNextValue();

        for (int c = 0; c < numSliceChannels; ++c)
            x[c][i] = x[c][i] * (1.0f - b) + untouched[c][i] * b;
    }
}
