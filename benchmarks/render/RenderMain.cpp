#include "PluginProcessor.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

// Long renders of the whole processor, written as raw 32-bit floats (channel after channel,
// block after block) into one file per scenario, so that two builds can be compared with cmp.
// The drift and every input are seeded: the same build writes the same bytes in every run.
//
//     OrvaneRender <output folder> [seconds scale] [portable|sse41|avx2]
//
// The last argument caps the instruction-set level of the engine's clones (the default is the
// best the processor supports); every level must write the same bytes.

namespace
{
using Settings = std::vector<std::pair<const char*, float>>;

const Settings kBusy {
    { "modFold", 1.0f }, { "folds", 1.0f }, { "fbFold", 1.0f }, { "fbAmount", 1.0f },
    { "carrier", 1.0f }, { "drift", 1.0f }, { "srcInput", 1.0f }, { "pmIndex", 1.0f },
    { "envToIndex", 1.0f }, { "envToFold", 1.0f }, { "stereo", 90.0f }, { "shape", 0.5f },
    { "symmetry", 0.3f }, { "tone", 3000.0f }, { "fbTone", 1200.0f }, { "pmTone", 2500.0f },
    { "oscWave", 2.0f }, { "oscRatio", 5.0f }, { "oscFine", 7.0f }, { "dryWet", 0.5f }
};

enum class Input { noiseAndSaw, sweep, fullScale, impulses, silenceAndBursts, withNonFinite };

struct Scenario
{
    std::string name;
    double rate;
    int channels;
    double seconds;
    Input input;
    int oversample;
    Settings settings;
    std::vector<int> blocks;  // block sizes, repeated; the first is the prepared maximum
    bool automate = false;    // random parameter moves every few blocks, seeded
    double bpm = 0.0;         // a host tempo through a play head; 0 for none
};

/** A host play head that always reports one tempo. */
class TempoPlayHead : public juce::AudioPlayHead
{
public:
    explicit TempoPlayHead (double bpmToReport) : bpm (bpmToReport) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setIsPlaying (true);
        return info;
    }

private:
    double bpm;
};

