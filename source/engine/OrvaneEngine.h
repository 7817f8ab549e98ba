#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <memory>

#include "ChannelState.h"
#include "CpuDispatch.h"
#include "DriftGenerator.h"
#include "DryDelayLine.h"
#include "EnvelopeFollower.h"
#include "HalfBandOversampler.h"
#include "PitchTracker.h"
#include "PublishedValues.h"
#include "WorkingRateSmoothers.h"
#include "parameters/ParameterTable.h"

/** Where the engine reads each parameter's plain value, by table index: atomics that the host
    side keeps and that the audio thread reads once per slice. */
using ParameterValues = std::array<const std::atomic<float>*, kNumParameters>;

/** The whole signal chain of one plug-in instance, for mono or stereo: pitch tracking, envelope
    follower, drift, oversampling, the per-channel modulator, phase-modulation, fold, tone and
    feedback chain, the ducked dry/wet mix, the trims and the bypass cross-fade. It owns every
    piece of chain state and publishes what the editor shows. prepare() runs on a host thread,
    everything else on the audio thread, never at the same time; nothing here allocates or
    locks after prepare(). */
class OrvaneEngine
{
public:
    explicit OrvaneEngine (const ParameterValues& parameterValues) noexcept;
    ~OrvaneEngine();

    /** Sizes and resets the chain for a host rate, slices of up to maxBlock samples (at least 1)
        and 1 or 2 channels. The next setOversampling() completes the preparation. */
    void prepare (double sampleRate, int maxBlock, int numChannelsToProcess);

    /** Sets the chain up for an oversample choice (0, 1, 2; other values mean OFF) when it
        differs from the one in use: resets the oversamplers, the channel states, the
        working-rate smoothers and the dry delay, and sets the dry delay for the new latency.
        Returns true when it did. */
    bool setOversampling (int choiceIndex) noexcept;

    /** Clears the chain's memory for the oversampling in use, as a set-up does. */
    void reset() noexcept;

    /** Pitch of the last MIDI note-on, for the MIDI pitch mode. */
    void setMidiPitch (float hz) noexcept { midiPitchHz = hz; }

    /** The host tempo for the synced modulator, from the next slice on. A tempo that is not a
        finite positive number counts as none, 120 BPM; one above kMaxTempo (where the synced
        rate would leave the float range) counts as kMaxTempo. */
    void setTempo (double bpm) noexcept
    {
        hostBpm = std::isfinite (bpm) && bpm > 0.0 ? std::min (bpm, kMaxTempo) : 120.0;
    }

    static constexpr double kMaxTempo = 100000.0;

    /** Restarts the drift's random sequence from a seed; by default it is seeded from the clock. */
    void setDriftSeed (juce::int64 seed) noexcept { driftGenerator.setSeed (seed); }

    /** Runs the hot loops' clones for at most this level (they give the same bits at every
        level); by default the best one the processor supports. For tests and benchmarks. */
    void limitCpuLevel (CpuLevel level) noexcept;

    /** Runs the whole chain on one slice of at most maxSliceLength() samples, in place. */
    void processChunk (juce::AudioBuffer<float>& slice, bool bypass) noexcept;

    /** The dry-path delay in host-rate samples; rounded, it is the latency the host must hear. */
    float dryDelayInSamples() const noexcept { return dryDelaySamples; }
    int latencyInSamples() const noexcept { return (int) std::round (dryDelaySamples); }

    /** The latency that setOversampling (choiceIndex) will set up at the prepared rate. */
    int latencyFor (int choiceIndex) const noexcept { return (int) std::round (dryDelayFor (choiceIndex)); }

    /** False until prepare() has run: there is nothing to process with yet. */
    bool isPrepared() const noexcept { return oversampler2x != nullptr; }

    int oversampleChoice() const noexcept { return appliedOversampleIndex; }
    double getWorkingRate() const noexcept { return workingRate; }
    int getMaxSliceLength() const noexcept { return maxSliceLength; }
    int getNumChannels() const noexcept { return numChannels; }

    const PublishedValues& published() const noexcept { return publishedValues; }

private:
    friend struct OrvaneTestProbe;

    /** What a slice hands to the working-rate loop. */
    struct WorkingRateInputs
    {
        float pitchTarget = 110.0f;
        float glideCoef = 1.0f;
        float ratio = 1.0f;
        bool syncOn = false;
        float syncHz = 0.0f;
        int wave = 0;
        OversampleFactor oversampling { 1, 0 };
        float invRate = 0.0f;
        float baseDelay = 0.0f;
    };

