#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>

namespace
{
// The host's view of the plug-in: IDs and names in the order the host lists them.
const std::pair<const char*, const char*> kParameters[] {
    { "inTrim", "In Trim" },       { "outTrim", "Out Trim" },     { "dryWet", "Dry/Wet" },
    { "oversample", "Oversample" }, { "masterBypass", "Bypass" },  { "pitchMode", "Pitch Mode" },
    { "freeHz", "Free Hz" },       { "glide", "Glide" },          { "oscWave", "Osc Wave" },
    { "oscRatio", "Osc Ratio" },   { "oscFine", "Osc Fine" },     { "oscSync", "Osc Sync" },
    { "oscDiv", "Osc Div" },       { "srcOsc", "Src Osc" },       { "srcInput", "Src Input" },
    { "modFold", "Mod Fold" },     { "pmIndex", "PM Index" },     { "carrier", "Carrier" },
    { "envToIndex", "Env>Index" }, { "envAtk", "Env Atk" },       { "envRel", "Env Rel" },
    { "stereo", "Stereo" },        { "folds", "Folds" },          { "shape", "Shape" },
    { "symmetry", "Symmetry" },    { "envToFold", "Env>Fold" },   { "tone", "Tone" },
    { "fbAmount", "Feedback" },    { "fbTone", "Fb Tone" },       { "fbFold", "Fb Fold" },
    { "drift", "Drift" },          { "pmTone", "PM Tone" },
};

constexpr int kNumParameters = 32;
constexpr int kOversampleIndex = 3;
constexpr int kDryWetIndex = 2;
constexpr int kOscRatioIndex = 9;

/** JUCE's VST3 wrapper publishes each string ID as its hash code with the top bit cleared. */
juce::String vst3ParamIdFor (const char* id)
{
    auto hash = (juce::uint32) juce::String (id).hashCode();
    hash &= 0x7fffffffu;
    return juce::String (hash);
}

/** Runs the message loop until the condition holds or the time is up. */
template <typename Condition>
bool runMessageLoopUntil (Condition condition, int maximumMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) maximumMilliseconds;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    return true;
}

class Vst3Host : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE (juce::File (ORVANE_VST3_BUNDLE).isDirectory()) << ORVANE_VST3_BUNDLE;
    }

    void SetUp() override
    {
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, ORVANE_VST3_BUNDLE);
        ASSERT_EQ (types.size(), 1);
        description = *types[0];

        instance = load();
        ASSERT_NE (instance, nullptr);
    }

    void TearDown() override
    {
        if (instance != nullptr)
            instance->releaseResources();

        instance.reset();
    }

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::String error;
        auto loaded = format.createInstanceFromDescription (description, 48000.0, 512, error);
        EXPECT_TRUE (error.isEmpty()) << error;
        return loaded;
    }

    static void processBlocks (juce::AudioPluginInstance& plugin, int numBlocks)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;

        for (int i = 0; i < numBlocks; ++i)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int s = 0; s < 512; ++s)
                    buffer.setSample (ch, s, 0.25f * std::sin ((float) s * 0.05f));

            plugin.processBlock (buffer, midi);
        }
    }

    static void prepare (juce::AudioPluginInstance& plugin)
    {
        plugin.setRateAndBufferSizeDetails (48000.0, 512);
        plugin.prepareToPlay (48000.0, 512);
    }

    juce::AudioProcessorParameter& parameter (int index) const
    {
        return *instance->getParameters()[index];
    }

    juce::VST3PluginFormat format;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};
} // namespace

TEST_F (Vst3Host, DescribesTheEffect)
{
    EXPECT_EQ (description.name, "Orvane");
    EXPECT_EQ (description.manufacturerName, "TOVRIK");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_TRUE (description.category.contains ("Fx"));
    EXPECT_TRUE (description.category.contains ("Distortion"));
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);

    EXPECT_EQ (instance->getName(), "Orvane");
    EXPECT_TRUE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_DOUBLE_EQ (instance->getTailLengthSeconds(), 0.1);
    EXPECT_TRUE (instance->hasEditor());
}

