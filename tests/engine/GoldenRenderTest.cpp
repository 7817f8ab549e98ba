#include "PluginProcessor.h"
#include "support/ProcessorDriving.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

// Golden renders: the processor driven through processBlock, as a host drives it, over a table
// of scenarios. Each scenario's output is reduced to a 64-bit hash of every sample's bits and
// compared with a constant recorded once from the code that first passed. A change that moves a
// single output bit fails here with the scenario's name. Never re-record these constants to make
// a change pass: a moved bit is a bug unless a new sound was asked for.

namespace
{
/** FNV-1a over the bit patterns of the output samples. */
class SampleHash
{
public:
    void add (float sample) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &sample, sizeof bits);

        for (int byte = 0; byte < 4; ++byte)
        {
            value ^= (bits >> (8 * byte)) & 0xffu;
            value *= 0x100000001b3ull;
        }
    }

    std::uint64_t value = 0xcbf29ce484222325ull;
};

/** A small deterministic generator for the test inputs. */
class Xorshift
{
public:
    explicit Xorshift (std::uint32_t seed) : state (seed) {}

    float nextBipolar() noexcept
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (float) state * (2.0f / 4294967296.0f) - 1.0f;
    }

private:
    std::uint32_t state;
};

enum class Input
{
    noiseAndSaw,   // seeded noise over a 110 Hz saw, the second channel a fifth above
    sung,          // a vowel-like tone gliding between notes with vibrato
    sineBursts,    // 330 Hz sine bursts with silences
    impulses       // a unit impulse every 1000 samples
};

/** Fills one block of the scenario's input, continuing from the previous block. */
class InputGenerator
{
public:
    InputGenerator (Input kindToMake, double rateToUse) : kind (kindToMake), rate (rateToUse) {}

    void fill (juce::AudioBuffer<float>& buffer)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i, ++position)
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                buffer.setSample (c, i, sample (c));
    }

private:
    float sample (int channel)
    {
        const double t = (double) position / rate;

        switch (kind)
        {
            case Input::noiseAndSaw:
            {
                const double hz = channel == 0 ? 110.0 : 165.0;
                const double cycles = t * hz;
                const float saw = (float) (2.0 * (cycles - std::floor (cycles)) - 1.0);
                return 0.4f * saw + 0.2f * noise.nextBipolar();
            }

            case Input::sung:
            {
                // Four notes of 0.3 s each, 5.5 Hz vibrato of a quarter tone, three harmonics.
                static constexpr double notes[] { 196.0, 261.63, 220.0, 329.63 };
                const double note = notes[(position / (std::int64_t) (0.3 * rate)) % 4];
                const double hz = note * std::pow (2.0, 0.5 / 12.0 * std::sin (2.0 * 3.141592653589793 * 5.5 * t));
                sungPhase[channel] += hz / rate;
                const double p = 2.0 * 3.141592653589793 * sungPhase[channel];
                return (float) (0.5 * std::sin (p) + 0.25 * std::sin (2.0 * p) + 0.12 * std::sin (3.0 * p));
            }

            case Input::sineBursts:
            {
                const bool on = (position / (std::int64_t) (0.1 * rate)) % 3 != 2;
                return on ? (float) (0.7 * std::sin (2.0 * 3.141592653589793 * 330.0 * t)) : 0.0f;
            }

            case Input::impulses:
                return position % 1000 == 0 ? 1.0f : 0.0f;
        }

        return 0.0f;
    }

    Input kind;
    double rate;
    std::int64_t position = 0;
    double sungPhase[2] {};
    Xorshift noise { 0x2545f491u };
};

/** Something that happens before a given block: parameter changes and MIDI events. */
struct BlockEvent
{
    int block;
    ovtest::ParameterSettings settings;
    std::vector<int> noteOns; // note numbers, velocity 100
};

struct GoldenCase
{
    const char* name;
    double sampleRate;
    int maxBlock;
    int channels;
    double seconds;
    Input input;
    ovtest::ParameterSettings settings;
    std::vector<int> blockPattern;   // block sizes, repeated
    std::vector<BlockEvent> events;
    double bpm;                      // 0: no play head
    std::uint64_t expectedHash;
};

void PrintTo (const GoldenCase& c, std::ostream* os) { *os << c.name; }

ovtest::ParameterSettings with (ovtest::ParameterSettings base, const ovtest::ParameterSettings& more)
{
    base.insert (base.end(), more.begin(), more.end());
    return base;
}

