/*
 * Checks the drawn displays pixel by pixel. A typical test sets parameters and published audio
 * values on a processor, renders a component into an image at four times its size, and compares
 * single pixels with the colours expected at positions worked out from the component's size. The
 * fixture supplies the processor and the setters, plotPoint turns curve coordinates into display
 * pixels, and closeTo absorbs rounding in blended colours. State has to be set before the
 * snapshot, which shows only what was there when it was painted. The level meter needs no
 * processor: its level is written straight into it.
 */
#include "EditorTestSupport.h"

#include "editor/Palette.h"
#include "PluginProcessor.h"
#include "support/ProcessorDriving.h"
#include "editor/ModScope.h"
#include "editor/OrvaneLookAndFeel.h"
#include "editor/SegMeter.h"
#include "editor/TransferDisplay.h"

#include <gtest/gtest.h>

#include <cmath>

using editortest::at;
using editortest::paintInto;
using editortest::snapshot;

namespace
{
// The engine is not run: the published values are set directly, as the audio thread would.
class DisplaysTest : public ::testing::Test
{
protected:
    // Takes a value in the parameter's own units and reads it back through the raw value, so a
    // number outside the range, or moved by a step size, is reported here and not later as a
    // puzzling pixel. The assertions leave only this helper; the calling test runs on.
    void setParameter (const char* id, float plainValue)
    {
        auto* parameter = processor.apvts.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        // The setter works in the normalised 0 to 1 range, hence the conversion.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
        ASSERT_NEAR (processor.apvts.getRawParameterValue (id)->load(), plainValue, 1.0e-5f) << id;
    }

    // The first four values go through the parameters. env goes straight into the published
    // envelope level and has no range check, which lets a test store 3.0.
    void setFold (float folds, float envToFold, float shape, float symmetry, float env)
    {
        setParameter ("folds", folds);
        setParameter ("envToFold", envToFold);
        setParameter ("shape", shape);
        setParameter ("symmetry", symmetry);
        ovtest::writablePublished (processor).envelopeLevel.store (env);
    }

    OrvaneAudioProcessor processor;
};

// Transfer display 216 x 136: the plot is (8, 8, 200, 120).
constexpr int kWidth = 216;
constexpr int kHeight = 136;
// The display size less an 8-pixel margin on each side: 216 - 16 and, below, 136 - 16.
constexpr float kPw = 200.0f;
constexpr float kPh = 120.0f;

// Maps curve coordinates, -1 to 1 on both axes, to display pixels, with y turned over because
// pixel rows count downwards. The point (0.5, 0.5) gives x = 8 + 0.75 * 200 = 158 and y = 8 + 60 -
// 30 = 38.
juce::Point<float> plotPoint (float x, float y)
{
    return { 8.0f + (x * 0.5f + 0.5f) * kPw, 8.0f + kPh * 0.5f - y * kPh * 0.5f };
}

// Compares channel by channel, alpha included. The 8-bit channels are widened to int before the
// subtraction, so 10 - 12 is -2 and does not wrap. The tolerance is for blended colours, where the
// renderer may round differently from overlaidWith.
bool closeTo (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}
} // namespace

