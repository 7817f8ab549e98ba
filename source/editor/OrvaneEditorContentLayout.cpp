/*
 * Places the editor's controls, folds its three sections and paints everything behind the
 * controls. A press on a section header flips that section's flag, stores it, then updates
 * visibility and height; the size change leads to resized(), which derives the header areas and
 * body tops from the flags. mouseDown() and the paint methods read those stored areas, so they
 * depend on resized() having run. paint() first offers the work to the background object and runs
 * the paint methods itself when that declines.
 */
#include "OrvaneEditorContent.h"

#include "ContentSections.h"
#include "GlyphText.h"
#include "Palette.h"
#include "PluginProcessor.h"

#include <cmath>

namespace
{
// The product title, drawn as three runs.
struct TitleRun
{
    // Points at a string literal, so a run owns nothing and needs no clean-up.
    const char* text;
    juce::uint32 colour;
};

// titleWidth() measures these runs and paintTopBar() draws them, so a changed text moves the
// version label and the preset controls along with it.
const TitleRun kTitleRuns[] = { { "ORVA", 0xFFFFFFFF }, { "N", ovSpice }, { "E", 0xFFFFFFFF } };

// The stage strips' accents, MODULATOR to FEEDBACK; the colour stripe under the top bar too.
const juce::uint32 kStripAccents[ovSections::numStrips] = { ovViolet, ovBlue, ovSpice, ovRed };

// Built on the first call and returned by reference; the static keeps it alive for every later
// caller.
const juce::String& versionText()
{
    static const juce::String text = juce::String ("v") + JucePlugin_VersionString;
    return text;
}

// Sums the runs' advances one by one, the same way paintTopBar() steps its x, so that the measured
// and the drawn widths agree.
float titleWidth (const juce::Font& titleFont)
{
    auto width = 0.0f;

    for (const auto& run : kTitleRuns)
        width += ovGlyphWidth (run.text, titleFont);

    return width;
}

// Right edge of the version label, whole pixels: the preset controls start after it.
int titleBlockRight (const OrvaneLookAndFeel& lookAndFeel)
{
    // Repeats paintTopBar()'s numbers: left margin 16, title height 20, gap 6, version height 14.
    // A change to one of them there has to be made here too, or the preset box no longer follows
    // the drawn label. The baseline is 0 because only the right edge is read.
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (lookAndFeel.numbersFont (14.0f), versionText(),
                          16.0f + titleWidth (ovTitleFont (20.0f)) + 6.0f, 0.0f);
    // The count of -1 takes in every glyph. Rounding up keeps the controls off a partly covered
    // last pixel: 123.2 becomes 124.
    return (int) std::ceil (glyphs.getBoundingBox (0, -1, true).getRight());
}

// A slider 64 x 59 with its caption 100 x 14 centred below it.
void placeKnob (OrvaneEditorContent::Knob& knob, int x, int y)
{
    // The caption is 36 wider than the slider, so it starts 18 to the left and both are centred on
    // x + 32. Together they are 59 + 14 = 73 high, which is exactly the row step, so rows touch
    // without overlapping.
    knob.slider.setBounds (x, y, 64, 59);
    knob.label.setBounds (x - 18, y + 59, 100, 14);
}
} // namespace

// Two knob columns per strip, 102 pixels apart, rows 73 pixels apart.
const OrvaneEditorContent::KnobPlace OrvaneEditorContent::stagesKnobPlaces[] = {
    { &OrvaneEditorContent::oscRatioKnob, 30, 66 },    { &OrvaneEditorContent::oscFineKnob, 132, 66 },
    { &OrvaneEditorContent::srcOscKnob, 30, 139 },     { &OrvaneEditorContent::srcInputKnob, 132, 139 },
    { &OrvaneEditorContent::modFoldKnob, 30, 212 },
    { &OrvaneEditorContent::pmIndexKnob, 241, 30 },    { &OrvaneEditorContent::carrierKnob, 343, 30 },
    { &OrvaneEditorContent::envToIndexKnob, 241, 103 }, { &OrvaneEditorContent::stereoKnob, 343, 103 },
    { &OrvaneEditorContent::envAtkKnob, 241, 176 },    { &OrvaneEditorContent::envRelKnob, 343, 176 },
    { &OrvaneEditorContent::pmToneKnob, 241, 249 },
    { &OrvaneEditorContent::foldsKnob, 452, 30 },      { &OrvaneEditorContent::shapeKnob, 554, 30 },
    { &OrvaneEditorContent::symmetryKnob, 452, 103 },  { &OrvaneEditorContent::toneKnob, 554, 103 },
    { &OrvaneEditorContent::envToFoldKnob, 452, 176 },
    { &OrvaneEditorContent::fbAmountKnob, 663, 30 },   { &OrvaneEditorContent::fbFoldKnob, 765, 30 },
    { &OrvaneEditorContent::fbToneKnob, 663, 103 },    { &OrvaneEditorContent::driftKnob, 765, 103 },
};

