#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The host parameters of the table, in its order, each with its range, default and texts. */
juce::AudioProcessorValueTreeState::ParameterLayout ovCreateParameterLayout();