// The expected texts fit a drive of 1 + 15 * amount, with amount = folds + envToFold * env held
// within 0 to 1: 0.2 gives 4.0x, and 0.5 + 1 * 1 = 1.5 is held at 1 and gives 16.0x. In the first
// row env is 0.7 but envToFold is 0, so the envelope must have no effect.
TEST_F (DisplaysTest, DriveTextFromOneToSixteen)
{
    struct Case
    {
        float folds, envToFold, env;
        const char* text;
    };

    const Case cases[] = {
        { 0.0f, 0.0f, 0.7f, "1.0x" },
        { 1.0f, 0.0f, 0.0f, "16.0x" },
        { 0.5f, -1.0f, 1.0f, "1.0x" },   // a negative amount never takes drive below 1
        { 0.5f, 1.0f, 1.0f, "16.0x" },   // nor a positive one above 16
        { 0.2f, 0.0f, 0.0f, "4.0x" },
    };

    TransferDisplay display (processor);
    display.setSize (kWidth, kHeight);
    constexpr float scale = 4.0f;
    // The reference text must land on the same pixels as the display's own, so the area, font and
    // justification used here have to agree with the display's.
    const juce::Rectangle<float> titleArea (8.0f, 4.0f, kWidth - 16.0f, kHeight - 8.0f);

    // Text drawn last, so every pixel the text covers wholly shows the text colour.
    auto wholePixelsOf = [&] (const juce::String& text)
    {
        return paintInto (kWidth, kHeight, scale, [&] (juce::Graphics& g)
        {
            g.setColour (juce::Colour (ovDim));
            g.setFont (ovNumbersFont (11.0f));
            g.drawText (text, titleArea, juce::Justification::bottomRight, false);
        });
    };

    // Looks only at pixels the reference text covers wholly, since the soft edges of glyphs depend
    // on what lies beneath. Extra ink in the image goes unnoticed, which is why the loop below
    // also tries the texts that must not appear.
    auto showsText = [&] (const juce::Image& image, const juce::String& text)
    {
        const auto expected = wholePixelsOf (text);
        int whole = 0;

        for (int y = 0; y < expected.getHeight(); ++y)
            for (int x = 0; x < expected.getWidth(); ++x)
                if (expected.getPixelAt (x, y) == juce::Colour (ovDim))
                {
                    ++whole;

                    if (image.getPixelAt (x, y) != juce::Colour (ovDim))
                        return false;
                }

        // Guards against a pass with next to nothing compared: a reference with too few solid
        // pixels counts as not shown.
        return whole > 20;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        setFold (c.folds, c.envToFold, 0.0f, 0.0f, c.env);
        const auto image = snapshot (display, scale);

        EXPECT_TRUE (showsText (image, c.text));

        // The three texts end in .0x at the same right edge, so the digits in front must tell them
        // apart. Wrapping one side in juce::String compares characters; two bare char pointers
        // would compare addresses.
        for (const auto* other : { "1.0x", "16.0x", "4.0x" })
            if (juce::String (other) != c.text)
            {
                EXPECT_FALSE (showsText (image, other)) << other;
            }
    }
}

