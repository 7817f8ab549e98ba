#include "engine/HalfBandOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

// Our oversampler against the framework's juce::dsp::Oversampling, built as the engine used to
// build it (half-band equiripple FIR, maximum quality, integer latency) and kept here as the
// reference: the same input through both, compared bit for bit at the working rate and back at
// the host rate.

namespace
{
enum class Signal
{
    noise,     // full-band noise at -3 dBFS
    impulses,  // a unit impulse every 97 samples, of alternating sign between the channels
    fullScale, // a +-1 square wave whose period is no multiple of any block
    bursts     // noise bursts between exact silences
};

struct OversamplerCase
{
    const char* name;
    int stages;
    int channels;
    Signal signal;
    int maxBlock;
    std::vector<int> blocks; // block lengths, repeated
    bool foldInBetween;      // a hard fold at the working rate, so the downsampler sees aliases
    bool resetHalfway;
};

void PrintTo (const OversamplerCase& c, std::ostream* os) { *os << c.name; }

const OversamplerCase kCases[] {
    { "Noise2x512", 1, 2, Signal::noise, 512, { 512 }, false, false },
    { "Noise4x512", 2, 2, Signal::noise, 512, { 512 }, false, false },
    { "Impulses2x", 1, 2, Signal::impulses, 441, { 441 }, false, false },
    { "Impulses4x", 2, 2, Signal::impulses, 441, { 441 }, false, false },
    { "FullScaleFolded2x", 1, 2, Signal::fullScale, 960, { 960 }, true, false },
    { "FullScaleFolded4x", 2, 2, Signal::fullScale, 960, { 960 }, true, false },
    { "NoiseFoldedIrregular2x", 1, 2, Signal::noise, 1024, { 1, 7, 333, 1024, 2, 64, 700 }, true, false },
    { "NoiseFoldedIrregular4x", 2, 2, Signal::noise, 1024, { 1, 7, 333, 1024, 2, 64, 700 }, true, false },
    { "BurstsShortBlocks4x", 2, 2, Signal::bursts, 32, { 32, 5 }, true, true },
    { "MonoNoise2x", 1, 1, Signal::noise, 2048, { 2048, 100 }, true, true },
    { "MonoImpulses4x", 2, 1, Signal::impulses, 64, { 64 }, false, true },
};

class Source
{
public:
    Source (Signal kindToMake, int numChannels) : kind (kindToMake), channels (numChannels) {}

    float next (int channel)
    {
        const auto n = position / channels;
        ++position;

        switch (kind)
        {
            case Signal::noise:
                return 0.7f * random.nextFloat() * 2.0f - 0.7f;
            case Signal::impulses:
                return n % 97 == 0 ? (channel == 0 ? 1.0f : -1.0f) : 0.0f;
            case Signal::fullScale:
                return (n / 29) % 2 == 0 ? 1.0f : -1.0f;
            case Signal::bursts:
                return (n / 300) % 2 == 0 ? random.nextFloat() * 2.0f - 1.0f : 0.0f;
        }

        return 0.0f;
    }

private:
    Signal kind;
    int channels;
    std::int64_t position = 0;
    juce::Random random { 77 };
};

std::uint32_t bitsOf (float value)
{
    std::uint32_t bits;
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}

/** The first sample where the two differ, as a message; empty when every bit matches. */
std::string firstDifference (const float* ours, const float* reference, int numSamples, const char* where)
{
    for (int i = 0; i < numSamples; ++i)
        if (bitsOf (ours[i]) != bitsOf (reference[i]))
        {
            std::ostringstream message;
            message << where << " sample " << i << ": " << std::setprecision (9) << ours[i] << " (0x" << std::hex
                    << bitsOf (ours[i]) << ") instead of " << std::dec << reference[i] << " (0x" << std::hex
                    << bitsOf (reference[i]) << ")";
            return message.str();
        }

    return {};
}

float fold (float x)
{
    // A triangle fold of 3x: far from band-limited.
    const float a = (3.0f * x + 1.0f) * 0.25f;
    const float t = (a - std::floor (a)) * 4.0f;
    return t < 2.0f ? t - 1.0f : 3.0f - t;
}

class HalfBandOversamplerMatchesTheFramework : public testing::TestWithParam<OversamplerCase> {};
} // namespace