TEST_F (Vst3Host, ListsTheThirtyTwoParametersInOrderThenTheWrappersOwn)
{
    const auto& params = instance->getParameters();

    // JUCE's VST3 wrapper exports a host bypass of its own after the plug-in's parameters,
    // then, because the plug-in takes MIDI, hidden parameters that carry MIDI controllers.
    ASSERT_GT (params.size(), kNumParameters);

    for (int i = 0; i < kNumParameters; ++i)
    {
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (params[i]);
        ASSERT_NE (hosted, nullptr) << i;
        EXPECT_EQ (hosted->getParameterID(), vst3ParamIdFor (kParameters[i].first)) << kParameters[i].first;
        EXPECT_EQ (hosted->getName (100), juce::String (kParameters[i].second)) << kParameters[i].first;
        EXPECT_TRUE (hosted->isAutomatable()) << kParameters[i].first;
    }

    EXPECT_EQ (params[kNumParameters]->getName (100), "Bypass");
    EXPECT_EQ (instance->getBypassParameter(), params[kNumParameters]);

    for (int i = kNumParameters + 1; i < params.size(); ++i)
    {
        EXPECT_TRUE (params[i]->getName (100).startsWith ("MIDI CC ")) << i;
        EXPECT_FALSE (params[i]->isAutomatable()) << i;
    }

    // A sample of the texts the host shows.
    EXPECT_EQ (parameter (kOversampleIndex).getCurrentValueAsText(), "2X");
    EXPECT_EQ (parameter (8).getText (1.0f, 100), "SQUARE");
}

TEST_F (Vst3Host, LatencyReachesTheHostAfterTheFirstBlock)
{
    prepare (*instance);
    EXPECT_EQ (instance->getLatencySamples(), 0);

    // The default oversampling is 2X: 192 samples of 4 ms plus 49 of the oversampler.
    processBlocks (*instance, 1);
    EXPECT_TRUE (runMessageLoopUntil ([this] { return instance->getLatencySamples() == 241; }, 3000))
        << instance->getLatencySamples();

    // OFF, sent as a host parameter change, takes effect at the next block.
    parameter (kOversampleIndex).setValueNotifyingHost (0.0f);
    processBlocks (*instance, 1);
    EXPECT_TRUE (runMessageLoopUntil ([this] { return instance->getLatencySamples() == 192; }, 3000))
        << instance->getLatencySamples();
}

TEST_F (Vst3Host, StateRoundTripsThroughTheHostBoundary)
{
    prepare (*instance);
    auto& dryWet = parameter (kDryWetIndex);
    auto& oscRatio = parameter (kOscRatioIndex);

    dryWet.setValueNotifyingHost (0.25f);
    oscRatio.setValueNotifyingHost (7.0f / 11.0f);
    processBlocks (*instance, 1);

    juce::MemoryBlock state;
    instance->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    dryWet.setValueNotifyingHost (0.8f);
    oscRatio.setValueNotifyingHost (0.0f);
    processBlocks (*instance, 1);
    ASSERT_NEAR (dryWet.getValue(), 0.8f, 1.0e-6f);

    instance->setStateInformation (state.getData(), (int) state.getSize());
    runMessageLoopUntil ([&] { return std::abs (dryWet.getValue() - 0.25f) < 1.0e-6f; }, 1000);

    EXPECT_NEAR (dryWet.getValue(), 0.25f, 1.0e-6f);
    EXPECT_EQ (oscRatio.getCurrentValueAsText(), "4x");

    // A second instance given the same state starts with the same values.
    auto second = load();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (state.getData(), (int) state.getSize());
    runMessageLoopUntil ([&] { return second->getParameters()[kDryWetIndex]->getValue() < 0.5f; }, 1000);

    for (int i = 0; i < kNumParameters; ++i)
        EXPECT_NEAR (second->getParameters()[i]->getValue(), parameter (i).getValue(), 1.0e-6f) << kParameters[i].first;
}
