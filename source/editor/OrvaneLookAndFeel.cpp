/*
 * Supplies the editor's fonts and colours and draws its buttons, combo boxes, labels and sliders.
 * Letters use Verdana; numbers use the embedded Jost typeface, with Verdana as the fallback. The
 * free font functions serve code without a look-and-feel at hand, while the class keeps a typeface
 * of its own. Value boxes are styled twice, by drawLabel() at rest and by styleValueBoxEditor()
 * during editing, and the two have to match or the digits jump.
 */
#include "OrvaneLookAndFeel.h"

#include "BinaryData.h"
#include "FontCompat.h"
#include "Palette.h"

#include <cmath>

namespace
{
// Used for all fonts made here except ovTitleFont(), which passes 0 so that the title's runs join
// without added spacing.
constexpr float kExtraKerning = 0.08f;

// The result can be null when the font data cannot be loaded, so it goes through jostOrVerdana()
// and is not used directly.
juce::Typeface::Ptr makeJostTypeface()
{
    return juce::Typeface::createSystemTypefaceFor (BinaryData::Jost500Medium_ttf,
                                                    (size_t) BinaryData::Jost500Medium_ttfSize);
}

// The fallback keeps the height and kerning, so a missing typeface changes the letter shapes but
// not the requested size.
juce::Font jostOrVerdana (const juce::Typeface::Ptr& jost, float height)
{
    if (jost != nullptr)
        return ovFontWithTypeface (jost, height, kExtraKerning);

    return ovFontNamed ("Verdana", height, juce::Font::plain, kExtraKerning);
}

// Knobs store their accent as an integer ARGB property; int or int64 both carry the bits.
juce::Colour accentOf (const juce::Component& component)
{
    const auto& properties = component.getProperties();

    // A colour with full alpha is negative as an int: 0xFFFF0000 is stored as -65536. Widening to
    // int64 keeps the low 32 bits and the cast to uint32 brings 0xFFFF0000 back. Without the
    // property the accent is ovSpice.
    if (properties.contains ("accentColour"))
        return juce::Colour ((juce::uint32) (juce::int64) properties["accentColour"]);

    return juce::Colour (ovSpice);
}
} // namespace

juce::Font ovLettersFont (float height)
{
    return ovFontNamed ("Verdana", height, juce::Font::plain, kExtraKerning);
}

juce::Font ovTitleFont (float height)
{
    return ovFontNamed ("Verdana", height, juce::Font::plain, 0.0f);
}

juce::Font ovNumbersFont (float height)
{
    // Loaded once, on the first call, and shared by all later ones; loading it on each call would
    // parse the font data every time.
    static const juce::Typeface::Ptr jost = makeJostTypeface();
    return jostOrVerdana (jost, height);
}

OrvaneLookAndFeel::OrvaneLookAndFeel()
{
    // These are defaults that findColour() returns when a component has no colour of its own, so a
    // single control can still override them.
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (ovBgPanel));
    setColour (juce::PopupMenu::textColourId, juce::Colour (ovText));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xFF333333));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xFFFFFFFF));
    setColour (juce::AlertWindow::backgroundColourId, juce::Colour (ovBgPanel));
    setColour (juce::AlertWindow::textColourId, juce::Colour (ovText));
    setColour (juce::AlertWindow::outlineColourId, juce::Colour (0xFF444444));
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (ovBgMid));
    setColour (juce::TextEditor::textColourId, juce::Colour (ovText));
    setColour (juce::TextEditor::outlineColourId, juce::Colour (0xFF444444));
    setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (ovSpice));
    setColour (juce::TextButton::buttonColourId, juce::Colour (ovBgPanel));
    setColour (juce::TextButton::textColourOffId, juce::Colour (ovDim));
    setColour (juce::TextButton::textColourOnId, juce::Colour (0xFF000000));
    setColour (juce::ComboBox::backgroundColourId, juce::Colour (ovBgMid));
    setColour (juce::ComboBox::textColourId, juce::Colour (ovText));
    setColour (juce::ComboBox::outlineColourId, juce::Colour (0xFF333333));
    setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xFF444444));
    setColour (juce::Label::textColourId, juce::Colour (ovDim));

    // numbersFont() reads this member on each call; if it is null, numbers appear in Verdana.
    jostTypeface = makeJostTypeface();
}

OrvaneLookAndFeel::~OrvaneLookAndFeel() = default;

juce::Font OrvaneLookAndFeel::lettersFont() const
{
    return ovFontNamed ("Verdana", 10.0f, juce::Font::plain, kExtraKerning);
}

juce::Font OrvaneLookAndFeel::numbersFont (float height) const
{
    return jostOrVerdana (jostTypeface, height);
}