namespace
{
void expectTheFrameworksBits (const OversamplerCase& c, CpuLevel level)
{
    using Oversampling = juce::dsp::Oversampling<float>;
    Oversampling reference ((size_t) c.channels, (size_t) c.stages, Oversampling::filterHalfBandFIREquiripple, true, true);
    HalfBandOversampler ours (c.channels, c.stages);
    reference.initProcessing ((size_t) c.maxBlock);
    ours.initProcessing (c.maxBlock);
    ours.cpuLevel = level;

    EXPECT_EQ ((int) reference.getOversamplingFactor(), ours.getOversamplingFactor());
    EXPECT_EQ (bitsOf (reference.getLatencyInSamples()), bitsOf (ours.getLatencyInSamples()));

    juce::ScopedNoDenormals noDenormals; // as the processor runs it
    Source source (c.signal, c.channels);
    juce::AudioBuffer<float> referenceBlock (c.channels, c.maxBlock), ourBlock (c.channels, c.maxBlock);
    constexpr int total = 40000;
    const int factor = ours.getOversamplingFactor();

    for (int done = 0, block = 0; done < total; ++block)
    {
        const int n = std::min (c.blocks[(size_t) block % c.blocks.size()], total - done);

        if (c.resetHalfway && done < total / 2 && done + n >= total / 2)
        {
            reference.reset();
            ours.reset();
        }

        referenceBlock.setSize (c.channels, n, false, false, true);
        ourBlock.setSize (c.channels, n, false, false, true);

        for (int i = 0; i < n; ++i)
            for (int ch = 0; ch < c.channels; ++ch)
            {
                const float x = source.next (ch);
                referenceBlock.setSample (ch, i, x);
                ourBlock.setSample (ch, i, x);
            }

        juce::dsp::AudioBlock<float> referenceIo (referenceBlock);
        auto referenceUp = reference.processSamplesUp (referenceIo);
        float* const* ourUp = ours.processSamplesUp (ourBlock.getArrayOfReadPointers(), c.channels, n);

        ASSERT_EQ ((int) referenceUp.getNumSamples(), n * factor);

        for (int ch = 0; ch < c.channels; ++ch)
        {
            float* r = referenceUp.getChannelPointer ((size_t) ch);
            const auto up = firstDifference (ourUp[ch], r, n * factor, "upsampled");
            ASSERT_TRUE (up.empty()) << up << " in block " << block << ", channel " << ch;

            if (c.foldInBetween)
                for (int i = 0; i < n * factor; ++i)
                {
                    r[i] = fold (r[i]);
                    ourUp[ch][i] = fold (ourUp[ch][i]);
                }
        }

        reference.processSamplesDown (referenceIo);
        ours.processSamplesDown (ourBlock.getArrayOfWritePointers(), c.channels, n);

        for (int ch = 0; ch < c.channels; ++ch)
        {
            const auto down = firstDifference (ourBlock.getReadPointer (ch), referenceBlock.getReadPointer (ch), n, "downsampled");
            ASSERT_TRUE (down.empty()) << down << " in block " << block << ", channel " << ch;
        }

        done += n;
    }
}
} // namespace

TEST_P (HalfBandOversamplerMatchesTheFramework, BitForBitAtEveryInstructionSetLevel)
{
    // The portable filters and each clone this processor can run.
    for (const auto level : { CpuLevel::portable, CpuLevel::sse41, CpuLevel::avx2 })
    {
        if (level > ovDetectCpuLevel())
            continue;

        SCOPED_TRACE (testing::Message() << "level " << (int) level);
        expectTheFrameworksBits (GetParam(), level);
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, HalfBandOversamplerMatchesTheFramework, testing::ValuesIn (kCases),
                          [] (const testing::TestParamInfo<OversamplerCase>& caseInfo) { return std::string (caseInfo.param.name); });

TEST (HalfBandOversampler, ReportsTheFrameworksWholeSampleLatency)
{
    // 49 at 2x; 59.5 rounded up by a fractional delay of 1.5 to 61 at 4x.
    EXPECT_EQ (HalfBandOversampler (2, 1).getLatencyInSamples(), 49.0f);
    EXPECT_EQ (HalfBandOversampler (2, 2).getLatencyInSamples(), 61.0f);
    EXPECT_EQ (HalfBandOversampler (1, 2).getOversamplingFactor(), 4);
}
