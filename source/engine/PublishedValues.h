#pragma once

#include <array>
#include <atomic>
#include <cstdint>

/** What the audio thread publishes for the editor, once per slice. The editor only reads it,
    without locks: the five levels with sequentially consistent loads; the scope by loading
    scopeWriteCount with acquire order, then slots (count + i) mod kScopeSize for i = 0 to
    kScopeSize - 1, oldest first. The counter wraps at 2^32, which kScopeSize divides. */
struct PublishedValues
{
    static constexpr int kScopeSize = 512;

    std::atomic<float> displayPitchHz { 0.0f };  // glided carrier pitch, Hz
    std::atomic<float> pitchConfidence { 0.0f }; // 0 to 1; 1 outside the tracking mode
    std::atomic<float> envelopeLevel { 0.0f };   // envelope follower level
    std::atomic<float> inputPeak { 0.0f };       // largest absolute input sample of the slice
    std::atomic<float> outputPeak { 0.0f };      // largest absolute output sample of the slice
    std::array<std::atomic<float>, kScopeSize> scope {}; // first channel's folded modulator
    std::atomic<std::uint32_t> scopeWriteCount { 0 };    // values written since construction
};