TEST_F (DisplaysTest, TransferCurveAtDriveOne)
{
    // Drive 1: curve 1 (1.4 wide, ovSpice at alpha 0x4C) lies over the 1-pixel identity
    // diagonal (0xFF333333) for shape 0, and bows above it towards sin(x pi/2) for shape 1.
    const auto faint = juce::Colour (0xFF333333).overlaidWith (juce::Colour (ovSpice).withAlpha ((juce::uint8) 0x4C));
    // Away from the diagonal the same translucent curve lies on the panel colour, which gives a
    // different blend.
    const auto faintOnPanel = juce::Colour (ovBgPanel).overlaidWith (juce::Colour (ovSpice).withAlpha ((juce::uint8) 0x4C));
    const auto diagonal = juce::Colour (0xFF333333);

    TransferDisplay display (processor);
    display.setSize (kWidth, kHeight);
    constexpr float scale = 4.0f;

    {
        SCOPED_TRACE ("shape 0, symmetry 0");
        setFold (0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        const auto image = snapshot (display, scale);

        // The middle is left out: with the envelope at 0 a short bright piece around x = 0 is
        // still drawn. Three pixels above the line is well beyond half the curve's width of 1.4,
        // so the bare panel must show.
        for (const auto x : { -0.8f, -0.4f, 0.3f, 0.5f, 0.8f })
        {
            const auto p = plotPoint (x, x);
            EXPECT_TRUE (closeTo (at (image, p.x, p.y, scale), faint)) << x;
            EXPECT_EQ (at (image, p.x, p.y - 3.0f, scale), juce::Colour (ovBgPanel)) << x;
        }
    }
    {
        SCOPED_TRACE ("shape 1");
        setFold (0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
        const auto image = snapshot (display, scale);
        const auto onDiagonal = plotPoint (0.5f, 0.5f);
        // sin(0.5 * pi/2) is 0.707, so the curve passes y = 8 + 60 - 42.4 = 25.6 while the
        // diagonal is at 38, far enough away to keep its pure colour.
        const auto onSine = plotPoint (0.5f, std::sin (0.5f * 1.5707964f));
        EXPECT_EQ (at (image, onDiagonal.x, onDiagonal.y, scale), diagonal);
        EXPECT_TRUE (closeTo (at (image, onSine.x, onSine.y, scale), faintOnPanel));
    }
    {
        SCOPED_TRACE ("shape 0.5");
        setFold (0.0f, 0.0f, 0.5f, 0.0f, 0.0f);
        const auto image = snapshot (display, scale);
        // Shape 0.5 is the plain mean of line and sine: (0.5 + 0.707) / 2 = 0.604 at x = 0.5.
        const auto onMean = plotPoint (0.5f, 0.5f * (0.5f + std::sin (0.5f * 1.5707964f)));
        EXPECT_TRUE (closeTo (at (image, onMean.x, onMean.y, scale), faintOnPanel));
    }
    {
        SCOPED_TRACE ("symmetry 0.5 shifts the input by 0.4");
        setFold (0.0f, 0.0f, 0.0f, 0.5f, 0.0f);
        const auto image = snapshot (display, scale);
        // At drive 1 and shape 0 the output equals the shifted input, so x = 0.2 reads 0.2 + 0.4 =
        // 0.6.
        const auto shifted = plotPoint (0.2f, 0.6f);
        const auto onDiagonal = plotPoint (0.2f, 0.2f);
        EXPECT_TRUE (closeTo (at (image, shifted.x, shifted.y, scale), faintOnPanel));
        EXPECT_EQ (at (image, onDiagonal.x, onDiagonal.y, scale), diagonal);
    }
}

// With these settings the curve is y = x, so a sample at (x, x) is on it. Pure ovSpice marks the
// part within plus or minus the envelope; elsewhere the translucent curve gives a blend. One unit
// is 100 pixels across, so the silent span reaches 2 pixels from the centre: 0.015 is 1.5 pixels
// away and bright, 0.035 is 3.5 away and not.
TEST_F (DisplaysTest, EnvelopeSpanDrawnBright)
{
    struct Case
    {
        float env;
        float x;
        bool bright;
    };

    // Silence still shows +-0.02; an envelope at 1 or above covers the whole curve.
    const Case cases[] = {
        { 0.0f, 0.0f, true },
        { 0.0f, 0.015f, true },
        { 0.0f, 0.035f, false },
        { 0.0f, -0.035f, false },
        { 0.0f, -0.1f, false },
        { 0.0f, 0.1f, false },
        { 0.3f, 0.25f, true },
        { 0.3f, 0.4f, false },
        { 1.0f, -0.9f, true },
        { 1.0f, 0.9f, true },
        { 3.0f, 0.95f, true },
    };

    TransferDisplay display (processor);
    display.setSize (kWidth, kHeight);
    constexpr float scale = 4.0f;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.env) + " at " + juce::String (c.x));
        setFold (0.0f, 0.0f, 0.0f, 0.0f, c.env);
        const auto image = snapshot (display, scale);
        const auto p = plotPoint (c.x, c.x);
        EXPECT_EQ (at (image, p.x, p.y, scale) == juce::Colour (ovSpice), c.bright);
    }
}

