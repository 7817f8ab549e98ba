#include "PluginProcessor.h"

#include "PluginEditor.h"
#include "state/SavedState.h"

#include <cmath>

OrvaneAudioProcessor::OrvaneAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, &undoManager, "OrvaneParams", createLayout()),
      params (apvts)
{
    uiSettings.importInto (apvts.state);
}

OrvaneAudioProcessor::~OrvaneAudioProcessor() = default;

const juce::String OrvaneAudioProcessor::getName() const { return "Orvane"; }

void OrvaneAudioProcessor::releaseResources() {}

double OrvaneAudioProcessor::getTailLengthSeconds() const { return 0.1; }
bool OrvaneAudioProcessor::acceptsMidi() const { return true; }
bool OrvaneAudioProcessor::producesMidi() const { return false; }
bool OrvaneAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* OrvaneAudioProcessor::createEditor()
{
    return new OrvaneAudioProcessorEditor (*this);
}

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
    hostRate = sampleRate;
    numChannels = juce::jmax (1, getTotalNumOutputChannels());
    maxSliceLength = juce::jmax (1, maximumExpectedSamplesPerBlock);

    using Oversampling = juce::dsp::Oversampling<float>;
    const auto filter = Oversampling::filterHalfBandFIREquiripple;
    oversampler2x = std::make_unique<Oversampling> ((size_t) numChannels, 1, filter, true, true);
    oversampler4x = std::make_unique<Oversampling> ((size_t) numChannels, 2, filter, true, true);
    oversampler2x->initProcessing ((size_t) maxSliceLength);
    oversampler4x->initProcessing ((size_t) maxSliceLength);

    for (auto& state : channelStates)
        state.prepare (sampleRate);

    pitchTracker.prepare (sampleRate);
    envelopeFollower.prepare (sampleRate);
    driftGenerator.prepare (sampleRate);

    envBuffer.clearQuick();
    envBuffer.insertMultiple (0, 0.0f, maxSliceLength);
    dryBuffer.setSize (numChannels, maxSliceLength);
    bypassBuffer.setSize (numChannels, maxSliceLength);

    const double latency4x = (double) oversampler4x->getLatencyInSamples();
    dryDelay.setMaximumDelayInSamples ((int) std::ceil ((double) 0.004f * sampleRate + latency4x) + 8);
    dryDelay.prepare ({ sampleRate, (juce::uint32) maxSliceLength, (juce::uint32) numChannels });

    for (auto* smoother : { &inGainSmoother, &outGainSmoother, &mixSmoother, &bypassSmoother })
        smoother->reset (sampleRate, 0.02);

    const float bypassed = params.masterBypass->load() > 0.5f ? 1.0f : 0.0f;
    bypassSmoother.setCurrentAndTargetValue (bypassed);
    wasBypassed = bypassed == 1.0f;

    const auto rate = (float) sampleRate;
    wetEnvelope = 0.0f;
    wetAttackCoef = 1.0f - std::exp (-1.0f / (0.01f * rate));
    wetReleaseCoef = 1.0f - std::exp (-1.0f / (0.2f * rate));

    appliedOversampleIndex = -1;
    glidedPitchHz = 110.0f;
    modPhase = 0.0;
    carrierPhase = 0.0;
}

void OrvaneAudioProcessor::setUpOversampling (int oversampleIndex)
{
    appliedOversampleIndex = oversampleIndex;
    const double factor = oversampleIndex == 2 ? 4.0 : (oversampleIndex == 1 ? 2.0 : 1.0);
    workingRate = hostRate * factor;

    oversampler2x->reset();
    oversampler4x->reset();

    // A 10 Hz high-pass at the working rate.
    const float pole = 1.0f + (float) (-62.83185307179586 / workingRate);

    for (auto& state : channelStates)
    {
        state.reset();
        state.setDcPoles (pole);
    }

    forEachWorkingRateSmoother ([this] (auto& smoother) { smoother.reset (workingRate, 0.02); });
    snapSmoothers = true;

    float latency = 0.0f;
    if (oversampleIndex == 1)
        latency = oversampler2x->getLatencyInSamples();
    else if (oversampleIndex == 2)
        latency = oversampler4x->getLatencyInSamples();

    dryDelaySamples = (float) hostRate * 0.004f + latency;
    dryDelay.reset();

    setLatencySamples ((int) std::round (dryDelaySamples));
}

void OrvaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    juce::ScopedNoDenormals noDenormals;

    const int n = buffer.getNumSamples();
    const int ch = juce::jmin (buffer.getNumChannels(), numChannels);

    if (n == 0 || ch == 0)
        return;

    for (const auto metadata : midiMessages)
    {
        const auto* data = metadata.data;

        if (metadata.numBytes >= 3 && (data[0] & 0xf0) == 0x90 && data[2] != 0)
            midiPitchHz = (float) (440.0 * std::pow (2.0, ((double) data[1] - 69.0) / 12.0));
    }

    const int oversampleIndex = (int) params.oversample->load();

    if (oversampleIndex != appliedOversampleIndex)
        setUpOversampling (oversampleIndex);

    const bool bypass = params.masterBypass->load() > 0.5f;

    for (int start = 0; start < n; start += maxSliceLength)
    {
        const int length = juce::jmin (n - start, maxSliceLength);
        juce::AudioBuffer<float> slice (buffer.getArrayOfWritePointers(), ch, start, length);
        processChunk (slice, bypass);
    }

    for (int c = ch; c < buffer.getNumChannels(); ++c)
        buffer.clear (c, 0, n);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new OrvaneAudioProcessor();
}
