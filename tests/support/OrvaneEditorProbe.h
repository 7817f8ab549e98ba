/*
 * Lets tests reach into four editor classes through small structs that the overloads of inside()
 * build, the overload being picked by the argument's type. Each struct binds a reference to the
 * wrapped object first, then binds further references through it, and forwards selected methods
 * straight to the object. No state is copied or owned here, so a write through a view changes the
 * real object, and that object must outlive the view.
 */
#pragma once

#include "PluginEditor.h"
#include "editor/HoverHelp.h"
#include "editor/OrvaneEditorContent.h"

/** White-box views of the editor's content, window and hover help, for tests that pin their
    layout, bindings and state. Each view holds a reference to every member it shows, so a
    view reads and writes the object's current state; the classes name their view as a friend.

        auto ui = inside (content);
        ui.presetBox.getBounds(); */
struct OrvaneContentProbe
{
    explicit OrvaneContentProbe (OrvaneEditorContent& contentToProbe) : content (contentToProbe) {}

    /* Must stay above the macro-made members: members initialise in declaration order, and each of
       those reads content to bind itself. */
    OrvaneEditorContent& content;

/* One entry makes one reference member: OV_CONTENT_MEMBER (stagesTop) becomes decltype
   (OrvaneEditorContent::stagesTop)& stagesTop = content.stagesTop. The type follows the class by
   itself, and a member that is already a reference collapses to a plain reference. Renaming a
   member in the class stops the build here until its entry is renamed too. */
#define OV_CONTENT_MEMBER(name) decltype (OrvaneEditorContent::name)& name = content.name;
    OV_CONTENT_MEMBER (processor)
    OV_CONTENT_MEMBER (lookAndFeel)
    OV_CONTENT_MEMBER (apvts)
    OV_CONTENT_MEMBER (transferDisplay)
    OV_CONTENT_MEMBER (modScope)
    OV_CONTENT_MEMBER (presetBox)
    OV_CONTENT_MEMBER (saveButton)
    OV_CONTENT_MEMBER (deleteButton)
    OV_CONTENT_MEMBER (resetButton)
    OV_CONTENT_MEMBER (pitchReadout)
    OV_CONTENT_MEMBER (helpButton)
    OV_CONTENT_MEMBER (undoButton)
    OV_CONTENT_MEMBER (redoButton)
    OV_CONTENT_MEMBER (oscWaveSelector)
    OV_CONTENT_MEMBER (oscRatioKnob)
    OV_CONTENT_MEMBER (oscFineKnob)
    OV_CONTENT_MEMBER (srcOscKnob)
    OV_CONTENT_MEMBER (srcInputKnob)
    OV_CONTENT_MEMBER (modFoldKnob)
    OV_CONTENT_MEMBER (syncButton)
    OV_CONTENT_MEMBER (divBox)
    OV_CONTENT_MEMBER (syncAttachment)
    OV_CONTENT_MEMBER (divAttachment)
    OV_CONTENT_MEMBER (pmIndexKnob)
    OV_CONTENT_MEMBER (carrierKnob)
    OV_CONTENT_MEMBER (envToIndexKnob)
    OV_CONTENT_MEMBER (stereoKnob)
    OV_CONTENT_MEMBER (envAtkKnob)
    OV_CONTENT_MEMBER (envRelKnob)
    OV_CONTENT_MEMBER (pmToneKnob)
    OV_CONTENT_MEMBER (foldsKnob)
    OV_CONTENT_MEMBER (shapeKnob)
    OV_CONTENT_MEMBER (symmetryKnob)
    OV_CONTENT_MEMBER (toneKnob)
    OV_CONTENT_MEMBER (envToFoldKnob)
    OV_CONTENT_MEMBER (fbAmountKnob)
    OV_CONTENT_MEMBER (fbFoldKnob)
    OV_CONTENT_MEMBER (fbToneKnob)
    OV_CONTENT_MEMBER (driftKnob)
    OV_CONTENT_MEMBER (pitchModeSelector)
    OV_CONTENT_MEMBER (oversampleSelector)
    OV_CONTENT_MEMBER (pitchLabel)
    OV_CONTENT_MEMBER (osLabel)
    OV_CONTENT_MEMBER (freeHzKnob)
    OV_CONTENT_MEMBER (glideKnob)
    OV_CONTENT_MEMBER (inTrimKnob)
    OV_CONTENT_MEMBER (dryWetKnob)
    OV_CONTENT_MEMBER (outTrimKnob)
    OV_CONTENT_MEMBER (bypassButton)
    OV_CONTENT_MEMBER (bypassAttachment)
    OV_CONTENT_MEMBER (inMeter)
    OV_CONTENT_MEMBER (outMeter)
    OV_CONTENT_MEMBER (inLabel)
    OV_CONTENT_MEMBER (outLabel)
    OV_CONTENT_MEMBER (displayCollapsed)
    OV_CONTENT_MEMBER (stagesCollapsed)
    OV_CONTENT_MEMBER (masterCollapsed)
    OV_CONTENT_MEMBER (headerAreas)
    OV_CONTENT_MEMBER (stagesTop)
    OV_CONTENT_MEMBER (masterTop)
    OV_CONTENT_MEMBER (helpOverlay)
    OV_CONTENT_MEMBER (hoverHelp)
    OV_CONTENT_MEMBER (helpListener)
    OV_CONTENT_MEMBER (undoListener)
    OV_CONTENT_MEMBER (presetManager)
    OV_CONTENT_MEMBER (logo)
    OV_CONTENT_MEMBER (background)
#undef OV_CONTENT_MEMBER

