#pragma once

#include "PluginProcessor.h"

/** A white-box view of an engine's state, for tests that pin what preparation, set-up and the
    slices do to it. The engine and the processor name this struct as their friend. */
struct OrvaneTestProbe
{
    explicit OrvaneTestProbe (OrvaneEngine& engineToProbe) : engine (engineToProbe) {}
    explicit OrvaneTestProbe (OrvaneAudioProcessor& processor) : engine (processor.engine) {}

#define OV_PROBE_MEMBER(name) auto& name() const noexcept { return engine.name; }
    OV_PROBE_MEMBER (channelStates)
    OV_PROBE_MEMBER (pitchTracker)
    OV_PROBE_MEMBER (envelopeFollower)
    OV_PROBE_MEMBER (oversampler2x)
    OV_PROBE_MEMBER (oversampler4x)
    OV_PROBE_MEMBER (dryDelay)
    OV_PROBE_MEMBER (dryBuffer)
    OV_PROBE_MEMBER (bypassBuffer)
    OV_PROBE_MEMBER (maxSliceLength)
    OV_PROBE_MEMBER (envBuffer)
    OV_PROBE_MEMBER (hostRate)
    OV_PROBE_MEMBER (workingRate)
    OV_PROBE_MEMBER (numChannels)
    OV_PROBE_MEMBER (appliedOversampleIndex)
    OV_PROBE_MEMBER (dryDelaySamples)
    OV_PROBE_MEMBER (midiPitchHz)
    OV_PROBE_MEMBER (glidedPitchHz)
    OV_PROBE_MEMBER (wetEnvelope)
    OV_PROBE_MEMBER (wetAttackCoef)
    OV_PROBE_MEMBER (wetReleaseCoef)
    OV_PROBE_MEMBER (driftGenerator)
    OV_PROBE_MEMBER (modPhase)
    OV_PROBE_MEMBER (carrierPhase)
    OV_PROBE_MEMBER (inGainSmoother)
    OV_PROBE_MEMBER (outGainSmoother)
    OV_PROBE_MEMBER (mixSmoother)
    OV_PROBE_MEMBER (bypassSmoother)
    OV_PROBE_MEMBER (wasBypassed)
    OV_PROBE_MEMBER (snapSmoothers)
    OV_PROBE_MEMBER (workingSmoothers)
#undef OV_PROBE_MEMBER

    PublishedValues& published() const noexcept { return engine.publishedValues; }

    /** The latency the preparation or the audio thread set up last, for the message thread to
        report; -1 before the first preparation. */
    static int latencyInUse (const OrvaneAudioProcessor& processor) noexcept { return processor.latencyInUse.load(); }

    OrvaneEngine& engine;
};