// As in the table above, x counts from the content's left edge and dy from the top of the
// section's body. Each table drives both placement in resized() and hiding in
// applySectionVisibility(), so a knob added here gets both. The columns are 70 apart here.
const OrvaneEditorContent::KnobPlace OrvaneEditorContent::masterKnobPlaces[] = {
    { &OrvaneEditorContent::freeHzKnob, 160, 4 }, { &OrvaneEditorContent::glideKnob, 230, 4 },
    { &OrvaneEditorContent::inTrimKnob, 300, 4 }, { &OrvaneEditorContent::dryWetKnob, 370, 4 },
    { &OrvaneEditorContent::outTrimKnob, 440, 4 },
};

// Worked out afresh from the flags on each call, so the height and the layout cannot disagree. The
// flags' order, display, stages, master, is also the index order of headers and bodyTops.
ovSections::Stack OrvaneEditorContent::sectionStack() const
{
    return ovSections::stack ({ displayCollapsed, stagesCollapsed, masterCollapsed });
}

int OrvaneEditorContent::contentHeight() const
{
    return sectionStack().height;
}

void OrvaneEditorContent::resized()
{
    // Comes before the new geometry is stored, so that the next paint() does not reuse a
    // background made for the old size or section state.
    background.invalidate();

    const auto W = getWidth();
    const auto R = titleBlockRight (lookAndFeel);

    // The left group hangs on R, the right group on W, and the readout fills the space between.
    // Its right edge is R + 304 + (W - R - 560) = W - 256, 6 short of the help button. In a narrow
    // window the width stops at 10 instead of going negative.
    presetBox.setBounds (R + 14, 8, 170, 28);
    saveButton.setBounds (R + 190, 8, 54, 28);
    deleteButton.setBounds (R + 248, 8, 44, 28);
    pitchReadout.setBounds (R + 304, 8, juce::jmax (W - R - 560, 10), 28);
    helpButton.setBounds (W - 250, 8, 24, 28);
    resetButton.setBounds (W - 220, 8, 60, 28);
    undoButton.setBounds (W - 154, 8, 24, 28);
    // Ends at W - 100, which leaves the corner to the logo, whose left edge is near W - 64.
    redoButton.setBounds (W - 124, 8, 24, 28);

    const auto sections = sectionStack();
    // Stored even for collapsed sections, because mouseDown() needs every header's area to open a
    // section again.
    headerAreas = sections.headers;
    stagesTop = sections.bodyTops[1];
    masterTop = sections.bodyTops[2];

    // A collapsed section's children keep their last bounds; they are hidden.
    if (! displayCollapsed)
    {
        const auto D = sections.bodyTops[0];
        // Two displays of 418 with a gap of 8: the first ends at 426, the second starts at 434.
        transferDisplay.setBounds (8, D, 418, 120);
        modScope.setBounds (434, D, 418, 120);
    }

    if (! stagesCollapsed)
    {
        const auto P = stagesTop;

        for (const auto& place : stagesKnobPlaces)
            placeKnob (this->*place.knob, place.x, P + place.dy);

        oscWaveSelector.setBounds (16, P + 26, 195, 36);
        // The two controls fill the empty second column beside modFoldKnob, whose row spans P +
        // 212 to P + 285.
        syncButton.setBounds (122, P + 219, 84, 22);
        divBox.setBounds (122, P + 247, 84, 22);
    }

    if (! masterCollapsed)
    {
        const auto M = masterTop;

        pitchModeSelector.setBounds (12, M + 8, 140, 40);
        pitchLabel.setBounds (12, M + 50, 140, 13);

        for (const auto& place : masterKnobPlaces)
            placeKnob (this->*place.knob, place.x, M + place.dy);

        oversampleSelector.setBounds (512, M + 8, 100, 40);
        osLabel.setBounds (512, M + 50, 100, 13);
        bypassButton.setBounds (628, M + 24, 64, 24);
        // Each meter shares its centre with its label: 712 + 6 and 700 + 18 are both 718, and for
        // the output both come to 758.
        inMeter.setBounds (712, M + 6, 12, 56);
        inLabel.setBounds (700, M + 63, 36, 12);
        outMeter.setBounds (752, M + 6, 12, 56);
        outLabel.setBounds (740, M + 63, 36, 12);
    }

    // Covers the whole content, open or collapsed, and is raised above the other children; false
    // leaves the keyboard focus where it is.
    helpOverlay.setBounds (0, 0, W, getHeight());
    helpOverlay.toFront (false);

    // Called last, so the listener finds the layout finished. It runs on every resize, a change of
    // width alone included.
    if (onHeightChanged)
        onHeightChanged();
}

