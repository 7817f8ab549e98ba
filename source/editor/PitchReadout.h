#pragma once

#include <juce_core/juce_core.h>

/** The top bar's pitch readout for the pitch mode (0 TRACK, 1 MIDI, anything else FREE), the
    displayed pitch in Hz and the tracker's confidence: "TRACK  110.0 Hz" (with "  ~" below a
    confidence of 0.4), "MIDI  A1  110.0 Hz" (the nearest note, from 20 Hz up, middle C as C3),
    "FREE  110.0 Hz". */
juce::String ovPitchReadoutText (int pitchMode, float hz, float confidence);
