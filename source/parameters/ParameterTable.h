#pragma once

#include <array>
#include <cmath>
#include <cstddef>

// The 32 parameters, written once: the host layout, the engine's reads and its list of
// working-rate smoothers all come from this table.

/** Index of a parameter in the table, in layout order. */
enum class ParamId : int
{
    inTrim, outTrim, dryWet, oversample, masterBypass, pitchMode, freeHz, glide,
    oscWave, oscRatio, oscFine, oscSync, oscDiv, srcOsc, srcInput, modFold,
    pmIndex, carrier, envToIndex, envAtk, envRel, stereo, folds, shape,
    symmetry, envToFold, tone, fbAmount, fbTone, fbFold, drift, pmTone
};

inline constexpr int kNumParameters = 32;

enum class ParameterKind
{
    floating,
    choice,
    toggle
};

/** How the engine follows a parameter. */
enum class Smoothing
{
    none,                     // read as it is once per slice or block
    hostRate,                 // a linear 20 ms ramp advanced per host-rate sample
    workingRate,              // a linear 20 ms ramp advanced per working-rate sample
    workingRateMultiplicative // the same with a multiplicative ramp
};

struct ChoiceTexts
{
    const char* const* texts = nullptr;
    int size = 0;
};

struct ParameterSpec
{
    ParamId index;
    const char* id;
    const char* name;
    ParameterKind kind;
    float start, end, interval;
    float skewCentre;   // the value at normalised 0.5; 0 for a linear range
    float defaultValue; // plain value; a choice's index; 0 or 1 for a toggle
    ChoiceTexts choices;
    Smoothing smoothing;
    bool jumpsAfterReset; // a working-rate ramp that jumps to its target after a reset
};

namespace ParameterTexts
{
inline constexpr const char* oversample[] { "OFF", "2X", "4X" };
inline constexpr const char* pitchMode[] { "TRACK", "MIDI", "FREE" };
inline constexpr const char* oscWave[] { "SINE", "TRI", "SAW", "SQUARE" };
inline constexpr const char* oscRatio[] { "0.25x", "0.5x", "0.75x", "1x", "1.5x", "2x",
                                          "3x", "4x", "5x", "6x", "7x", "8x" };
inline constexpr const char* oscDiv[] { "1/1", "1/2", "1/4", "1/4T", "1/8", "1/8T", "1/16", "1/16T" };

template <std::size_t n>
constexpr ChoiceTexts of (const char* const (&texts)[n]) { return { texts, (int) n }; }
} // namespace ParameterTexts

namespace ParameterRows
{
using P = ParamId;
using K = ParameterKind;
using S = Smoothing;
namespace T = ParameterTexts;

constexpr ParameterSpec linear (P index, const char* id, const char* name, float start, float end,
                                float interval, float defaultValue, S smoothing, bool jumps = false)
{
    return { index, id, name, K::floating, start, end, interval, 0.0f, defaultValue, {}, smoothing, jumps };
}

constexpr ParameterSpec skewed (P index, const char* id, const char* name, float start, float end,
                                float centre, float defaultValue, S smoothing, bool jumps = false)
{
    return { index, id, name, K::floating, start, end, 0.0f, centre, defaultValue, {}, smoothing, jumps };
}

constexpr ParameterSpec choice (P index, const char* id, const char* name, ChoiceTexts texts, int defaultIndex)
{
    return { index, id, name, K::choice, 0.0f, (float) (texts.size - 1), 1.0f, 0.0f, (float) defaultIndex,
             texts, S::none, false };
}

constexpr ParameterSpec toggle (P index, const char* id, const char* name, bool defaultValue)
{
    return { index, id, name, K::toggle, 0.0f, 1.0f, 1.0f, 0.0f, defaultValue ? 1.0f : 0.0f, {}, S::none, false };
}
} // namespace ParameterRows

