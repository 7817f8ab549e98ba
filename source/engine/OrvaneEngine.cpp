/*
 * Runs the effect on one slice of audio in place. At the host rate it trims the input, copies it
 * as the dry signal and follows its level and pitch; the wet signal then goes through the
 * working-rate loop, between up- and downsampling when a factor is chosen, and is mixed with a
 * delayed, ducked dry signal. prepare() allocates everything, and setOversampling() must follow it
 * before the first processChunk(), because it sets the working rate and the dry delay. Settings
 * that hold for a whole slice are read before its sample loops.
 */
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
            // std::max (peak, NaN) returns peak, so without the test a NaN would not show on the
            // meter at all.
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

// Takes the array by value, so sorting leaves the caller's ring order alone. One stray estimate
// has no effect: 110, 110, 220, 111 and 109 give 110.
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

// Can lower the instruction set but not raise it above what was detected. The oversamplers do not
// exist before prepare(), which hands them the stored level itself.
void OrvaneEngine::limitCpuLevel (CpuLevel level) noexcept
{
    cpuLevel = std::min (level, ovDetectCpuLevel());
    pitchTracker.cpuLevel = cpuLevel;

    for (auto* oversampler : { oversampler2x.get(), oversampler4x.get() })
        if (oversampler != nullptr)
            oversampler->cpuLevel = cpuLevel;
}

int OrvaneEngine::choice (ParamId id) const noexcept
{
    return ovChoiceIndex (param (id), ovSpec (id).choices.size);
}

// Allocates, so it must not run alongside processing. Slices given to processChunk() may be no
// longer than maxBlock and have no more channels than are set here.
void OrvaneEngine::prepare (double sampleRate, int maxBlock, int numChannelsToProcess)
{
    hostRate = sampleRate;
    // The sample loops exist for one and two channels only.
    numChannels = juce::jlimit (1, 2, numChannelsToProcess);
    maxSliceLength = juce::jmax (1, maxBlock);

    // Both are built whatever the current choice, so setOversampling() can switch later without
    // allocating.
    oversampler2x = std::make_unique<HalfBandOversampler> (numChannels, 1);
    oversampler4x = std::make_unique<HalfBandOversampler> (numChannels, 2);
    oversampler2x->initProcessing (maxSliceLength);
    oversampler4x->initProcessing (maxSliceLength);
    // A new oversampler starts at the detected level, so a lower limit set earlier has to be
    // applied again.
    oversampler2x->cpuLevel = cpuLevel;
    oversampler4x->cpuLevel = cpuLevel;

    for (auto& state : channelStates)
        state.prepare (sampleRate);

    pitchTracker.prepare (sampleRate);
    envelopeFollower.prepare (sampleRate);
    driftGenerator.prepare (sampleRate);

    // Emptied first because insertMultiple() adds to what is there; a second prepare() would
    // otherwise make it grow.
    envBuffer.clearQuick();
    envBuffer.insertMultiple (0, 0.0f, maxSliceLength);
    // Sized for the highest factor: 512 host samples become 2048 working samples.
    const auto maxWorkingSamples = (size_t) maxSliceLength * 4;
    oscillatorBuffer.calloc (4 * maxWorkingSamples);
    carrierPhaseBuffer.calloc (maxWorkingSamples);
    dryBuffer.setSize (numChannels, maxSliceLength);
    bypassBuffer.setSize (numChannels, maxSliceLength);

    // Room for the largest dry delay of any oversample choice.
    const double latency4x = (double) oversampler4x->getLatencyInSamples();
    // At 48 kHz the 4 ms part is about 192 samples, with the 4x latency and a small margin on top.
    dryDelay.setMaximumDelayInSamples ((int) std::ceil ((double) 0.004f * sampleRate + latency4x) + 8);
    dryDelay.prepare (numChannels, maxSliceLength);

    // These four ramp over 20 ms and step once per host sample, 960 steps at 48 kHz.
    for (auto* smoother : { &inGainSmoother, &outGainSmoother, &mixSmoother, &bypassSmoother })
        smoother->reset (sampleRate, 0.02);

    // Prepared while bypassed, the first slice passes through with no fade.
    const float bypassed = param (P::masterBypass) > 0.5f ? 1.0f : 0.0f;
    bypassSmoother.setCurrentAndTargetValue (bypassed);
    wasBypassed = bypassed == 1.0f;

    const auto rate = (float) sampleRate;
    wetEnvelope = 0.0f;
    // Time constants of 10 ms and 200 ms: at 48 kHz 480 and 9600 samples, so coefficients near
    // 0.0021 and 0.0001.
    wetAttackCoef = 1.0f - std::exp (-1.0f / (0.01f * rate));
    wetReleaseCoef = 1.0f - std::exp (-1.0f / (0.2f * rate));

    // Matches no choice, so the next setOversampling() goes through in full even when the choice
    // is the same as before.
    appliedOversampleIndex = -1;
    envelopeTimesSet = false;
    glidedPitchHz = 110.0f;
    modPhase = 0.0;
    carrierPhase = 0.0;
}

