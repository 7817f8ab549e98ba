/*
 * Feeds the processor bad values through saved state, host parameter calls, audio samples and
 * tempo, and also calls it before prepareToPlay. Expected parameter values come largely from
 * kParameterTable, so they follow the table when a default or a range changes. Several tests then
 * run ordinary noise or a tone through processBlock, because a bad value that was stored may show
 * only once the chain uses it. A probe reads the oscillator phases, which the output alone does
 * not reveal.
 */
#include "PluginProcessor.h"
#include "support/OrvaneTestProbe.h"
#include "support/ProcessorDriving.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

// What a damaged project, a faulty host or a broken input stream can send: none of it crashes
// the plug-in, leaves a parameter or the chain non-finite, or outlasts the bad data.

using ovtest::setParameter;

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Packs the given PARAM elements into the binary form that setStateInformation receives from a
// host. The text must be well-formed XML, because the parsed element is dereferenced at once.
juce::MemoryBlock stateWith (const juce::String& params)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML ("<OrvaneParams>" + params + "</OrvaneParams>"), block);
    return block;
}

// The strings go in unescaped, so neither may hold a quote or an XML special character.
juce::String param (const char* id, const char* value)
{
    return juce::String ("<PARAM id=\"") + id + "\" value=\"" + value + "\"/>";
}

/** Every parameter finite, as the host reads it and as the engine reads it. */
void expectAllFinite (OrvaneAudioProcessor& processor, const std::string& context)
{
    for (const auto& spec : kParameterTable)
    {
        // These are two separate stores: the parameter's own 0 to 1 value, and the plain value
        // that the parameter tree keeps in an atomic. One can be finite while the other is not.
        EXPECT_TRUE (std::isfinite (processor.apvts.getParameter (spec.id)->getValue())) << context << ": " << spec.id;
        EXPECT_TRUE (std::isfinite (processor.apvts.getRawParameterValue (spec.id)->load())) << context << ": " << spec.id;
    }
}

/** A few blocks of noise through the whole chain: true when every output sample is finite. */
bool processesFinitely (OrvaneAudioProcessor& processor, int numBlocks = 8)
{
    // The processor must already be prepared for blocks of at least 256 samples. The fixed seed
    // gives each call the same noise, between -0.5 and 0.5.
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    juce::Random random (99);
    bool finite = true;

    for (int b = 0; b < numBlocks; ++b)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (c, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));

        processor.processBlock (buffer, midi);

        // One bad sample keeps the flag false for the rest of the run, so a chain that recovers
        // later still fails.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                finite = finite && std::isfinite (buffer.getSample (c, i));
    }

    return finite;
}

float defaultOf (ParamId id) { return ovSpec (id).defaultValue; }
float startOf (ParamId id) { return ovSpec (id).start; }
float endOf (ParamId id) { return ovSpec (id).end; }

//==============================================================================
struct BadStateCase
{
    const char* name;
    juce::String params;   // the PARAM children of the saved state
    const char* id;        // the parameter whose outcome is checked
    float expectedPlain;   // its value afterwards
};

void PrintTo (const BadStateCase& c, std::ostream* os) { *os << c.name; }

