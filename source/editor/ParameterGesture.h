#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Sets a parameter from the editor as the host expects of a user's change: one change gesture
    around the new normalised value, sent to the host. Begins no undo step of its own. */
inline void ovSetInGesture (juce::AudioProcessorParameter& parameter, float normalisedValue)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalisedValue);
    parameter.endChangeGesture();
}
