/*
 * Compares the processor's parameters with a hand-written table of ids, names, ranges, defaults
 * and choice texts. One test walks the flat parameter list and checks its order against the table;
 * another runs once per row and looks the parameter up by id through the processor's value tree
 * state. Each test builds its own processor, so the values read are those a new instance starts
 * with. The last test pins the two arrays that give the ratio and division choices their numbers.
 * A changed parameter needs its row changed too, and a row's place matters because the order test
 * compares by index.
 */
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
enum class Kind
{
    floating,
    choice,
    boolean
};

// For a choice, the range runs from 0 to the last index in steps of 1, so "oversample" with its
// three texts ends at 2. A boolean uses 0 to 1 in the same way.
struct ExpectedParameter
{
    const char* id;
    const char* name;
    Kind kind;
    // An interval of 0 means the range does not snap to steps. In this table it goes together with
    // a skew other than 1.
    float start, end, interval;
    // The skew that puts a given centre at the half-way position is log(0.5) / log((centre -
    // start) / (end - start)). For freeHz with centre 200 this is log(0.5) / log(180 / 1980),
    // about 0.28906.
    float skew;                 // 1 = linear
    float defaultValue;         // plain: value in its unit, choice index, 0 or 1
    float plainAtHalf;          // skewed ranges only: the centre value; 0 = not checked
    std::vector<const char*> choices;
};

// The host's parameter list, in the order the host sees it.
const std::vector<ExpectedParameter> kExpected {
    { "inTrim",       "In Trim",     Kind::floating, -24.0f, 24.0f, 0.1f,  1.0f,         0.0f,     0.0f,    {} },
    { "outTrim",      "Out Trim",    Kind::floating, -24.0f, 24.0f, 0.1f,  1.0f,         0.0f,     0.0f,    {} },
    { "dryWet",       "Dry/Wet",     Kind::floating, 0.0f,   1.0f,  0.01f, 1.0f,         1.0f,     0.0f,    {} },
    { "oversample",   "Oversample",  Kind::choice,   0.0f,   2.0f,  1.0f,  1.0f,         1.0f,     0.0f,    { "OFF", "2X", "4X" } },
    { "masterBypass", "Bypass",      Kind::boolean,  0.0f,   1.0f,  1.0f,  1.0f,         0.0f,     0.0f,    {} },
    { "pitchMode",    "Pitch Mode",  Kind::choice,   0.0f,   2.0f,  1.0f,  1.0f,         0.0f,     0.0f,    { "TRACK", "MIDI", "FREE" } },
    { "freeHz",       "Free Hz",     Kind::floating, 20.0f,  2000.0f, 0.0f, 0.289064825f, 110.0f,  200.0f,  {} },
    { "glide",        "Glide",       Kind::floating, 0.0f,   500.0f, 0.0f, 0.3782354f,   20.0f,    80.0f,   {} },
    { "oscWave",      "Osc Wave",    Kind::choice,   0.0f,   3.0f,  1.0f,  1.0f,         0.0f,     0.0f,    { "SINE", "TRI", "SAW", "SQUARE" } },
    { "oscRatio",     "Osc Ratio",   Kind::choice,   0.0f,   11.0f, 1.0f,  1.0f,         3.0f,     0.0f,
      { "0.25x", "0.5x", "0.75x", "1x", "1.5x", "2x", "3x", "4x", "5x", "6x", "7x", "8x" } },
    { "oscFine",      "Osc Fine",    Kind::floating, -100.0f, 100.0f, 1.0f, 1.0f,        0.0f,     0.0f,    {} },
    { "oscSync",      "Osc Sync",    Kind::boolean,  0.0f,   1.0f,  1.0f,  1.0f,         0.0f,     0.0f,    {} },
    { "oscDiv",       "Osc Div",     Kind::choice,   0.0f,   7.0f,  1.0f,  1.0f,         2.0f,     0.0f,
      { "1/1", "1/2", "1/4", "1/4T", "1/8", "1/8T", "1/16", "1/16T" } },
    { "srcOsc",       "Src Osc",     Kind::floating, 0.0f,   1.0f,  0.01f, 1.0f,         1.0f,     0.0f,    {} },
    { "srcInput",     "Src Input",   Kind::floating, 0.0f,   1.0f,  0.01f, 1.0f,         0.0f,     0.0f,    {} },
    { "modFold",      "Mod Fold",    Kind::floating, 0.0f,   1.0f,  0.01f, 1.0f,         0.0f,     0.0f,    {} },
    { "pmIndex",      "PM Index",    Kind::floating, 0.0f,   1.0f,  0.0f,  0.660252035f, 0.3f,     0.35f,   {} },
    { "carrier",      "Carrier",     Kind::floating, 0.0f,   1.0f,  0.01f, 1.0f,         0.0f,     0.0f,    {} },
    { "envToIndex",   "Env>Index",   Kind::floating, -1.0f,  1.0f,  0.01f, 1.0f,         0.0f,     0.0f,    {} },
    { "envAtk",       "Env Atk",     Kind::floating, 0.1f,   100.0f, 0.0f, 0.299851477f, 5.0f,     10.0f,   {} },
    { "envRel",       "Env Rel",     Kind::floating, 10.0f,  1000.0f, 0.0f, 0.419915915f, 150.0f,  200.0f,  {} },
    { "stereo",       "Stereo",      Kind::floating, 0.0f,   180.0f, 1.0f, 1.0f,         0.0f,     0.0f,    {} },
    { "folds",        "Folds",       Kind::floating, 0.0f,   1.0f,  0.0f,  0.660252035f, 0.25f,    0.35f,   {} },
    { "shape",        "Shape",       Kind::floating, 0.0f,   1.0f,  0.01f, 1.0f,         0.0f,     0.0f,    {} },
    { "symmetry",     "Symmetry",    Kind::floating, -1.0f,  1.0f,  0.01f, 1.0f,         0.0f,     0.0f,    {} },
    { "envToFold",    "Env>Fold",    Kind::floating, -1.0f,  1.0f,  0.01f, 1.0f,         0.0f,     0.0f,    {} },
    { "tone",         "Tone",        Kind::floating, 500.0f, 20000.0f, 0.0f, 0.403543562f, 20000.0f, 4000.0f, {} },
    { "fbAmount",     "Feedback",    Kind::floating, 0.0f,   1.0f,  0.01f, 1.0f,         0.0f,     0.0f,    {} },
    { "fbTone",       "Fb Tone",     Kind::floating, 200.0f, 18000.0f, 0.0f, 0.338733703f, 4000.0f, 2500.0f, {} },
    { "fbFold",       "Fb Fold",     Kind::floating, 0.0f,   1.0f,  0.01f, 1.0f,         0.0f,     0.0f,    {} },
    { "drift",        "Drift",       Kind::floating, 0.0f,   1.0f,  0.01f, 1.0f,         0.0f,     0.0f,    {} },
    { "pmTone",       "PM Tone",     Kind::floating, 200.0f, 20000.0f, 0.0f, 0.419915915f, 20000.0f, 4000.0f, {} },
};