std::vector<BadStateCase> badStateCases()
{
    using P = ParamId;
    // Expected values are plain, not normalised: a choice is its index and a toggle is 0 or 1.
    return {
        // Not a number or infinite: the default, not the minimum and not NaN.
        { "FloatNan", param ("pmTone", "nan"), "pmTone", defaultOf (P::pmTone) },
        { "FloatNaNCapitals", param ("pmTone", "NaN"), "pmTone", defaultOf (P::pmTone) },
        { "FloatMinusNan", param ("pmTone", "-nan"), "pmTone", defaultOf (P::pmTone) },
        { "FloatInf", param ("tone", "inf"), "tone", defaultOf (P::tone) },
        { "FloatMinusInf", param ("dryWet", "-inf"), "dryWet", defaultOf (P::dryWet) },
        { "ChoiceNan", param ("oversample", "nan"), "oversample", defaultOf (P::oversample) },
        { "ChoiceInf", param ("pitchMode", "inf"), "pitchMode", defaultOf (P::pitchMode) },
        { "ChoiceNanWave", param ("oscWave", "nan"), "oscWave", defaultOf (P::oscWave) },
        { "ToggleNan", param ("oscSync", "nan"), "oscSync", defaultOf (P::oscSync) },
        { "BypassNan", param ("masterBypass", "nan"), "masterBypass", defaultOf (P::masterBypass) },
        // Text that is not a number reads as 0, as the framework reads it, then into range.
        { "FloatEmpty", param ("pmTone", ""), "pmTone", startOf (P::pmTone) },
        { "FloatGarbage", param ("tone", "loud"), "tone", startOf (P::tone) },
        { "ChoiceGarbage", param ("oversample", "x"), "oversample", 0.0f },
        // Out of range: the nearer end.
        { "FloatHuge", param ("freeHz", "1e30"), "freeHz", endOf (P::freeHz) },
        { "FloatHugeNegative", param ("inTrim", "-1e30"), "inTrim", startOf (P::inTrim) },
        { "ChoiceTooLarge", param ("oscRatio", "99"), "oscRatio", endOf (P::oscRatio) },
        { "ChoiceNegative", param ("oscDiv", "-4"), "oscDiv", 0.0f },
        { "ToggleLarge", param ("oscSync", "5"), "oscSync", 1.0f },
        // The same id twice: the later one wins.
        { "DuplicateIds", param ("tone", "600") + param ("tone", "nan") + param ("tone", "900"), "tone", 900.0f },
        { "DuplicateWithNanLast", param ("glide", "50") + param ("glide", "nan"), "glide", defaultOf (P::glide) },
        // Every parameter at once.
        { "EveryParameterNan", []
          {
              // Only pmTone is compared exactly in this case; expectAllFinite covers the others.
              juce::String all;
              for (const auto& spec : kParameterTable)
                  all << param (spec.id, "nan");
              return all;
          }(),
          "pmTone", defaultOf (P::pmTone) },
    };
}

class BadState : public ::testing::TestWithParam<BadStateCase>
{
};
} // namespace

TEST_P (BadState, RestoresFiniteValuesAndTheDocumentedOutcome)
{
    const auto& c = GetParam();
    OrvaneAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);

    // Something else first, so that a value left unchanged would show.
    setParameter (processor, c.id, processor.apvts.getParameter (c.id)->getNormalisableRange().end);

    const auto state = stateWith (c.params);
    processor.setStateInformation (state.getData(), (int) state.getSize());

    EXPECT_EQ (processor.apvts.getRawParameterValue (c.id)->load(), c.expectedPlain);
    expectAllFinite (processor, c.name);
    EXPECT_TRUE (processesFinitely (processor));

    // What is saved again is finite too.
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    // The loop below needs the element, so the test stops here if the saved block does not parse.
    ASSERT_NE (xml, nullptr);

    for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
    {
        if (child->getStringAttribute ("id") == c.id)
        {
            EXPECT_TRUE (std::isfinite (child->getDoubleAttribute ("value"))) << child->toString();
        }
    }
}

// googletest builds each test's name from this string, so the case names must be unique and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P (States, BadState, ::testing::ValuesIn (badStateCases()),
                          [] (const ::testing::TestParamInfo<BadStateCase>& caseInfo) { return std::string (caseInfo.param.name); });

//==============================================================================
// A host hands a normalised value to setValue (on the audio thread, then tells the listeners)
// or to setValueNotifyingHost (from its own thread). NaN gives the default either way; an
// infinity is clamped to the nearer end, as the framework clamps any normalised value.
TEST (BadHostValue, NanGivesTheDefaultAndInfinityTheNearerEnd)
{
    struct Case
    {
        const char* name;
        float normalised;
        bool throughListeners;
    };

    const Case cases[] {
        { "NaN set", kNaN, true },
        { "NaN notifying", kNaN, false },
        { "+Inf set", kInf, true },
        { "-Inf notifying", -kInf, false },
    };

    for (const auto& c : cases)
    {
        OrvaneAudioProcessor processor;
        processor.prepareToPlay (48000.0, 256);

        for (const auto& spec : kParameterTable)
        {
            auto* parameter = processor.apvts.getParameter (spec.id);

            if (c.throughListeners)
            {
                // setValue alone notifies nobody. The parameter tree learns of the change from the
                // listener call, which carries the same bad number, so this route tests that the
                // number does not get through there either.
                parameter->setValue (c.normalised);
                parameter->sendValueChangedMessageToListeners (c.normalised);
            }
            else
            {
                parameter->setValueNotifyingHost (c.normalised);
            }

            // The plain value as the parameter tree reads it back after any set.
            const float expected = std::isnan (c.normalised) ? spec.defaultValue
                                 : c.normalised > 0.0f       ? spec.end
                                                             : spec.start;
            // The NaN test has to come first above, because NaN > 0 is false and would select the
            // start of the range. The round trip repeats the float rounding that the stored value
            // went through, which allows an exact comparison.
            const float asSet = parameter->convertFrom0to1 (parameter->convertTo0to1 (expected));
            EXPECT_EQ (processor.apvts.getRawParameterValue (spec.id)->load(), asSet) << c.name << ": " << spec.id;
            EXPECT_EQ (parameter->getValue(), parameter->convertTo0to1 (expected)) << c.name << ": " << spec.id;
        }

        expectAllFinite (processor, c.name);

        // Bypass and the other parameters back to defaults, so that the chain runs.
        for (const auto& spec : kParameterTable)
            setParameter (processor, spec.id, spec.defaultValue);

        EXPECT_TRUE (processesFinitely (processor)) << c.name;
    }
}

