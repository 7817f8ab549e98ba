/*
 * Checks which colours and fonts OrvaneLookAndFeel hands out and what it draws. Colours and fonts
 * are compared directly. For drawing, a test either calls a draw function inside paintInto or
 * attaches the look-and-feel to a real component and takes a snapshot, then reads pixels from the
 * image. Sample points are given in component units and the scale is the number of pixels per
 * unit, so they depend on the geometry being drawn. The fixture gives each test a fresh
 * look-and-feel; components borrow it by pointer and let go of it before the test ends.
 */
#include "EditorTestSupport.h"

#include "editor/Palette.h"
#include "editor/OrvaneLookAndFeel.h"

#include <gtest/gtest.h>

#include <cmath>

using editortest::at;
using editortest::maxAlpha;
using editortest::paintInto;
using editortest::snapshot;

namespace
{
constexpr float kDefaultStartAngle = juce::MathConstants<float>::pi * 1.2f;
constexpr float kDefaultEndAngle = juce::MathConstants<float>::pi * 2.8f;

class LookAndFeelTest : public ::testing::Test
{
protected:
    OrvaneLookAndFeel lookAndFeel;
};
} // namespace

TEST_F (LookAndFeelTest, ColourTable)
{
    struct Entry
    {
        int id;
        juce::uint32 colour;
    };

    // A row with a palette name follows that constant when it changes, while a row with a literal
    // pins the number itself.
    const Entry entries[] = {
        { juce::PopupMenu::backgroundColourId, ovBgPanel },
        { juce::PopupMenu::textColourId, ovText },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xFF333333 },
        { juce::PopupMenu::highlightedTextColourId, 0xFFFFFFFF },
        { juce::AlertWindow::backgroundColourId, ovBgPanel },
        { juce::AlertWindow::textColourId, ovText },
        { juce::AlertWindow::outlineColourId, 0xFF444444 },
        { juce::TextEditor::backgroundColourId, ovBgMid },
        { juce::TextEditor::textColourId, ovText },
        { juce::TextEditor::outlineColourId, 0xFF444444 },
        { juce::TextEditor::focusedOutlineColourId, ovSpice },
        { juce::TextButton::buttonColourId, ovBgPanel },
        { juce::TextButton::textColourOffId, ovDim },
        { juce::TextButton::textColourOnId, 0xFF000000 },
        { juce::ComboBox::backgroundColourId, ovBgMid },
        { juce::ComboBox::textColourId, ovText },
        { juce::ComboBox::outlineColourId, 0xFF333333 },
        { juce::ScrollBar::thumbColourId, 0xFF444444 },
        { juce::Label::textColourId, ovDim },
    };

    // EXPECT instead of ASSERT keeps the loop going, so one run reports every wrong row, each with
    // its ID.
    for (const auto& entry : entries)
        EXPECT_EQ (lookAndFeel.findColour (entry.id).getARGB(), entry.colour)
            << "colour ID 0x" << juce::String::toHexString (entry.id);

    // Untouched IDs keep the framework's default scheme.
    juce::LookAndFeel_V4 framework;
    // The on colour is left to each button; ToggleTakesOnColours sets its own for that reason.
    EXPECT_EQ (lookAndFeel.findColour (juce::TextButton::buttonOnColourId),
               framework.findColour (juce::TextButton::buttonOnColourId));
}

