/*
 * Runs the chain on one slice in place. processChunk() reads the parameters once, turns them into
 * smoother targets, then makes a host-rate pass for trim, pitch tracking and envelope, a
 * working-rate pass at 1, 2 or 4 times the host rate, and a last host-rate pass for the dry/wet
 * mix. The passes hand over data through the slice itself, the dry and envelope buffers and
 * WorkingRateInputs. Targets have to be set before the working-rate loop starts, because the loop
 * decides from them whether its controls can be treated as constant. Levels, pitch and scope
 * values are published along the way.
 */
#include "PluginProcessor.h"

#include "engine/ChannelChain.h"

#include <algorithm>
#include <cmath>

namespace
{
float largestMagnitude (const juce::AudioBuffer<float>& buffer) noexcept
{
    float peak = 0.0f;

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            peak = std::max (peak, std::abs (buffer.getSample (c, i)));

    return peak;
}

// Takes the array by value, so sorting leaves the caller's history in its order of arrival. Up to
// two stray readings cannot move the result far: 110, 220, 109, 111, 110 gives 110.
float medianOfFive (std::array<float, 5> values) noexcept
{
    std::sort (values.begin(), values.end());
    return values[2];
}

// The value is stored as a float; it is truncated and then clamped, so the result is a valid index
// into a table of numChoices entries.
int choiceIndex (const std::atomic<float>* value, int numChoices) noexcept
{
    return juce::jlimit (0, numChoices - 1, (int) value->load());
}
} // namespace

// The play head, its position and the tempo can each be absent, and each of those cases falls
// through to 120. JUCE allows the position to be asked for only during the audio callback, so this
// must stay on that path.
double OrvaneAudioProcessor::hostTempoOr120() const
{
    if (auto* playHead = getPlayHead())
        if (const auto position = playHead->getPosition())
            if (const auto bpm = position->getBpm())
                return *bpm;

    return 120.0;
}