// Finite values convert exactly as the framework's own parameter with the plain range.
TEST (BadHostValue, FiniteValuesConvertAsThePlainRange)
{
    OrvaneAudioProcessor processor;

    for (const auto& spec : kParameterTable)
    {
        if (spec.kind != ParameterKind::floating)
            continue;

        const auto* parameter = processor.apvts.getParameter (spec.id);
        // A skewCentre of 0 marks a linear parameter, which is a skew of 1.
        const float skew = spec.skewCentre != 0.0f ? ovSkewForCentre (spec.start, spec.end, spec.skewCentre) : 1.0f;
        const juce::AudioParameterFloat reference (juce::ParameterID { spec.id, 0 }, spec.name,
                                                   { spec.start, spec.end, spec.interval, skew }, spec.defaultValue);

        for (const float proportion : { 0.0f, 0.013f, 0.25f, 0.5f, 0.77f, 1.0f })
        {
            // Evenly spaced in plain units, without the skew or the interval: a proportion of 0.25
            // in a range from 0 to 100 gives 25. The conversion back is thus also tested at points
            // that the forward conversion need not produce.
            const float plain = spec.start + proportion * (spec.end - spec.start);
            EXPECT_EQ (parameter->convertFrom0to1 (proportion), reference.convertFrom0to1 (proportion)) << spec.id << " at " << proportion;
            EXPECT_EQ (parameter->convertTo0to1 (plain), reference.convertTo0to1 (plain)) << spec.id << " at " << plain;
            // AudioParameterFloat overrides getText privately, so the reference is called through
            // its base class.
            EXPECT_EQ (parameter->getText (proportion, 100), static_cast<const juce::AudioProcessorParameter&> (reference).getText (proportion, 100)) << spec.id;
        }
    }
}

//==============================================================================
namespace
{
struct PoisonCase
{
    // Index of the oversampling choice: 0 is off, 1 is 2x and 2 is 4x.
    int oversample;
    int channels;
    float poison;
    const char* poisonName;
};

void PrintTo (const PoisonCase& c, std::ostream* os) { *os << c.poisonName; }

std::vector<PoisonCase> poisonCases()
{
    // Three factors, two channel counts and four bad values make 24 cases. 1e30 is finite, so it
    // passes an isfinite check, yet its square overflows a float.
    std::vector<PoisonCase> cases;

    for (const int oversample : { 0, 1, 2 })
        for (const int channels : { 1, 2 })
            for (const auto& [value, name] : { std::pair { kNaN, "NaN" }, std::pair { kInf, "PlusInf" },
                                               std::pair { -kInf, "MinusInf" }, std::pair { 1.0e30f, "Huge" } })
                cases.push_back ({ oversample, channels, value, name });

    return cases;
}

class PoisonedInput : public ::testing::TestWithParam<PoisonCase>
{
};
} // namespace

