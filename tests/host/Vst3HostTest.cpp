#include "RecordingVst3Host.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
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

void runMessageLoopFor (int milliseconds)
{
    runMessageLoopUntil ([] { return false; }, milliseconds);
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

    static void prepare (juce::AudioPluginInstance& plugin, double sampleRate = 48000.0)
    {
        plugin.setRateAndBufferSizeDetails (sampleRate, 512);
        plugin.prepareToPlay (sampleRate, 512);
    }

    /** Runs the input through the plug-in in blocks of 512 and returns what comes out. */
    static juce::AudioBuffer<float> render (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input)
    {
        juce::AudioBuffer<float> output (input.getNumChannels(), input.getNumSamples());
        juce::AudioBuffer<float> block (input.getNumChannels(), 512);
        juce::MidiBuffer midi;

        for (int start = 0; start < input.getNumSamples(); start += 512)
        {
            const auto length = juce::jmin (512, input.getNumSamples() - start);
            block.setSize (input.getNumChannels(), length, false, false, true);

            for (int ch = 0; ch < input.getNumChannels(); ++ch)
                block.copyFrom (ch, 0, input, ch, start, length);

            plugin.processBlock (block, midi);

            for (int ch = 0; ch < input.getNumChannels(); ++ch)
                output.copyFrom (ch, start, block, ch, 0, length);
        }

        return output;
    }

    juce::AudioProcessorParameter& parameter (int index) const
    {
        return *instance->getParameters()[index];
    }

    /** The hosted parameter published for the plug-in's string ID. */
    juce::AudioProcessorParameter& parameterWithId (const char* id) const
    {
        const auto hostId = vst3ParamIdFor (id);

        for (auto* candidate : instance->getParameters())
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (candidate))
                if (hosted->getParameterID() == hostId)
                    return *hosted;

        ADD_FAILURE() << "no hosted parameter " << id;
        return parameter (0);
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

TEST_F (Vst3Host, LatencyReachesTheHostAtEachActivation)
{
    // The default oversampling is 2X: 192 samples of 4 ms plus 49 of the oversampler, set as the
    // plug-in is activated.
    prepare (*instance);
    EXPECT_TRUE (runMessageLoopUntil ([this] { return instance->getLatencySamples() == 241; }, 3000))
        << instance->getLatencySamples();

    // OFF, sent as a host parameter change, takes effect at the next block. With no editor on
    // the host's run loop the plug-in has no thread of the host's to report it from, so the host
    // hears of it at the next activation (Vst3HostThreads covers the editor's part).
    parameter (kOversampleIndex).setValueNotifyingHost (0.0f);
    processBlocks (*instance, 1);
    runMessageLoopFor (200);
    EXPECT_EQ (instance->getLatencySamples(), 241);

    instance->releaseResources();
    prepare (*instance);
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

TEST_F (Vst3Host, TurnsASineIntoFiniteSoundAtTheDefaults)
{
    prepare (*instance);

    // Two seconds of a 220 Hz sine at half scale on both channels.
    juce::AudioBuffer<float> input (2, 96000);

    for (int s = 0; s < input.getNumSamples(); ++s)
    {
        const auto value = 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 220.0 * s / 48000.0);
        input.setSample (0, s, value);
        input.setSample (1, s, value);
    }

    const auto output = render (*instance, input);

    for (int ch = 0; ch < 2; ++ch)
    {
        int nonFinite = 0;

        for (int s = 0; s < output.getNumSamples(); ++s)
            if (! std::isfinite (output.getSample (ch, s)))
                ++nonFinite;

        EXPECT_EQ (nonFinite, 0) << "channel " << ch;
        EXPECT_GT (output.getRMSLevel (ch, 48000, 48000), 0.1f) << "channel " << ch;
    }
}

namespace
{
struct DryPathCase
{
    double sampleRate;
    int latency;
};

void PrintTo (const DryPathCase& c, std::ostream* os)
{
    *os << c.sampleRate << " Hz, latency " << c.latency;
}

std::string dryPathCaseName (const ::testing::TestParamInfo<DryPathCase>& caseInfo)
{
    return std::to_string ((int) caseInfo.param.sampleRate) + "Hz";
}
} // namespace

class Vst3HostDryPath : public Vst3Host,
                        public ::testing::WithParamInterface<DryPathCase>
{
};

TEST_P (Vst3HostDryPath, ImpulseComesOutDelayedByTheReportedLatency)
{
    const auto [sampleRate, expectedLatency] = GetParam();
    parameterWithId ("oversample").setValueNotifyingHost (0.0f);
    parameterWithId ("dryWet").setValueNotifyingHost (0.0f);
    prepare (*instance, sampleRate);

    // A tenth of a second of silence lets the trim and mix smoothers settle and the latency
    // reported at activation reach the host.
    juce::AudioBuffer<float> silence (2, 5120);
    silence.clear();
    render (*instance, silence);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return instance->getLatencySamples() == expectedLatency; }, 3000))
        << instance->getLatencySamples();
    const auto latency = instance->getLatencySamples();

    // The impulse sits late in its block, so its delayed copy comes out in the next one.
    constexpr int impulseAt = 400;
    juce::AudioBuffer<float> input (2, 1536);
    input.clear();
    input.setSample (0, impulseAt, 1.0f);
    input.setSample (1, impulseAt, 1.0f);

    const auto output = render (*instance, input);

    // The dry path is delayed by the float 4 ms; the linear read splits the impulse across the
    // reported latency and the sample after it by the fractional part of that delay.
    const auto delay = (float) sampleRate * 0.004f;
    const auto fraction = delay - (float) expectedLatency;
    ASSERT_GT (fraction, 0.0f);
    ASSERT_LT (fraction, 0.5f);

    for (int ch = 0; ch < 2; ++ch)
    {
        SCOPED_TRACE ("channel " + std::to_string (ch));
        const auto* samples = output.getReadPointer (ch);

        int largestAt = 0;

        for (int s = 1; s < output.getNumSamples(); ++s)
            if (std::abs (samples[s]) > std::abs (samples[largestAt]))
                largestAt = s;

        EXPECT_EQ (largestAt, impulseAt + latency);
        EXPECT_NEAR (samples[impulseAt + latency], 1.0f - fraction, 1.0e-6f);
        EXPECT_NEAR (samples[impulseAt + latency + 1], fraction, 1.0e-6f);

        float largestElsewhere = 0.0f;

        for (int s = 0; s < output.getNumSamples(); ++s)
            if (s != impulseAt + latency && s != impulseAt + latency + 1)
                largestElsewhere = std::max (largestElsewhere, std::abs (samples[s]));

        EXPECT_LT (largestElsewhere, 1.0e-7f);
    }
}