    float param (ParamId id) const noexcept { return parameters[(std::size_t) id]->load(); }
    float dryDelayFor (int choiceIndex) const noexcept;
    int choice (ParamId id) const noexcept;

    // The stages of a slice, in the order the sound flows.
    bool passThroughIfBypassed (juce::AudioBuffer<float>& slice, bool bypass) noexcept;
    void setHostRateTargets() noexcept;
    void setWorkingRateTargets() noexcept;
    WorkingRateInputs pitchAndModulatorRate() noexcept;
    float trimTrackAndFollow (float* const* x, int numSliceChannels, int numSamples, bool tracking) noexcept;
    template <int numSliceChannels, bool gainAtRest>
    float trimTrackAndFollow (float* const* x, int numSamples, bool tracking) noexcept;
    void collectConfidentPitch (bool tracking) noexcept;
    void runWorkingRate (juce::AudioBuffer<float>& slice, const WorkingRateInputs& in) noexcept;
    float mixWetWithDuckedDry (float* const* x, int numSliceChannels, int numSamples) noexcept;
    template <int numSliceChannels, bool gainsAtRest>
    float mixWetWithDuckedDry (float* const* x, int numSamples) noexcept;
    void crossfadeWithUntouchedInput (float* const* x, int numSliceChannels, int numSamples) noexcept;

    void runWorkingRateLoop (float* const* channels, int numSliceChannels, int numHostSamples,
                             const WorkingRateInputs& in) noexcept;
    // The same loop compiled for the portable baseline and for SSE4.1 (which AVX2 adds nothing to).
    void runWorkingRateLoopPortable (float* const* channels, int numSliceChannels, int numHostSamples,
                                     const WorkingRateInputs& in) noexcept;
    void runWorkingRateLoopSse41 (float* const* channels, int numSliceChannels, int numHostSamples,
                                  const WorkingRateInputs& in) noexcept;
    template <bool controlsSteady, int numChannels, bool sse41>
    void runWorkingRateSamples (float* const* channels, int numHostSamples, const WorkingRateInputs& in) noexcept;

    ParameterValues parameters;
    PublishedValues publishedValues;
    CpuLevel cpuLevel = ovDetectCpuLevel(); // which compiled clone of the hot loops runs

    std::array<ChannelState, 2> channelStates {};
    PitchTracker pitchTracker;
    EnvelopeFollower envelopeFollower;
    std::unique_ptr<HalfBandOversampler> oversampler2x;
    std::unique_ptr<HalfBandOversampler> oversampler4x;
    DryDelayLine dryDelay;
    juce::AudioBuffer<float> dryBuffer;
    juce::AudioBuffer<float> bypassBuffer;
    int maxSliceLength = 512;
    juce::Array<float> envBuffer;
    juce::HeapBlock<float> oscillatorBuffer;    // a slice's oscillator values, four floats a sample
    juce::HeapBlock<float> carrierPhaseBuffer;  // a slice's carrier phases
    double hostRate = 44100.0;
    double workingRate = 44100.0;
    int numChannels = 2;
    int appliedOversampleIndex = -1;
    float dryDelaySamples = 0.0f;
    float midiPitchHz = 110.0f;
    float glidedPitchHz = 110.0f;
    std::array<float, 5> pitchHistory { 110.0f, 110.0f, 110.0f, 110.0f, 110.0f };
    int pitchHistoryPos = 0;
    float wetEnvelope = 0.0f;
    float wetAttackCoef = 0.01f;
    float wetReleaseCoef = 0.001f;
    DriftGenerator driftGenerator;
    double modPhase = 0.0;
    double carrierPhase = 0.0;
    double hostBpm = 120.0;
    LastResult inGainOfTrim, outGainOfTrim, glideCoefOfTime;
    bool envelopeTimesSet = false;

    /** The working-rate loop's coefficients with the controls they were worked out for, kept
        from slice to slice while the working rate stays. */
    struct WorkingCoefficients
    {
        float lastFineCents = 1.0e9f, fineRatio = 1.0f;
        float lastTone = -1.0f, toneCoef = 1.0f;
        float lastFbTone = -1.0f, fbToneCoef = 0.5f;
        float lastPmTone = -1.0f, pmToneCoef = 1.0f;
    };

    WorkingCoefficients workingCoefficients;
    LinearSmoother inGainSmoother;
    LinearSmoother outGainSmoother;
    LinearSmoother mixSmoother;
    LinearSmoother bypassSmoother;
    bool wasBypassed = false;
    bool snapSmoothers = true;
    WorkingRateSmoothers workingSmoothers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneEngine)
};