// Finds the header under the pointer and toggles its section; a press elsewhere falls through the
// loop and changes nothing.
void OrvaneEditorContent::mouseDown (const juce::MouseEvent& event)
{
    // Any button, any click count: a double click toggles twice.
    const auto position = event.getEventRelativeTo (this).getPosition();

    for (int section = 0; section < 3; ++section)
    {
        if (! headerAreas[(size_t) section].contains (position))
            continue;

        // A reference to the member flag itself, so the flip is already visible to contentHeight()
        // and sectionStack() when applySectionChange() runs.
        auto& collapsed = collapsedFlag (section);
        collapsed = ! collapsed;

        // Not undoable: the section state travels with the host's project and, through the
        // settings file, to the next new instance.
        const auto* key = GlobalUiSettings::kCollapsedKeys[section];
        apvts.state.setProperty (key, collapsed, nullptr);

        // The settings file can be absent; the section still toggles and the state property is
        // still written.
        if (auto* props = processor.uiSettings.props.get())
            props->setValue (key, collapsed ? 1 : 0);

        applySectionChange();
        // Leaves at once because the headers may just have moved. Going on would test the old
        // position against new areas and could toggle a second section with one press.
        return;
    }
}

// Expects the flag to be flipped already. The new height makes setSize() call resized() before it
// returns, so repaint() follows the finished layout.
void OrvaneEditorContent::applySectionChange()
{
    applySectionVisibility();
    setSize (getWidth(), contentHeight());
    repaint();
}

void OrvaneEditorContent::applySectionVisibility()
{
    // The casts give the list one element type, which the loop needs because the members' classes
    // differ.
    for (auto* display : { (juce::Component*) &transferDisplay, (juce::Component*) &modScope })
        display->setVisible (! displayCollapsed);

    // Controls outside the knob tables are listed by hand: a new one needs a line in resized() and
    // an entry here, or it stays visible over a collapsed section.
    for (auto* child : { (juce::Component*) &oscWaveSelector, (juce::Component*) &syncButton,
                         (juce::Component*) &divBox })
        child->setVisible (! stagesCollapsed);

    for (const auto& place : stagesKnobPlaces)
    {
        (this->*place.knob).slider.setVisible (! stagesCollapsed);
        (this->*place.knob).label.setVisible (! stagesCollapsed);
    }

    for (const auto& place : masterKnobPlaces)
    {
        (this->*place.knob).slider.setVisible (! masterCollapsed);
        (this->*place.knob).label.setVisible (! masterCollapsed);
    }

    for (auto* child : { (juce::Component*) &pitchModeSelector, (juce::Component*) &pitchLabel,
                         (juce::Component*) &oversampleSelector, (juce::Component*) &osLabel,
                         (juce::Component*) &bypassButton, (juce::Component*) &inMeter,
                         (juce::Component*) &outMeter, (juce::Component*) &inLabel,
                         (juce::Component*) &outLabel })
        child->setVisible (! masterCollapsed);
}

