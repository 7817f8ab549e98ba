#include "OrvaneEditorContent.h"

void OrvaneEditorContent::refreshPresetList()
{
    presetManager.refreshPresetList();
}

void OrvaneEditorContent::setupHelpText()
{
    // Texts are keyed by the parameter a control drives, else by the control's role.
    hoverHelp.setupHelpText ({
        { presetBox, "presetBox" }, { saveButton, "saveButton" }, { deleteButton, "deleteButton" },
        { resetButton, "resetButton" }, { helpButton, "helpButton" }, { undoButton, "undoButton" },
        { redoButton, "redoButton" },

        { oscWaveSelector, "oscWave" },
        { oscRatioKnob.slider, "oscRatio" }, { oscRatioKnob.label, "oscRatio" },
        { oscFineKnob.slider, "oscFine" }, { oscFineKnob.label, "oscFine" },
        { srcOscKnob.slider, "srcOsc" }, { srcOscKnob.label, "srcOsc" },
        { srcInputKnob.slider, "srcInput" }, { srcInputKnob.label, "srcInput" },
        { modFoldKnob.slider, "modFold" }, { modFoldKnob.label, "modFold" },
        { syncButton, "oscSync" }, { divBox, "oscDiv" },

        { pmIndexKnob.slider, "pmIndex" }, { pmIndexKnob.label, "pmIndex" },
        { carrierKnob.slider, "carrier" }, { carrierKnob.label, "carrier" },
        { envToIndexKnob.slider, "envToIndex" }, { envToIndexKnob.label, "envToIndex" },
        { stereoKnob.slider, "stereo" }, { stereoKnob.label, "stereo" },
        { envAtkKnob.slider, "envAtk" }, { envAtkKnob.label, "envAtk" },
        { envRelKnob.slider, "envRel" }, { envRelKnob.label, "envRel" },
        { pmToneKnob.slider, "pmTone" }, { pmToneKnob.label, "pmTone" },

        { foldsKnob.slider, "folds" }, { foldsKnob.label, "folds" },
        { shapeKnob.slider, "shape" }, { shapeKnob.label, "shape" },
        { symmetryKnob.slider, "symmetry" }, { symmetryKnob.label, "symmetry" },
        { toneKnob.slider, "tone" }, { toneKnob.label, "tone" },
        { envToFoldKnob.slider, "envToFold" }, { envToFoldKnob.label, "envToFold" },

        { fbAmountKnob.slider, "fbAmount" }, { fbAmountKnob.label, "fbAmount" },
        { fbFoldKnob.slider, "fbFold" }, { fbFoldKnob.label, "fbFold" },
        { fbToneKnob.slider, "fbTone" }, { fbToneKnob.label, "fbTone" },
        { driftKnob.slider, "drift" }, { driftKnob.label, "drift" },

        { pitchModeSelector, "pitchMode" },
        { freeHzKnob.slider, "freeHz" }, { freeHzKnob.label, "freeHz" },
        { glideKnob.slider, "glide" }, { glideKnob.label, "glide" },
        { inTrimKnob.slider, "inTrim" }, { inTrimKnob.label, "inTrim" },
        { dryWetKnob.slider, "dryWet" }, { dryWetKnob.label, "dryWet" },
        { outTrimKnob.slider, "outTrim" }, { outTrimKnob.label, "outTrim" },
        { oversampleSelector, "oversample" }, { bypassButton, "masterBypass" },
        { inMeter, "inMeter" }, { outMeter, "outMeter" },
    });
}
