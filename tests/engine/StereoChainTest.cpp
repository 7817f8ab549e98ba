#include "engine/CpuDispatch.h"
#include "engine/StereoChain.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

// The stereo chain in vector lanes against the scalar chain for two channels, which stays the
// reference: the same inputs and memory through both, every output and every remembered value
// compared bit for bit after each sample. The cases reach the lane-wise decisions: waveforms
// with their edge corrections, feedback at and off zero, a NaN feedback input in one channel,
// the main fold with and without its sine curve (and a stale sine integral in one channel),
// equal and different modulator phases, silent stretches (the folds' midpoint path) in one or
// both channels, edge corrections that overlap, delay reads across the ring's ends and at the
// write position itself, and channels at different write positions.

namespace
{
struct ChainCase
{
    const char* name;
    int wave;
    float fbGain;
    float shape;
    float carrier;
    float stereo;
    float drive;     // mod, main and feedback fold drives, 1 to 16
    float symmetry;
    float depth;     // 0 with a whole base delay reads the ring at exactly its write position
    float baseDelay;
    float dtMod;     // above 0.5 the two edge corrections of a cycle overlap
};

void PrintTo (const ChainCase& c, std::ostream* os) { *os << c.name; }

const ChainCase kChainCases[] {
    { "SineDefaults", 0, 0.0f, 0.0f, 0.0f, 0.0f, 4.75f, 0.1f, 0.6f, 192.00002f, 0.0137f },
    { "SineStereoFeedback", 0, 0.8f, 0.0f, 0.0f, 0.25f, 8.0f, 0.1f, 0.6f, 192.00002f, 0.0137f },
    { "TriangleCarrierShape", 1, 0.0f, 0.5f, 0.7f, 0.1f, 3.0f, -0.3f, 0.9f, 768.0001f, 0.002f },
    { "SawEverything", 2, 1.0f, 0.5f, 1.0f, 0.25f, 16.0f, 0.3f, 0.98f, 384.00003f, 0.031f },
    { "SquareShapeOnly", 3, 0.0f, 1.0f, 0.0f, 0.5f, 1.0f, 0.0f, 0.2f, 192.00002f, 0.0137f },
    { "SquareFeedbackNoShape", 3, 0.3f, 0.0f, 0.4f, 0.0f, 12.0f, 0.2f, 0.5f, 176.40001f, 0.09f },
    { "WholeDelayNoSymmetry", 0, 0.0f, 0.0f, 0.0f, 0.0f, 4.75f, 0.0f, 0.0f, 192.0f, 0.0137f },
    { "FastSaw", 2, 0.5f, 0.3f, 0.0f, 0.2f, 6.0f, 0.1f, 0.6f, 192.00002f, 0.6f },
    { "FastSquare", 3, 0.0f, 0.0f, 0.0f, 0.35f, 2.0f, 0.0f, 0.6f, 192.00002f, 0.7f },
};

std::uint32_t bitsOf (float v)
{
    std::uint32_t b;
    std::memcpy (&b, &v, sizeof b);
    return b;
}

/** The first remembered value in which the two channel states differ; empty when none. */
std::string firstDifference (const ChannelState& a, const ChannelState& b)
{
    const std::pair<const char*, std::pair<float, float>> fields[] {
        { "fbOut", { a.fbOut, b.fbOut } },
        { "fbLimiterIn", { a.fbLimiterIn, b.fbLimiterIn } },
        { "modFoldOut", { a.modFoldOut, b.modFoldOut } },
        { "modFold.prevX", { a.modFoldState.prevX, b.modFoldState.prevX } },
        { "modFold.prevTriF", { a.modFoldState.prevTriF, b.modFoldState.prevTriF } },
        { "mainFold.prevX", { a.mainFoldState.prevX, b.mainFoldState.prevX } },
        { "mainFold.prevTriF", { a.mainFoldState.prevTriF, b.mainFoldState.prevTriF } },
        { "mainFold.prevSinF", { a.mainFoldState.prevSinF, b.mainFoldState.prevSinF } },
        { "fbFold.prevX", { a.fbFoldState.prevX, b.fbFoldState.prevX } },
        { "fbFold.prevTriF", { a.fbFoldState.prevTriF, b.fbFoldState.prevTriF } },
        { "mainDc.prevIn", { a.mainDc.prevIn, b.mainDc.prevIn } },
        { "mainDc.prevOut", { a.mainDc.prevOut, b.mainDc.prevOut } },
        { "fbDc.prevIn", { a.fbDc.prevIn, b.fbDc.prevIn } },
        { "fbDc.prevOut", { a.fbDc.prevOut, b.fbDc.prevOut } },
        { "toneLp", { a.toneLp, b.toneLp } },
        { "fbToneLp", { a.fbToneLp, b.fbToneLp } },
        { "pmToneLp", { a.pmToneLp, b.pmToneLp } },
    };

    for (const auto& [name, values] : fields)
        if (bitsOf (values.first) != bitsOf (values.second))
            return std::string (name) + ": " + std::to_string (values.first) + " instead of " + std::to_string (values.second);

    if (a.delayWritePos != b.delayWritePos)
        return "delayWritePos";

    for (int i = 0; i < a.delayBuffer.size(); ++i)
        if (bitsOf (a.delayBuffer[i]) != bitsOf (b.delayBuffer[i]))
            return "delay sample " + std::to_string (i);

    return {};
}

template <bool sse41>
void expectTheScalarChainsBits (const ChainCase& c)
{
    std::array<ChannelState, 2> scalar, lanes;
    juce::Random random (1 + c.wave);

    for (auto* states : { &scalar, &lanes })
        for (auto& s : *states)
        {
            s.prepare (48000.0);
            s.setDcPoles (0.99869f);
        }

    // Different write positions, the second one next to the ring's end.
    scalar[0].delayWritePos = lanes[0].delayWritePos = 5;
    scalar[1].delayWritePos = lanes[1].delayWritePos = scalar[1].delaySize - 3;

    ChainSampleValues v;
    v.wave = c.wave;
    v.fbGain = c.fbGain;
    v.shape = c.shape;
    v.carrier = c.carrier;
    v.stereo = c.stereo;
    v.modDrive = c.drive;
    v.foldDrive = c.drive;
    v.fbDrive = c.drive;
    v.srcOsc = 0.8f;
    v.srcInput = 0.6f;
    v.symmetry = c.symmetry;
    v.pmToneCoef = 0.4f;
    v.toneCoef = 0.5f;
    v.fbToneCoef = 0.3f;
    v.baseDelay = c.baseDelay;
    v.depth = c.depth;
    v.carrierAmp = 0.9f;
    v.pmAmount = 5.0f;

    double modPh = 0.0, carPh = 0.0;
    const float dtMod = c.dtMod, dtCar = 0.0051f;
    StereoChainState state;
    state.load (lanes.data());

    for (int i = 0; i < 6000; ++i)
    {
        // Noise, silence (the folds see no change), the same signal in both channels, and
        // silence in the left one only.
        const int stretch = (i / 500) % 4;
        const float noise = random.nextFloat() * 2.0f - 1.0f;
        const float left = stretch == 1 || stretch == 3 ? 0.0f : noise;
        const float right = stretch == 1 ? 0.0f : (stretch == 2 ? left : random.nextFloat() * 2.0f - 1.0f);

        modPh += dtMod;
        carPh += dtCar;
        if (modPh >= 1.0)
            modPh -= 1.0;
        if (carPh >= 1.0)
            carPh -= 1.0;

        v.modPh = (float) modPh;
        v.carPh = (float) carPh;
        v.dtMod = dtMod;

        if (i == 1234)
        {
            // A NaN on one channel's feedback path, and a stale sine integral on the other.
            state.store (lanes.data());
            scalar[0].fbLimiterIn = lanes[0].fbLimiterIn = std::numeric_limits<float>::quiet_NaN();
            scalar[1].mainFoldState.prevSinF = lanes[1].mainFoldState.prevSinF = std::numeric_limits<float>::quiet_NaN();
            state.load (lanes.data());
        }

        if (i == 1300)
        {
            // Out of the NaN again, so that the rest is not all NaN.
            state.store (lanes.data());
            for (auto* states : { &scalar, &lanes })
                for (auto& s : *states)
                    s.reset();
            state.load (lanes.data());
        }

        float scalarFrame[2] = { left, right };
        float laneFrame[2] = { left, right };
        runChannelBodies<2> (scalar.data(), scalarFrame, v);
        runStereoBodies<sse41> (state, laneFrame, v);

        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ (bitsOf (laneFrame[ch]), bitsOf (scalarFrame[ch])) << "sample " << i << ", channel " << ch;

        if (i % 97 == 0 || i == 1234 || i == 1235)
        {
            state.store (lanes.data());

            for (int ch = 0; ch < 2; ++ch)
            {
                const auto difference = firstDifference (lanes[(size_t) ch], scalar[(size_t) ch]);
                ASSERT_TRUE (difference.empty()) << difference << " after sample " << i << ", channel " << ch;
            }
        }
    }
}

class StereoChainMatchesTheScalarChain : public testing::TestWithParam<ChainCase> {};
} // namespace

TEST_P (StereoChainMatchesTheScalarChain, BitForBit)
{
    {
        SCOPED_TRACE ("portable floor");
        expectTheScalarChainsBits<false> (GetParam());
    }

    if (ovDetectCpuLevel() >= CpuLevel::sse41)
    {
        SCOPED_TRACE ("rounding instruction");
        expectTheScalarChainsBits<true> (GetParam());
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, StereoChainMatchesTheScalarChain, testing::ValuesIn (kChainCases),
                          [] (const testing::TestParamInfo<ChainCase>& caseInfo) { return std::string (caseInfo.param.name); });