// 4 ms at 48 kHz is 192.00002 samples, reported as 192; at 44.1 kHz 176.4, reported as 176.
INSTANTIATE_TEST_SUITE_P (OversampleOff, Vst3HostDryPath,
                          ::testing::Values (DryPathCase { 48000.0, 192 }, DryPathCase { 44100.0, 176 }),
                          dryPathCaseName);

//==============================================================================
namespace
{
using ovhost::HostCall;

/** The calls that arrived on a thread other than the host's, one a line; empty when none did. */
std::string callsOffTheHostThread (const ovhost::RecordingVst3Host& host)
{
    std::string text;

    for (const auto& call : host.getCalls())
        if (call.thread != host.hostThread)
            text += std::string (ovhost::nameOf (call.kind)) + " (flags " + std::to_string (call.flags) + ", latency "
                  + std::to_string (call.latency) + ", size " + std::to_string (call.width) + "x"
                  + std::to_string (call.height) + ")\n";

    return text;
}

/** The latency that the host was last told of through restartComponent, -1 when it was not. */
int latencyLastReported (const ovhost::RecordingVst3Host& host)
{
    int latency = -1;

    for (const auto& call : host.getCalls())
        if (call.kind == HostCall::Kind::restartComponent && call.latencyChanged)
            latency = call.latency;

    return latency;
}

int numberOf (const ovhost::RecordingVst3Host& host, HostCall::Kind kind)
{
    const auto calls = host.getCalls();
    return (int) std::count_if (calls.begin(), calls.end(), [kind] (const HostCall& c) { return c.kind == kind; });
}

// The 4X choice of the oversample parameter, normalised.
constexpr double kOversample4x = 1.0;

/** A host that calls the plug-in from one thread, the test's: the plug-in must call it back only
    from there (its run loop included), never from a thread of the framework's own. */
class Vst3HostThreads : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE (std::getenv ("DISPLAY"), nullptr) << "the editor's window needs a display: run through ctest, "
                                                        "whose fixture starts one, or set DISPLAY";

