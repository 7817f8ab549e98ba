/*
 * Builds the editor's controls, ties them to the processor's parameters and refreshes them from a
 * timer. The constructor's steps run in a fixed order, and finishSetUp comes last because it
 * adjusts what the attachments installed and needs the section flags before it sets the size.
 * Knobs, toggles and the division box follow their parameters through attachments. The three step
 * selectors have none: picks go out through writeStepIndex, and outside changes come back through
 * stepIndexOf on a tick. The collapsed flags mirror the state tree and are read again on each
 * tick.
 */
#include "OrvaneEditorContent.h"

#include "BinaryData.h"
#include "ControlBindings.h"
#include "Palette.h"
#include "ParameterGesture.h"
#include "PitchReadout.h"
#include "PluginProcessor.h"

#include <cmath>
#include <utility>

// presetManager is handed presetBox and this component while the members are still being
// initialised; the box is declared earlier, so it already exists by then.
OrvaneEditorContent::OrvaneEditorContent (OrvaneAudioProcessor& processorToEdit, juce::File presetsDir)
    : processor (processorToEdit),
      apvts (processorToEdit.apvts),
      transferDisplay (processorToEdit),
      modScope (processorToEdit),
      undoListener (processorToEdit.undoManager),
      presetManager (processorToEdit.apvts, processorToEdit.undoManager, presetBox, *this, std::move (presetsDir))
{
    // An opaque component promises to fill its whole area when painting, since nothing behind it
    // is drawn first.
    setOpaque (true);
    // Set before any child is added, so that the children find this look-and-feel through their
    // parent from the start.
    setLookAndFeel (&lookAndFeel);

    // Children are stacked in the order they are added: the displays lowest.
    loadLogo();
    addDisplays();
    addTopBar();
    addPointerListeners();
    addStages();
    addMaster();
    finishSetUp();
}

void OrvaneEditorContent::loadLogo()
{
    // The logo's white shapes are drawn in a light grey.
    logo = juce::Drawable::createFromImageData (BinaryData::tovrik_logo_svg,
                                                (size_t) BinaryData::tovrik_logo_svgSize);

    if (logo != nullptr)
        logo->replaceColour (juce::Colours::white, juce::Colour (0xFFA6A6A6));
}

void OrvaneEditorContent::addDisplays()
{
    addAndMakeVisible (transferDisplay);
    addAndMakeVisible (modScope);
}

void OrvaneEditorContent::addTopBar()
{
    // A pick of the preset already selected loads it again.
    presetBox.setTextWhenNothingSelected ("-- no preset --");
    presetBox.onChange = [this] { presetManager.loadSelectedPreset(); };
    presetBox.onReselect = [this] { presetManager.loadSelectedPreset(); };
    addAndMakeVisible (presetBox);

    saveButton.setButtonText ("SAVE");
    saveButton.onClick = [this] { presetManager.doSavePreset(); };
    addAndMakeVisible (saveButton);

    deleteButton.setButtonText ("DEL");
    deleteButton.setColour (juce::TextButton::textColourOffId, juce::Colour (ovRed));
    deleteButton.onClick = [this] { presetManager.deleteSelectedPreset(); };
    addAndMakeVisible (deleteButton);

    resetButton.setButtonText ("RESET");
    resetButton.onClick = [this] { presetManager.resetAllParameters(); };
    addAndMakeVisible (resetButton);

    // No text is set here; updatePitchReadout fills the label on the timer.
    pitchReadout.setJustificationType (juce::Justification::centred);
    pitchReadout.setColour (juce::Label::textColourId, juce::Colour (ovBlue));
    addAndMakeVisible (pitchReadout);

    // The button flips its state before onClick runs, so the callback below reads the new state,
    // not the one before the click.
    helpButton.setClickingTogglesState (true);
    helpButton.setColour (juce::TextButton::buttonColourId, juce::Colour (ovBgPanel));
    helpButton.setColour (juce::TextButton::textColourOffId, juce::Colour (ovDim));
    // An alpha of 0xD9 is 217 of 255, about 85 percent opaque; bindToggle uses the same value for
    // its buttons.
    helpButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (ovSpice).withAlpha ((juce::uint8) 0xD9));
    helpButton.onClick = [this] { hoverHelp.setActive (helpButton.getToggleState()); };
    addAndMakeVisible (helpButton);

    for (auto* arrow : { &undoButton, &redoButton })
    {
        arrow->setColour (juce::TextButton::buttonColourId, juce::Colour (ovBgPanel));
        arrow->setColour (juce::TextButton::textColourOffId, juce::Colour (ovDim));
        addAndMakeVisible (*arrow);
    }

    // The arrows only call the undo manager; whether they are enabled is settled at the next tick
    // by updateUndoArrows.
    undoButton.onClick = [this] { processor.undoManager.undo(); };
    redoButton.onClick = [this] { processor.undoManager.redo(); };
}