void set (OrvaneAudioProcessor& p, const char* id, float plain)
{
    if (auto* parameter = p.apvts.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}

float inputSample (Input kind, std::int64_t n, int channel, double rate, juce::Random& noise)
{
    const double t = (double) n / rate;

    switch (kind)
    {
        case Input::noiseAndSaw:
        {
            const double cycles = t * (channel == 0 ? 110.0 : 164.0);
            return (float) (0.4 * (2.0 * (cycles - std::floor (cycles)) - 1.0)) + 0.2f * (noise.nextFloat() * 2.0f - 1.0f);
        }
        case Input::sweep:
        {
            // 40 Hz to 4 kHz and back every 8 s.
            const double phase = std::fmod (t, 8.0) / 8.0;
            const double octave = 6.64 * (phase < 0.5 ? 2.0 * phase : 2.0 - 2.0 * phase);
            return (float) (0.6 * std::sin (2.0 * 3.141592653589793 * 40.0 * t * std::pow (2.0, octave * 0.25)));
        }
        case Input::fullScale:
            return ((n / 37 + channel) % 2 == 0) ? 1.0f : -1.0f;
        case Input::impulses:
            return n % 997 == 0 ? (channel == 0 ? 1.0f : -1.0f) : 0.0f;
        case Input::silenceAndBursts:
            return (n / 4096) % 3 == 0 ? 0.8f * (noise.nextFloat() * 2.0f - 1.0f) : 0.0f;
        case Input::withNonFinite:
        {
            // Now and then a NaN or an infinity in noise.
            const auto m = n % 5003;
            if (m == 17)
                return std::numeric_limits<float>::quiet_NaN();
            if (m == 2001)
                return channel == 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
            return 0.5f * (noise.nextFloat() * 2.0f - 1.0f);
        }
    }

    return 0.0f;
}

std::vector<Scenario> scenarios()
{
    std::vector<Scenario> list;
    const char* const factors[] { "Off", "2x", "4x" };

    for (int os = 0; os < 3; ++os)
    {
        list.push_back ({ std::string ("Defaults") + factors[os], 48000.0, 2, 20.0, Input::noiseAndSaw, os, {}, { 512 } });
        list.push_back ({ std::string ("Busy") + factors[os], 48000.0, 2, 20.0, Input::noiseAndSaw, os, kBusy, { 512 } });
        list.push_back ({ std::string ("Automated") + factors[os], 48000.0, 2, 30.0, Input::sweep, os, {}, { 256, 100, 256 }, true });
        list.push_back ({ std::string ("MonoAutomated") + factors[os], 44100.0, 1, 15.0, Input::noiseAndSaw, os, kBusy, { 480 }, true });
    }

    list.push_back ({ "FullScale4x96k", 96000.0, 2, 10.0, Input::fullScale, 2, kBusy, { 2048 } });
    list.push_back ({ "Impulses2x44k", 44100.0, 2, 10.0, Input::impulses, 1, kBusy, { 32 } });
    list.push_back ({ "Bursts4x192k", 192000.0, 2, 6.0, Input::silenceAndBursts, 2, kBusy, { 1024, 7, 333 }, true });
    list.push_back ({ "SquareSync", 48000.0, 2, 10.0, Input::sweep, 1,
                      { { "oscWave", 3.0f }, { "oscSync", 1.0f }, { "oscDiv", 6.0f }, { "fbAmount", 0.7f }, { "shape", 0.0f } },
                      { 512 } });
    list.push_back ({ "NonFiniteInput", 48000.0, 2, 6.0, Input::withNonFinite, 1, kBusy, { 512, 31 } });
    // At this tempo and rate the synced modulator steps more than a cycle per sample.
    list.push_back ({ "HugeTempoSync", 8000.0, 2, 10.0, Input::noiseAndSaw, 0,
                      { { "oscSync", 1.0f }, { "oscDiv", 7.0f }, { "oscWave", 2.0f } }, { 256 }, false, 100000.0 });
    return list;
}

void render (const Scenario& s, const std::string& folder, double scale, CpuLevel level)
{
    OrvaneAudioProcessor processor;
    processor.limitCpuLevel (level);
    processor.setDriftSeed (4242);

    if (s.channels == 1)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::mono());
        layout.outputBuses.add (juce::AudioChannelSet::mono());
        processor.setBusesLayout (layout);
    }

    TempoPlayHead playHead (s.bpm);
    if (s.bpm > 0.0)
        processor.setPlayHead (&playHead);

    set (processor, "oversample", (float) s.oversample);
    for (const auto& [id, value] : s.settings)
        set (processor, id, value);

    processor.prepareToPlay (s.rate, s.blocks.front());

    juce::Random noise (99), moves (7);
    const auto& table = kParameterTable;
    const auto total = (std::int64_t) (s.seconds * scale * s.rate);
    std::vector<float> interleaved;
    auto* file = std::fopen ((folder + "/" + s.name + ".f32").c_str(), "wb");

    if (file == nullptr)
    {
        std::fprintf (stderr, "cannot write into %s\n", folder.c_str());
        std::exit (1);
    }

    std::int64_t done = 0;

    for (int block = 0; done < total; ++block)
    {
        const int n = (int) std::min<std::int64_t> (s.blocks[(size_t) block % s.blocks.size()], total - done);

        if (s.automate && block % 6 == 5)
        {
            // A random parameter to a random value; oversampling and bypass only now and then.
            const auto& spec = table[(size_t) moves.nextInt (kNumParameters)];
            const bool rare = spec.index == ParamId::oversample || spec.index == ParamId::masterBypass;

            if (! rare || moves.nextInt (8) == 0)
                if (auto* parameter = processor.apvts.getParameter (spec.id))
                    parameter->setValueNotifyingHost (moves.nextFloat());
        }

        juce::AudioBuffer<float> buffer (s.channels, n);
        juce::MidiBuffer midi;

        if (block % 40 == 3)
            midi.addEvent (juce::MidiMessage::noteOn (1, 36 + moves.nextInt (48), (juce::uint8) 100), 0);

        for (int i = 0; i < n; ++i)
            for (int c = 0; c < s.channels; ++c)
                buffer.setSample (c, i, inputSample (s.input, done + i, c, s.rate, noise));

        processor.processBlock (buffer, midi);

        for (int c = 0; c < s.channels; ++c)
            std::fwrite (buffer.getReadPointer (c), sizeof (float), (size_t) n, file);

        done += n;
    }

    std::fclose (file);
    processor.setPlayHead (nullptr);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: OrvaneRender <output folder> [seconds scale] [portable|sse41|avx2]\n");
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const std::string folder = argv[1];
    const double scale = argc > 2 ? std::atof (argv[2]) : 1.0;
    const std::string levelName = argc > 3 ? argv[3] : "avx2";
    const auto level = levelName == "portable" ? CpuLevel::portable : (levelName == "sse41" ? CpuLevel::sse41 : CpuLevel::avx2);

    for (const auto& s : scenarios())
    {
        render (s, folder, scale, level);
        std::printf ("%s\n", s.name.c_str());
    }

    return 0;
}