void OrvaneAudioProcessor::processChunk (juce::AudioBuffer<float>& slice, bool bypass)
{
    const int n = slice.getNumSamples();
    const int numSliceChannels = slice.getNumChannels();
    float* const* x = slice.getArrayOfWritePointers();

    // Bypass: a finished fade passes the slice through untouched.
    bypassSmoother.setTargetValue (bypass ? 1.0f : 0.0f);

    if (bypass && bypassSmoother.getCurrentValue() >= 1.0f)
    {
        const float peak = largestMagnitude (slice);
        publishedValues.inputPeak = peak;
        publishedValues.outputPeak = peak;
        wasBypassed = true;
        return;
    }

    // While fully bypassed, the early return above skips the whole chain, so its filters, delays
    // and envelopes still hold sound from before the bypass. They are cleared here, on the first
    // slice that is processed again, so that none of it leaks into the fade back.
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

    // Decided before the smoother moves, and kept for the whole slice. The copy has to be taken
    // now, because the passes below overwrite the slice; it is also free of the input trim.
    const bool crossfading = bypass || bypassSmoother.isSmoothing();

    if (crossfading)
        for (int c = 0; c < numSliceChannels; ++c)
            bypassBuffer.copyFrom (c, 0, slice, c, 0, n);

    // The shift is the base-2 logarithm of the factor, so that a working sample index shifted
    // right by it gives its host sample: at 4x, samples 4 to 7 all belong to host sample 1.
    WorkingRateInputs in;
    in.factor = appliedOversampleIndex == 2 ? 4 : (appliedOversampleIndex == 1 ? 2 : 1);
    in.shift = appliedOversampleIndex == 2 ? 2 : (appliedOversampleIndex == 1 ? 1 : 0);

    // Parameter targets.
    inGainSmoother.setTargetValue (juce::Decibels::decibelsToGain (params.inTrim->load()));
    outGainSmoother.setTargetValue (juce::Decibels::decibelsToGain (params.outTrim->load()));
    mixSmoother.setTargetValue (params.dryWet->load());

    envelopeFollower.setTimes (params.envAtk->load(), params.envRel->load());

    // Drift moves once per slice, by the slice's length in time; the smoothers spread the
    // resulting steps over the samples.
    driftGenerator.advance (n, hostRate);
    const float driftA = driftGenerator.valueA;
    const float driftB = driftGenerator.valueB;
    const float drift = params.drift->load();

    srcOscSmoother.setTargetValue (params.srcOsc->load());
    srcInputSmoother.setTargetValue (params.srcInput->load());
    modFoldSmoother.setTargetValue (params.modFold->load());
    pmIndexSmoother.setTargetValue (params.pmIndex->load());
    envToIndexSmoother.setTargetValue (params.envToIndex->load());
    carrierSmoother.setTargetValue (params.carrier->load());
    // Degrees become a fraction of a cycle: 90 gives 0.25, and the maximum of 180 gives 0.5.
    stereoSmoother.setTargetValue (params.stereo->load() / 360.0f);
    foldsSmoother.setTargetValue (params.folds->load());
    envToFoldSmoother.setTargetValue (params.envToFold->load());
    shapeSmoother.setTargetValue (params.shape->load());
    // The control takes 0.8 of the range and leaves 0.2 for drift, so the sum stays within -1 to 1
    // as long as driftB does.
    symmetrySmoother.setTargetValue ((0.2f * drift) * driftB + params.symmetry->load() * 0.8f);
    fbFoldSmoother.setTargetValue (params.fbFold->load());

    // Drift scales the squared feedback amount by 0.7 to 1.3 around 1.
    float fbScale = (drift * 0.3f) * driftA + 1.0f;
    fbScale = fbScale < 0.0f ? 0.0f : std::min (1.3f, fbScale);
    // Squaring gives finer control at low settings: an amount of 0.5 becomes 0.25, and 0.325 at
    // the highest drift scale. Full feedback at that scale would be 1.3, so the target is limited
    // to 1.
    const float fbAmount = params.fbAmount->load();
    const float fbGain = fbScale * (fbAmount * fbAmount);
    fbGainSmoother.setTargetValue (fbGain < 0.0f ? 0.0f : std::min (1.0f, fbGain));

    // After a reset these controls jump to their present values instead of gliding from old ones.
    // The target calls that follow then ask for the same values and start no ramp.
    if (snapSmoothers)
    {
        toneSmoother.setCurrentAndTargetValue (params.tone->load());
        fbToneSmoother.setCurrentAndTargetValue (params.fbTone->load());
        pmToneSmoother.setCurrentAndTargetValue (params.pmTone->load());
        oscFineSmoother.setCurrentAndTargetValue (params.oscFine->load());
        snapSmoothers = false;
    }

    toneSmoother.setTargetValue (params.tone->load());
    fbToneSmoother.setTargetValue (params.fbTone->load());
    pmToneSmoother.setTargetValue (params.pmTone->load());
    oscFineSmoother.setTargetValue (params.oscFine->load());

    // Pitch and modulator rate.
    const int mode = (int) params.pitchMode->load();
    // The history read here was filled by earlier slices, since this slice's samples are tracked
    // further down. A newly detected pitch therefore takes effect from the next slice.
    const bool tracking = mode == 0;
    const float freeHz = params.freeHz->load();
    const float rawPitch = tracking ? medianOfFive (pitchHistory) : (mode == 1 ? midiPitchHz : freeHz);
    in.pitchTarget = rawPitch < 20.0f ? 20.0f : std::min (4000.0f, rawPitch);

    // Coefficient of a one-pole glide, worked out per working sample. With 20 ms at 96000 Hz it is
    // 1 - exp(-1 / 1920), about 0.00052, which covers some 63 % of a pitch step in 20 ms. The
    // limit of 0.01 ms also avoids a division by zero.
    const float glideMs = params.glide->load();
    in.glideCoef = glideMs > 0.01f
                     ? 1.0f - std::exp ((float) (-1.0 / ((double) glideMs * 0.001 * workingRate)))
                     : 1.0f;

    in.ratio = kRatioValues[(size_t) choiceIndex (params.oscRatio, (int) kRatioValues.size())];
    in.syncOn = params.oscSync->load() > 0.5f;

    // Beats per second divided by beats per cycle: 120 BPM with 1/16 gives 2 / 0.25 = 8 Hz.
    if (in.syncOn)
    {
        const double bpm = hostTempoOr120();
        in.syncHz = (float) (bpm / 60.0)
                  / kDivValues[(size_t) choiceIndex (params.oscDiv, (int) kDivValues.size())];
    }

    // Host-rate loop: input trim, dry copy, pitch tracker and envelope.
    float* const* dry = dryBuffer.getArrayOfWritePointers();
    float* env = envBuffer.getRawDataPointer();
    float slicePeak = 0.0f;

    for (int i = 0; i < n; ++i)
    {
        // The gain moves once per sample and is shared by the channels, so a trim change keeps the
        // stereo balance. The dry copy is taken after it, so the input trim acts on both sides of
        // the mix.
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

        // The tracker hears the average of the channels, whereas the envelope follows the louder
        // one.
        if (tracking)
            pitchTracker.push (sum / (float) numSliceChannels);

        slicePeak = std::max (peak, slicePeak);
        env[i] = envelopeFollower.step (peak);
    }

    publishedValues.inputPeak = slicePeak;
    publishedValues.envelopeLevel = envelopeFollower.followerLevel;

    if (tracking)
    {
        // Only confident readings enter the five-entry ring. During silence or noise the median,
        // and so the pitch, stays where it was. One entry at most is added per slice.
        if (pitchTracker.confidence > 0.5f)
        {
            pitchHistory[(size_t) pitchHistoryPos] = pitchTracker.pitchHz;
            pitchHistoryPos = (pitchHistoryPos + 1) % 5;
        }

        publishedValues.pitchConfidence = pitchTracker.confidence;
    }
    else
    {
        publishedValues.pitchConfidence = 1.0f;
    }

    // Working rate.
    in.wave = (int) params.oscWave->load();
    in.invRate = (float) (1.0 / workingRate);
    // A time of 0.004 s in working samples: 192 at 48000 Hz, 384 at 96000 Hz.
    in.baseDelay = (float) workingRate * 0.004f;

    juce::dsp::AudioBlock<float> sliceBlock (slice);
    juce::dsp::Oversampling<float>* oversampler = in.factor == 4 ? oversampler4x.get()
                                                : (in.factor == 2 ? oversampler2x.get() : nullptr);

    if (oversampler != nullptr)
    {
        // The returned block refers to the oversampler's own memory. The loop changes it in place,
        // and processSamplesDown() then filters that same memory back into the slice, so the two
        // calls have to stay paired around the loop.
        auto upBlock = oversampler->processSamplesUp (sliceBlock);
        float* working[2] = { upBlock.getChannelPointer (0),
                              numSliceChannels > 1 ? upBlock.getChannelPointer (1) : nullptr };
        runWorkingRateLoop (working, numSliceChannels, n, in);
        oversampler->processSamplesDown (sliceBlock);
    }
    else
    {
        runWorkingRateLoop (x, numSliceChannels, n, in);
    }

    publishedValues.displayPitchHz = glidedPitchHz;

    // Equal-power mix of the wet signal and the latency-aligned, ducked dry signal.
    float outPeak = 0.0f;
    float lastMix = -1.0f, s = 0.0f, co = 1.0f; // the gains are recomputed only when the mix moves

    for (int i = 0; i < n; ++i)
    {
        const float mix = mixSmoother.getNextValue();
        const float outGain = outGainSmoother.getNextValue();

        float wetPeak = 0.0f;
        for (int c = 0; c < numSliceChannels; ++c)
            wetPeak = std::max (wetPeak, std::abs (x[c][i]));

        // Follows the louder wet channel, with one coefficient for rising and another for falling
        // levels.
        const float k = wetPeak > wetEnvelope ? wetAttackCoef : wetReleaseCoef;
        wetEnvelope = (wetPeak - wetEnvelope) * k + wetEnvelope;

        if (mix != lastMix)
        {
            s = std::sin (mix * 1.5707964f);
            co = std::cos (mix * 1.5707964f);
            lastMix = mix;
        }

        // d is sin(pi * mix): 0 at either end and 1 at an even mix. Ducking is therefore absent
        // when fully dry or fully wet. At mix 0.5 a wet envelope of 0.667 or more lowers the dry
        // gain to 1 - 0.8 = 0.2.
        const float d = (co + co) * s;
        const float duck = ((d * -0.8f) * d) * std::min (wetEnvelope * 1.5f, 1.0f) + 1.0f;

        for (int c = 0; c < numSliceChannels; ++c)
        {
            // The delay line is fed and read for each sample even when the mix is fully wet, so
            // its contents are current once the dry signal is turned up again.
            dryDelay.pushSample (c, dry[c][i]);
            const float drySample = dryDelay.popSample (c, dryDelaySamples);
            const float out = ((x[c][i] * 0.7853982f) * s + (drySample * co) * duck) * outGain;
            x[c][i] = out;
            outPeak = std::max (outPeak, std::abs (out));
        }
    }

    publishedValues.outputPeak = outPeak;

    if (crossfading)
    {
        const float* const* untouched = bypassBuffer.getArrayOfReadPointers();

        for (int i = 0; i < n; ++i)
        {
            // b runs towards 1 when entering bypass and towards 0 when leaving it. This is the
            // only place where the smoother advances, once per host sample.
            const float b = bypassSmoother.getNextValue();

            for (int c = 0; c < numSliceChannels; ++c)
                x[c][i] = x[c][i] * (1.0f - b) + untouched[c][i] * b;
        }
    }
}