void OrvaneEditorContent::paint (juce::Graphics& g)
{
    // One bit per section, set while collapsed: stages and master collapsed give 2 + 4 = 6. Each
    // of the eight combinations has its own number, so it can tell one background from another.
    const auto sections = (displayCollapsed ? 1u : 0u) | (stagesCollapsed ? 2u : 0u) | (masterCollapsed ? 4u : 0u);

    // Inside its rounded corners each display's opaque panel hides what is painted here.
    juce::RectangleList<int> covered;

    for (auto* display : { (juce::Component*) &transferDisplay, (juce::Component*) &modScope })
        if (display->isVisible())
            covered.addWithoutMerging (display->getBounds().reduced (4));

    if (background.draw (g, *this, sections, covered))
        return;

    // The order matters: the grid starts with a fill of the whole area, and the panels fill the
    // top bar, so the title, headers and strips have to come after both.
    paintBackground (g);
    paintPanels (g);
    paintTopBar (g);
    paintHeaders (g);
    paintStrips (g);
}

void OrvaneEditorContent::paintBackground (juce::Graphics& g) const
{
    const auto W = getWidth();
    const auto H = getHeight();

    g.fillAll (juce::Colour (ovBgDark));

    // Alpha 0x99 is 153 of 255, or 60 percent. Lines start at pixel 0 and repeat every 40; where
    // two cross, the colour is laid on twice and looks a little denser.
    g.setColour (juce::Colour (ovBgPanel).withAlpha ((juce::uint8) 0x99));

    for (int x = 0; x < W; x += 40)
        g.fillRect (x, 0, 1, H);

    for (int y = 0; y < H; y += 40)
        g.fillRect (0, y, W, 1);
}

void OrvaneEditorContent::paintTopBar (juce::Graphics& g) const
{
    const auto W = getWidth();

    // Title runs side by side, each advancing by its own glyph width.
    const auto titleFont = ovTitleFont (20.0f);
    g.setFont (titleFont);
    auto x = 16.0f;

    for (const auto& run : kTitleRuns)
    {
        const auto w = ovGlyphWidth (run.text, titleFont);
        g.setColour (juce::Colour (run.colour));
        // The box is 2 wider than the run so that rounding cannot cut its last glyph, while x
        // advances by the bare width and the runs stay joined.
        g.drawText (run.text, juce::Rectangle<float> (x, 0.0f, w + 2.0f, 44.0f),
                    juce::Justification::centredLeft, false);
        x += w;
    }

    // The version on the title's baseline.
    juce::GlyphArrangement version;
    // Half the height left over in the 44 pixel bar plus the ascent is the baseline of a title
    // centred in it.
    version.addLineOfText (lookAndFeel.numbersFont (14.0f), versionText(), x + 6.0f,
                           (44.0f - titleFont.getHeight()) / 2.0f + titleFont.getAscent());
    g.setColour (juce::Colour (ovDim));
    version.draw (g);

    paintLogo (g);

    // Four stripe segments, each one pixel wider than the step so that neighbours overlap.
    const auto q = (float) W / 4.0f;

    for (int i = 0; i < ovSections::numStrips; ++i)
    {
        g.setColour (juce::Colour (kStripAccents[i]).withAlpha ((juce::uint8) 0xD9));
        // Starts are cut to whole pixels, so the extra pixel also closes rounding gaps. With W =
        // 862, q is 215.5 and the starts are 0, 215, 431 and 646; a width of 216 just reaches from
        // 215 to 431 and ends the last one at 862.
        g.fillRect ((int) (q * (float) i), 44, (int) q + 1, 3);
    }
}

