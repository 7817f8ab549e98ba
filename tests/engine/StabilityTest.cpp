#include "PluginProcessor.h"
#include "support/ProcessorDriving.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// Loud white noise with every drive and the feedback at their maximum must neither blow up nor
// produce NaN or infinity. Fully wet, the output is the tone low-pass of a DC-blocked fold
// (|fold| <= 1, and a first-order DC blocker at most doubles a bounded input) scaled by pi/4,
// plus the down-sampling filters' overshoot: well inside 4.

namespace
{
constexpr double kSampleRate = 48000.0;
constexpr int kBlock = 512;
constexpr double kSeconds = 3.0;
constexpr float kBound = 4.0f;

struct StabilityCase
{
    const char* name;
    float oversample;
    ovtest::ParameterSettings settings;
};

void PrintTo (const StabilityCase& c, std::ostream* os) { *os << c.name; }

const ovtest::ParameterSettings kAllDrivesTriangle {
    { "inTrim", 24.0f }, { "modFold", 1.0f }, { "folds", 1.0f }, { "fbFold", 1.0f },
    { "fbAmount", 1.0f }, { "envToFold", 1.0f }, { "srcInput", 1.0f }, { "pmIndex", 1.0f },
    { "envToIndex", 1.0f }, { "drift", 1.0f }, { "stereo", 180.0f }, { "tone", 20000.0f },
    { "fbTone", 18000.0f }, { "pmTone", 20000.0f }
};

// The same with the sine fold, full symmetry bias and the internal carrier, its modulator at
// the highest rate the pitch and ratio allow.
const ovtest::ParameterSettings kAllDrivesSineWithCarrier {
    { "inTrim", 24.0f }, { "modFold", 1.0f }, { "folds", 1.0f }, { "fbFold", 1.0f },
    { "fbAmount", 1.0f }, { "envToFold", 1.0f }, { "srcInput", 1.0f }, { "pmIndex", 1.0f },
    { "envToIndex", 1.0f }, { "drift", 1.0f }, { "stereo", 180.0f }, { "tone", 20000.0f },
    { "fbTone", 18000.0f }, { "pmTone", 20000.0f }, { "shape", 1.0f }, { "symmetry", 1.0f },
    { "carrier", 1.0f }, { "pitchMode", 2.0f }, { "freeHz", 2000.0f }, { "glide", 0.0f },
    { "oscWave", 3.0f }, { "oscRatio", 11.0f }
};

const StabilityCase kCases[] {
    { "TriangleFoldsOff", 0.0f, kAllDrivesTriangle },
    { "TriangleFolds2x", 1.0f, kAllDrivesTriangle },
    { "TriangleFolds4x", 2.0f, kAllDrivesTriangle },
    { "SineFoldsWithCarrierOff", 0.0f, kAllDrivesSineWithCarrier },
    { "SineFoldsWithCarrier2x", 1.0f, kAllDrivesSineWithCarrier },
    { "SineFoldsWithCarrier4x", 2.0f, kAllDrivesSineWithCarrier },
};

class StabilityTest : public testing::TestWithParam<StabilityCase> {};

TEST_P (StabilityTest, LoudNoiseAtFullDriveStaysFiniteAndBounded)
{
    const auto& c = GetParam();

    OrvaneAudioProcessor processor;
    ovtest::setParameters (processor, c.settings);
    ovtest::setParameter (processor, "oversample", c.oversample);
    processor.prepareToPlay (kSampleRate, kBlock);

    juce::AudioBuffer<float> buffer (2, kBlock);
    juce::MidiBuffer midi;
    juce::Random random (20261231);
    float loudest = 0.0f;
    const int numBlocks = (int) std::ceil (kSeconds * kSampleRate / kBlock);

    for (int b = 0; b < numBlocks; ++b)
    {
        // Full-scale white noise before the +24 dB trim.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < kBlock; ++i)
                buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

        processor.processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
        {
            for (int i = 0; i < kBlock; ++i)
            {
                const float x = buffer.getSample (ch, i);

                if (! std::isfinite (x) || std::abs (x) > kBound)
                {
                    FAIL() << "sample " << (b * kBlock + i) << " of channel " << ch << " is " << x;
                }

                loudest = std::max (loudest, std::abs (x));
            }
        }
    }

    // A chain that went silent would pass the bound trivially.
    EXPECT_GT (loudest, 0.0f);
}

INSTANTIATE_TEST_SUITE_P (Factors, StabilityTest, testing::ValuesIn (kCases),
                          [] (const testing::TestParamInfo<StabilityCase>& caseInfo) { return std::string (caseInfo.param.name); });
} // namespace
