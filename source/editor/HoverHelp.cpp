/*
 * Turns the pointer's place over the editor into a help text and a box near the pointer. The mouse
 * listener passes each event to updateHelpFor in the content's coordinates; textFor picks the
 * text, placeBox the position, and the overlay draws the result. The text and box last shown are
 * remembered, so an event that changes neither costs no layout and no repaint. Controls have a
 * text only once setupHelpText has registered them, and nothing is shown until setActive has
 * switched the help on.
 */
#include "HoverHelp.h"

#include "ContentSections.h"
#include "FontCompat.h"
#include "Palette.h"

#include <cmath>
#include <iterator>

namespace
{
struct HelpEntry
{
    // The name that keyName returns; a row is found by its position, not by comparing this string.
    const char* key;
    const char* text;
};

// In the order of HoverHelp::Key: the top bar, then the controls section by section in the
// order they are laid out.
constexpr HelpEntry kHelpEntries[] = {
    { "presetBox", "Load a saved preset - click to open the list." },
    { "saveButton", "Save the current patch as a preset." },
    { "deleteButton", "Delete the selected preset." },
    { "resetButton", "Reset every parameter to its default value." },
    { "helpButton", "Toggle hover-help - while active, hovering any control shows a description here." },
    { "undoButton", "Undo the last edit (in-plugin - independent of host undo, so it also covers RESET and "
                    "preset loads)." },
    { "redoButton", "Redo the last undone edit." },

    { "oscWave", "OSC WAVE - the internal modulator oscillator's waveform." },
    { "oscRatio", "RATIO - the modulator's frequency as a multiple of the base pitch, in 12 steps from 0.25x "
                  "to 8x." },
    { "oscFine", "FINE - fine-tunes the modulator frequency, in cents." },
    { "srcOsc", "OSC - how much of the internal modulator oscillator feeds the PM stage." },
    { "srcInput", "INPUT - how much of the live input signal feeds the PM stage." },
    { "modFold", "FOLD - wavefolds the modulator bus before it drives phase modulation." },
    { "oscSync", "SYNC - locks the modulator's rate to the host tempo instead of RATIO/FINE." },
    { "oscDiv", "DIV - the tempo-synced note division used when SYNC is on." },

    { "pmIndex", "INDEX - phase modulation depth: how strongly the modulator bends the carrier's phase." },
    { "carrier", "CARRIER - blends between the input signal (via a modulated delay) and an internal oscillator "
                 "as the carrier." },
    { "envToIndex", "ENV>IDX - envelope-follower depth onto INDEX (bipolar)." },
    { "stereo", "STEREO - phase offset between left and right channels, for width." },
    { "envAtk", "ATK - envelope follower attack time." },
    { "envRel", "REL - envelope follower release time." },
    { "pmTone", "TONE - low-passes the PM modulator, taming how hard treble content is phase-modulated "
                "(fully open = original sound)." },

    { "folds", "FOLDS - wavefold drive on the PM output (the main fold stage)." },
    { "shape", "SHAPE - morphs the fold curve's character." },
    { "symmetry", "SYM - fold symmetry (bipolar - skews the fold toward one polarity)." },
    { "tone", "TONE - low-pass tone control after the main fold." },
    { "envToFold", "ENV>FLD - envelope-follower depth onto FOLDS (bipolar)." },

    { "fbAmount", "AMOUNT - feedback from the output back into the modulator bus. Can self-oscillate "
                  "(bounded by a soft limiter)." },
    { "fbFold", "FOLD - wavefolds the signal inside the feedback loop." },
    { "fbTone", "TONE - low-pass tone control inside the feedback loop." },
    { "drift", "DRIFT - a slow random wander of the feedback amount and the fold symmetry, for organic "
               "movement." },

    { "pitchMode", "PITCH MODE - TRACK (follow the input's detected pitch), MIDI (follow incoming notes), or "
                   "FREE (fixed Hz)." },
    { "freeHz", "FREE HZ - the carrier pitch when PITCH MODE is FREE." },
    { "glide", "GLIDE - portamento time as the carrier pitch changes." },
    { "inTrim", "IN - input trim, in dB." },
    { "dryWet", "DRY/WET - blends the processed signal with the dry input." },
    { "outTrim", "OUT - output trim, in dB." },
    { "oversample", "OVERSAMPLE - OFF/2X/4X internal oversampling for the fold/PM stages (higher = cleaner, "
                    "more CPU)." },
    { "masterBypass", "Bypass the plugin with a short crossfade - passes the input through unprocessed." },
    { "inMeter", "Input level meter." },
    { "outMeter", "Output level meter." },
};

// This catches a missing or extra row but not two swapped ones: the rows must follow the
// enumerators' order, because a key's value is the index into the table.
static_assert (std::size (kHelpEntries) == (size_t) HoverHelp::Key::count, "one help entry for every key");

// The box: its offset from the pointer, its inner margin and its distance from the edges.
constexpr int kBoxOffsetX = 16, kBoxOffsetY = 20, kBoxPadding = 18, kBoxEdgeMargin = 4;
constexpr float kHelpTextWidth = 280.0f;

juce::TextLayout layoutHelpText (const juce::String& text)
{
    juce::AttributedString attributed;
    attributed.setJustification (juce::Justification::topLeft);
    attributed.append (text, ovFontNamed ("Courier New", 12.0f, juce::Font::plain, 0.0f), juce::Colour (ovText));

    juce::TextLayout layout;
    // Lines wrap at 280 pixels at most and are evened out in length, so the layout can come out
    // narrower; updateHelpFor therefore measures it instead of assuming the full width.
    layout.createLayoutWithBalancedLineLengths (attributed, kHelpTextWidth);
    return layout;
}

// Puts the box after the pointer, or on the pointer's other side if it would come closer than 4
// pixels to the far edge. With pointer 800, size 289, offset 16 and limit 860, 816 + 289 passes
// 856, so the box starts at 800 - 289 - 16 = 495.
int placeOnAxis (int pointer, int size, int offset, int limit)
{
    auto position = pointer + offset;

    if (position + size > limit - kBoxEdgeMargin)
        position = pointer - size - offset;

    // The flipped position can be negative when the box fits on neither side; the near edge then
    // wins, so the start of the text stays visible.
    return juce::jmax (position, kBoxEdgeMargin);
}
} // namespace

