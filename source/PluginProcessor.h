#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/ChannelState.h"
#include "engine/DriftGenerator.h"
#include "engine/EnvelopeFollower.h"
#include "state/GlobalUiSettings.h"
#include "engine/ParameterLayout.h"
#include "engine/PitchTracker.h"
#include "engine/PublishedValues.h"

/** The plug-in instance: parameter tree with undo history, per-user UI settings, the whole
    signal chain and the values published to the editor. */
class OrvaneAudioProcessor : public juce::AudioProcessor
{
public:
    static constexpr int kScopeSize = PublishedValues::kScopeSize;

    using LinearSmoother = OvSmoothedValue<juce::ValueSmoothingTypes::Linear>;
    using MultiplicativeSmoother = OvSmoothedValue<juce::ValueSmoothingTypes::Multiplicative>;

    OrvaneAudioProcessor();
    ~OrvaneAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** Runs the whole chain on one slice of at most maxSliceLength samples, in place. */
    void processChunk (juce::AudioBuffer<float>& slice, bool bypass);

    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout();

    /** Seeds the drift's random generator; a new instance seeds itself from the clock. */
    void setDriftSeed (juce::int64 seed) noexcept { driftGenerator.setSeed (seed); }

    juce::UndoManager undoManager { 1000000, 99 };
    juce::AudioProcessorValueTreeState apvts;
    GlobalUiSettings uiSettings;

    /** The meters, envelope, pitch and scope values the audio thread publishes. */
    const PublishedValues& published() const noexcept { return publishedValues; }

    PublishedValues publishedValues;

    // Signal-chain state; public so that tests and benchmarks can observe it.
    std::array<ChannelState, 2> channelStates {};
    PitchTracker pitchTracker;
    EnvelopeFollower envelopeFollower;
    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler2x;
    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler4x;
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> dryDelay;
    juce::AudioBuffer<float> dryBuffer;
    juce::AudioBuffer<float> bypassBuffer;
    int maxSliceLength = 512;
    juce::Array<float> envBuffer;
    double hostRate = 44100.0;
    double workingRate = 44100.0;
    int numChannels = 2;
    int appliedOversampleIndex = -1;
    float dryDelaySamples = 0.0f;
    float midiPitchHz = 110.0f;
    float glidedPitchHz = 110.0f;
    std::array<float, 5> pitchHistory { 110.0f, 110.0f, 110.0f, 110.0f, 110.0f };
    int pitchHistoryPos = 0;
    float wetEnvelope = 0.0f;
    float wetAttackCoef = 0.01f;
    float wetReleaseCoef = 0.001f;
    DriftGenerator driftGenerator;
    double modPhase = 0.0;
    double carrierPhase = 0.0;
    LinearSmoother inGainSmoother;
    LinearSmoother outGainSmoother;
    LinearSmoother mixSmoother;
    MultiplicativeSmoother pmToneSmoother { 1.0f };
    LinearSmoother bypassSmoother;
    bool wasBypassed = false;
    bool snapSmoothers = true;
    LinearSmoother srcOscSmoother, srcInputSmoother, fbGainSmoother, modFoldSmoother,
                   pmIndexSmoother, envToIndexSmoother, carrierSmoother, stereoSmoother,
                   foldsSmoother, envToFoldSmoother, shapeSmoother, symmetrySmoother,
                   fbFoldSmoother, toneSmoother, fbToneSmoother, oscFineSmoother;

private:
    /** What a slice hands to the working-rate loop. */
    struct WorkingRateInputs
    {
        float pitchTarget = 110.0f;
        float glideCoef = 1.0f;
        float ratio = 1.0f;
        bool syncOn = false;
        float syncHz = 0.0f;
        int wave = 0;
        int factor = 1;
        int shift = 0;
        float invRate = 0.0f;
        float baseDelay = 0.0f;
    };

    void setUpOversampling (int oversampleIndex);

    /** Calls f with each of the 17 working-rate smoothers. */
    template <typename Function>
    void forEachWorkingRateSmoother (Function&& f)
    {
        for (auto* smoother : { &srcOscSmoother, &srcInputSmoother, &fbGainSmoother, &modFoldSmoother,
                                &pmIndexSmoother, &envToIndexSmoother, &carrierSmoother, &stereoSmoother,
                                &foldsSmoother, &envToFoldSmoother, &shapeSmoother, &symmetrySmoother,
                                &fbFoldSmoother, &toneSmoother, &fbToneSmoother, &oscFineSmoother })
            f (*smoother);

        f (pmToneSmoother);
    }

    /** The working-rate controls of one sample, in the order their smoothers advance. */
    struct WorkingControls
    {
        float oscFine, srcOsc, srcInput, fbGain, modFold, pmIndex, envToIndex, carrier, stereo,
              folds, envToFold, shape, symmetry, fbFold, tone, fbTone, pmTone;
    };

    void runWorkingRateLoop (float* const* channels, int numSliceChannels, int numHostSamples,
                             const WorkingRateInputs& in) noexcept;
    template <bool controlsSteady>
    void runWorkingRateSamples (float* const* channels, int numSliceChannels, int numHostSamples,
                                const WorkingRateInputs& in) noexcept;
    WorkingControls nextWorkingControls() noexcept;
    WorkingControls workingControlTargets() const noexcept;
    double hostTempoOr120() const;

    // The parameters' atomic plain values, looked up once at construction.
    EngineParameters params;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneAudioProcessor)
};
