/*
 * Feeds the same noise to two delay lines in blocks of varying length and compares their outputs
 * as raw bits. Each case sets the maximum, the delay and a cycle of block lengths. The reference
 * runs sample by sample, while the line under test handles a whole block in place. Both are reset
 * halfway, so the cleared state is compared as well.
 */
#include "engine/DryDelayLine.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

// The dry path's delay against the framework's linear-interpolation delay line, pushed and popped
// once per sample as the engine used to drive it: every output bit the same.

namespace
{
struct DelayCase
{
    const char* name;
    int maxDelay;
    float delay;
    std::vector<int> blocks; // block lengths, repeated
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DelayCase.
void PrintTo (const DelayCase& c, std::ostream* os) { *os << c.name; }

// 4 ms at 48 kHz is a hair above 192 in single precision; at 44.1 kHz 176.4; the whole maximum
// reads the newest sample as its second neighbour.
const DelayCase kDelayCases[] {
    { "FourMsAt48k", 270, 48000.0f * 0.004f, { 512 } },
    { "FourMsAt44k1PlusLatency", 250, 44100.0f * 0.004f + 49.0f, { 1, 7, 333, 64 } },
    { "Whole", 40, 17.0f, { 32, 5 } },
    { "Zero", 10, 0.0f, { 16 } },
    { "AtTheMaximum", 12, 12.0f, { 3, 20 } },
    { "Tiny", 4, 0.25f, { 1 } },
};

// Comparing bits tells 0 from -0, which == does not.
std::uint32_t bitsOf (float value)
{
    std::uint32_t bits;
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}

class DryDelayLineMatchesTheFramework : public testing::TestWithParam<DelayCase> {};
} // namespace

TEST_P (DryDelayLineMatchesTheFramework, BitForBit)
{
    const auto& c = GetParam();
    constexpr int channels = 2;
    const int maxBlock = *std::max_element (c.blocks.begin(), c.blocks.end());

    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> reference;
    reference.setMaximumDelayInSamples (c.maxDelay);
    reference.prepare ({ 48000.0, (juce::uint32) maxBlock, (juce::uint32) channels });

    DryDelayLine ours;
    ours.setMaximumDelayInSamples (c.maxDelay);
    ours.prepare (channels, maxBlock);
    ASSERT_EQ (ours.getMaximumDelayInSamples(), reference.getMaximumDelayInSamples());

    juce::Random random (5);
    std::vector<float> block ((size_t) maxBlock);
    constexpr int total = 5000;

    for (int done = 0, b = 0; done < total; ++b)
    {
        const int n = std::min (c.blocks[(size_t) b % c.blocks.size()], total - done);

        // True for one block only, the one that reaches or crosses sample 2500; the reset comes
        // before that block.
        if (done < total / 2 && done + n >= total / 2)
        {
            reference.reset();
            ours.reset();
        }

        // A channel's whole block passes before the next channel starts, so each line must keep
        // its channels' positions apart.
        for (int ch = 0; ch < channels; ++ch)
        {
            for (int i = 0; i < n; ++i)
                block[(size_t) i] = random.nextFloat() * 2.0f - 1.0f;

            std::vector<float> expected ((size_t) n);

            // Must run before process, which overwrites block. Pushing before popping lets a delay
            // of 0 return the sample just pushed.
            for (int i = 0; i < n; ++i)
            {
                reference.pushSample (ch, block[(size_t) i]);
                expected[(size_t) i] = reference.popSample (ch, c.delay);
            }

            ours.process (block.data(), ch, n, c.delay);

            for (int i = 0; i < n; ++i)
                ASSERT_EQ (bitsOf (block[(size_t) i]), bitsOf (expected[(size_t) i]))
                    << "sample " << done + i << " of channel " << ch;
        }

        done += n;
    }
}

// The case names become part of the test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P (Delays, DryDelayLineMatchesTheFramework, testing::ValuesIn (kDelayCases),
                          [] (const testing::TestParamInfo<DelayCase>& caseInfo) { return std::string (caseInfo.param.name); });