// Advances each smoother by one step, so it must be called exactly once per working sample; a
// second call would make the ramps run too fast.
OrvaneAudioProcessor::WorkingControls OrvaneAudioProcessor::nextWorkingControls() noexcept
{
    WorkingControls c;
    c.oscFine = oscFineSmoother.getNextValue();
    c.srcOsc = srcOscSmoother.getNextValue();
    c.srcInput = srcInputSmoother.getNextValue();
    c.fbGain = fbGainSmoother.getNextValue();
    c.modFold = modFoldSmoother.getNextValue();
    c.pmIndex = pmIndexSmoother.getNextValue();
    c.envToIndex = envToIndexSmoother.getNextValue();
    c.carrier = carrierSmoother.getNextValue();
    c.stereo = stereoSmoother.getNextValue();
    c.folds = foldsSmoother.getNextValue();
    c.envToFold = envToFoldSmoother.getNextValue();
    c.shape = shapeSmoother.getNextValue();
    c.symmetry = symmetrySmoother.getNextValue();
    c.fbFold = fbFoldSmoother.getNextValue();
    c.tone = toneSmoother.getNextValue();
    c.fbTone = fbToneSmoother.getNextValue();
    c.pmTone = pmToneSmoother.getNextValue();
    return c;
}

// The values are matched to the members of WorkingControls by position, so this list must follow
// the struct's order of declaration. Nothing advances here.
OrvaneAudioProcessor::WorkingControls OrvaneAudioProcessor::workingControlTargets() const noexcept
{
    return { oscFineSmoother.getTargetValue(), srcOscSmoother.getTargetValue(),
             srcInputSmoother.getTargetValue(), fbGainSmoother.getTargetValue(),
             modFoldSmoother.getTargetValue(), pmIndexSmoother.getTargetValue(),
             envToIndexSmoother.getTargetValue(), carrierSmoother.getTargetValue(),
             stereoSmoother.getTargetValue(), foldsSmoother.getTargetValue(),
             envToFoldSmoother.getTargetValue(), shapeSmoother.getTargetValue(),
             symmetrySmoother.getTargetValue(), fbFoldSmoother.getTargetValue(),
             toneSmoother.getTargetValue(), fbToneSmoother.getTargetValue(),
             pmToneSmoother.getTargetValue() };
}