// Returns whether anything changed; asking again for the current choice costs nothing and keeps
// all state. A change clears the audio memory.
bool OrvaneEngine::setOversampling (int choiceIndex) noexcept
{
    if (choiceIndex == appliedOversampleIndex)
        return false;

    appliedOversampleIndex = choiceIndex;
    // Set before reset(), which derives the filter pole and the smoother ramps from it.
    workingRate = hostRate * (double) ovOversampleFactor (choiceIndex).factor;
    reset();
    dryDelaySamples = dryDelayFor (choiceIndex);
    return true;
}

// The delay that lines the dry signal up with the wet: the same 4 ms that baseDelay counts at the
// working rate, plus the round trip of the chosen oversampler. Choice 0 adds no latency.
float OrvaneEngine::dryDelayFor (int choiceIndex) const noexcept
{
    float latency = 0.0f;
    if (choiceIndex == 1)
        latency = oversampler2x->getLatencyInSamples();
    else if (choiceIndex == 2)
        latency = oversampler4x->getLatencyInSamples();

    return (float) hostRate * 0.004f + latency;
}

// Clears the oversamplers, channel states and dry delay, and redoes what depends on the working
// rate. The envelope follower, pitch tracker and drift run at the host rate and keep their state.
void OrvaneEngine::reset() noexcept
{
    oversampler2x->reset();
    oversampler4x->reset();

    // A 10 Hz high-pass at the working rate.
    const float pole = 1.0f + (float) (-62.83185307179586 / workingRate);

    for (auto& state : channelStates)
    {
        state.reset();
        // At a working rate of 96 kHz the pole is 1 - 62.83 / 96000, about 0.99935.
        state.setDcPoles (pole);
    }

    workingSmoothers.reset (workingRate);
    // Makes the next setWorkingRateTargets() start the flagged parameters at their targets instead
    // of ramping from stale values.
    snapSmoothers = true;

    // Coefficients that depend on the working rate.
    glideCoefOfTime.clear();
    workingCoefficients = {};
    dryDelay.reset();
}

// Processes one slice in place. The order matters: targets are set before the loops that step
// towards them, and the trimmed dry copy is made before the working-rate loop overwrites the
// slice.
void OrvaneEngine::processChunk (juce::AudioBuffer<float>& slice, bool bypass) noexcept
{
    const int n = slice.getNumSamples();
    const int numSliceChannels = slice.getNumChannels();
    float* const* x = slice.getArrayOfWritePointers();

    // A full bypass skips the rest, so the published envelope and pitch keep their last values
    // while both peaks go on updating.
    if (passThroughIfBypassed (slice, bypass))
        return;

    // Nothing that is not finite enters the chain's memory; the meter shows it as full scale.
    const bool hadNonFinite = silenceNonFinite (x, numSliceChannels, n);
    // True while fading in either direction. The input has to be saved now, since the steps below
    // overwrite the slice.
    const bool crossfading = bypass || bypassSmoother.isSmoothing();

    if (crossfading)
        for (int c = 0; c < numSliceChannels; ++c)
            bypassBuffer.copyFrom (c, 0, slice, c, 0, n);

    setHostRateTargets();
    // Read before this slice is tracked, so a pitch collected below takes effect from the next
    // slice.
    const auto in = pitchAndModulatorRate();
    const bool tracking = choice (P::pitchMode) == 0;
    const float trimmedPeak = trimTrackAndFollow (x, numSliceChannels, n, tracking);
    const float inPeak = hadNonFinite ? std::max (trimmedPeak, 1.0f) : trimmedPeak;
    collectConfidentPitch (tracking);
    setWorkingRateTargets();
    runWorkingRate (slice, in);
    const float outPeak = mixWetWithDuckedDry (x, numSliceChannels, n);

    if (crossfading)
        crossfadeWithUntouchedInput (x, numSliceChannels, n);

    publishedValues.inputPeak = inPeak;
    publishedValues.envelopeLevel = envelopeFollower.followerLevel;
    // Confidence has a meaning only while tracking; the other pitch modes report 1.
    publishedValues.pitchConfidence = tracking ? pitchTracker.confidence : 1.0f;
    publishedValues.displayPitchHz = glidedPitchHz;
    publishedValues.outputPeak = outPeak;
}

