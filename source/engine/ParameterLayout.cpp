/*
 * Builds the plug-in's parameter set, then looks up the atomics that hold the live values.
 * createLayout() gathers the parameters in one vector through the small add helpers and hands them
 * over as a layout; once a value tree exists with that layout, EngineParameters fetches one
 * pointer per ID for the audio thread. The two halves are tied together only by the ID strings, so
 * an ID changed in one has to change in the other, and in the header's ID list too.
 */
#include "ParameterLayout.h"

#include "PluginProcessor.h"

namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;
using Range = juce::NormalisableRange<float>;

void addFloat (std::vector<std::unique_ptr<juce::RangedAudioParameter>>& list, const char* id,
               const char* name, Range range, float defaultValue)
{
    list.push_back (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 0 }, name,
                                                                 range, defaultValue));
}

// The zero interval keeps the range continuous, with no snapping to steps. The centre must lie
// strictly between start and end, because the skew comes from the logarithm of its position. For
// Free Hz, (200 - 20) / (2000 - 20) is 0.0909, so the skew is ln 0.5 / ln 0.0909, about 0.289, and
// the middle of the control gives 200 Hz.
void addSkewed (std::vector<std::unique_ptr<juce::RangedAudioParameter>>& list, const char* id,
                const char* name, float start, float end, float centre, float defaultValue)
{
    addFloat (list, id, name, Range (start, end, 0.0f, ovSkewForCentre (start, end, centre)), defaultValue);
}

void addChoice (std::vector<std::unique_ptr<juce::RangedAudioParameter>>& list, const char* id,
                const char* name, juce::StringArray choices, int defaultIndex)
{
    list.push_back (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, 0 }, name,
                                                                  choices, defaultIndex));
}