TEST_F (DisplaysTest, TakesNoMouseClicks)
{
    TransferDisplay transfer (processor);
    ModScope scope (processor);

    for (juce::Component* display : { (juce::Component*) &transfer, (juce::Component*) &scope })
    {
        // The flags start opposite to the expected answer, so a call that left them untouched
        // would fail.
        bool self = true, children = true;
        display->getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self);
        EXPECT_FALSE (children);
    }

    SegMeter meter;
    bool self = false, children = false;
    meter.getInterceptsMouseClicks (self, children);
    EXPECT_TRUE (self);
}

TEST_F (DisplaysTest, ScopeFlatOnAFreshProcessor)
{
    // 527 x 116: pw = 511, so value i sits at x = 8 + i; ph = 100, midY = 58.
    ModScope scope (processor);
    scope.setSize (527, 116);
    constexpr float scale = 4.0f;
    const auto image = snapshot (scope, scale);
    const auto violet = juce::Colour (ovViolet);

    // 263.5 is the middle of the trace, between values 255 and 256. The probes 3 pixels above and
    // below show that the line is thin.
    for (const auto x : { 20.0f, 100.0f, 263.5f, 400.0f, 510.0f })
    {
        EXPECT_EQ (at (image, x, 58.0f, scale), violet) << x;
        EXPECT_EQ (at (image, x, 55.0f, scale), juce::Colour (ovBgPanel)) << x;
        EXPECT_EQ (at (image, x, 61.0f, scale), juce::Colour (ovBgPanel)) << x;
    }
}

TEST_F (DisplaysTest, ScopeClampsAndRunsOldestFirst)
{
    // Values beyond +-1 sit at 0.48 ph = 48 from the centre line. The slot the counter
    // points at is the oldest: the older half (+5) to the left, the newer half (-5) right.
    ModScope scope (processor);
    scope.setSize (527, 116);
    constexpr float scale = 4.0f;
    const auto violet = juce::Colour (ovViolet);

    // 700 % 512 starts at slot 188. 0xFFFFFF00 starts at slot 256, and count + age overflows to 0
    // at age 256; as 512 divides 2^32, the slot still goes from 511 to 0 without a jump.
    for (const auto count : { 0u, 700u, 0xFFFFFF00u })
    {
        SCOPED_TRACE (count);

        for (std::uint32_t age = 0; age < 512; ++age)
            ovtest::writablePublished (processor).scope[(count + age) % 512].store (age < 256 ? 5.0f : -5.0f);

        ovtest::writablePublished (processor).scopeWriteCount.store (count);
        const auto image = snapshot (scope, scale);

        // The sign changes between ages 255 and 256, at x 263 to 264, so these columns hold only
        // +5 and those from 280 on only -5. Clamped, they sit at y = 58 - 48 = 10 and 58 + 48 =
        // 106.
        for (const auto x : { 20.0f, 150.0f, 250.0f })
        {
            EXPECT_EQ (at (image, x, 10.0f, scale), violet) << x;
            EXPECT_EQ (at (image, x, 106.0f, scale), juce::Colour (ovBgPanel)) << x;
        }

        for (const auto x : { 280.0f, 400.0f, 510.0f })
        {
            EXPECT_EQ (at (image, x, 106.0f, scale), violet) << x;
            EXPECT_EQ (at (image, x, 10.0f, scale), juce::Colour (ovBgPanel)) << x;
        }

        EXPECT_EQ (at (image, 100.0f, 6.0f, scale).getAlpha(), 255);
        EXPECT_NE (at (image, 100.0f, 8.0f, scale), violet);
    }
}