    int contentHeight() const { return content.contentHeight(); }
    /* The method is const although the content may change, because a const view does not make the
       object behind its reference const. The content. prefix is required: a bare call would find
       this same method and recurse without end. */
    void applySectionVisibility() const { content.applySectionVisibility(); }
    void refreshPresetList() const { content.refreshPresetList(); }
    void setupHelpText() const { content.setupHelpText(); }

    /* The index goes on unchecked, so the caller has to pass one that the content accepts. */
    void drawSectionHeader (juce::Graphics& g, int index, const juce::String& title) const
    {
        content.drawSectionHeader (g, index, title);
    }

    void styleKnob (OrvaneEditorContent::Knob& knob, const juce::String& caption, const juce::String& parameterID,
                    juce::Colour accent) const
    {
        content.styleKnob (knob, caption, parameterID, accent);
    }
};

struct OrvaneEditorProbe
{
    explicit OrvaneEditorProbe (OrvaneAudioProcessorEditor& editorToProbe) : editor (editorToProbe) {}

    /* Declared first for the same reason as in the content view: the members below bind through
       it. */
    OrvaneAudioProcessorEditor& editor;

#define OV_EDITOR_MEMBER(name) decltype (OrvaneAudioProcessorEditor::name)& name = editor.name;
    OV_EDITOR_MEMBER (processorRef)
    OV_EDITOR_MEMBER (content)
    OV_EDITOR_MEMBER (openGLContext)
    OV_EDITOR_MEMBER (constrainer)
    OV_EDITOR_MEMBER (resizer)
#undef OV_EDITOR_MEMBER

    void applyScale() const { editor.applyScale(); }
};

struct HoverHelpProbe
{
    explicit HoverHelpProbe (HoverHelp& helpToProbe) : help (helpToProbe) {}

    HoverHelp& help;

    /* These types are written out instead of deduced, so changing the type of a member such as
       helpTexts in HoverHelp needs the same change here, or the reference no longer binds. */
    juce::Component& content = help.content;
    bool& helpActive = help.helpActive;
    /* Copying with auto text = ui.helpText keeps the text of that moment, while auto& goes on
       following later changes. */
    juce::String& helpText = help.helpText;
    juce::Rectangle<int>& helpBox = help.helpBox;
    juce::TextLayout& helpLayout = help.helpLayout;
    std::unordered_map<juce::Component*, juce::String>& helpTexts = help.helpTexts;
    HelpTooltipOverlay& helpOverlay = help.helpOverlay;

    juce::String textFor (juce::Component* component, juce::Point<int> position) const
    {
        return help.textFor (component, position);
    }

    /* Static like the functions they forward to, so a test can check texts and key names through
       HoverHelpProbe:: without building a HoverHelp. */
    static juce::String helpTextFor (HoverHelp::Key key) { return HoverHelp::helpTextFor (key); }
    static juce::String keyName (HoverHelp::Key key) { return HoverHelp::keyName (key); }

    /* Needs no object either. The four sizes are all plain ints, so a swapped pair still compiles:
       the box's width and height come first, then the content's. */
    static juce::Rectangle<int> placeBox (juce::Point<int> pointer, int width, int height, int contentWidth,
                                          int contentHeight)
    {
        return HoverHelp::placeBox (pointer, width, height, contentWidth, contentHeight);
    }

};

struct HelpOverlayProbe
{
    explicit HelpOverlayProbe (HelpTooltipOverlay& overlayToProbe) : overlay (overlayToProbe) {}

    HelpTooltipOverlay& overlay;

    juce::Rectangle<int>& box = overlay.box;
    /* A reference to the pointer itself: assigning to it changes which layout the overlay points
       at, while the layout stays read-only through it. */
    const juce::TextLayout*& layout = overlay.layout;
};

/* Takes a non-const lvalue, so a temporary is refused at compile time and cannot leave the view
   dangling. */
inline OrvaneContentProbe inside (OrvaneEditorContent& content) { return OrvaneContentProbe (content); }
inline OrvaneEditorProbe inside (OrvaneAudioProcessorEditor& editor) { return OrvaneEditorProbe (editor); }
inline HoverHelpProbe inside (HoverHelp& help) { return HoverHelpProbe (help); }
inline HelpOverlayProbe inside (HelpTooltipOverlay& overlay) { return HelpOverlayProbe (overlay); }