void addBool (std::vector<std::unique_ptr<juce::RangedAudioParameter>>& list, const char* id,
              const char* name, bool defaultValue)
{
    list.push_back (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 0 }, name,
                                                                defaultValue));
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout OrvaneAudioProcessor::createLayout()
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> list;

    addFloat (list, "inTrim", "In Trim", Range (-24.0f, 24.0f, 0.1f), 0.0f);
    addFloat (list, "outTrim", "Out Trim", Range (-24.0f, 24.0f, 0.1f), 0.0f);
    addFloat (list, "dryWet", "Dry/Wet", Range (0.0f, 1.0f, 0.01f), 1.0f);
    addChoice (list, "oversample", "Oversample", { "OFF", "2X", "4X" }, 1);
    addBool (list, "masterBypass", "Bypass", false);
    // processChunk() tests the index, not the name: 0 tracks the input, 1 takes the MIDI pitch and
    // the rest use Free Hz, so the order matters.
    addChoice (list, "pitchMode", "Pitch Mode", { "TRACK", "MIDI", "FREE" }, 0);
    addSkewed (list, "freeHz", "Free Hz", 20.0f, 2000.0f, 200.0f, 110.0f);
    // The range starts at 0 so that glide can be switched off: at 0.01 ms or less the pitch jumps
    // straight to its target.
    addSkewed (list, "glide", "Glide", 0.0f, 500.0f, 80.0f, 20.0f);
    addChoice (list, "oscWave", "Osc Wave", { "SINE", "TRI", "SAW", "SQUARE" }, 0);
    // Entry by entry these names must match kRatioValues; the default index 3 selects 1.0.
    addChoice (list, "oscRatio", "Osc Ratio",
               { "0.25x", "0.5x", "0.75x", "1x", "1.5x", "2x", "3x", "4x", "5x", "6x", "7x", "8x" }, 3);
    addFloat (list, "oscFine", "Osc Fine", Range (-100.0f, 100.0f, 1.0f), 0.0f);
    addBool (list, "oscSync", "Osc Sync", false);
    // The same holds for kDivValues: the default index 2 is one beat per cycle, which is 2 Hz at
    // 120 BPM.
    addChoice (list, "oscDiv", "Osc Div", { "1/1", "1/2", "1/4", "1/4T", "1/8", "1/8T", "1/16", "1/16T" }, 2);
    addFloat (list, "srcOsc", "Src Osc", Range (0.0f, 1.0f, 0.01f), 1.0f);
    addFloat (list, "srcInput", "Src Input", Range (0.0f, 1.0f, 0.01f), 0.0f);
    addFloat (list, "modFold", "Mod Fold", Range (0.0f, 1.0f, 0.01f), 0.0f);
    addSkewed (list, "pmIndex", "PM Index", 0.0f, 1.0f, 0.35f, 0.3f);
    addFloat (list, "carrier", "Carrier", Range (0.0f, 1.0f, 0.01f), 0.0f);
    addFloat (list, "envToIndex", "Env>Index", Range (-1.0f, 1.0f, 0.01f), 0.0f);
    addSkewed (list, "envAtk", "Env Atk", 0.1f, 100.0f, 10.0f, 5.0f);
    addSkewed (list, "envRel", "Env Rel", 10.0f, 1000.0f, 200.0f, 150.0f);
    addFloat (list, "stereo", "Stereo", Range (0.0f, 180.0f, 1.0f), 0.0f);
    addSkewed (list, "folds", "Folds", 0.0f, 1.0f, 0.35f, 0.25f);
    addFloat (list, "shape", "Shape", Range (0.0f, 1.0f, 0.01f), 0.0f);
    addFloat (list, "symmetry", "Symmetry", Range (-1.0f, 1.0f, 0.01f), 0.0f);
    addFloat (list, "envToFold", "Env>Fold", Range (-1.0f, 1.0f, 0.01f), 0.0f);
    // The default lies above the 19500 Hz limit from which the working-rate loop uses a
    // coefficient of 1.
    addSkewed (list, "tone", "Tone", 500.0f, 20000.0f, 4000.0f, 20000.0f);
    addFloat (list, "fbAmount", "Feedback", Range (0.0f, 1.0f, 0.01f), 0.0f);
    addSkewed (list, "fbTone", "Fb Tone", 200.0f, 18000.0f, 2500.0f, 4000.0f);
    addFloat (list, "fbFold", "Fb Fold", Range (0.0f, 1.0f, 0.01f), 0.0f);
    addFloat (list, "drift", "Drift", Range (0.0f, 1.0f, 0.01f), 0.0f);
    addSkewed (list, "pmTone", "PM Tone", 200.0f, 20000.0f, 4000.0f, 20000.0f);

    // The vector holds unique_ptrs, which cannot be copied, so move iterators pass their ownership
    // to the layout.
    return Layout (std::make_move_iterator (list.begin()), std::make_move_iterator (list.end()));
}

// The atomics belong to the tree, so the tree must be built first and must outlive this struct.
EngineParameters::EngineParameters (juce::AudioProcessorValueTreeState& tree)
{
    // An ID that is not in the layout yields a null pointer, which the assertion catches in debug
    // builds only.
    auto get = [&tree] (const char* id)
    {
        auto* value = tree.getRawParameterValue (id);
        jassert (value != nullptr);
        return value;
    };

    inTrim = get ("inTrim");
    outTrim = get ("outTrim");
    dryWet = get ("dryWet");
    oversample = get ("oversample");
    masterBypass = get ("masterBypass");
    pitchMode = get ("pitchMode");
    freeHz = get ("freeHz");
    glide = get ("glide");
    oscWave = get ("oscWave");
    oscRatio = get ("oscRatio");
    oscFine = get ("oscFine");
    oscSync = get ("oscSync");
    oscDiv = get ("oscDiv");
    srcOsc = get ("srcOsc");
    srcInput = get ("srcInput");
    modFold = get ("modFold");
    pmIndex = get ("pmIndex");
    carrier = get ("carrier");
    envToIndex = get ("envToIndex");
    envAtk = get ("envAtk");
    envRel = get ("envRel");
    stereo = get ("stereo");
    folds = get ("folds");
    shape = get ("shape");
    symmetry = get ("symmetry");
    envToFold = get ("envToFold");
    tone = get ("tone");
    fbAmount = get ("fbAmount");
    fbTone = get ("fbTone");
    fbFold = get ("fbFold");
    drift = get ("drift");
    pmTone = get ("pmTone");
}