TEST_F (LookAndFeelTest, FontFunctions)
{
    struct Case
    {
        const char* label;
        juce::Font font;
        juce::String name;
        float height;
    };

    // lettersFont takes no size and has to give height 10, while the number fonts take their
    // height from the caller. ovNumbersFont is asked for 11 and then 14, so a shared font stuck at
    // its first height would fail the last row.
    const Case cases[] = {
        { "lettersFont", lookAndFeel.lettersFont(), "Verdana", 10.0f },
        { "numbersFont", lookAndFeel.numbersFont (14.0f), "Jost", 14.0f },
        { "ovLettersFont", ovLettersFont (10.0f), "Verdana", 10.0f },
        { "ovNumbersFont", ovNumbersFont (11.0f), "Jost", 11.0f },
        { "ovNumbersFont again", ovNumbersFont (14.0f), "Jost", 14.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        EXPECT_EQ (c.font.getTypefaceName(), c.name);
        EXPECT_FLOAT_EQ (c.font.getHeight(), c.height);
        // Extra kerning is a proportion of the font height: 0.08 adds 0.8 units per character at
        // height 10 and 1.12 at height 14.
        EXPECT_FLOAT_EQ (c.font.getExtraKerningFactor(), 0.08f);
        EXPECT_FALSE (c.font.isBold());
        EXPECT_FALSE (c.font.isItalic());
    }

    // One typeface for the static, made from the same bytes as the look-and-feel's.
    EXPECT_EQ (ovNumbersFont (11.0f).getTypefacePtr(), ovNumbersFont (14.0f).getTypefacePtr());
}

TEST_F (LookAndFeelTest, ButtonBackgroundForHoverAndPress)
{
    // From ovBgPanel (30): brighter(0.15) gives 59, darker(0.15) of 30 gives 26, of 59 gives
    // 51; the outline is the body brighter(0.25).
    struct Case
    {
        bool highlighted, down;
        juce::uint32 body, outline;
    };

    // The first row also fixes the order, hover before press: 30 goes to 59 and then 51 (0x33).
    // Pressing first would give 26 and then 55. Colour channels are cut down to whole numbers, not
    // rounded: the outline of 51 is 255 - 204 / 1.25 = 91.8, which becomes 91 (0x5B).
    const Case cases[] = {
        { true, true, 0xFF333333, 0xFF5B5B5B },
        { true, false, 0xFF3B3B3B, 0xFF626262 },
        { false, true, 0xFF1A1A1A, 0xFF474747 },
    };

    juce::TextButton button;
    button.setSize (40, 20);
    constexpr float scale = 10.0f;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("highlighted ") + (c.highlighted ? "on" : "off")
                      + ", down " + (c.down ? "on" : "off"));

        const auto image = paintInto (40, 20, scale, [&] (juce::Graphics& g)
        {
            lookAndFeel.drawButtonBackground (g, button, juce::Colour (ovBgPanel), c.highlighted, c.down);
        });

        EXPECT_EQ (at (image, 20.0f, 10.0f, scale).getARGB(), c.body);
        // The 0.7-wide outline runs along x = 0.5 (inset by half a pixel), so 0.5 to 0.6 is inside it.
        EXPECT_EQ (at (image, 0.5f, 10.0f, scale).getARGB(), c.outline);
        // The same outline at the bottom edge: it runs along y = 19.5 and covers 19.15 to 19.85.
        EXPECT_EQ (at (image, 20.0f, 19.45f, scale).getARGB(), c.outline);
        // At the top the outline covers 0.15 to 0.85, so the outermost tenth of a unit has to stay
        // transparent.
        EXPECT_EQ (at (image, 20.0f, 0.05f, scale).getAlpha(), 0);
    }
}

TEST_F (LookAndFeelTest, ToggleTakesOnColours)
{
    struct Case
    {
        bool on;
        juce::uint32 body, text, otherText;
    };

    // The button's own on colour; the text black from the look-and-feel's textColourOnId.
    const Case cases[] = {
        { true, ovBlue, 0xFF000000, ovDim },
        { false, ovBgPanel, ovDim, 0xFF000000 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.on ? "on" : "off");

        juce::TextButton button ("WAVE");
        button.setLookAndFeel (&lookAndFeel);
        button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (ovBlue));
        button.setToggleState (c.on, juce::dontSendNotification);
        button.setSize (60, 24);

        constexpr float scale = 8.0f;
        const auto image = snapshot (button, scale);
        EXPECT_EQ (at (image, 4.0f, 12.0f, scale).getARGB(), c.body);
        // Counting over the whole image keeps the check independent of where the glyphs land. The
        // other state's text colour must not occur at all, so a button that mixed up its on and
        // off text colours would fail both counts.
        EXPECT_GT (editortest::countPixels (image, juce::Colour (c.text)), 0);
        EXPECT_EQ (editortest::countPixels (image, juce::Colour (c.otherText)), 0);

        // The button only borrowed the look-and-feel, which belongs to the fixture and outlives
        // it.
        button.setLookAndFeel (nullptr);
    }
}

