#include "PitchReadout.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

juce::String ovPitchReadoutText (int pitchMode, float hz, float confidence)
{
    const auto hzText = juce::String ((double) hz, 1) + " Hz";

    if (pitchMode == 1)
    {
        // Before the first slice the pitch is 0: the name comes from 20 Hz, the number from hz.
        const auto note = (int) std::lround (12.0 * std::log2 ((double) juce::jmax (hz, 20.0f) / 440.0) + 69.0);
        return "MIDI  " + juce::MidiMessage::getMidiNoteName (note, true, true, 3) + "  " + hzText;
    }

    if (pitchMode == 0)
        return "TRACK  " + hzText + (confidence < 0.4f ? "  ~" : "");

    return "FREE  " + hzText;
}