void OrvaneEditorContent::addPointerListeners()
{
    // The true flag asks for the events of nested children as well. It also covers the stage and
    // master controls, which are added after this call.
    addMouseListener (&helpListener, true);
    addMouseListener (&undoListener, true);

    addAndMakeVisible (helpOverlay);
}

void OrvaneEditorContent::addStages()
{
    const juce::Colour violet (ovViolet), blue (ovBlue), spice (ovSpice), red (ovRed);

    // MODULATOR strip.
    addStepSelector (oscWaveSelector, violet, { "SINE", "TRI", "SAW", "SQR" }, "oscWave");

    styleKnob (oscRatioKnob, "RATIO", "oscRatio", violet);
    styleKnob (oscFineKnob, "FINE", "oscFine", violet);
    styleKnob (srcOscKnob, "OSC", "srcOsc", violet);
    styleKnob (srcInputKnob, "INPUT", "srcInput", violet);
    styleKnob (modFoldKnob, "FOLD", "modFold", violet);

    // syncAttachment is filled in by bindToggle, which keeps the binding alive in the member.
    bindToggle (syncButton, "SYNC", "oscSync", violet, syncAttachment);

    // The attachment picks by position: choice index i is the item with id i + 1.
    divBox.addItemList ({ "1/1", "1/2", "1/4", "1/4T", "1/8", "1/8T", "1/16", "1/16T" }, 1);
    addAndMakeVisible (divBox);
    // Made after the items are in, because the attachment selects the current choice at once and
    // maps the value by the number of items: with these 8, a normalised 3/7 selects index 3,
    // "1/4T".
    divAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (apvts, "oscDiv", divBox);

    // PM, FOLD and FEEDBACK strips.
    styleKnob (pmIndexKnob, "INDEX", "pmIndex", blue);
    styleKnob (carrierKnob, "CARRIER", "carrier", blue);
    styleKnob (envToIndexKnob, "ENV>IDX", "envToIndex", blue);
    styleKnob (stereoKnob, "STEREO", "stereo", blue);
    styleKnob (envAtkKnob, "ATK", "envAtk", blue);
    styleKnob (envRelKnob, "REL", "envRel", blue);
    styleKnob (pmToneKnob, "TONE", "pmTone", blue);
    styleKnob (foldsKnob, "FOLDS", "folds", spice);
    styleKnob (shapeKnob, "SHAPE", "shape", spice);
    styleKnob (symmetryKnob, "SYM", "symmetry", spice);
    styleKnob (toneKnob, "TONE", "tone", spice);
    styleKnob (envToFoldKnob, "ENV>FLD", "envToFold", spice);
    styleKnob (fbAmountKnob, "AMOUNT", "fbAmount", red);
    styleKnob (fbFoldKnob, "FOLD", "fbFold", red);
    styleKnob (fbToneKnob, "TONE", "fbTone", red);
    styleKnob (driftKnob, "DRIFT", "drift", red);
}

void OrvaneEditorContent::addMaster()
{
    const juce::Colour blue (ovBlue), spice (ovSpice), red (ovRed);

    // The order of the items is the order of the parameter's steps, since a pick is written and
    // read back by its position: TRACK is 0, MIDI 1 and FREE 2.
    addStepSelector (pitchModeSelector, blue, { "TRACK", "MIDI", "FREE" }, "pitchMode");
    addCaption (pitchLabel, "PITCH", 10.0f);

    styleKnob (freeHzKnob, "FREE HZ", "freeHz", spice);
    styleKnob (glideKnob, "GLIDE", "glide", spice);
    styleKnob (inTrimKnob, "IN", "inTrim", spice);
    styleKnob (dryWetKnob, "DRY/WET", "dryWet", spice);
    styleKnob (outTrimKnob, "OUT", "outTrim", spice);

    addStepSelector (oversampleSelector, spice, { "OFF", "2X", "4X" }, "oversample");
    addCaption (osLabel, "OS", 10.0f);

    bindToggle (bypassButton, "BYPASS", "masterBypass", red, bypassAttachment);

    // The meters have no attachment; updateMeters feeds them the published peaks.
    addAndMakeVisible (inMeter);
    addAndMakeVisible (outMeter);

    // The look-and-feel draws every label in its letters font: these fonts do not show.
    addCaption (inLabel, "IN", 8.0f);
    addCaption (outLabel, "OUT", 8.0f);
}