// Entries 0 to 3 are the texts textFor shows for the strips from left to right; entries 4 to 7 are
// the short names in the same order.
const juce::String HoverHelp::stripHelp[2 * ovSections::numStrips] = {
    "MODULATOR - shapes the phase-modulating oscillator: ratio/fine tuning, an internal oscillator "
    "blended with the input, and its own pre-fold stage.",
    "PM - phase modulation index, carrier blend, envelope-to-index, and stereo spread.",
    "FOLD - the main wavefolder acting on the PM output: fold amount, shape, symmetry, tone.",
    "FEEDBACK - routes the output back into the PM input, with its own fold, tone, and a slow "
    "random drift for movement.",
    "MODULATOR", "PM", "FOLD", "FEEDBACK"
};

HoverHelp::HoverHelp (juce::Component& contentToHelp, HelpTooltipOverlay& overlay,
                      const std::array<juce::Rectangle<int>, 3>& headers, const int& stagesBodyTop,
                      const bool& stagesFlag)
    : content (contentToHelp),
      helpOverlay (overlay),
      headerAreas (headers),
      stagesTop (stagesBodyTop),
      stagesCollapsed (stagesFlag)
{
}

HoverHelp::~HoverHelp() = default;

// The key must be a real entry: Key::count is one past the last row, and the index is not checked.
juce::String HoverHelp::helpTextFor (Key key)
{
    return kHelpEntries[(size_t) key].text;
}

juce::String HoverHelp::keyName (Key key)
{
    return kHelpEntries[(size_t) key].key;
}

// Replaces all earlier registrations. The map is keyed by component address, so a control that is
// created anew has to be registered again.
void HoverHelp::setupHelpText (std::initializer_list<Target> controls, std::initializer_list<KnobTarget> knobs)
{
    helpTexts.clear();

    for (const auto& control : controls)
        helpTexts[&control.component] = helpTextFor (control.key);

    for (const auto& knob : knobs)
    {
        // Slider and caption are registered separately, because the walk up the parents in textFor
        // need not lead from one to the other.
        helpTexts[&knob.slider] = helpTextFor (knob.key);
        helpTexts[&knob.caption] = helpTextFor (knob.key);
    }
}

