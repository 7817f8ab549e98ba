#include "engine/ChannelChain.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}
} // namespace

// The main fold skips the sine curve at shape 0; across shape changes, repeated inputs (the
// midpoint branch) and exact zeros it must give the very bits of the full dual fold and blend.
TEST (ChannelChainShortcuts, MainFoldMatchesTheDualFoldBitForBit)
{
    juce::Random random (99);
    FoldState fast, full;
    fast.reset();
    full.reset();

    const float shapes[] = { 0.0f, 0.0f, 0.3f, 0.0f, 1.0f, -0.0f, 0.0f, 0.7f };

    for (int i = 0; i < 20000; ++i)
    {
        const float shape = shapes[(i / 37) % 8];
        float u = (random.nextFloat() * 2.0f - 1.0f) * 6.0f;

        if (i % 11 < 3)
            u = full.prevX; // midpoint branch
        if (i % 97 < 4)
            u = i % 2 == 0 ? 0.0f : -0.0f;
        if (i % 89 < 2)
            u = i % 2 == 0 ? 0.5f : -0.5f; // equal integrals: a triangle value of -0

        const FoldPair pair = adaaDualFold (full, u);
        const float expected = (pair.sine - pair.tri) * shape + pair.tri;

        ASSERT_TRUE (sameBits (mainFold (fast, u, shape), expected)) << "sample " << i;
        ASSERT_EQ (fast.prevX, full.prevX);
        ASSERT_EQ (fast.prevTriF, full.prevTriF);
    }
}

TEST (ChannelChainShortcuts, FeedbackTermMatchesTheLimitedProductBitForBit)
{
    const float inputs[] = { 0.0f, -0.0f, 1.0e-30f, -1.0e-30f, 0.25f, -3.0f, 40.0f,
                             std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() };
    const float gains[] = { 0.0f, -0.0f, 0.5f, 1.0f };

    for (const float in : inputs)
    {
        for (const float gain : gains)
        {
            ChannelState state;
            state.fbLimiterIn = in;
            const float expected = softLimit (in) * gain;
            EXPECT_TRUE (sameBits (feedbackTerm (state, gain), expected)) << in << " x " << gain;
        }
    }

    ChannelState state;
    state.fbLimiterIn = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE (std::isnan (feedbackTerm (state, 0.0f)));
}
