#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/OrvaneEngine.h"
#include "engine/PublishedValues.h"
#include "state/GlobalUiSettings.h"

/** The plug-in instance as the host sees it: the parameter tree with its undo history, the
    saved state, the per-user UI settings, the buses, MIDI, the latency report and the slicing
    of host blocks. The sound is the engine's. */
class OrvaneAudioProcessor : public juce::AudioProcessor,
                             private juce::Timer
{
public:
    static constexpr int kScopeSize = PublishedValues::kScopeSize;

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

    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout();

    /** How often the message thread looks for a new latency to report, in milliseconds. */
    static constexpr int kLatencyReportIntervalMs = 10;

    /** Reports the latency in use (set by the preparation or by the audio thread) if it is new
        and this thread may tell the host. The editor calls it as it closes: for a VST3 on Linux
        the last moment at which the message thread is the host's own. */
    void reportPendingLatency();

    /** The meters, envelope, pitch and scope values the audio thread publishes. */
    const PublishedValues& published() const noexcept { return engine.published(); }

    /** Seeds the drift's random generator; a new instance seeds itself from the clock. */
    void setDriftSeed (juce::int64 seed) noexcept { engine.setDriftSeed (seed); }

    /** Runs the engine's hot loops for at most this instruction-set level (same bits at each). */
    void limitCpuLevel (CpuLevel level) noexcept { engine.limitCpuLevel (level); }

    juce::UndoManager undoManager { 1000000, 99 };
    juce::AudioProcessorValueTreeState apvts;
    GlobalUiSettings uiSettings;

private:
    friend struct OrvaneTestProbe;

    double hostTempoOr120() const;

    /** Reports the latency the audio thread now runs at to the host, on the message thread. */
    void timerCallback() override;

    /** True on a thread from which a new latency reaches the host safely: the message thread,
        unless it is one of the framework's own threads under the VST3 wrapper. On Linux that
        wrapper runs the message loop on a private thread whenever no editor is on the host's
        run loop; a report from there would write the latency while the host's thread reads it
        and would call the host's restartComponent from that thread. */
    bool mayReportLatencyHere() const;

    const std::atomic<float>& oversampleValue;
    const std::atomic<float>& bypassValue;
    OrvaneEngine engine;

    // The latency the host should hear: set by prepareToPlay for the oversampling in force, then
    // by the audio thread at each set-up; -1 before the first preparation.
    std::atomic<int> latencyInUse { -1 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneAudioProcessor)
};