void OrvaneEditorContent::finishSetUp()
{
    refreshPresetList();

    // The flags must be read first, as both the children's visibility and the height set below
    // depend on them.
    readCollapsedFlags();
    applySectionVisibility();

    // After every attachment has installed its parameter's texts; RATIO keeps its own.
    ovApplyAdaptiveDecimals (*this);
    oscRatioKnob.slider.textFromValueFunction = ovRatioText;
    oscRatioKnob.slider.valueFromTextFunction = ovRatioFromText;
    // The value box still shows the text made with the earlier function, so it is refreshed by
    // hand.
    oscRatioKnob.slider.updateText();

    setupHelpText();
    // A tick every 33 ms is about 30 a second; the meters' fall rate in updateMeters is reckoned
    // for this interval.
    startTimer (33);
    // Comes last: the change from an empty size triggers the first resized(), which lays out the
    // children built above.
    setSize (860, contentHeight());
}

OrvaneEditorContent::~OrvaneEditorContent()
{
    // The timer goes first, so no tick can reach members that are being taken down.
    stopTimer();
    // Both listeners and the look-and-feel are members, destroyed before the Component base; the
    // base must let go of them while they still exist.
    removeMouseListener (&helpListener);
    removeMouseListener (&undoListener);
    setLookAndFeel (nullptr);
}

void OrvaneEditorContent::styleKnob (Knob& knob, const juce::String& caption, const juce::String& parameterID,
                                     juce::Colour accent)
{
    // Added first, so that its value box is made by the content's look-and-feel.
    auto& slider = knob.slider;
    addAndMakeVisible (slider);
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    // The false makes the value box editable, so a value can be typed as well as dragged.
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 64, 16);
    // The property holds the ARGB bits as a signed int, so a reader has to cast them back to an
    // unsigned value before making a colour.
    slider.getProperties().set ("accentColour", (int) accent.getARGB());
    slider.setColour (juce::Slider::textBoxTextColourId, accent);
    slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (ovBgMid));
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));

    knob.label.setText (caption, juce::dontSendNotification);
    knob.label.setJustificationType (juce::Justification::centred);
    knob.label.setColour (juce::Label::textColourId, juce::Colour (ovDim));
    knob.label.setFont (ovLettersFont (10.0f));
    addAndMakeVisible (knob.label);

    // Takes over the parameter's range, texts and default, with the tree's undo manager.
    knob.attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (apvts, parameterID, slider);
}

void OrvaneEditorContent::addStepSelector (StepSlider& selector, juce::Colour colour, const juce::StringArray& items,
                                           const juce::String& parameterID)
{
    selector.colour = colour;
    selector.repaint();
    selector.items = items;
    selector.repaint();
    // parameterID is captured by value: callers pass literals, whose temporary String is gone once
    // this function returns. The starting index is not set here but by updateStepSelectors.
    selector.onChange = [this, parameterID] (int index) { writeStepIndex (parameterID, index); };
    addAndMakeVisible (selector);
}

void OrvaneEditorContent::bindToggle (juce::TextButton& button, const juce::String& text,
                                      const juce::String& parameterID, juce::Colour colour,
                                      std::unique_ptr<ButtonAttachment>& slot)
{
    button.setButtonText (text);
    // The attachment writes the button's toggle state to the parameter on a click, so a button
    // that did not toggle itself would never change it.
    button.setClickingTogglesState (true);
    button.setColour (juce::TextButton::buttonOnColourId, colour.withAlpha ((juce::uint8) 0xD9));
    button.setColour (juce::TextButton::textColourOnId, juce::Colours::black);
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (ovDim));
    addAndMakeVisible (button);
    slot = std::make_unique<ButtonAttachment> (apvts, parameterID, button);
}

void OrvaneEditorContent::addCaption (juce::Label& label, const juce::String& text, float fontHeight)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setFont (ovLettersFont (fontHeight));
    addAndMakeVisible (label);
}

void OrvaneEditorContent::writeStepIndex (const juce::String& parameterID, int index)
{
    auto* parameter = apvts.getParameter (parameterID);

    if (parameter == nullptr)
        return;

    const auto n = parameter->getNumSteps();
    // Spreads the indices evenly over 0 to 1: with 4 steps, index 2 becomes 2/3, which stepIndexOf
    // turns back into 2. Fewer than 2 steps give 0 and avoid a division by zero.
    const auto value = n >= 2 ? (float) index / (float) (n - 1) : 0.0f;

    // Where an undo step begins is decided by the press.
    ovSetInGesture (*parameter, value);
}