TEST_F (DisplaysTest, MeterSegmentsLit)
{
    // 20 x 200: H = 198, segments 14.667 high with 2-pixel gaps, segment 0 at the bottom.
    const auto green = juce::Colour (0xFF22CC66);
    const auto unlit = juce::Colour (0xFF202020);
    const juce::Colour litColours[12] = { green, green, green, green, green, green, green, green,
                                          juce::Colour (ovSpice), juce::Colour (ovSpice),
                                          juce::Colour (ovRed), juce::Colour (ovRed) };

    struct Case
    {
        float level;
        int lit;
    };

    // level is a linear gain. -57.6 and -57.4 dB straddle the first threshold. 0.5 is above -57.5
    // + 50 = -7.5 dB for segment 10 but below -2.5 for segment 11, so eleven light; 0.75 is about
    // -2.499 dB and just lights the last one. Zero and negative levels have no logarithm and must
    // light nothing.
    const Case cases[] = {
        { 0.0f, 0 },
        { -0.5f, 0 },
        { 0.0001f, 0 },                             // -80 dB
        { std::pow (10.0f, -57.6f / 20.0f), 0 },
        { std::pow (10.0f, -57.4f / 20.0f), 1 },    // segment i lights from -57.5 + 5 i dB
        { 0.5f, 11 },                               // -6.02 dB
        { 0.75f, 12 },
        { 2.0f, 12 },
    };

    SegMeter meter;
    meter.setSize (20, 200);
    // Twelve segments share 198 pixels less eleven gaps of 2.
    const auto segH = (198.0f - 22.0f) / 12.0f;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.level);
        meter.level = c.level;
        const auto image = snapshot (meter, 4.0f);

        for (int i = 0; i < 12; ++i)
        {
            // Segment 0 spans y 184.33 to 199, and segment 11 starts at 199 - 14.667 - 11 * 16.667
            // = 1, which leaves a margin of 1 pixel at both ends.
            const auto top = 1.0f + 198.0f - segH - (float) i * (segH + 2.0f);
            EXPECT_EQ (at (image, 10.0f, top + 0.5f * segH, 4.0f), i < c.lit ? litColours[i] : unlit) << "segment " << i;

            // Gaps are transparent, not painted in the unlit colour. Above segment 11 there is
            // only the margin, so it has no gap to test.
            if (i < 11)
            {
                EXPECT_EQ (at (image, 10.0f, top - 1.0f, 4.0f).getAlpha(), 0) << "gap above " << i;
            }
        }

        EXPECT_EQ (at (image, 0.5f, 100.0f, 4.0f).getAlpha(), 0);
    }
}

TEST_F (DisplaysTest, TitlesDrawOnDisplaysNarrowerThanSixteenPixels)
{
    // At 12 pixels wide the title area has no width: the titles start at x 8 and run out of
    // the display, whose last 4 pixels show their first letters. The plot is a line at x 8.
    TransferDisplay transfer (processor);
    ModScope scope (processor);
    constexpr float scale = 4.0f;

    for (auto* display : { (juce::Component*) &transfer, (juce::Component*) &scope })
    {
        display->setSize (12, 60);
        const auto image = snapshot (*display, scale);
        int ink = 0;

        // Rows 4 to 8 lie above the plot, and starting at 9.5 keeps clear of the line at x 8, so
        // ink found here belongs to the title.
        for (int y = (int) (4 * scale); y < (int) (8 * scale); ++y)
            for (int x = (int) (9.5f * scale); x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y) != juce::Colour (ovBgPanel))
                    ++ink;

        EXPECT_GT (ink, 4) << (display == &transfer ? "TRANSFER" : "MODULATOR");
    }

    // The drive runs leftwards from x 8 along the bottom.
    const auto image = snapshot (transfer, scale);
    int ink = 0;

    // The display is still 12 x 60, so the text area ends at y = 60 - 4 = 56. Pixels that are not
    // fully opaque are skipped, so a soft display edge is not counted as text.
    for (int y = (int) (48 * scale); y < (int) (56 * scale); ++y)
        for (int x = 0; x < (int) (6.5f * scale); ++x)
            if (image.getPixelAt (x, y) != juce::Colour (ovBgPanel) && image.getPixelAt (x, y).getAlpha() == 255)
                ++ink;

    EXPECT_GT (ink, 4);
}