// Steers the bypass fade. Going in, slices are still processed until the fade reaches 1, and from
// then on they pass through whole. Coming out, the fade starts at 1, so the output begins as the
// plain input and moves to the freshly cleared chain.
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
        // The chain stood still during the bypass and would otherwise release old audio now.
        // Unlike reset(), this leaves the working-rate coefficients alone, as the rate has not
        // changed.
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

// Sets targets only; the ramps advance in the sample loops of trimTrackAndFollow() and
// mixWetWithDuckedDry().
void OrvaneEngine::setHostRateTargets() noexcept
{
    const auto toGain = [] (float db) { return juce::Decibels::decibelsToGain (db); };
    inGainSmoother.setTargetValue (inGainOfTrim.get (param (P::inTrim), toGain));
    outGainSmoother.setTargetValue (outGainOfTrim.get (param (P::outTrim), toGain));
    mixSmoother.setTargetValue (param (P::dryWet));

    // The follower's coefficients are worked out again only when a time moves.
    const float attack = param (P::envAtk), release = param (P::envRel);

    if (! envelopeTimesSet || ovBitsOf (attack) != ovBitsOf (envelopeFollower.attackMs)
        || ovBitsOf (release) != ovBitsOf (envelopeFollower.releaseMs))
    {
        // Changes the coefficients but not the level, so moving a time does not make the envelope
        // jump.
        envelopeFollower.setTimes (attack, release);
        envelopeTimesSet = true;
    }
}

// After trimTrackAndFollow(), which has advanced the drift over the slice.
void OrvaneEngine::setWorkingRateTargets() noexcept
{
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
            // The parameter weighs 0.8 even with no drift: 0.5 gives 0.4. With drift at 1 and
            // valueB at -1 it gives 0.2.
            target = (0.2f * drift) * driftGenerator.valueB + target * 0.8f;
        }
        else if (id == P::fbAmount)
        {
            // Drift scales the squared feedback amount by 0.7 to 1.3 around 1.
            float fbScale = (drift * 0.3f) * driftGenerator.valueA + 1.0f;
            fbScale = fbScale < 0.0f ? 0.0f : std::min (1.3f, fbScale);
            const float fbGain = fbScale * (target * target);
            // The upper limit matters when drift pushes a full amount past 1: 1.3 x 1 becomes 1.
            // An amount of 0.5 gives 0.25, or 0.325 at the largest scale.
            target = fbGain < 0.0f ? 0.0f : std::min (1.0f, fbGain);
        }

        // The jump comes before setTarget(), so these parameters have no distance left to ramp
        // over.
        if (snapSmoothers && ovSpec (id).jumpsAfterReset)
            workingSmoothers.jumpTo (id, target);

        workingSmoothers.setTarget (id, target);
    }

    // Cleared after the loop, so that each parameter has seen it.
    snapSmoothers = false;
}