// Hover and press add up: a pressed button under the mouse is first brightened, then darkened. The
// outline is derived from the result and so follows both.
void OrvaneLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                              const juce::Colour& backgroundColour,
                                              bool shouldDrawButtonAsHighlighted,
                                              bool shouldDrawButtonAsDown)
{
    auto colour = backgroundColour;

    if (shouldDrawButtonAsHighlighted)
        colour = colour.brighter (0.15f);

    if (shouldDrawButtonAsDown)
        colour = colour.darker (0.15f);

    // The half pixel inset keeps the 0.7 wide outline inside the button: centred on 0.5, it covers
    // 0.15 to 0.85 and is not clipped at the edge.
    const auto bounds = button.getLocalBounds().toFloat().reduced (0.5f);

    g.setColour (colour);
    g.fillRoundedRectangle (bounds, 3.0f);
    g.setColour (colour.brighter (0.25f));
    g.drawRoundedRectangle (bounds, 3.0f, 0.7f);
}

juce::Font OrvaneLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return lettersFont();
}

// The hover and press flags are ignored here; the text colour depends on the toggle state alone.
void OrvaneLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                            : juce::TextButton::textColourOffId));
    g.setFont (lettersFont());
    g.drawFittedText (button.getButtonText(), 0, 0, button.getWidth(), button.getHeight(),
                      juce::Justification::centred, 1);
}

// Draws the body and outline but no arrow, which is why positionComboBoxText() can give the text
// almost the full width.
void OrvaneLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool,
                                      int, int, int, int, juce::ComboBox& box)
{
    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 3.0f);
    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f, 3.0f, 0.7f);
}

juce::Font OrvaneLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return lettersFont();
}

void OrvaneLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // A box of 84 x 22 gets a label of 80 x 20, equal margins on both sides, so centred text is
    // centred in the box as well.
    label.setBounds (2, 1, box.getWidth() - 4, box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}

// Chooses font and justification in rising priority: the default letters, then the "num" component
// ID, then the parent. A label inside a combo box or slider thus follows its parent even when it
// carries the ID.
void OrvaneLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.setColour (label.findColour (juce::Label::backgroundColourId));
    g.fillRoundedRectangle (label.getLocalBounds().toFloat(), 3.0f);

    // The background is already drawn at this point; the text is left to the editor, or it would
    // show twice.
    if (label.isBeingEdited())
        return;

    // The label's own font is never drawn: the font follows from where the label sits.
    auto font = getLabelFont (label);
    auto justification = label.getJustificationType();

    if (label.getComponentID() == "num")
        font = numbersFont (14.0f);

    if (auto* parent = label.getParentComponent())
    {
        if (auto* box = dynamic_cast<juce::ComboBox*> (parent))
        {
            font = getComboBoxFont (*box);
            justification = juce::Justification::centred;
        }
        else if (dynamic_cast<juce::Slider*> (parent) != nullptr)
        {
            // Has to stay the same font as in styleValueBoxEditor(), so that the digits keep their
            // size when editing starts.
            font = numbersFont (14.0f);
            justification = juce::Justification::centred;
        }
    }

    // isEnabled() is false as well when any parent is disabled.
    auto colour = label.findColour (juce::Label::textColourId);

    if (! label.isEnabled())
        colour = colour.withMultipliedAlpha (0.5f);

    // Leaves out the label's border; the text is then fitted on one line and squeezed if it is too
    // wide.
    const auto textArea = label.getBorderSize().subtractedFrom (label.getLocalBounds());

    g.setColour (colour);
    g.setFont (font);
    g.drawFittedText (label.getText(), textArea, justification, 1);
}

juce::Font OrvaneLookAndFeel::getLabelFont (juce::Label&)
{
    return lettersFont();
}

void OrvaneLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                          float sliderPos, float minSliderPos, float maxSliderPos,
                                          juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // Other linear styles, vertical ones included, keep the framework's drawing.
    if (style != juce::Slider::LinearHorizontal)
    {
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos,
                                                maxSliderPos, style, slider);
        return;
    }

    const auto accent = accentOf (slider);
    const auto fx = (float) x;
    const auto cy = (float) y + (float) height * 0.5f;

    g.setColour (juce::Colour (0xFF2A2A2A));
    g.fillRoundedRectangle (fx, cy - 1.5f, (float) width, 3.0f, 1.5f);

    g.setColour (accent);

    // sliderPos is a pixel position here, not a proportion. With x = 10 and sliderPos = 60 the
    // filled part is 50 wide and the handle covers 56 to 64. At the minimum nothing is left to
    // fill and just the handle is drawn.
    if (sliderPos - fx > 0.0f)
        g.fillRoundedRectangle (fx, cy - 1.5f, sliderPos - fx, 3.0f, 1.5f);

    g.fillRoundedRectangle (sliderPos - 4.0f, cy - 7.0f, 8.0f, 14.0f, 2.0f);
}

void OrvaneLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                          float sliderPos, float rotaryStartAngle,
                                          float rotaryEndAngle, juce::Slider& slider)
{
    const auto accent = accentOf (slider);
    const auto cx = (float) x + (float) width * 0.5f;
    const auto cy = (float) y + (float) height * 0.5f;
    // The smaller side sets the radius, so the knob stays round in any area. 0.42 leaves 0.08 of
    // that side for the outer half of the stroke, 1.75 pixels, which fits from 22 pixels up.
    const auto r = (float) juce::jmin (width, height) * 0.42f;
    const juce::PathStrokeType arcStroke (3.5f, juce::PathStrokeType::curved,
                                          juce::PathStrokeType::rounded);

    juce::Path track;
    track.addCentredArc (cx, cy, r, r, 0.0f, rotaryStartAngle, rotaryEndAngle, true);
    g.setColour (juce::Colour (0xFF2A2A2A));
    g.strokePath (track, arcStroke);

    // sliderPos is a proportion from 0 to 1 here. Start 1.25 pi and end 2.75 pi at 0.5 give 2 pi,
    // which points straight up.
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);

    // Skips the value arc at the minimum, where its rounded ends would still leave a coloured dot
    // on the track.
    if (sliderPos > 0.001f)
    {
        juce::Path value;
        value.addCentredArc (cx, cy, r, r, 0.0f, rotaryStartAngle, angle, true);
        g.setColour (accent);
        g.strokePath (value, arcStroke);
    }

    const auto bodyRadius = 0.6f * r;
    const auto bodySize = 1.2f * r;
    g.setColour (juce::Colour (0xFF1A1A1A));
    g.fillEllipse (cx - bodyRadius, cy - bodyRadius, bodySize, bodySize);
    g.setColour (juce::Colour (0xFF303030));
    g.drawEllipse (cx - bodyRadius, cy - bodyRadius, bodySize, bodySize, 0.8f);

    // Angles run clockwise from twelve o'clock, hence sine for x and minus cosine for y. At angle
    // 0 the tip is at cx, cy - 0.62 r, just beyond the body's 0.6 r.
    const auto tipX = cx + 0.62f * r * std::sin (angle);
    const auto tipY = cy - 0.62f * r * std::cos (angle);
    g.setColour (accent);
    g.drawLine (cx, cy, tipX, tipY, 1.8f);
    g.fillEllipse (tipX - 2.0f, tipY - 2.0f, 4.0f, 4.0f);
}

// Takes the framework's label and changes its colours and editor; the slider that asked for the
// label owns it.
juce::Label* OrvaneLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* box = juce::LookAndFeel_V4::createSliderTextBox (slider);

    // The scheme's editing and selected-text colours would turn the digits white while
    // they are edited; they keep the knob's colour, over the framework's highlight.
    const auto textColour = slider.findColour (juce::Slider::textBoxTextColourId);
    box->setColour (juce::Label::textWhenEditingColourId, textColour);
    box->setColour (juce::TextEditor::highlightedTextColourId, textColour);

    // The label holds this callback, so the captured pointer cannot outlive it. The look-and-feel
    // is looked up when the editor opens instead of being captured, so a later change of
    // look-and-feel leaves no stale pointer.
    box->onEditorShow = [box]
    {
        auto* editor = box->getCurrentTextEditor();
        auto* lookAndFeel = dynamic_cast<OrvaneLookAndFeel*> (&box->getLookAndFeel());

        if (editor != nullptr && lookAndFeel != nullptr)
            lookAndFeel->styleValueBoxEditor (*editor);
    };

    return box;
}

void OrvaneLookAndFeel::styleValueBoxEditor (juce::TextEditor& editor) const
{
    const auto font = numbersFont (14.0f);
    // setFont() affects text entered from now on; the value already in the editor changes through
    // applyFontToAllText(), so both calls are needed.
    editor.setFont (font);
    editor.applyFontToAllText (font);
    editor.setJustification (juce::Justification::centred);

    // The box's own rounded background shows through.
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);

    // No border: the line is centred in the whole box, as drawLabel centres it inside the
    // label's border. The editor keeps 2 pixels at the right for the caret, so a left indent
    // of 2 puts the line's centre on the box's. The editor's baseline falls on a whole pixel
    // (Jost 14's ascent of 10.37 becomes 10); a top indent of 1 centres the line half a pixel
    // lower, which puts that baseline at 11.5 against the box's 11.37.
    editor.setBorder ({});
    editor.setIndents (2, 1);
}