const std::vector<GoldenCase>& goldenCases()
{
    const auto& busy = ovtest::busyParameters();

    static const std::vector<GoldenCase> cases {
        { "DefaultsOff", 48000.0, 512, 2, 1.0, Input::noiseAndSaw, { { "oversample", 0.0f } }, { 512 }, {}, 0.0,
          0xfd0d7fda9a915892ull },
        { "Defaults2x", 48000.0, 512, 2, 1.0, Input::noiseAndSaw, {}, { 512 }, {}, 0.0,
          0xfdecbcb670baae42ull },
        { "Defaults4x", 48000.0, 512, 2, 1.0, Input::noiseAndSaw, { { "oversample", 2.0f } }, { 512 }, {}, 0.0,
          0xe4d1d4d177d1a52eull },
        { "BusyOff", 48000.0, 512, 2, 1.0, Input::noiseAndSaw, with (busy, { { "drift", 0.0f }, { "oversample", 0.0f } }),
          { 512 }, {}, 0.0, 0xea4d0fd111121ce9ull },
        { "Busy2x", 48000.0, 512, 2, 1.0, Input::noiseAndSaw, with (busy, { { "drift", 0.0f } }), { 512 }, {}, 0.0,
          0x057d50478787909eull },
        { "Busy4x", 48000.0, 512, 2, 1.0, Input::noiseAndSaw, with (busy, { { "drift", 0.0f }, { "oversample", 2.0f } }),
          { 512 }, {}, 0.0, 0x5755d55472ad961cull },
        // Long enough for the drift to draw new targets (its first cycle lasts 5 s).
        { "BusyWithDriftSeeded", 48000.0, 512, 2, 8.0, Input::noiseAndSaw, with (busy, { { "oversample", 0.0f } }),
          { 512 }, {}, 0.0, 0xe65e0c792826c460ull },
        { "TrackSung", 48000.0, 512, 2, 1.5, Input::sung, { { "carrier", 0.5f }, { "pmIndex", 0.6f }, { "glide", 40.0f } },
          { 512 }, {}, 0.0, 0xe6c9ed2b91729465ull },
        { "MidiNotes", 48000.0, 256, 2, 1.0, Input::sineBursts,
          { { "pitchMode", 1.0f }, { "carrier", 0.7f }, { "oscRatio", 6.0f }, { "glide", 60.0f } }, { 256 },
          { { 10, {}, { 57 } }, { 60, {}, { 64, 69 } }, { 120, {}, { 45 } } }, 0.0, 0x1bb52fa877fab011ull },
        { "FreePitch", 48000.0, 512, 2, 1.0, Input::noiseAndSaw,
          { { "pitchMode", 2.0f }, { "freeHz", 333.0f }, { "oscWave", 1.0f }, { "stereo", 45.0f } }, { 512 }, {}, 0.0,
          0x786d71ddd75e9137ull },
        { "TempoSync", 48000.0, 512, 2, 1.0, Input::noiseAndSaw,
          { { "oscSync", 1.0f }, { "oscDiv", 5.0f }, { "oscWave", 3.0f }, { "pmIndex", 0.8f } }, { 512 }, {}, 128.0,
          0x8a2261c5d1ca33f0ull },
        { "BypassOnAndOff", 48000.0, 512, 2, 1.5, Input::noiseAndSaw, with (busy, { { "drift", 0.0f } }), { 512 },
          { { 20, { { "masterBypass", 1.0f } }, {} }, { 50, { { "masterBypass", 0.0f } }, {} },
            { 52, { { "masterBypass", 1.0f } }, {} }, { 53, { { "masterBypass", 0.0f } }, {} } },
          0.0, 0xf38fd38692292ae3ull },
        { "OversampleSwitches", 48000.0, 512, 2, 1.5, Input::noiseAndSaw, with (busy, { { "drift", 0.0f } }), { 512 },
          { { 25, { { "oversample", 2.0f } }, {} }, { 50, { { "oversample", 0.0f } }, {} },
            { 75, { { "oversample", 1.0f } }, {} } },
          0.0, 0x8f321a3624278d7dull },
        { "Rate44k1", 44100.0, 512, 2, 1.0, Input::impulses, with (busy, { { "drift", 0.0f } }), { 512 }, {}, 0.0,
          0x08e08c5fe5c2f6afull },
        { "Rate96k4x", 96000.0, 1024, 2, 0.5, Input::noiseAndSaw,
          with (busy, { { "drift", 0.0f }, { "oversample", 2.0f } }), { 1024 }, {}, 0.0, 0x485a3897cfe5ef16ull },
        { "Mono", 48000.0, 512, 1, 1.0, Input::sung, with (busy, { { "drift", 0.0f } }), { 512 }, {}, 0.0,
          0xd67a679d527d2dd3ull },
        { "IrregularBlocks", 48000.0, 512, 2, 1.0, Input::noiseAndSaw,
          with (busy, { { "drift", 0.0f }, { "oversample", 2.0f } }), { 1, 7, 333, 512, 1500, 2, 64, 700 },
          { { 9, { { "folds", 0.6f }, { "tone", 8000.0f } }, {} } }, 0.0, 0xdac63b5ddb7cf3fcull },
    };
    return cases;
}

