#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

/** Modulator frequency as a multiple of the carrier pitch, by oscRatio choice index. */
inline constexpr std::array<float, 12> kRatioValues { 0.25f, 0.5f, 0.75f, 1.0f, 1.5f, 2.0f,
                                                      3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f };

/** Beats per modulator cycle, by oscDiv choice index (triplets at four decimals). */
inline constexpr std::array<float, 8> kDivValues { 4.0f, 2.0f, 1.0f, 0.6667f,
                                                   0.5f, 0.3333f, 0.25f, 0.1667f };

/** The 32 parameter IDs in layout order. */
inline constexpr std::array<const char*, 32> kParameterIds {
    "inTrim", "outTrim", "dryWet", "oversample", "masterBypass", "pitchMode", "freeHz", "glide",
    "oscWave", "oscRatio", "oscFine", "oscSync", "oscDiv", "srcOsc", "srcInput", "modFold",
    "pmIndex", "carrier", "envToIndex", "envAtk", "envRel", "stereo", "folds", "shape",
    "symmetry", "envToFold", "tone", "fbAmount", "fbTone", "fbFold", "drift", "pmTone"
};

/** Skew factor that puts `centre` at normalised 0.5, in single precision. */
inline float ovSkewForCentre (float start, float end, float centre) noexcept
{
    return std::log (0.5f) / std::log ((centre - start) / (end - start));
}

/** Pointers to the parameters' atomic plain values, so the audio thread reads each once per
    slice without a look-up by name. */
struct EngineParameters
{
    std::atomic<float>* inTrim = nullptr;
    std::atomic<float>* outTrim = nullptr;
    std::atomic<float>* dryWet = nullptr;
    std::atomic<float>* oversample = nullptr;
    std::atomic<float>* masterBypass = nullptr;
    std::atomic<float>* pitchMode = nullptr;
    std::atomic<float>* freeHz = nullptr;
    std::atomic<float>* glide = nullptr;
    std::atomic<float>* oscWave = nullptr;
    std::atomic<float>* oscRatio = nullptr;
    std::atomic<float>* oscFine = nullptr;
    std::atomic<float>* oscSync = nullptr;
    std::atomic<float>* oscDiv = nullptr;
    std::atomic<float>* srcOsc = nullptr;
    std::atomic<float>* srcInput = nullptr;
    std::atomic<float>* modFold = nullptr;
    std::atomic<float>* pmIndex = nullptr;
    std::atomic<float>* carrier = nullptr;
    std::atomic<float>* envToIndex = nullptr;
    std::atomic<float>* envAtk = nullptr;
    std::atomic<float>* envRel = nullptr;
    std::atomic<float>* stereo = nullptr;
    std::atomic<float>* folds = nullptr;
    std::atomic<float>* shape = nullptr;
    std::atomic<float>* symmetry = nullptr;
    std::atomic<float>* envToFold = nullptr;
    std::atomic<float>* tone = nullptr;
    std::atomic<float>* fbAmount = nullptr;
    std::atomic<float>* fbTone = nullptr;
    std::atomic<float>* fbFold = nullptr;
    std::atomic<float>* drift = nullptr;
    std::atomic<float>* pmTone = nullptr;

    explicit EngineParameters (juce::AudioProcessorValueTreeState& tree);
};