// Gathers the values that stay fixed for the slice. It needs a chosen oversampling, for the factor
// as well as the working rate.
OrvaneEngine::WorkingRateInputs OrvaneEngine::pitchAndModulatorRate() noexcept
{
    WorkingRateInputs in;
    in.oversampling = ovOversampleFactor (appliedOversampleIndex);

    const int mode = choice (P::pitchMode);
    // Mode 0 takes the median of the collected estimates, mode 1 the MIDI pitch, any other the
    // free frequency.
    const float rawPitch = mode == 0 ? medianOfFive (pitchHistory) : (mode == 1 ? midiPitchHz : param (P::freeHz));
    in.pitchTarget = rawPitch < 20.0f ? 20.0f : std::min (4000.0f, rawPitch);

    in.glideCoef = glideCoefOfTime.get (param (P::glide), [this] (float glideMs)
    {
        // One-pole coefficient per working sample: 100 ms at 96 kHz is 9600 samples, about 0.0001.
        // A glide of practically zero takes 1, which reaches the target at once and avoids a
        // division by zero. It depends on workingRate too, which is why reset() clears
        // glideCoefOfTime.
        return glideMs > 0.01f ? 1.0f - std::exp ((float) (-1.0 / ((double) glideMs * 0.001 * workingRate)))
                               : 1.0f;
    });

    in.ratio = kRatioValues[(size_t) choice (P::oscRatio)];
    in.syncOn = param (P::oscSync) > 0.5f;

    // Beats per second over the division: at 120 bpm that is 2 Hz, and a division value of 0.5
    // would make it 4 Hz.
    if (in.syncOn)
        in.syncHz = (float) (hostBpm / 60.0) / kDivValues[(size_t) choice (P::oscDiv)];

    in.wave = choice (P::oscWave);
    in.invRate = (float) (1.0 / workingRate);
    in.baseDelay = (float) workingRate * 0.004f;
    return in;
}

// Picks the loop compiled for this channel count and for a resting or moving gain, which keeps
// those tests out of the sample loop.
float OrvaneEngine::trimTrackAndFollow (float* const* x, int numSliceChannels, int numSamples, bool tracking) noexcept
{
    const bool gainAtRest = ! inGainSmoother.isSmoothing();

    if (numSliceChannels > 1)
        return gainAtRest ? trimTrackAndFollow<2, true> (x, numSamples, tracking)
                          : trimTrackAndFollow<2, false> (x, numSamples, tracking);

    return gainAtRest ? trimTrackAndFollow<1, true> (x, numSamples, tracking)
                      : trimTrackAndFollow<1, false> (x, numSamples, tracking);
}

template <int numSliceChannels, bool gainAtRest>
float OrvaneEngine::trimTrackAndFollow (float* const* x, int numSamples, bool tracking) noexcept
{
    float* const* dry = dryBuffer.getArrayOfWritePointers();
    float* env = envBuffer.getRawDataPointer();
    float slicePeak = 0.0f;
    const double driftInc = 1.0 / hostRate;
    // At rest the current gain equals the target, so reading it once is enough.
    const float restingGain = inGainSmoother.getTargetValue();

    // Local copies, which the sample writes cannot alias. The drift and the pitch tracker's
    // input step here rather than in loops of their own, so that their recursions overlap with
    // the envelope follower's.
    auto follower = envelopeFollower;
    auto drift = driftGenerator;
    auto pitchInput = pitchTracker.feed();

    for (int i = 0; i < numSamples; ++i)
    {
        // Stepped once per sample, outside the channel loop, so both channels get the same gain
        // and the ramp keeps its length.
        const float g = gainAtRest ? restingGain : inGainSmoother.getNextValue();
        float sum = 0.0f;
        float peak = 0.0f;

        for (int c = 0; c < numSliceChannels; ++c)
        {
            const float v = x[c][i] * g;
            x[c][i] = v;
            // The dry copy is taken after the trim, so the input gain affects both sides of the
            // mix.
            dry[c][i] = v;
            sum = sum + v;
            peak = std::max (peak, std::abs (v));
        }

        // The tracker hears the average of the channels: 0.5 and 0.3 give 0.4.
        if (tracking)
            pitchInput.push (sum / (float) numSliceChannels);

        slicePeak = std::max (peak, slicePeak);
        // One envelope for all channels, driven by the louder one.
        env[i] = follower.step (peak);
        drift.step (driftInc);
    }

    // The local copies hold the advanced state; without writing them back the next slice would
    // start from the old one.
    envelopeFollower = follower;
    driftGenerator = drift;
    pitchInput.finish();

    return slicePeak;
}

