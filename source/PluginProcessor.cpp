#include "PluginProcessor.h"

#include "parameters/ParameterLayout.h"
#include "state/SavedState.h"

#include <cmath>

namespace
{
ParameterValues valuesOf (juce::AudioProcessorValueTreeState& tree)
{
    ParameterValues values {};

    for (const auto& spec : kParameterTable)
    {
        values[(size_t) spec.index] = tree.getRawParameterValue (spec.id);
        jassert (values[(size_t) spec.index] != nullptr);
    }

    return values;
}
} // namespace

OrvaneAudioProcessor::OrvaneAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, &undoManager, "OrvaneParams", createLayout()),
      oversampleValue (*apvts.getRawParameterValue ("oversample")),
      bypassValue (*apvts.getRawParameterValue ("masterBypass")),
      engine (valuesOf (apvts))
{
    uiSettings.importInto (apvts.state);

    // The audio thread neither locks nor calls the host: it leaves the latency it runs at in
    // latencyInUse, and this timer hands it to the host from the message thread.
    startTimer (kLatencyReportIntervalMs);
}

juce::AudioProcessorValueTreeState::ParameterLayout OrvaneAudioProcessor::createLayout()
{
    return ovCreateParameterLayout();
}

OrvaneAudioProcessor::~OrvaneAudioProcessor()
{
    stopTimer();
}

void OrvaneAudioProcessor::timerCallback()
{
    reportPendingLatency();
}

bool OrvaneAudioProcessor::mayReportLatencyHere() const
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return false;

    return wrapperType != wrapperType_VST3 || juce::Thread::getCurrentThread() == nullptr;
}

void OrvaneAudioProcessor::reportPendingLatency()
{
    const int latency = latencyInUse.load (std::memory_order_relaxed);

    // Otherwise the change waits for the next preparation or a tick on the host's thread.
    if (latency >= 0 && mayReportLatencyHere())
        setLatencySamples (latency);
}

const juce::String OrvaneAudioProcessor::getName() const { return "Orvane"; }

void OrvaneAudioProcessor::releaseResources() {}

double OrvaneAudioProcessor::getTailLengthSeconds() const { return 0.1; }
bool OrvaneAudioProcessor::acceptsMidi() const { return true; }
bool OrvaneAudioProcessor::producesMidi() const { return false; }
bool OrvaneAudioProcessor::isMidiEffect() const { return false; }

bool OrvaneAudioProcessor::hasEditor() const { return true; }

int OrvaneAudioProcessor::getNumPrograms() { return 1; }
int OrvaneAudioProcessor::getCurrentProgram() { return 0; }
void OrvaneAudioProcessor::setCurrentProgram (int) {}
const juce::String OrvaneAudioProcessor::getProgramName (int) { return {}; }
void OrvaneAudioProcessor::changeProgramName (int, const juce::String&) {}

void OrvaneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    SavedState::write (apvts, destData);
}

void OrvaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    SavedState::restore (apvts, undoManager, data, sizeInBytes);

    // A project's editor scale and collapsed flags get the settings file's checks.
    uiSettings.checkPropertiesOf (apvts.state);
}

bool OrvaneAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();

    return in == out
        && (in == juce::AudioChannelSet::mono() || in == juce::AudioChannelSet::stereo());
}

void OrvaneAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    engine.prepare (sampleRate, maximumExpectedSamplesPerBlock, juce::jmax (1, getTotalNumOutputChannels()));

    // The host reads the latency as soon as it has activated the plug-in, on the thread that
    // called this: it gets the one of the oversampling in force, written on that thread.
    const int latency = engine.latencyFor (ovChoiceIndex (oversampleValue.load(), 3));
    latencyInUse.store (latency, std::memory_order_relaxed);
    setLatencySamples (latency);
}

double OrvaneAudioProcessor::hostTempoOr120() const
{
    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition())
            if (const auto bpm = position->getBpm())
                return *bpm;

    return 120.0;
}

void OrvaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    juce::ScopedNoDenormals noDenormals;

    const int n = buffer.getNumSamples();
    const int ch = juce::jmin (buffer.getNumChannels(), engine.getNumChannels());

    if (n == 0 || ch == 0)
        return;

    // A host that processes before preparing gets silence.
    if (! engine.isPrepared())
    {
        buffer.clear();
        return;
    }

    // A note-on with a velocity sets the MIDI pitch for the whole block; the last one wins.
    for (const auto metadata : midiMessages)
    {
        const auto* data = metadata.data;

        if (metadata.numBytes >= 3 && (data[0] & 0xf0) == 0x90 && data[2] != 0)
            engine.setMidiPitch ((float) (440.0 * std::pow (2.0, ((double) data[1] - 69.0) / 12.0)));
    }

    if (engine.setOversampling (ovChoiceIndex (oversampleValue.load(), 3)))
        latencyInUse.store (engine.latencyInSamples(), std::memory_order_relaxed);

    const bool bypass = bypassValue.load() > 0.5f;
    engine.setTempo (hostTempoOr120());

    const int sliceLength = engine.getMaxSliceLength();

    for (int start = 0; start < n; start += sliceLength)
    {
        const int length = juce::jmin (n - start, sliceLength);
        juce::AudioBuffer<float> slice (buffer.getArrayOfWritePointers(), ch, start, length);
        engine.processChunk (slice, bypass);
    }

    for (int c = ch; c < buffer.getNumChannels(); ++c)
        buffer.clear (c, 0, n);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new OrvaneAudioProcessor();
}