// One block of bad samples between normal ones: the output stays finite and the wet chain is
// back once the normal input returns.
TEST_P (PoisonedInput, OutputStaysFiniteAndRecovers)
{
    const auto& c = GetParam();
    constexpr int kBlock = 256;

    OrvaneAudioProcessor processor;
    // A fixed seed makes the drift repeatable from run to run.
    processor.setDriftSeed (7);
    const auto set = c.channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    // JUCE expects the bus layout to change only while the processor is not running, so this
    // precedes prepareToPlay.
    ASSERT_TRUE (processor.setBusesLayout (layout));

    ovtest::setParameters (processor, ovtest::busyParameters());
    // These two follow busyParameters so that they override whatever it sets for the same ids.
    setParameter (processor, "dryWet", 1.0f); // all wet: the chain itself must recover
    setParameter (processor, "oversample", (float) c.oversample);
    processor.prepareToPlay (48000.0, kBlock);

    juce::AudioBuffer<float> buffer (c.channels, kBlock);
    juce::MidiBuffer midi;
    double phase = 0.0;
    double lastEnergy = 0.0;

    for (int b = 0; b < 120; ++b)
    {
        // Block 20 starts at sample 5120, after about 107 ms of good input. The 99 good blocks
        // after it leave about 528 ms for recovery.
        const bool poisoned = b == 20;

        for (int i = 0; i < kBlock; ++i)
        {
            // In the bad block samples 0, 2, 3, 5, 6 and so on are replaced while 1, 4, 7 keep the
            // tone, so good values arrive between bad ones.
            const float tone = 0.4f * (float) std::sin (phase);
            // The phase advances through the bad block as well, so the tone resumes without a
            // jump.
            phase += juce::MathConstants<double>::twoPi * 220.0 / 48000.0;

            for (int ch = 0; ch < c.channels; ++ch)
                buffer.setSample (ch, i, poisoned && i % 3 != 1 ? c.poison : tone);
        }

        processor.processBlock (buffer, midi);

        double energy = 0.0;
        for (int ch = 0; ch < c.channels; ++ch)
            for (int i = 0; i < kBlock; ++i)
            {
                const float v = buffer.getSample (ch, i);
                ASSERT_TRUE (std::isfinite (v)) << "block " << b << " channel " << ch << " sample " << i;
                energy += (double) v * v;
            }

        if (poisoned && ! std::isfinite (c.poison))
        {
            EXPECT_GE (processor.published().inputPeak, 1.0f) << "a bad sample shows as full scale";
        }

        // Overwritten in every block, so after the loop it holds the mean square of the last block
        // alone.
        lastEnergy = energy / (kBlock * c.channels);
    }

    // 1e-4 is an RMS of 0.01, against about 0.28 for the 0.4 sine that goes in.
    EXPECT_GT (lastEnergy, 1.0e-4) << "silent after the bad block";
    // A NaN phase could not recover by accumulation, since adding to NaN gives NaN.
    EXPECT_TRUE (std::isfinite (OrvaneTestProbe (processor).modPhase()));
}

namespace
{
std::string nameOfPoisonCase (const ::testing::TestParamInfo<PoisonCase>& caseInfo)
{
    // Indexed by the oversample choice: 1 with one channel and NaN gives 2XMonoNaN.
    const char* factors[] { "Off", "2X", "4X" };
    const auto& p = caseInfo.param;
    return std::string (factors[p.oversample]) + (p.channels == 1 ? "Mono" : "Stereo") + p.poisonName;
}
} // namespace

INSTANTIATE_TEST_SUITE_P (Blocks, PoisonedInput, ::testing::ValuesIn (poisonCases()), nameOfPoisonCase);

TEST (PoisonedInput, FullyBypassedSlicePassesItUntouchedAndMetersItAsFullScale)
{
    OrvaneAudioProcessor processor;
    // Set before prepareToPlay, so the processor starts in bypass instead of switching to it while
    // running.
    setParameter (processor, "masterBypass", 1.0f);
    processor.prepareToPlay (48000.0, 64);

    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    buffer.setSample (0, 5, kNaN);
    buffer.setSample (1, 9, 0.25f);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    // NaN compares unequal even to itself, so EXPECT_EQ could not show that it passed through.
    EXPECT_TRUE (std::isnan (buffer.getSample (0, 5)));
    EXPECT_EQ (buffer.getSample (1, 9), 0.25f);
    // The largest finite sample is 0.25, so a reading of 1 comes from the NaN.
    EXPECT_EQ (processor.published().inputPeak, 1.0f);
    EXPECT_EQ (processor.published().outputPeak, 1.0f);
}