constexpr juce::int64 kDriftSeed = 20261231;

/** Renders the scenario; a seed of 0 leaves the drift seeded from the clock, as in a host. The
    engine's hot loops run the clones of at most the given instruction-set level. */
std::uint64_t render (const GoldenCase& c, juce::int64 driftSeed = kDriftSeed, CpuLevel level = CpuLevel::avx2)
{
    OrvaneAudioProcessor processor;
    processor.limitCpuLevel (level);

    if (driftSeed != 0)
        processor.setDriftSeed (driftSeed);

    if (c.channels == 1)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::mono());
        layout.outputBuses.add (juce::AudioChannelSet::mono());
        EXPECT_TRUE (processor.setBusesLayout (layout));
    }

    ovtest::FixedTempoPlayHead playHead { c.bpm };
    if (c.bpm > 0.0)
        processor.setPlayHead (&playHead);

    ovtest::setParameters (processor, c.settings);
    processor.prepareToPlay (c.sampleRate, c.maxBlock);

    InputGenerator input (c.input, c.sampleRate);
    SampleHash hash;
    bool finite = true;
    double energy = 0.0;
    const auto total = (std::int64_t) (c.seconds * c.sampleRate);
    std::int64_t done = 0;

    for (int block = 0; done < total; ++block)
    {
        const int n = (int) std::min<std::int64_t> (c.blockPattern[(size_t) block % c.blockPattern.size()], total - done);
        juce::AudioBuffer<float> buffer (c.channels, n);
        juce::MidiBuffer midi;

        for (const auto& event : c.events)
        {
            if (event.block != block)
                continue;

            ovtest::setParameters (processor, event.settings);

            for (size_t k = 0; k < event.noteOns.size(); ++k)
                midi.addEvent (juce::MidiMessage::noteOn (1, event.noteOns[k], (juce::uint8) 100), (int) k);
        }

        input.fill (buffer);
        processor.processBlock (buffer, midi);

        for (int c2 = 0; c2 < c.channels; ++c2)
            for (int i = 0; i < n; ++i)
            {
                const float y = buffer.getSample (c2, i);
                hash.add (y);
                finite = finite && std::isfinite (y);
                energy += (double) y * (double) y;
            }

        done += n;
    }

    processor.setPlayHead (nullptr);
    EXPECT_TRUE (finite) << c.name;
    EXPECT_GT (energy / (double) (total * c.channels), 1.0e-6) << c.name << " is silent";
    return hash.value;
}

std::string hex (std::uint64_t value)
{
    std::ostringstream s;
    s << "0x" << std::hex << std::setw (16) << std::setfill ('0') << value << "ull";
    return s.str();
}

class GoldenRender : public testing::TestWithParam<GoldenCase> {};
} // namespace

TEST_P (GoldenRender, OutputBitsAreUnchanged)
{
    const auto& c = GetParam();
    const auto actual = render (c);
    EXPECT_EQ (hex (actual), hex (c.expectedHash)) << "scenario " << c.name;
}

TEST_P (GoldenRender, EveryLowerInstructionSetLevelGivesTheSameBits)
{
    // The portable fallback and every clone below the one this processor runs by default.
    const auto& c = GetParam();

    for (const auto level : { CpuLevel::portable, CpuLevel::sse41 })
    {
        if (level >= ovDetectCpuLevel())
            continue;

        EXPECT_EQ (hex (render (c, kDriftSeed, level)), hex (c.expectedHash))
            << "scenario " << c.name << " at level " << (int) level;
    }
}

TEST (GoldenRenderSeeding, TheSeedDecidesTheDriftAndInstancesSeedThemselvesApart)
{
    const auto& c = goldenCases()[6];
    ASSERT_STREQ (c.name, "BusyWithDriftSeeded");

    EXPECT_EQ (render (c), render (c));
    EXPECT_NE (render (c, kDriftSeed + 1), render (c));
    EXPECT_NE (render (c, 0), render (c, 0));
}

INSTANTIATE_TEST_SUITE_P (Scenarios, GoldenRender, testing::ValuesIn (goldenCases()),
                          [] (const testing::TestParamInfo<GoldenCase>& caseInfo) { return std::string (caseInfo.param.name); });