// The test parameter is a row index, and googletest builds a new fixture for each index, so no row
// sees a value changed by another.
class ParameterLayout : public ::testing::TestWithParam<int>
{
protected:
    OrvaneAudioProcessor processor;
};

// The index is not checked: it has to lie between 0 and kExpected.size() - 1.
const ExpectedParameter& expectedAt (int index) { return kExpected[(size_t) index]; }

// Names each test instance after the parameter id. googletest accepts only letters, digits and
// underscores there and wants unique names, so a display name such as "Dry/Wet" would not do.
std::string nameOfRow (const ::testing::TestParamInfo<int>& info)
{
    return expectedAt (info.param).id;
}
} // namespace

TEST (ParameterLayoutOrder, FlatListHoldsTheThirtyTwoParametersInTableOrder)
{
    OrvaneAudioProcessor processor;
    const auto& params = processor.getParameters();

    // Stops the test on a different count, because the loop below uses the same index for the list
    // and for the table.
    ASSERT_EQ ((size_t) params.size(), kExpected.size());

    for (int i = 0; i < params.size(); ++i)
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (params[i]);
        ASSERT_NE (withId, nullptr) << "index " << i;
        EXPECT_EQ (withId->getParameterID(), juce::String (expectedAt (i).id)) << "index " << i;
        EXPECT_EQ (withId->getParameterIndex(), i);
    }
}