//==============================================================================
namespace
{
// Runs 10 blocks, 5120 samples in all, with the modulator synced to tempo, and returns its phase.
// The phase accumulates from the synced rate, so it serves as a fingerprint of the tempo that the
// engine used. An empty bpm means no play head at all, whereas 0.0 means a play head built with
// that tempo.
double modPhaseAfterSyncedBlocks (std::optional<double> bpm)
{
    OrvaneAudioProcessor processor;
    setParameter (processor, "oscSync", 1.0f);
    setParameter (processor, "oscDiv", 6.0f);
    processor.prepareToPlay (48000.0, 512);

    ovtest::FixedTempoPlayHead head (bpm.value_or (0.0));
    processor.setPlayHead (bpm.has_value() ? &head : nullptr);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    for (int b = 0; b < 10; ++b)
    {
        // processBlock writes its output into this buffer, so it has to be cleared again before
        // each block.
        buffer.clear();
        processor.processBlock (buffer, midi);
    }

    // The head is declared after the processor and destroyed before it, so the processor's pointer
    // to it is dropped first.
    processor.setPlayHead (nullptr);
    return OrvaneTestProbe (processor).modPhase();
}
} // namespace

TEST (BadTempo, CountsAsNoTempo)
{
    const double noTempo = modPhaseAfterSyncedBlocks (std::nullopt);
    // Without a play head the engine runs as at 120 BPM. The comparisons below rest on this
    // baseline, hence the ASSERT.
    ASSERT_EQ (noTempo, modPhaseAfterSyncedBlocks (120.0));

    for (const double bpm : { std::nan (""), (double) kInf, -(double) kInf, 0.0, -90.0 })
        EXPECT_EQ (modPhaseAfterSyncedBlocks (bpm), noTempo) << bpm;

    // A tempo past the float range of the synced rate is held at the largest one.
    const double huge = modPhaseAfterSyncedBlocks (1.0e300);
    // 1e300 is a finite double, so a finiteness check accepts it, but it lies far beyond the
    // largest float, about 3.4e38.
    EXPECT_EQ (huge, modPhaseAfterSyncedBlocks (OrvaneEngine::kMaxTempo));
    EXPECT_TRUE (huge >= 0.0 && huge < 1.0) << huge;
}

// Several cycles per sample: FREE 2000 Hz at ratio 8 and fine +100 cents, at 8 kHz.
TEST (PhaseWrap, StaysInOneCycleWhateverTheIncrement)
{
    // The modulator runs at 2000 * 8 * 2^(100/1200), about 16951 Hz, which is about 2.12 cycles
    // per sample at 8 kHz. Subtracting 1 once per step could not keep such a phase in range.
    // Oversampling is off because 2x would halve the step to about 1.06 cycles.
    OrvaneAudioProcessor processor;
    ovtest::setParameters (processor, { { "oversample", 0.0f }, { "pitchMode", 2.0f }, { "freeHz", 2000.0f },
                                        { "oscRatio", 11.0f }, { "oscFine", 100.0f }, { "glide", 0.0f } });
    processor.prepareToPlay (8000.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    // A minute of audio.
    for (int b = 0; b < 60 * 8000 / 512; ++b)
    {
        // The loop count is an integer division: 480000 / 512 gives 937 blocks, about 59.97 s.
        // Checking after each block shows where a phase first leaves its range.
        buffer.clear();
        processor.processBlock (buffer, midi);

        const double modPhase = OrvaneTestProbe (processor).modPhase();
        const double carrierPhase = OrvaneTestProbe (processor).carrierPhase();
        ASSERT_TRUE (modPhase >= 0.0 && modPhase < 1.0) << "block " << b << ": " << modPhase;
        ASSERT_TRUE (carrierPhase >= 0.0 && carrierPhase < 1.0) << "block " << b << ": " << carrierPhase;
    }
}

//==============================================================================
TEST (UnpreparedProcessor, ProcessBlockGivesSilenceAndTouchesNothing)
{
    OrvaneAudioProcessor processor;
    juce::AudioBuffer<float> buffer (2, 300);
    juce::MidiBuffer midi;
    // The note makes the block carry MIDI as well as audio, so both reach the unprepared
    // processor.
    midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100), 0);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 300; ++i)
            buffer.setSample (c, i, 0.5f);

    // The buffer holds 0.5 throughout, so the silence must be written by processBlock; leaving the
    // input in place would fail.
    processor.processBlock (buffer, midi);

    EXPECT_EQ (buffer.getMagnitude (0, 300), 0.0f);
    EXPECT_EQ (ovtest::reportedLatency (processor), 0);

    // Prepared afterwards, it runs as usual.
    processor.prepareToPlay (48000.0, 300);
    // The helper's blocks of 256 samples fit within the 300 prepared here.
    EXPECT_TRUE (processesFinitely (processor));
    // The latency was 0 before preparation; 241 samples is the figure for the default parameters
    // at 48 kHz.
    EXPECT_EQ (ovtest::reportedLatency (processor), 241);
}