TEST_F (LookAndFeelTest, KnobValueArcOnlyAbovePointOneThousandth)
{
    // A 100 x 100 knob: r = 42 around (50, 50). The value arc's rounded cap covers the point
    // where the track starts; the top of the track is at (50, 8).
    const auto startX = 50.0f + 42.0f * std::sin (kDefaultStartAngle);
    // Screen y grows downwards, hence the minus sign. The cosine of 216 degrees is about -0.809,
    // which puts the start of the track at about (25.3, 84.0).
    const auto startY = 50.0f - 42.0f * std::cos (kDefaultStartAngle);
    const auto track = juce::Colour (0xFF2A2A2A);
    const auto accent = juce::Colour (ovSpice);

    struct Case
    {
        float sliderPos;
        juce::Colour atStart, atTop;
    };

    // The limit itself, 0.001, still draws no value arc; the arc begins just above it. At 0.0011
    // it is only about 0.3 degrees long, so it shows at the start but not at the top. Position 0.6
    // is 216 + 172.8 = 388.8 degrees, past the top at 360, so both points take the accent.
    const Case cases[] = {
        { 0.0f, track, track },
        { 0.001f, track, track },
        { 0.0011f, accent, track },
        { 0.6f, accent, accent },
        { 1.0f, accent, accent },
    };

    juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    constexpr float scale = 4.0f;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sliderPos);

        const auto image = paintInto (100, 100, scale, [&] (juce::Graphics& g)
        {
            // The position goes straight into the draw call, so the knob's own range and value
            // need no setting up.
            lookAndFeel.drawRotarySlider (g, 0, 0, 100, 100, c.sliderPos, kDefaultStartAngle,
                                          kDefaultEndAngle, knob);
        });

        EXPECT_EQ (at (image, startX, startY, scale), c.atStart);
        EXPECT_EQ (at (image, 50.0f, 8.0f, scale), c.atTop);
    }

    // At 0.001 the pointer's dot sits at 0.62 r towards the start angle.
    const auto image = paintInto (100, 100, scale, [&] (juce::Graphics& g)
    {
        lookAndFeel.drawRotarySlider (g, 0, 0, 100, 100, 0.001f, kDefaultStartAngle, kDefaultEndAngle, knob);
    });

    // The angle is 216 + 0.001 * 288 = 216.288 degrees and the radius 0.62 * 42 = 26.04, which
    // gives about (34.6, 71.0). The dot has the accent colour here although the value arc is not
    // drawn yet.
    const auto tipX = 50.0f + 0.62f * 42.0f * std::sin (kDefaultStartAngle + 0.001f * (kDefaultEndAngle - kDefaultStartAngle));
    const auto tipY = 50.0f - 0.62f * 42.0f * std::cos (kDefaultStartAngle + 0.001f * (kDefaultEndAngle - kDefaultStartAngle));
    EXPECT_EQ (at (image, tipX, tipY, scale), accent);
}

TEST_F (LookAndFeelTest, KnobAccentFromProperty)
{
    struct Case
    {
        const char* label;
        juce::var property;
        juce::uint32 expected;
    };

    // An opaque colour has FF in its top byte, so it does not fit a positive 32-bit int: the cast
    // to int makes it negative, while the int64 row keeps it positive. Both forms have to come
    // back as the same 32-bit colour.
    const Case cases[] = {
        { "no property", juce::var(), ovSpice },
        { "int property", juce::var ((int) ovBlue), ovBlue },
        { "int64 property", juce::var ((juce::int64) ovViolet), ovViolet },
    };

    constexpr float scale = 4.0f;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);

        juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);

        // For the first row the key must not exist at all. Storing a void value would create it
        // and test something else.
        if (! c.property.isVoid())
            knob.getProperties().set ("accentColour", c.property);

        const auto image = paintInto (100, 100, scale, [&] (juce::Graphics& g)
        {
            lookAndFeel.drawRotarySlider (g, 0, 0, 100, 100, 0.5f, kDefaultStartAngle, kDefaultEndAngle, knob);
        });

        // Value arc on the left of the track, pointer dot straight up at 0.62 r.
        EXPECT_EQ (at (image, 8.0f, 50.0f, scale).getARGB(), c.expected);
        // Position 0.5 is straight up, so the dot's centre is at (50, 23.96). The arc has by then
        // passed (8, 50), which lies at 270 degrees.
        EXPECT_EQ (at (image, 50.0f, 50.0f - 0.62f * 42.0f, scale).getARGB(), c.expected);
    }
}