// Takes at most one estimate per slice. While the confidence is 0.5 or less nothing is stored, so
// the median holds the last clear pitch.
void OrvaneEngine::collectConfidentPitch (bool tracking) noexcept
{
    if (tracking && pitchTracker.confidence > 0.5f)
    {
        pitchHistory[(size_t) pitchHistoryPos] = pitchTracker.pitchHz;
        pitchHistoryPos = (pitchHistoryPos + 1) % 5;
    }
}

// n stays the host-rate count throughout; the loop gets the factor through in. With a factor of 1
// it works directly on the slice.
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

    float* const* working = oversampler->processSamplesUp (slice.getArrayOfReadPointers(), numSliceChannels, n);
    runWorkingRateLoop (working, numSliceChannels, n, in);
    oversampler->processSamplesDown (slice.getArrayOfWritePointers(), numSliceChannels, n);
}

float OrvaneEngine::mixWetWithDuckedDry (float* const* x, int numSliceChannels, int numSamples) noexcept
{
    float* const* dry = dryBuffer.getArrayOfWritePointers();

    // Delayed in place before mixing, since the wet signal arrives late by the same amount.
    for (int c = 0; c < numSliceChannels; ++c)
        dryDelay.process (dry[c], c, numSamples, dryDelaySamples);

    // Both must rest, because the resting loop does not step either smoother.
    const bool gainsAtRest = ! mixSmoother.isSmoothing() && ! outGainSmoother.isSmoothing();

    if (numSliceChannels > 1)
        return gainsAtRest ? mixWetWithDuckedDry<2, true> (x, numSamples) : mixWetWithDuckedDry<2, false> (x, numSamples);

    return gainsAtRest ? mixWetWithDuckedDry<1, true> (x, numSamples) : mixWetWithDuckedDry<1, false> (x, numSamples);
}

template <int numSliceChannels, bool gainsAtRest>
float OrvaneEngine::mixWetWithDuckedDry (float* const* x, int numSamples) noexcept
{
    const float* const* dry = dryBuffer.getArrayOfReadPointers();
    float outPeak = 0.0f;
    // A mix from 0 to 1 never equals -1, so the first sample computes the gains.
    float lastMix = -1.0f, s = 0.0f, co = 1.0f; // the gains are recomputed only when the mix moves
    float envelope = wetEnvelope;               // a local, which the sample writes cannot alias
    const float attack = wetAttackCoef, release = wetReleaseCoef;

    for (int i = 0; i < numSamples; ++i)
    {
        const float mix = gainsAtRest ? mixSmoother.getTargetValue() : mixSmoother.getNextValue();
        const float outGain = gainsAtRest ? outGainSmoother.getTargetValue() : outGainSmoother.getNextValue();

        float wetPeak = 0.0f;
        for (int c = 0; c < numSliceChannels; ++c)
            wetPeak = std::max (wetPeak, std::abs (x[c][i]));

        // Follows the louder wet channel, quick to rise and slow to fall, so the dry signal
        // recovers gradually after a loud passage.
        const float k = wetPeak > envelope ? attack : release;
        envelope = (wetPeak - envelope) * k + envelope;

        if (mix != lastMix)
        {
            s = std::sin (mix * 1.5707964f);
            co = std::cos (mix * 1.5707964f);
            lastMix = mix;
        }

        // Equal power, the wet scaled by pi/4; the dry ducked by up to 0.8 d^2 while the wet is loud.
        const float d = (co + co) * s;
        // At a mix of 0.5, s and co are both 0.707 and d is 1, so a wet envelope of 0.667 or more
        // brings the dry down to 0.2. At either end of the mix d is 0 and nothing is ducked.
        const float duck = ((d * -0.8f) * d) * std::min (envelope * 1.5f, 1.0f) + 1.0f;

        for (int c = 0; c < numSliceChannels; ++c)
        {
            const float out = ((x[c][i] * 0.7853982f) * s + (dry[c][i] * co) * duck) * outGain;
            x[c][i] = out;
            outPeak = std::max (outPeak, std::abs (out));
        }
    }

    wetEnvelope = envelope;
    return outPeak;
}

// Linear blend: at b = 0.25 the output is three quarters processed and one quarter saved input.
// The bypass ramp advances here, so this has to run on each slice of a fade for it to finish.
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
