#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ContentSections.h"
#include "HelpTooltipOverlay.h"

#include <array>
#include <initializer_list>
#include <unordered_map>

/** Hover help for the editor's content: while it is on, the text of the control under the
    pointer (or of a section header or a stage strip's title band) shows in a box near the
    pointer.

    The content owns one, feeds it pointer positions through a HelpMouseListener and keeps the
    overlay that shows the box as its top child, covering its whole area. The overlay, the
    header rectangles, the y of the STAGES body and the STAGES collapsed flag are the
    content's own members, which must outlive this. Message thread only. */
class HoverHelp
{
public:
    HoverHelp (juce::Component& content, HelpTooltipOverlay& overlay,
               const std::array<juce::Rectangle<int>, 3>& headerAreas, const int& stagesTop,
               const bool& stagesCollapsed);
    ~HoverHelp();

    /** What a text explains: the parameter a control drives (named as its parameter ID),
        else the control's role; in the order of the texts. */
    enum class Key
    {
        presetBox, saveButton, deleteButton, resetButton, helpButton, undoButton, redoButton,
        oscWave, oscRatio, oscFine, srcOsc, srcInput, modFold, oscSync, oscDiv, pmIndex, carrier,
        envToIndex, stereo, envAtk, envRel, pmTone, folds, shape, symmetry, tone, envToFold, fbAmount,
        fbFold, fbTone, drift, pitchMode, freeHz, glide, inTrim, dryWet, outTrim, oversample,
        masterBypass, inMeter, outMeter,
        count
    };

    /** A component and the key of its text. */
    struct Target
    {
        juce::Component& component;
        Key key;
    };

    /** A knob: its slider and its caption show one text. */
    struct KnobTarget
    {
        juce::Component& slider;
        juce::Component& caption;
        Key key;
    };

    /** Registers the text of every control and every knob given, in place of any before. */
    void setupHelpText (std::initializer_list<Target> controls, std::initializer_list<KnobTarget> knobs = {});

    /** The "?" toggle: switches help on or off; either way the box shown so far disappears. */
    void setActive (bool shouldBeActive);

    /** The pointer is over component (null once it has left) at position, in the content's
        coordinates. Does nothing while help is off. */
    void updateHelpFor (juce::Component* component, juce::Point<int> position);

    /** The four stage strips' help texts (0 to 3), then their titles (4 to 7). */
    static const juce::String stripHelp[2 * ovSections::numStrips];

private:
    friend struct HoverHelpProbe;
    friend class HelpMouseListener;

    /** The text for a key. */
    static juce::String helpTextFor (Key key);

    /** The key's name: the parameter ID or the role it is named after. */
    static juce::String keyName (Key key);

    /** The text for a point: of a header or a strip's title band when component is the
        content, else of the nearest registered component from component up to the content. */
    juce::String textFor (juce::Component* component, juce::Point<int> position) const;

    /** The box of the given size beside the pointer, flipped left of or above it where it would
        come within 4 pixels of the content's far edges, and never closer than 4 to its origin. */
    static juce::Rectangle<int> placeBox (juce::Point<int> pointer, int width, int height,
                                          int contentWidth, int contentHeight);

    juce::Component& content;

    bool helpActive = false;
    juce::String helpText;
    juce::Rectangle<int> helpBox;
    juce::TextLayout helpLayout;
    std::unordered_map<juce::Component*, juce::String> helpTexts;
    HelpTooltipOverlay& helpOverlay;

    const std::array<juce::Rectangle<int>, 3>& headerAreas;
    const int& stagesTop;
    const bool& stagesCollapsed;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HoverHelp)
};

/** Feeds the pointer's moves over the content and all its descendants to a HoverHelp; the
    content registers it as a mouse listener for all nested children. */
class HelpMouseListener : public juce::MouseListener
{
public:
    explicit HelpMouseListener (HoverHelp& helpToFeed);
    ~HelpMouseListener() override;

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;

private:
    HoverHelp& help;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HelpMouseListener)
};