TEST_F (LookAndFeelTest, DisabledLabelTextAtHalfAlpha)
{
    struct Case
    {
        const char* label;
        bool parentEnabled, labelEnabled;
        juce::uint8 alpha;
    };

    // ovDim is opaque: half of 255, rounded.
    const Case cases[] = {
        { "enabled", true, true, 255 },
        { "disabled parent", false, true, 128 },
        { "disabled label", true, false, 128 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);

        juce::Component parent;
        parent.setLookAndFeel (&lookAndFeel);
        parent.setSize (100, 40);
        juce::Label label ({}, "MIX");
        label.setBounds (0, 0, 100, 20);
        parent.addAndMakeVisible (label);
        // A JUCE component counts as enabled only while its parents are too. In the second row the
        // label's own flag stays set, and its text must still be dimmed.
        parent.setEnabled (c.parentEnabled);
        label.setEnabled (c.labelEnabled);

        const auto image = snapshot (label, 8.0f);
        // The highest alpha in the image belongs to pixels that a glyph covers fully; the large
        // scale makes sure there are some, and antialiased edges cannot raise it. This works
        // because the label has no opaque background, which would give 255 in every row.
        EXPECT_EQ (maxAlpha (image), c.alpha);

        parent.setLookAndFeel (nullptr);
    }
}

TEST_F (LookAndFeelTest, LabelBeingEditedShowsOnlyItsBackground)
{
    juce::Component parent;
    parent.setLookAndFeel (&lookAndFeel);
    parent.setSize (100, 40);
    juce::Label label ({}, "MMMM");
    label.setColour (juce::Label::backgroundColourId, juce::Colour (ovBgMid));
    label.setBounds (0, 0, 100, 20);
    label.setEditable (true);
    parent.addAndMakeVisible (label);

    // Calls drawLabel directly because a snapshot would also contain the open text editor, which
    // is a child of the label.
    auto paintLabel = [&]
    {
        return paintInto (100, 20, 4.0f, [&] (juce::Graphics& g) { lookAndFeel.drawLabel (g, label); });
    };

    // Shows first that the text colour can be found, so that the count of zero during editing
    // means something.
    EXPECT_GT (editortest::countPixels (paintLabel(), juce::Colour (ovDim)), 0);

    label.showEditor();
    ASSERT_TRUE (label.isBeingEdited());
    const auto image = paintLabel();
    EXPECT_EQ (editortest::countPixels (image, juce::Colour (ovDim)), 0);
    EXPECT_EQ (at (image, 50.0f, 10.0f, 4.0f).getARGB(), ovBgMid);

    // Passing true discards what the editor holds, so the label keeps its text.
    label.hideEditor (true);
    parent.setLookAndFeel (nullptr);
}

TEST_F (LookAndFeelTest, ComboBoxDrawsNoArrow)
{
    juce::Component parent;
    parent.setLookAndFeel (&lookAndFeel);
    juce::ComboBox box;
    box.addItem ("1/4", 1);
    box.addItem ("1/8", 2);
    box.setBounds (0, 0, 120, 24);
    parent.setSize (120, 24);
    parent.addAndMakeVisible (box);

    constexpr float scale = 4.0f;

    // Where the framework draws its arrow (the right-hand end), nothing but the background.
    auto expectPlainRightEnd = [&] (const juce::Image& image)
    {
        // A step of 0.25 at scale 4 visits each pixel once, 112 * 80 = 8960 in all. The margin of
        // 2 units keeps the outline out of the area. ASSERT leaves the lambda at the first wrong
        // pixel instead of reporting thousands; the test itself goes on with the next state.
        for (float y = 2.0f; y < 22.0f; y += 0.25f)
            for (float x = 90.0f; x < 118.0f; x += 0.25f)
                ASSERT_EQ (at (image, x, y, scale).getARGB(), ovBgMid) << "at " << x << ", " << y;
    };

    {
        SCOPED_TRACE ("nothing selected");
        expectPlainRightEnd (snapshot (box, scale));
    }
    {
        SCOPED_TRACE ("item selected");
        box.setSelectedId (2, juce::dontSendNotification);
        expectPlainRightEnd (snapshot (box, scale));
    }
    {
        SCOPED_TRACE ("pressed");
        expectPlainRightEnd (paintInto (120, 24, scale, [&] (juce::Graphics& g)
        {
            // The pressed state is passed in directly, with the button area at the right-hand end:
            // x = 96, 24 units wide.
            lookAndFeel.drawComboBox (g, 120, 24, true, 96, 0, 24, 24, box);
        }));
    }

    parent.setLookAndFeel (nullptr);
}