void OrvaneEditorContent::paintLogo (juce::Graphics& g) const
{
    if (logo == nullptr)
        return;

    // 26.6 high at the logo's width-to-height ratio, 12 pixels from the right edge.
    const auto logoWidth = (float) (26.6 * 871.56 / 449.23);
    const juce::Rectangle<float> box ((float) getWidth() - 12.0f - logoWidth, 8.7f, logoWidth, 26.6f);
    // Measured after the logo's own transform, because draw() applies that one before the
    // transform passed to it.
    const auto bounds = logo->getDrawableBounds().transformedBy (logo->getTransform());

    // Without an area there is nothing to divide by for the scale, so the logo is drawn unscaled.
    if (bounds.isEmpty())
    {
        logo->draw (g, 1.0f);
        return;
    }

    // The smaller ratio keeps the proportions and fits both sides. Bounds of 100 x 100 in the box
    // of about 51.6 x 26.6 get scale 0.266 and are moved 12.5 to the right to sit centred.
    const auto scale = juce::jmin (box.getWidth() / bounds.getWidth(), box.getHeight() / bounds.getHeight());
    const auto fit = juce::AffineTransform::translation (-bounds.getX(), -bounds.getY())
                         .scaled (scale)
                         .translated (box.getX() + 0.5f * (box.getWidth() - scale * bounds.getWidth()),
                                      box.getY() + 0.5f * (box.getHeight() - scale * bounds.getHeight()));
    logo->draw (g, 1.0f, fit);
}

void OrvaneEditorContent::paintPanels (juce::Graphics& g) const
{
    // The top bar's, and the open MASTER section's in the same colour.
    g.setColour (juce::Colour (ovBgMid));
    g.fillRect (0, 0, getWidth(), 44);

    if (masterCollapsed)
        return;

    // The panel takes its left edge and width from the MASTER header, so the two stay aligned.
    g.fillRoundedRectangle ((float) headerAreas[2].getX(), (float) masterTop,
                            (float) headerAreas[2].getWidth(), (float) ovSections::bodyHeights[2], 3.0f);
}

void OrvaneEditorContent::paintHeaders (juce::Graphics& g) const
{
    for (int section = 0; section < ovSections::count; ++section)
        drawSectionHeader (g, section, ovSections::names[section]);
}

void OrvaneEditorContent::paintStrips (juce::Graphics& g) const
{
    if (stagesCollapsed)
        return;

    const auto stripFont = ovLettersFont (11.0f);

    for (int i = 0; i < ovSections::numStrips; ++i)
    {
        const auto panel = ovSections::stripPanel (i, stagesTop);
        const auto accent = juce::Colour (kStripAccents[i]);

        g.setColour (juce::Colour (ovBgPanel));
        g.fillRoundedRectangle (panel.toFloat(), 4.0f);

        g.setColour (accent);
        // Painted after the rounded panel, so the accent bar has square ends over the panel's top
        // corners.
        g.fillRect (panel.withHeight (3));

        // The titles follow the strips' help texts in one table.
        g.setFont (stripFont);
        // The first numStrips entries are the help texts and the next numStrips the titles, so
        // strip 0's title is entry 4.
        g.drawText (HoverHelp::stripHelp[ovSections::numStrips + i], panel.getX() + 8, panel.getY() + 7, 195, 14,
                    juce::Justification::centredLeft, false);
    }
}

void OrvaneEditorContent::drawSectionHeader (juce::Graphics& g, int index, const juce::String& title) const
{
    const auto r = headerAreas[(size_t) index];
    const auto collapsed = isCollapsed (index);

    g.setColour (juce::Colour (ovBgMid));
    g.fillRoundedRectangle (r.toFloat(), 3.0f);

    // Disclosure triangle: down while open, right while collapsed.
    const auto cx = (float) (r.getX() + 12);
    // Integer division keeps the triangle's centre on a whole pixel even for an odd header height.
    const auto cy = (float) (r.getY() + r.getHeight() / 2);
    juce::Path triangle;

    if (collapsed)
        triangle.addTriangle (cx - 3.0f, cy - 4.0f, cx - 3.0f, cy + 4.0f, cx + 4.0f, cy);
    else
        triangle.addTriangle (cx - 4.0f, cy - 3.0f, cx + 4.0f, cy - 3.0f, cx, cy + 4.0f);

    g.setColour (juce::Colour (ovDim));
    g.fillPath (triangle);

    g.setFont (lookAndFeel.lettersFont());
    // The text starts 26 in, clear of the triangle, and ends 4 before the right edge; a longer
    // title is shortened with an ellipsis.
    g.drawText (title, r.getX() + 26, r.getY(), r.getWidth() - 30, r.getHeight(),
                juce::Justification::centredLeft, true);
}
