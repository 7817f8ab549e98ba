#include "PluginProcessor.h"
#include "engine/HalfBandOversampler.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// Stereo 48 kHz block processing of the whole processor at each oversampling factor, beside the
// bare up-and-down round trip of the oversampler that factor uses, so that the chain's own cost
// reads as a ratio within one run. The "realtime" counter is seconds of audio processed per
// second of CPU time.

namespace
{
constexpr double kSampleRate = 48000.0;
constexpr int kChannels = 2;
constexpr double kWarmUpSeconds = 0.5;

using ParameterSettings = std::vector<std::pair<const char*, float>>;

// The highest instruction-set level whose clones run (--cpu_level); the processor's own by default.
CpuLevel cpuLevel = CpuLevel::avx2;

// Every drive, the feedback, the carrier and the drift high, the envelope pushing index and
// fold, every filter inside its range and the channels' modulators apart: the most work the
// per-sample loops do. The pitch stays in TRACK mode, as at the defaults.
const ParameterSettings kBusyParameters {
    { "modFold", 1.0f }, { "folds", 1.0f }, { "fbFold", 1.0f }, { "fbAmount", 1.0f },
    { "carrier", 1.0f }, { "drift", 1.0f }, { "srcInput", 1.0f }, { "pmIndex", 1.0f },
    { "envToIndex", 1.0f }, { "envToFold", 1.0f }, { "stereo", 90.0f }, { "shape", 0.5f },
    { "symmetry", 0.3f }, { "tone", 3000.0f }, { "fbTone", 1200.0f }, { "pmTone", 2500.0f },
    { "oscWave", 2.0f }, { "oscRatio", 5.0f }, { "oscFine", 7.0f }, { "dryWet", 0.5f }
};

void setParameter (OrvaneAudioProcessor& processor, const char* id, float plainValue)
{
    auto* parameter = processor.apvts.getParameter (id);
    jassert (parameter != nullptr);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

/** One second of a stereo 220 Hz tone at -6 dBFS with a little noise, handed out block by
    block and looped, so the pitch tracker sees a steady voiced input. */
class TestSignal
{
public:
    explicit TestSignal (double rate = kSampleRate) : source (kChannels, (int) rate)
    {
        juce::Random random (1234);

        for (int i = 0; i < source.getNumSamples(); ++i)
        {
            const auto tone = 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 220.0 * i / rate);

            for (int c = 0; c < kChannels; ++c)
                source.setSample (c, i, tone + 0.05f * (random.nextFloat() * 2.0f - 1.0f));
        }
    }

    void copyNext (juce::AudioBuffer<float>& destination, int numSamples)
    {
        if (position + numSamples > source.getNumSamples())
            position = 0;

        for (int c = 0; c < destination.getNumChannels(); ++c)
            destination.copyFrom (c, 0, source, c, position, numSamples);

        position += numSamples;
    }

private:
    juce::AudioBuffer<float> source;
    int position = 0;
};

void reportRealTimeFactor (benchmark::State& state, int blockSize, double rate = kSampleRate)
{
    state.counters["realtime"] = benchmark::Counter ((double) state.iterations() * blockSize / rate,
                                                     benchmark::Counter::kIsRate);
}

/** CPU time per stereo frame, in nanoseconds. */
void reportCostPerFrame (benchmark::State& state, int blockSize)
{
    state.counters["ns_per_frame"] = benchmark::Counter ((double) state.iterations() * blockSize * 1.0e-9,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void processBlock (benchmark::State& state, int oversampleIndex, bool busy, int blockSize, double rate = kSampleRate,
                   int numChannels = kChannels)
{
    OrvaneAudioProcessor processor;
    processor.limitCpuLevel (cpuLevel);

    if (numChannels == 1)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::mono());
        layout.outputBuses.add (juce::AudioChannelSet::mono());
        processor.setBusesLayout (layout);
    }
    processor.setDriftSeed (20261231); // the busy case's drift is the same in every run
    setParameter (processor, "oversample", (float) oversampleIndex);

    if (busy)
        for (const auto& [id, value] : kBusyParameters)
            setParameter (processor, id, value);

    processor.prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;
    TestSignal signal (rate);

    // Past the 20 ms ramps, the glide and the tracker's first analyses.
    for (int done = 0; done < (int) (kWarmUpSeconds * rate); done += blockSize)
    {
        signal.copyNext (buffer, blockSize);
        processor.processBlock (buffer, midi);
    }

    for (auto _ : state)
    {
        signal.copyNext (buffer, blockSize);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    reportRealTimeFactor (state, blockSize, rate);
    reportCostPerFrame (state, blockSize);
}

/** The oversampler alone, built as the processor builds it: half-band equiripple FIR stages,
    maximum quality, integer latency. */
void oversamplerRoundTrip (benchmark::State& state, int stages, int blockSize)
{
    using Oversampling = juce::dsp::Oversampling<float>;
    Oversampling oversampler ((size_t) kChannels, (size_t) stages, Oversampling::filterHalfBandFIREquiripple,
                              true, true);
    oversampler.initProcessing ((size_t) blockSize);

    juce::AudioBuffer<float> buffer (kChannels, blockSize);
    TestSignal signal;
    juce::ScopedNoDenormals noDenormals;

    for (auto _ : state)
    {
        signal.copyNext (buffer, blockSize);
        juce::dsp::AudioBlock<float> block (buffer);
        auto up = oversampler.processSamplesUp (block);
        benchmark::DoNotOptimize (up.getChannelPointer (0));
        oversampler.processSamplesDown (block);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    reportRealTimeFactor (state, blockSize);
}

/** The chain's own oversampler (equal to the framework's bit for bit), the same round trip. */
void halfBandRoundTrip (benchmark::State& state, int stages, int blockSize)
{
    HalfBandOversampler oversampler (kChannels, stages);
    oversampler.initProcessing (blockSize);
    oversampler.cpuLevel = std::min (cpuLevel, ovDetectCpuLevel());

    juce::AudioBuffer<float> buffer (kChannels, blockSize);
    TestSignal signal;
    juce::ScopedNoDenormals noDenormals;

    for (auto _ : state)
    {
        signal.copyNext (buffer, blockSize);
        auto* up = oversampler.processSamplesUp (buffer.getArrayOfReadPointers(), kChannels, blockSize);
        benchmark::DoNotOptimize (up[0]);
        oversampler.processSamplesDown (buffer.getArrayOfWritePointers(), kChannels, blockSize);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    reportRealTimeFactor (state, blockSize);
}

const char* const kFactorNames[] { "OFF", "2X", "4X" };
} // namespace

void ovRegisterBenchmarks (CpuLevel level)
{
    cpuLevel = level;

    // Mono beside stereo: what the second channel costs.
    for (const bool busy : { false, true })
    {
        const auto name = std::string ("Mono/2X/") + (busy ? "busy" : "defaults") + "/512";
        benchmark::RegisterBenchmark (name.c_str(), [=] (benchmark::State& state) { processBlock (state, 1, busy, 512, kSampleRate, 1); })
            ->Unit (benchmark::kMicrosecond);
    }

    // The cost per stereo frame at the default settings (2X), across block sizes and rates.
    for (const auto& [blockSize, rate] : std::initializer_list<std::pair<int, double>> {
             { 32, 48000.0 }, { 128, 48000.0 }, { 512, 48000.0 }, { 2048, 48000.0 },
             { 512, 44100.0 }, { 512, 96000.0 }, { 512, 192000.0 } })
    {
        const auto name = "Flatness/2X/defaults/" + std::to_string (blockSize) + "/" + std::to_string ((int) rate);
        benchmark::RegisterBenchmark (name.c_str(), [=] (benchmark::State& state) { processBlock (state, 1, false, blockSize, rate); })
            ->Unit (benchmark::kMicrosecond);
    }

    for (const int blockSize : { 512, 64 })
    {
        const auto block = std::to_string (blockSize);

        for (int index = 0; index < 3; ++index)
        {
            for (const bool busy : { false, true })
            {
                const auto name = std::string ("Chain/") + kFactorNames[index] + "/" + (busy ? "busy" : "defaults") + "/" + block;
                benchmark::RegisterBenchmark (name.c_str(), [=] (benchmark::State& state) { processBlock (state, index, busy, blockSize); })
                    ->Unit (benchmark::kMicrosecond);
            }

            if (index > 0)
            {
                const auto name = std::string ("Oversampler/") + kFactorNames[index] + "/" + block;
                benchmark::RegisterBenchmark (name.c_str(), [=] (benchmark::State& state) { oversamplerRoundTrip (state, index, blockSize); })
                    ->Unit (benchmark::kMicrosecond);

                const auto ownName = std::string ("HalfBandOversampler/") + kFactorNames[index] + "/" + block;
                benchmark::RegisterBenchmark (ownName.c_str(), [=] (benchmark::State& state) { halfBandRoundTrip (state, index, blockSize); })
                    ->Unit (benchmark::kMicrosecond);
            }
        }
    }
}