TEST_F (LookAndFeelTest, LabelFontFollowsWhereTheLabelSits)
{
    // The expected image: the label's background and its text in the given font and
    // justification, fitted on one line into the area inside its border.
    auto expectedImage = [] (juce::Label& label, const juce::Font& font, juce::Justification justification,
                             float scale)
    {
        // Built with plain drawing calls and not through drawLabel, so the comparison does not
        // check the look-and-feel against itself.
        return paintInto (label.getWidth(), label.getHeight(), scale, [&] (juce::Graphics& g)
        {
            g.setColour (label.findColour (juce::Label::backgroundColourId));
            g.fillRoundedRectangle (label.getLocalBounds().toFloat(), 3.0f);
            g.setColour (label.findColour (juce::Label::textColourId));
            g.setFont (font);
            g.drawFittedText (label.getText(), label.getBorderSize().subtractedFrom (label.getLocalBounds()),
                              justification, 1);
        });
    };

    juce::Component parent;
    parent.setLookAndFeel (&lookAndFeel);
    parent.setSize (200, 200);
    constexpr float scale = 3.0f;

    {
        SCOPED_TRACE ("knob value box, left-justified");
        juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow);
        knob.setRange (0.0, 1.0);
        knob.setValue (0.25);
        knob.setBounds (0, 0, 80, 80);
        parent.addAndMakeVisible (knob);

        juce::Label* valueBox = nullptr;

        // The slider creates its value box itself, so the box has to be found among its children
        // by type.
        for (auto* child : knob.getChildren())
            if (auto* l = dynamic_cast<juce::Label*> (child))
                valueBox = l;

        ASSERT_NE (valueBox, nullptr);
        // Set to the left on purpose: the look-and-feel has to centre a knob's value box whatever
        // the label asks for.
        valueBox->setJustificationType (juce::Justification::centredLeft);

        const auto image = snapshot (*valueBox, scale);
        EXPECT_TRUE (editortest::sameImages (image, expectedImage (*valueBox, lookAndFeel.numbersFont (14.0f),
                                                                   juce::Justification::centred, scale)));
        // This and the next comparison show that the images can tell a wrong font and a wrong
        // justification apart; without them the match above could hold for any text.
        EXPECT_FALSE (editortest::sameImages (image, expectedImage (*valueBox, lookAndFeel.lettersFont(),
                                                                    juce::Justification::centred, scale)));
        EXPECT_FALSE (editortest::sameImages (image, expectedImage (*valueBox, lookAndFeel.numbersFont (14.0f),
                                                                    juce::Justification::centredLeft, scale)));
        parent.removeChildComponent (&knob);
    }
    {
        SCOPED_TRACE ("combo box text with the ID num");
        juce::ComboBox box;
        box.addItem ("1/16", 1);
        box.setSelectedId (1, juce::dontSendNotification);
        box.setBounds (0, 0, 120, 24);
        parent.addAndMakeVisible (box);

        auto* text = dynamic_cast<juce::Label*> (box.getChildComponent (0));
        ASSERT_NE (text, nullptr);
        // Inside a combo box the ID must have no effect: the text keeps the letters font and is
        // centred. The next block gives the same ID to a free label, where it does select the
        // numbers font.
        text->setComponentID ("num");
        text->setJustificationType (juce::Justification::centredLeft);

        const auto image = snapshot (*text, scale);
        EXPECT_TRUE (editortest::sameImages (image, expectedImage (*text, lookAndFeel.lettersFont(),
                                                                   juce::Justification::centred, scale)));
        parent.removeChildComponent (&box);
    }
    {
        SCOPED_TRACE ("free label with the ID num");
        juce::Label label ({}, "440.0");
        // Unlike the labels inside a slider or combo box, a free label keeps the justification it
        // was given.
        label.setComponentID ("num");
        label.setJustificationType (juce::Justification::centredLeft);
        label.setBounds (0, 0, 100, 20);
        parent.addAndMakeVisible (label);

        EXPECT_TRUE (editortest::sameImages (snapshot (label, scale),
                                             expectedImage (label, lookAndFeel.numbersFont (14.0f),
                                                            juce::Justification::centredLeft, scale)));
        parent.removeChildComponent (&label);
    }
    {
        SCOPED_TRACE ("caption with a font of its own");
        juce::Label label ({}, "FOLDS");
        // The height of 8 must not show: the expected image uses lettersFont, whose height is 10.
        label.setFont (juce::Font ("Verdana", 8.0f, juce::Font::plain));
        label.setJustificationType (juce::Justification::centredRight);
        label.setBounds (0, 0, 100, 20);
        parent.addAndMakeVisible (label);

        EXPECT_TRUE (editortest::sameImages (snapshot (label, scale),
                                             expectedImage (label, lookAndFeel.lettersFont(),
                                                            juce::Justification::centredRight, scale)));
        parent.removeChildComponent (&label);
    }

    parent.setLookAndFeel (nullptr);
}