// Switching either way forgets the text and box last shown. If they were kept, hovering the same
// spot after switching on again would count as already shown, and the box would stay hidden.
void HoverHelp::setActive (bool shouldBeActive)
{
    helpActive = shouldBeActive;
    helpText = {};
    helpBox = {};
    helpOverlay.showBox ({}, nullptr);
    content.repaint();
}

juce::String HoverHelp::textFor (juce::Component* component, juce::Point<int> position) const
{
    if (component == nullptr)
        return {};

    // Headers and strip titles are areas of the content itself, not registered controls, so they
    // are found by position.
    if (component == &content)
    {
        for (size_t i = 0; i < headerAreas.size(); ++i)
            if (headerAreas[i].contains (position))
                return juce::String ("Click to collapse or expand the ") + ovSections::names[i] + " section.";

        // A collapsed STAGES has no strips, yet its body top still has a value, and the bands
        // computed from it would reach into the next section. Open with stagesTop 223, strip 1's
        // band covers x 222 to 426 and y 226 to 251.
        if (! stagesCollapsed)
            for (int i = 0; i < ovSections::numStrips; ++i)
                if (ovSections::stripTitleBand (i, stagesTop).contains (position))
                    return stripHelp[i];

        return {};
    }

    // A control's own children (a knob's text box, a combo box's label) show the control's text.
    for (auto* c = component; c != nullptr && c != &content; c = c->getParentComponent())
    {
        // The walk starts at the hovered component, so the nearest registered one decides.
        const auto found = helpTexts.find (c);

        if (found != helpTexts.end())
            return found->second;
    }

    return {};
}

juce::Rectangle<int> HoverHelp::placeBox (juce::Point<int> pointer, int width, int height, int contentWidth,
                                          int contentHeight)
{
    // Each axis is placed by itself, so a box near the right edge can flip to the left and still
    // hang below the pointer.
    return { placeOnAxis (pointer.x, width, kBoxOffsetX, contentWidth),
             placeOnAxis (pointer.y, height, kBoxOffsetY, contentHeight), width, height };
}

// The position must be in the content's coordinates. A null component, or one without a text,
// gives an empty box and so hides the help.
void HoverHelp::updateHelpFor (juce::Component* component, juce::Point<int> position)
{
    if (! helpActive)
        return;

    const auto text = textFor (component, position);
    juce::Rectangle<int> box;

    if (text.isNotEmpty())
    {
        // Laid out again only when the text changes, not while the pointer moves over one control.
        if (text != helpText)
            helpLayout = layoutHelpText (text);

        // The padding of 18 leaves the 9 pixels at which the overlay starts its text on both
        // sides. Rounding up keeps a fraction of a pixel from being cut off: a width of 270.3
        // gives 271 + 18 = 289.
        const auto width = (int) std::ceil (helpLayout.getWidth()) + kBoxPadding;
        const auto height = (int) std::ceil (helpLayout.getHeight()) + kBoxPadding;
        box = placeBox (position, width, height, content.getWidth(), content.getHeight());
    }

    // A layout rebuilt above never ends here, since its text differs from helpText; the overlay is
    // thus told whenever the layout it points to has new content.
    if (text == helpText && box == helpBox)
        return;

    helpText = text;
    helpBox = box;
    // The overlay keeps this address, so it gets the member and not a local layout.
    helpOverlay.showBox (helpBox, helpBox.isEmpty() ? nullptr : &helpLayout);
}

HelpMouseListener::HelpMouseListener (HoverHelp& helpToFeed) : help (helpToFeed) {}

HelpMouseListener::~HelpMouseListener() = default;

void HelpMouseListener::mouseMove (const juce::MouseEvent& event)
{
    // The event may come from a nested child with its own origin, while the header areas, the
    // strip bands and the box are all in content coordinates.
    help.updateHelpFor (event.eventComponent, event.getEventRelativeTo (&help.content).getPosition());
}

void HelpMouseListener::mouseEnter (const juce::MouseEvent& event)
{
    // Entering is handled like moving, so the help appears without waiting for a further move.
    help.updateHelpFor (event.eventComponent, event.getEventRelativeTo (&help.content).getPosition());
}

void HelpMouseListener::mouseExit (const juce::MouseEvent& event)
{
    // The position needs no conversion here: with a null component no text is found, and the
    // position is never used.
    help.updateHelpFor (nullptr, event.getPosition());
}
