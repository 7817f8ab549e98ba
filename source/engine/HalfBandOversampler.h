#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "CpuDispatch.h"

#include <vector>

/** Oversampling by 2 or 4 through cascaded half-band FIR stages, equal bit for bit to the
    framework's juce::dsp::Oversampling with filterHalfBandFIREquiripple, maximum quality and
    integer latency: the same taps, each output sample summed over them in the same order, and
    the same fractional delay that rounds the latency up to whole samples.

    The framework shifts each channel's filter state by one sample per sample and runs the
    channels one after the other. Here each stage keeps a linear history per channel and
    computes several consecutive output samples at once, one per vector lane; every lane does
    exactly the scalar operations of its own sample, so the bits do not change.

    The constructor and initProcessing() allocate; reset() and the processing do not. */
class HalfBandOversampler
{
public:
    /** numStages halvings of the period: 1 for 2x, 2 for 4x. */
    HalfBandOversampler (int numChannels, int numStages);

    /** Sizes every buffer for up to maxHostSamples input samples per call, and resets. */
    void initProcessing (int maxHostSamples);

    /** Clears every filter and delay state. */
    void reset() noexcept;

    int getOversamplingFactor() const noexcept { return 1 << (int) stages.size(); }

    /** The whole round trip's latency in host-rate samples, a whole number. */
    float getLatencyInSamples() const noexcept { return uncompensatedLatency + fractionalDelay; }

    /** Upsamples numSamples (at most the prepared maximum) of the first numChannelsToUse
        channels (at most the constructed count). The returned channels hold numSamples x
        factor samples and may be processed in place before processSamplesDown(). */
    float* const* processSamplesUp (const float* const* input, int numChannelsToUse, int numSamples) noexcept;

    /** Downsamples the working-rate channels back into numSamples of each output channel. */
    void processSamplesDown (float* const* output, int numChannelsToUse, int numSamples) noexcept;

    /** The clone of the filters that runs (every level gives the same bits). */
    CpuLevel cpuLevel = ovDetectCpuLevel();

private:
    /** One linear-phase half-band filter: the taps at even offsets from the ends, applied to
        sample pairs, and the centre tap (the only non-zero odd one). */
    struct HalfBandFilter
    {
        std::vector<float> pairTaps;
        float centreTap = 0.0f;
        int halfOrder = 0;
    };

    struct Stage
    {
        HalfBandFilter up, down;
        int oddPhaseDelay = 0;             // samples the downsampler's odd phase waits
        juce::AudioBuffer<float> upHistory;   // 2 x input, past samples first
        juce::AudioBuffer<float> evenHistory; // downsampler's even phase
        juce::AudioBuffer<float> oddHistory;  // downsampler's odd phase
        juce::AudioBuffer<float> output;      // the stage's upsampled samples
    };

    static HalfBandFilter design (float normalisedTransitionWidth, float stopbandDb);
    template <typename Lanes>
    static void upsampleKernel (Stage& stage, const float* input, float* output, int channel, int numSamples) noexcept;
    template <typename Lanes>
    static void downsampleKernel (Stage& stage, const float* input, float* output, int channel, int numSamples) noexcept;
    static void upsample (Stage& stage, const float* input, float* output, int channel, int numSamples) noexcept;
    static void downsample (Stage& stage, const float* input, float* output, int channel, int numSamples) noexcept;
    static void upsampleAvx2 (Stage& stage, const float* input, float* output, int channel, int numSamples) noexcept;
    static void downsampleAvx2 (Stage& stage, const float* input, float* output, int channel, int numSamples) noexcept;
    void compensateFraction (float* const* output, int numChannelsToUse, int numSamples) noexcept;

    int numChannels;
    std::vector<Stage> stages;
    float uncompensatedLatency = 0.0f;

    // The fractional delay (first-order allpass) that makes the latency whole.
    float fractionalDelay = 0.0f;
    int fractionInt = 0;
    float fractionFrac = 0.0f;
    float fractionAlpha = 0.0f;
    juce::AudioBuffer<float> fractionHistory; // the last fractionInt + 1 inputs, oldest first
    std::vector<float> fractionOutput;        // the allpass's previous output per channel

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalfBandOversampler)
};