bool OrvaneEditorContent::isCollapsed (int section) const
{
    // The assertion acts in debug builds only; elsewhere an index other than 0 or 1 selects
    // MASTER.
    jassert (section >= 0 && section < 3);
    return section == 0 ? displayCollapsed : (section == 1 ? stagesCollapsed : masterCollapsed);
}

// Returns a reference, so that readCollapsedFlags can compare and assign through the same
// selection.
bool& OrvaneEditorContent::collapsedFlag (int section)
{
    jassert (section >= 0 && section < 3);
    return section == 0 ? displayCollapsed : (section == 1 ? stagesCollapsed : masterCollapsed);
}

bool OrvaneEditorContent::readCollapsedFlags()
{
    auto changed = false;

    for (int section = 0; section < 3; ++section)
    {
        const auto& stored = apvts.state.getProperty (GlobalUiSettings::kCollapsedKeys[section]);
        const auto collapsed = GlobalUiSettings::collapsedFrom (stored);
        // Compared before the assignment below, which would otherwise make the two equal. A
        // difference found in one section is kept while the remaining ones are still read and
        // stored.
        changed = changed || collapsed != collapsedFlag (section);
        collapsedFlag (section) = collapsed;
    }

    return changed;
}

void OrvaneEditorContent::timerCallback()
{
    updateMeters();
    repaintDisplays();
    updateUndoArrows();
    updateStepSelectors();
    updateSectionFlags();
    updatePitchReadout();
}

void OrvaneEditorContent::updateMeters()
{
    const auto& published = processor.published();

    // Meters rise at once and fall by 0.82 a tick (1.72 dB, about 52 dB a second).
    for (auto [meter, peak] : { std::pair { &inMeter, published.inputPeak.load() },
                                std::pair { &outMeter, published.outputPeak.load() } })
    {
        const auto decayed = meter->level * 0.82f;
        // From a level of 1 with a steady peak of 0.5, the ticks give 0.82, 0.672, 0.551 and then
        // 0.5, where the peak takes over from the decay.
        meter->level = decayed > peak ? decayed : peak;
        meter->repaintIfChanged();
    }
}

void OrvaneEditorContent::repaintDisplays()
{
    // Each display compares what it would show with what it last painted.
    transferDisplay.repaintIfChanged();
    modScope.repaintIfChanged();
}

void OrvaneEditorContent::updateUndoArrows()
{
    // Polled, so the arrows follow the history whichever way it changed, not only through their
    // own clicks.
    undoButton.setEnabled (processor.undoManager.canUndo());
    redoButton.setEnabled (processor.undoManager.canRedo());
}

void OrvaneEditorContent::updateStepSelectors()
{
    // Automation, undo and presets move the selectors here, without their change callbacks.
    for (auto [parameterID, selector] : { std::pair { "oscWave", &oscWaveSelector },
                                          std::pair { "pitchMode", &pitchModeSelector },
                                          std::pair { "oversample", &oversampleSelector } })
    {
        auto index = stepIndexOf (parameterID);
        // Holds the index to the items there are: 5 with 4 items becomes 3, a negative one becomes
        // 0, and an empty list gives 0 through the inner jmax.
        index = index < 0 ? 0 : juce::jmin (index, juce::jmax (selector->items.size() - 1, 0));

        // Repaints only on a change. After a user's pick has reached the parameter, the same index
        // comes back and nothing happens.
        if (index != selector->index)
        {
            selector->index = index;
            selector->repaint();
        }
    }
}

void OrvaneEditorContent::updateSectionFlags()
{
    // A restored state may bring other section flags.
    if (readCollapsedFlags())
        applySectionChange();
}

void OrvaneEditorContent::updatePitchReadout()
{
    const auto& published = processor.published();
    // The raw step index is passed on, without the clamping the selectors get. The text is set
    // without notifying the label's listeners.
    pitchReadout.setText (ovPitchReadoutText (stepIndexOf ("pitchMode"),
                                              published.displayPitchHz.load(),
                                              published.pitchConfidence.load()),
                          juce::dontSendNotification);
}

int OrvaneEditorContent::stepIndexOf (const juce::String& parameterID) const
{
    auto* parameter = apvts.getParameter (parameterID);

    if (parameter == nullptr)
        return 0;

    // The highest index, at least 1, so a parameter with fewer than two steps still gives a usable
    // factor.
    const auto steps = juce::jmax (parameter->getNumSteps(), 2) - 1;
    // Rounds to the nearest step instead of cutting off: with 4 steps, a value of 0.66 gives 1.98
    // and thus index 2, where truncation would give 1.
    return (int) std::lround ((double) steps * (double) parameter->getValue());
}