        host = std::make_unique<ovhost::RecordingVst3Host> (juce::File (ORVANE_VST3_BUNDLE));
        ASSERT_TRUE (host->getError().isEmpty()) << host->getError();

        // The host reads the latency of the default 2X as soon as it has activated the plug-in.
        host->activate (48000.0, 512);
        EXPECT_EQ (host->getLatency(), 241);

        // With no editor on the host's run loop the framework posts its notice of that change to
        // its own message thread, the only one it has then; the host read the value already.
        // That notice repeats the value at most once; anything else off the host's thread is
        // a fault.
        runMessageLoopUntil ([this] { return latencyLastReported (*host) >= 0; }, 1000);
        const auto offThread = callsOffTheHostThread (*host);
        EXPECT_TRUE (offThread.empty() || offThread == "restartComponent (flags 8, latency 241, size 0x0)\n") << offThread;
        host->forgetCalls();
    }

    void TearDown() override
    {
        host.reset();
    }

    const juce::uint32 oversampleId = (juce::uint32) vst3ParamIdFor ("oversample").getLargeIntValue();
    std::unique_ptr<ovhost::RecordingVst3Host> host;
};
} // namespace

TEST_F (Vst3HostThreads, AViewNotYetAttachedCallsTheHostFromNoOtherThread)
{
    // Made and left unattached for a while, as hosts do; meanwhile the audio thread sets up 4X.
    ASSERT_TRUE (host->createView());
    host->setParameter (oversampleId, kOversample4x);
    host->processBlock();
    runMessageLoopFor (300);
    EXPECT_EQ (callsOffTheHostThread (*host), "");

    // Attached, the editor's size nudge and the pending latency reach the host on its own run loop.
    ASSERT_TRUE (host->attachView());
    EXPECT_TRUE (runMessageLoopUntil ([this] { return latencyLastReported (*host) == 253
                                                      && numberOf (*host, HostCall::Kind::resizeView) >= 2; }, 3000))
        << latencyLastReported (*host) << ", " << numberOf (*host, HostCall::Kind::resizeView) << " resizeView";
    EXPECT_EQ (host->getLatency(), 253);

    host->closeView();
    runMessageLoopFor (100);
    EXPECT_EQ (callsOffTheHostThread (*host), "");
}

TEST_F (Vst3HostThreads, ClosingTheEditorAsTheOversamplingChangesTellsTheHostOnItsOwnThread)
{
    ASSERT_TRUE (host->createView());
    ASSERT_TRUE (host->attachView());
    runMessageLoopFor (200);

    // The audio thread sets up 4X, and the editor closes before the host's loop runs again.
    host->setParameter (oversampleId, kOversample4x);
    host->processBlock();
    host->closeView();
    runMessageLoopFor (300);

    EXPECT_EQ (callsOffTheHostThread (*host), "");
    EXPECT_EQ (latencyLastReported (*host), 253);
    EXPECT_EQ (host->getLatency(), 253);
}
