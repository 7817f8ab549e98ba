#include "PluginProcessor.h"

void OrvaneAudioProcessor::processChunk (juce::AudioBuffer<float>& slice, bool bypass)
{
    juce::ignoreUnused (slice, bypass);
}