inline constexpr std::array<ParameterSpec, kNumParameters> kParameterTable = []
{
    using namespace ParameterRows;
    constexpr bool jumps = true;

    return std::array<ParameterSpec, kNumParameters> {
        linear (P::inTrim, "inTrim", "In Trim", -24.0f, 24.0f, 0.1f, 0.0f, S::hostRate),            // dB
        linear (P::outTrim, "outTrim", "Out Trim", -24.0f, 24.0f, 0.1f, 0.0f, S::hostRate),         // dB
        linear (P::dryWet, "dryWet", "Dry/Wet", 0.0f, 1.0f, 0.01f, 1.0f, S::hostRate),
        choice (P::oversample, "oversample", "Oversample", T::of (T::oversample), 1),
        toggle (P::masterBypass, "masterBypass", "Bypass", false),
        choice (P::pitchMode, "pitchMode", "Pitch Mode", T::of (T::pitchMode), 0),
        skewed (P::freeHz, "freeHz", "Free Hz", 20.0f, 2000.0f, 200.0f, 110.0f, S::none),           // Hz
        skewed (P::glide, "glide", "Glide", 0.0f, 500.0f, 80.0f, 20.0f, S::none),                   // ms
        choice (P::oscWave, "oscWave", "Osc Wave", T::of (T::oscWave), 0),
        choice (P::oscRatio, "oscRatio", "Osc Ratio", T::of (T::oscRatio), 3),
        linear (P::oscFine, "oscFine", "Osc Fine", -100.0f, 100.0f, 1.0f, 0.0f, S::workingRate, jumps), // cents
        toggle (P::oscSync, "oscSync", "Osc Sync", false),
        choice (P::oscDiv, "oscDiv", "Osc Div", T::of (T::oscDiv), 2),
        linear (P::srcOsc, "srcOsc", "Src Osc", 0.0f, 1.0f, 0.01f, 1.0f, S::workingRate),
        linear (P::srcInput, "srcInput", "Src Input", 0.0f, 1.0f, 0.01f, 0.0f, S::workingRate),
        linear (P::modFold, "modFold", "Mod Fold", 0.0f, 1.0f, 0.01f, 0.0f, S::workingRate),
        skewed (P::pmIndex, "pmIndex", "PM Index", 0.0f, 1.0f, 0.35f, 0.3f, S::workingRate),
        linear (P::carrier, "carrier", "Carrier", 0.0f, 1.0f, 0.01f, 0.0f, S::workingRate),
        linear (P::envToIndex, "envToIndex", "Env>Index", -1.0f, 1.0f, 0.01f, 0.0f, S::workingRate),
        skewed (P::envAtk, "envAtk", "Env Atk", 0.1f, 100.0f, 10.0f, 5.0f, S::none),                // ms
        skewed (P::envRel, "envRel", "Env Rel", 10.0f, 1000.0f, 200.0f, 150.0f, S::none),           // ms
        linear (P::stereo, "stereo", "Stereo", 0.0f, 180.0f, 1.0f, 0.0f, S::workingRate),           // degrees
        skewed (P::folds, "folds", "Folds", 0.0f, 1.0f, 0.35f, 0.25f, S::workingRate),
        linear (P::shape, "shape", "Shape", 0.0f, 1.0f, 0.01f, 0.0f, S::workingRate),
        linear (P::symmetry, "symmetry", "Symmetry", -1.0f, 1.0f, 0.01f, 0.0f, S::workingRate),
        linear (P::envToFold, "envToFold", "Env>Fold", -1.0f, 1.0f, 0.01f, 0.0f, S::workingRate),
        skewed (P::tone, "tone", "Tone", 500.0f, 20000.0f, 4000.0f, 20000.0f, S::workingRate, jumps), // Hz
        linear (P::fbAmount, "fbAmount", "Feedback", 0.0f, 1.0f, 0.01f, 0.0f, S::workingRate),
        skewed (P::fbTone, "fbTone", "Fb Tone", 200.0f, 18000.0f, 2500.0f, 4000.0f, S::workingRate, jumps), // Hz
        linear (P::fbFold, "fbFold", "Fb Fold", 0.0f, 1.0f, 0.01f, 0.0f, S::workingRate),
        linear (P::drift, "drift", "Drift", 0.0f, 1.0f, 0.01f, 0.0f, S::none),
        skewed (P::pmTone, "pmTone", "PM Tone", 200.0f, 20000.0f, 4000.0f, 20000.0f,
                S::workingRateMultiplicative, jumps),                                               // Hz
    };
}();

constexpr bool ovTableIsInIndexOrder()
{
    for (int i = 0; i < kNumParameters; ++i)
        if ((int) kParameterTable[(std::size_t) i].index != i)
            return false;

    return true;
}

static_assert (ovTableIsInIndexOrder(), "every row stands at its own index");

constexpr const ParameterSpec& ovSpec (ParamId id) { return kParameterTable[(std::size_t) id]; }

/** Skew factor that puts `centre` at normalised 0.5, in single precision. */
inline float ovSkewForCentre (float start, float end, float centre) noexcept
{
    return std::log (0.5f) / std::log ((centre - start) / (end - start));
}

//==============================================================================
/** Modulator frequency as a multiple of the carrier pitch, by oscRatio choice index. */
inline constexpr std::array<float, 12> kRatioValues { 0.25f, 0.5f, 0.75f, 1.0f, 1.5f, 2.0f,
                                                      3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f };

/** Beats per modulator cycle, by oscDiv choice index (triplets at four decimals). */
inline constexpr std::array<float, 8> kDivValues { 4.0f, 2.0f, 1.0f, 0.6667f,
                                                   0.5f, 0.3333f, 0.25f, 0.1667f };

/** The working rate of an oversample choice: the factor over the host rate and its log2. */
struct OversampleFactor
{
    int factor;
    int shift;
};

/** 4X for choice 2, 2X for choice 1, and OFF for any other value. */
constexpr OversampleFactor ovOversampleFactor (int choiceIndex) noexcept
{
    return choiceIndex == 2 ? OversampleFactor { 4, 2 }
         : choiceIndex == 1 ? OversampleFactor { 2, 1 }
                            : OversampleFactor { 1, 0 };
}

/** A choice parameter's plain value as an index in [0, numChoices): the fraction dropped, and
    anything below 0 or not a number read as 0, before any conversion to int. */
constexpr int ovChoiceIndex (float plainValue, int numChoices) noexcept
{
    const float last = (float) (numChoices - 1);
    return plainValue >= 0.0f ? (int) (plainValue < last ? plainValue : last) : 0;
}