// Looks the parameter up by id, so a row that was merely moved still passes here and is caught by
// the order test.
TEST_P (ParameterLayout, RowMatchesTheTable)
{
    const auto& row = expectedAt (GetParam());
    auto* param = processor.apvts.getParameter (row.id);
    // Everything below dereferences the pointer, so an unknown id has to end the test here.
    ASSERT_NE (param, nullptr);

    EXPECT_EQ (param->getName (100), juce::String (row.name));
    EXPECT_EQ (param->getLabel(), juce::String());
    EXPECT_TRUE (param->isAutomatable());
    EXPECT_FALSE (param->isMetaParameter());
    EXPECT_FALSE (param->isOrientationInverted());
    EXPECT_EQ (param->getCategory(), juce::AudioProcessorParameter::genericParameter);
    EXPECT_EQ (param->getVersionHint(), 0);

    // Floats and choices are checked by class, a boolean by behaviour: any parameter that reports
    // itself as boolean and discrete with two steps passes.
    switch (row.kind)
    {
        case Kind::floating:  EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (param), nullptr); break;
        case Kind::choice:    EXPECT_NE (dynamic_cast<juce::AudioParameterChoice*> (param), nullptr); break;
        case Kind::boolean:   EXPECT_TRUE (param->isBoolean() && param->isDiscrete() && param->getNumSteps() == 2); break;
    }

    const auto& range = param->getNormalisableRange();
    EXPECT_EQ (range.start, row.start);
    EXPECT_EQ (range.end, row.end);
    EXPECT_EQ (range.interval, row.interval);
    // A symmetric skew would bend the range outwards from its middle. The skew values in the table
    // are meant from the start of the range.
    EXPECT_FALSE (range.symmetricSkew);
    EXPECT_NEAR (range.skew, row.skew, 1.0e-6f);

    // The plain default, read back through the atomic the engine uses.
    EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue (row.id)->load(), row.defaultValue);
    // getDefaultValue() is normalised while the table is plain, so the row goes through the range
    // first: freeHz 110 becomes (90 / 1980) ^ 0.28906, about 0.41.
    EXPECT_FLOAT_EQ (param->getDefaultValue(), range.convertTo0to1 (row.defaultValue));
    EXPECT_FLOAT_EQ (param->getValue(), param->getDefaultValue());

    // Ties the skew to the centre it stands for. For freeHz, position 0.5 has to give 200 within
    // 0.002.
    if (row.plainAtHalf != 0.0f)
    {
        EXPECT_NEAR (range.convertFrom0to1 (0.5f), row.plainAtHalf, row.plainAtHalf * 1.0e-5f);
    }

    if (row.kind == Kind::choice)
    {
        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (param);
        ASSERT_NE (choice, nullptr);
        // The texts are compared index by index below, so the counts have to agree first.
        ASSERT_EQ ((size_t) choice->choices.size(), row.choices.size());

        for (size_t i = 0; i < row.choices.size(); ++i)
            EXPECT_EQ (choice->choices[(int) i], juce::String (row.choices[i]));

        // What the host shows for the last choice.
        EXPECT_EQ (param->getText (1.0f, 100), juce::String (row.choices.back()));
    }
}

// The end of Range is exclusive, so the indices run from 0 to the last row. A row added to the
// table gets its test without a change here.
INSTANTIATE_TEST_SUITE_P (Table, ParameterLayout, ::testing::Range (0, (int) kExpected.size()), nameOfRow);

// The arrays are indexed by choice, so their order has to follow the choice texts. The comparison
// is exact, without a tolerance.
TEST (ParameterLayoutTables, RatioAndDivisionValues)
{
    const std::array<float, 12> ratios { 0.25f, 0.5f, 0.75f, 1.0f, 1.5f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f };
    EXPECT_EQ (kRatioValues, ratios);

    // Triplets at four decimals, not the exact thirds.
    const std::array<float, 8> divisions { 4.0f, 2.0f, 1.0f, 0.6667f, 0.5f, 0.3333f, 0.25f, 0.1667f };
    EXPECT_EQ (kDivValues, divisions);
    // Guards the rounded value: 0.6667f and 2.0f / 3.0f are different floats, and swapping one for
    // the other would fail here.
    EXPECT_NE (kDivValues[3], 2.0f / 3.0f);

    // Every ratio is the number in its choice text.
    OrvaneAudioProcessor processor;
    auto* oscRatio = dynamic_cast<juce::AudioParameterChoice*> (processor.apvts.getParameter ("oscRatio"));
    ASSERT_NE (oscRatio, nullptr);

    // Dropping the trailing "x" leaves the number, so "0.25x" is read as 0.25 and has to equal
    // kRatioValues[0].
    for (int i = 0; i < oscRatio->choices.size(); ++i)
        EXPECT_EQ (oscRatio->choices[i].dropLastCharacters (1).getFloatValue(), kRatioValues[(size_t) i]);
}
