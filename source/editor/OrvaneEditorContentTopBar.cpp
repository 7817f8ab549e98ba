/*
 * Passes preset list refreshes on to the preset manager and registers the help text targets. Plain
 * controls go in as a component with a key, knobs as a slider and caption that share one key.
 */
#include "OrvaneEditorContent.h"

void OrvaneEditorContent::refreshPresetList()
{
    presetManager.refreshPresetList();
}

void OrvaneEditorContent::setupHelpText()
{
    // Texts are keyed by the parameter a control drives, else by the control's role.
    using Key = HoverHelp::Key;
    // Takes the knob by reference, so the target is made from the editor's own slider and label
    // and not from copies.
    const auto knob = [] (Knob& k, Key key) { return HoverHelp::KnobTarget { k.slider, k.label, key }; };

    // The first list holds single components, the second knobs. The second names the same 26
    // knobs, in the same order, as stagesKnobPlaces and masterKnobPlaces, so a knob added to those
    // tables also needs an entry here to be given its help key.
    hoverHelp.setupHelpText (
        { { presetBox, Key::presetBox }, { saveButton, Key::saveButton }, { deleteButton, Key::deleteButton },
          { resetButton, Key::resetButton }, { helpButton, Key::helpButton }, { undoButton, Key::undoButton },
          { redoButton, Key::redoButton },
          { oscWaveSelector, Key::oscWave }, { syncButton, Key::oscSync }, { divBox, Key::oscDiv },
          { pitchModeSelector, Key::pitchMode }, { oversampleSelector, Key::oversample },
          { bypassButton, Key::masterBypass }, { inMeter, Key::inMeter }, { outMeter, Key::outMeter } },

        // The strips MODULATOR, PM, FOLD and FEEDBACK, then MASTER.
        { knob (oscRatioKnob, Key::oscRatio), knob (oscFineKnob, Key::oscFine), knob (srcOscKnob, Key::srcOsc),
          knob (srcInputKnob, Key::srcInput), knob (modFoldKnob, Key::modFold),
          knob (pmIndexKnob, Key::pmIndex), knob (carrierKnob, Key::carrier), knob (envToIndexKnob, Key::envToIndex),
          knob (stereoKnob, Key::stereo), knob (envAtkKnob, Key::envAtk), knob (envRelKnob, Key::envRel),
          knob (pmToneKnob, Key::pmTone),
          knob (foldsKnob, Key::folds), knob (shapeKnob, Key::shape), knob (symmetryKnob, Key::symmetry),
          knob (toneKnob, Key::tone), knob (envToFoldKnob, Key::envToFold),
          knob (fbAmountKnob, Key::fbAmount), knob (fbFoldKnob, Key::fbFold), knob (fbToneKnob, Key::fbTone),
          knob (driftKnob, Key::drift),
          knob (freeHzKnob, Key::freeHz), knob (glideKnob, Key::glide), knob (inTrimKnob, Key::inTrim),
          knob (dryWetKnob, Key::dryWet), knob (outTrimKnob, Key::outTrim) });
}
