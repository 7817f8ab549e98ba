#include "OrvaneEditorContent.h"

void OrvaneEditorContent::refreshPresetList()
{
    presetManager.refreshPresetList();
}

void OrvaneEditorContent::setupHelpText()
{
    // Texts are keyed by the parameter a control drives, else by the control's role.
    using Key = HoverHelp::Key;

    hoverHelp.setupHelpText ({
        { presetBox, Key::presetBox }, { saveButton, Key::saveButton }, { deleteButton, Key::deleteButton },
        { resetButton, Key::resetButton }, { helpButton, Key::helpButton }, { undoButton, Key::undoButton },
        { redoButton, Key::redoButton },

        { oscWaveSelector, Key::oscWave },
        { oscRatioKnob.slider, Key::oscRatio }, { oscRatioKnob.label, Key::oscRatio },
        { oscFineKnob.slider, Key::oscFine }, { oscFineKnob.label, Key::oscFine },
        { srcOscKnob.slider, Key::srcOsc }, { srcOscKnob.label, Key::srcOsc },
        { srcInputKnob.slider, Key::srcInput }, { srcInputKnob.label, Key::srcInput },
        { modFoldKnob.slider, Key::modFold }, { modFoldKnob.label, Key::modFold },
        { syncButton, Key::oscSync }, { divBox, Key::oscDiv },

        { pmIndexKnob.slider, Key::pmIndex }, { pmIndexKnob.label, Key::pmIndex },
        { carrierKnob.slider, Key::carrier }, { carrierKnob.label, Key::carrier },
        { envToIndexKnob.slider, Key::envToIndex }, { envToIndexKnob.label, Key::envToIndex },
        { stereoKnob.slider, Key::stereo }, { stereoKnob.label, Key::stereo },
        { envAtkKnob.slider, Key::envAtk }, { envAtkKnob.label, Key::envAtk },
        { envRelKnob.slider, Key::envRel }, { envRelKnob.label, Key::envRel },
        { pmToneKnob.slider, Key::pmTone }, { pmToneKnob.label, Key::pmTone },

        { foldsKnob.slider, Key::folds }, { foldsKnob.label, Key::folds },
        { shapeKnob.slider, Key::shape }, { shapeKnob.label, Key::shape },
        { symmetryKnob.slider, Key::symmetry }, { symmetryKnob.label, Key::symmetry },
        { toneKnob.slider, Key::tone }, { toneKnob.label, Key::tone },
        { envToFoldKnob.slider, Key::envToFold }, { envToFoldKnob.label, Key::envToFold },

        { fbAmountKnob.slider, Key::fbAmount }, { fbAmountKnob.label, Key::fbAmount },
        { fbFoldKnob.slider, Key::fbFold }, { fbFoldKnob.label, Key::fbFold },
        { fbToneKnob.slider, Key::fbTone }, { fbToneKnob.label, Key::fbTone },
        { driftKnob.slider, Key::drift }, { driftKnob.label, Key::drift },

        { pitchModeSelector, Key::pitchMode },
        { freeHzKnob.slider, Key::freeHz }, { freeHzKnob.label, Key::freeHz },
        { glideKnob.slider, Key::glide }, { glideKnob.label, Key::glide },
        { inTrimKnob.slider, Key::inTrim }, { inTrimKnob.label, Key::inTrim },
        { dryWetKnob.slider, Key::dryWet }, { dryWetKnob.label, Key::dryWet },
        { outTrimKnob.slider, Key::outTrim }, { outTrimKnob.label, Key::outTrim },
        { oversampleSelector, Key::oversample }, { bypassButton, Key::masterBypass },
        { inMeter, Key::inMeter }, { outMeter, Key::outMeter },
    });
}