void OrvaneAudioProcessor::runWorkingRateLoop (float* const* channels, int numSliceChannels,
                                               int numHostSamples, const WorkingRateInputs& in) noexcept
{
    // Targets are set once per slice, before this loop, so a smoother at rest stays at its
    // target for the whole slice: then every control can be read once.
    bool steady = true;
    forEachWorkingRateSmoother ([&steady] (const auto& smoother) { steady = steady && ! smoother.isSmoothing(); });

    if (steady)
        runWorkingRateSamples<true> (channels, numSliceChannels, numHostSamples, in);
    else
        runWorkingRateSamples<false> (channels, numSliceChannels, numHostSamples, in);
}

// Both versions compute the same sound; the steady one reads the controls once, which is valid
// only while no working-rate smoother is moving.
template <bool controlsSteady>
void OrvaneAudioProcessor::runWorkingRateSamples (float* const* channels, int numSliceChannels,
                                                  int numHostSamples, const WorkingRateInputs& in) noexcept
{
    const int numWorkingSamples = numHostSamples * in.factor;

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
    const WorkingControls steadyControls = controlsSteady ? workingControlTargets() : WorkingControls {};

    for (int i = 0; i < numWorkingSamples; ++i)
    {
        glided = (in.pitchTarget - glided) * in.glideCoef + glided;

        const WorkingControls c = controlsSteady ? steadyControls : nextWorkingControls();

        if (c.oscFine != lastFineCents)
        {
            // Cents to a frequency ratio: 100 cents gives 2^(1/12), about 1.0595.
            fineRatio = std::exp2 (c.oscFine / 1200.0f);
            lastFineCents = c.oscFine;
        }

        // A synced modulator ignores the ratio, the fine tuning and the glided pitch; the carrier
        // still follows the pitch.
        const float modHz = in.syncOn ? in.syncHz : (in.ratio * fineRatio) * glided;
        const float dtMod = modHz * in.invRate;
        const float dtCar = glided * in.invRate;

        modPh += (double) dtMod;
        carPh += (double) dtCar;
        // One subtraction wraps a phase as long as its step is below one cycle. Unsynced, with the
        // pitch at its 4000 Hz ceiling, the largest step at 44100 Hz is 8 * 1.0595 * 4000 / 44100,
        // about 0.77.
        if (modPh >= 1.0)
            modPh -= 1.0;
        if (carPh >= 1.0)
            carPh -= 1.0;

        // The envelope exists at host rate only, so the working samples of one host sample share a
        // value.
        const float envelope = env[std::min (i >> in.shift, numHostSamples - 1)];

        v.srcOsc = c.srcOsc;
        v.srcInput = c.srcInput;
        v.fbGain = c.fbGain;
        v.carrier = c.carrier;
        v.stereo = c.stereo;
        v.shape = c.shape;
        v.symmetry = c.symmetry;

        // Every drive runs from 1 to 16.
        v.modDrive = c.modFold * 15.0f + 1.0f;
        v.fbDrive = c.fbFold * 15.0f + 1.0f;
        // The envelope can push the amount either way, so it is limited to 0 to 1 before scaling.
        // Folds 0.25 with Env>Fold 0.5 and an envelope of 0.5 gives 0.5, a drive of 8.5.
        const float foldAmount = c.envToFold * envelope + c.folds;
        v.foldDrive = foldAmount < 0.0f ? 1.0f : std::min (1.0f, foldAmount) * 15.0f + 1.0f;

        // The exponential behind a coefficient is costly, so it is redone only when the cutoff
        // moves. From 19500 Hz up the coefficient is simply 1.
        if (c.tone != lastTone)
        {
            toneCoef = c.tone >= 19500.0f ? 1.0f : onePoleCoefficient (c.tone, workingRate);
            lastTone = c.tone;
        }

        if (c.fbTone != lastFbTone)
        {
            fbToneCoef = onePoleCoefficient (c.fbTone, workingRate);
            lastFbTone = c.fbTone;
        }

        if (c.pmTone != lastPmTone)
        {
            pmToneCoef = c.pmTone >= 19900.0f ? 1.0f : onePoleCoefficient (c.pmTone, workingRate);
            lastPmTone = c.pmTone;
        }

        v.toneCoef = toneCoef;
        v.fbToneCoef = fbToneCoef;
        v.pmToneCoef = pmToneCoef;

        // Limited like the fold amount: PM Index 0.3 with Env>Index at -1 and an envelope of 0.5
        // would give -0.2, and becomes 0. One index sets both depth and pmAmount.
        const float indexAmount = c.envToIndex * envelope + c.pmIndex;
        const float index = indexAmount < 0.0f ? 0.0f : std::min (1.0f, indexAmount);

        v.modPh = (float) modPh;
        v.dtMod = dtMod;
        v.carPh = (float) carPh;
        v.depth = index * 0.98f;
        v.carrierAmp = std::min (envelope * 1.2f, 1.0f);
        v.pmAmount = index * 12.566371f;

        // Stereo samples live in two separate arrays, so they are gathered into adjacent floats
        // and written back afterwards. A mono sample can be handed over where it lies.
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

        // True for the first working sample of each host sample, so the scope runs at host rate
        // whatever the oversampling. The slot is written before the release store of the count, so
        // a reader that acquires the new count also sees the value.
        if ((i & (in.factor - 1)) == 0)
        {
            const auto count = publishedValues.scopeWriteCount.load (std::memory_order_relaxed);
            publishedValues.scope[count % (std::uint32_t) kScopeSize].store (channelStates[0].modFoldOut, std::memory_order_relaxed);
            publishedValues.scopeWriteCount.store (count + 1u, std::memory_order_release);
        }
    }

    // Carried over to the next slice, so that pitch and both phases continue without a jump.
    glidedPitchHz = glided;
    modPhase = modPh;
    carrierPhase = carPh;
}
