#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "CachedBackground.h"
#include "ContentSections.h"
#include "HelpTooltipOverlay.h"
#include "HoverHelp.h"
#include "ModScope.h"
#include "OrvaneLookAndFeel.h"
#include "OrvanePresetManager.h"
#include "OvArrowButton.h"
#include "OvpPickCombo.h"
#include "SegMeter.h"
#include "StepSlider.h"
#include "TransferDisplay.h"
#include "UndoGestureListener.h"

#include <array>
#include <functional>
#include <memory>

class OrvaneAudioProcessor;

/** The editor's whole user interface on a canvas 860 pixels wide: the top bar (title, presets,
    pitch readout, help, reset, undo and redo) over three collapsible sections, DISPLAY,
    STAGES and MASTER, each control bound to its parameter. The shell scales it as a whole.

    Every bound is fixed in content pixels and set by resized(); the height follows the
    collapsed sections (contentHeight). Children are declared in the order they are built,
    each attachment after its control, so that it is destroyed first. */
class OrvaneEditorContent : public juce::Component,
                            public juce::Timer
{
public:
    /** A rotary knob with its caption below it (a child of the content, not of the slider). */
    struct Knob
    {
        juce::Slider slider;
        juce::Label label;
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    };

    /** The presets live in presetsDir; the window uses the one in the user's documents. */
    explicit OrvaneEditorContent (OrvaneAudioProcessor& processorToEdit,
                                  juce::File presetsDir = OrvanePresetManager::getDefaultPresetsDir());
    ~OrvaneEditorContent() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    /** Run at the end of every layout; the shell fits its scale to the new height there. */
    std::function<void()> onHeightChanged;

private:
    friend struct OrvaneContentProbe;

    OrvaneAudioProcessor& processor;
    OrvaneLookAndFeel lookAndFeel;
    juce::AudioProcessorValueTreeState& apvts;

    TransferDisplay transferDisplay;
    ModScope modScope;

    OvpPickCombo presetBox;
    juce::TextButton saveButton, deleteButton, resetButton;
    juce::Label pitchReadout;
    juce::TextButton helpButton { "?" };
    OvArrowButton undoButton { false }, redoButton { true };

    StepSlider oscWaveSelector;
    Knob oscRatioKnob, oscFineKnob, srcOscKnob, srcInputKnob, modFoldKnob;
    juce::TextButton syncButton;
    OvpPickCombo divBox;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> syncAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> divAttachment;

    Knob pmIndexKnob, carrierKnob, envToIndexKnob, stereoKnob, envAtkKnob, envRelKnob, pmToneKnob,
         foldsKnob, shapeKnob, symmetryKnob, toneKnob, envToFoldKnob,
         fbAmountKnob, fbFoldKnob, fbToneKnob, driftKnob;

    StepSlider pitchModeSelector, oversampleSelector;
    juce::Label pitchLabel, osLabel;
    Knob freeHzKnob, glideKnob, inTrimKnob, dryWetKnob, outTrimKnob;
    juce::TextButton bypassButton;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> bypassAttachment;
    SegMeter inMeter, outMeter;
    juce::Label inLabel, outLabel;

    // Collapsed flags of DISPLAY, STAGES and MASTER (index 0, 1, 2 wherever one is chosen).
    bool displayCollapsed = false, stagesCollapsed = false, masterCollapsed = false;

    // The header bars of DISPLAY, STAGES and MASTER and the y of the two lower section bodies;
    // valid after the first resized().
    std::array<juce::Rectangle<int>, 3> headerAreas;
    int stagesTop = 0, masterTop = 0;

    // Hover help: the overlay above every child shows the box (it takes no clicks), hoverHelp
    // holds the texts and what is shown, and helpListener follows the pointer over the
    // content and every child.
    HelpTooltipOverlay helpOverlay;
    HoverHelp hoverHelp { *this, helpOverlay, headerAreas, stagesTop, stagesCollapsed };
    HelpMouseListener helpListener { hoverHelp };

    // Every press anywhere in the content starts a new undo step.
    UndoGestureListener undoListener;

    // The preset folder and files behind presetBox, SAVE, DEL and RESET.
    OrvanePresetManager presetManager;

    std::unique_ptr<juce::Drawable> logo;

    // What paint draws (grid, panels, title, logo, headers, strips) depends only on the size,
    // the device's scale and the collapsed sections: it is kept in an image, so that repainting
    // a display or a meter over it is a copy.
    CachedBackground background;

    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    /** 141 to 678: the top bar and the headers, plus every open section's body. */
    int contentHeight() const;

    /** Shows each section's children when it is open, hides them when it is collapsed. */
    void applySectionVisibility();

    void drawSectionHeader (juce::Graphics& g, int index, const juce::String& title) const;

    /** Styles the knob, adds its slider and caption and attaches it to the parameter. */
    void styleKnob (Knob& knob, const juce::String& caption, const juce::String& parameterID,
                    juce::Colour accent);

    /** Rebuilds the preset box's list from the preset folder. */
    void refreshPresetList();

    /** Gives hoverHelp the text of each control; a knob's slider and caption share one. */
    void setupHelpText();

    /** Where a knob's slider lies: x, and y below the top of its section's body. */
    struct KnobPlace
    {
        Knob OrvaneEditorContent::*knob;
        int x, dy;
    };

    static const KnobPlace stagesKnobPlaces[21], masterKnobPlaces[5];

    // The constructor's steps, in the order the children are stacked.
    void loadLogo();
    void addDisplays();
    void addTopBar();
    void addPointerListeners();
    void addStages();
    void addMaster();
    void finishSetUp();

    /** Sets the selector's colour and items, writes its picks to the parameter and adds it. */
    void addStepSelector (StepSlider& selector, juce::Colour colour, const juce::StringArray& items,
                          const juce::String& parameterID);

    /** A toggle button bound to a boolean parameter, in the colour given while on. */
    void bindToggle (juce::TextButton& button, const juce::String& text, const juce::String& parameterID,
                     juce::Colour colour, std::unique_ptr<ButtonAttachment>& slot);

    /** A centred caption label. */
    void addCaption (juce::Label& label, const juce::String& text, float fontHeight);

    // paint's steps, back to front.
    void paintBackground (juce::Graphics& g) const;
    void paintPanels (juce::Graphics& g) const;
    void paintTopBar (juce::Graphics& g) const;
    void paintLogo (juce::Graphics& g) const;
    void paintHeaders (juce::Graphics& g) const;
    void paintStrips (juce::Graphics& g) const;

    // The timer's jobs.
    void updateMeters();
    void repaintDisplays();
    void updateUndoArrows();
    void updateStepSelectors();
    void updateSectionFlags();
    void updatePitchReadout();

    /** Shows and hides the sections' children for new flags, then fits the height and repaints. */
    void applySectionChange();

    bool isCollapsed (int section) const;
    bool& collapsedFlag (int section);

    /** Where the sections lie for the current collapsed flags. */
    ovSections::Stack sectionStack() const;

    /** Takes the three collapsed flags from the state tree's root; true when any of them changed. */
    bool readCollapsedFlags();

    /** The parameter's choice index from its normalised value (not clamped); 0 without it. */
    int stepIndexOf (const juce::String& parameterID) const;

    /** Writes the picked index of a step selector to its parameter within one change gesture. */
    void writeStepIndex (const juce::String& parameterID, int index);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneEditorContent)
};
