/*
 * Renders the editor content off screen and checks its pixels: the background grid, top bar,
 * coloured stripe, title, logo, section headers, stage strips and MASTER panel. Each test sets any
 * collapsed flag before building the content, then render runs one timer tick, saves a picture at
 * normal size and returns one at double size for the checks. Flat areas are compared exactly,
 * blended ones with a small tolerance, and text by counting pixels of its pure colour. Sample
 * points are chosen clear of controls and, where the background is meant, of grid lines, so layout
 * changes can invalidate them.
 */
#include "ContentTestSupport.h"

#include "PluginProcessor.h"
#include "editor/GlyphText.h"
#include "editor/OrvaneEditorContent.h"
#include "editor/Palette.h"
#include "support/OrvaneEditorProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using editortest::at;

namespace
{
// Two image pixels per content pixel, so half positions such as y 5.5 can be sampled and edges
// checked to half a pixel.
constexpr float kScale = 2.0f;

class ContentPictureTest : public ::testing::Test
{
protected:
    // After one tick, as the window shows it: selectors and readout in step.
    juce::Image render (OrvaneEditorContent& content, const juce::String& pictureName)
    {
        // The tick has to come before both snapshots, or the saved picture and the checked one
        // could show different states. A failed write is reported with EXPECT, since ASSERT cannot
        // be used in a function that returns a value.
        content.timerCallback();
        EXPECT_TRUE (editortest::writePng (editortest::snapshot (content, 1.0f), editortest::pictureFile (pictureName)));
        return editortest::snapshot (content, kScale);
    }

    editortest::ScopedSettingsHome home;
    OrvaneAudioProcessor processor;
};

juce::Colour colour (juce::uint32 argb)
{
    return juce::Colour (argb);
}

bool near (juce::Colour a, juce::Colour b, int tolerance = 1)
{
    // The tolerance applies to each channel alone and allows for rounding in alpha blending: with
    // 1, a red of 100 matches 101 but not 102.
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

juce::Colour pixel (const juce::Image& image, float x, float y)
{
    return at (image, x, y, kScale);
}

/** Pixels of the area (in content coordinates) for which the predicate holds. */
int countIn (const juce::Image& image, juce::Rectangle<float> area, const std::function<bool (juce::Colour)>& predicate)
{
    int n = 0;
    // The scaled area is rounded outwards and then clipped to the image, so partly covered pixels
    // at its edges count and an area outside gives 0. A header area of 80 by 22 covers 160 by 44
    // pixels.
    const auto pixels = (area * kScale).getSmallestIntegerContainer().getIntersection (image.getBounds());

    for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
        for (int x = pixels.getX(); x < pixels.getRight(); ++x)
            if (predicate (image.getPixelAt (x, y)))
                ++n;

    return n;
}

int countOf (const juce::Image& image, juce::Rectangle<float> area, juce::Colour c)
{
    // Exact equality leaves out the blended pixels along glyph edges. Only the solid inside of a
    // letter counts, which is why the minimum counts for text are low.
    return countIn (image, area, [c] (juce::Colour p) { return p == c; });
}

/** The disclosure triangle of the header at y: down while open, right while collapsed. */
void expectTriangle (const juce::Image& image, int headerY, bool collapsed)
{
    // The sample points are those of the first header, at y 53, moved down to the one asked for.
    // For the header at 201 the shift is 148, giving (20, 214) and (22.5, 212).
    const auto dy = (float) (headerY - 53);
    const auto downOnly = pixel (image, 20.0f, 66.0f + dy);
    const auto rightOnly = pixel (image, 22.5f, 64.0f + dy);

    if (collapsed)
    {
        EXPECT_EQ (rightOnly, colour (ovDim));
        EXPECT_NE (downOnly, colour (ovDim));
    }
    else
    {
        EXPECT_EQ (downOnly, colour (ovDim));
        EXPECT_EQ (rightOnly, colour (ovBgMid));
    }

    // The header's title in ovDim from x 34.
    EXPECT_GT (countOf (image, { 34.0f, (float) headerY, 80.0f, 22.0f }, colour (ovDim)), 10);
}

// Left to right, for both the stripe segments and the stage strips; the checks use one index for
// the two.
const juce::uint32 kAccents[] = { ovViolet, ovBlue, ovSpice, ovRed };
} // namespace

TEST_F (ContentPictureTest, AllOpen)
{
    OrvaneEditorContent content (processor);
    const auto image = render (content, "content-all-open.png");
    ASSERT_EQ (image.getWidth(), 1720);
    ASSERT_EQ (image.getHeight(), 1356);

    // Background grid every 40 pixels, ovBgPanel at alpha 0x99 over ovBgDark.
    const auto grid = colour (ovBgDark).overlaidWith (colour (ovBgPanel).withAlpha ((juce::uint8) 0x99));
    // Row 198 lies in the gap between the DISPLAY body, which ends at 195, and the STAGES header
    // at 201, so the bare background shows. Column 40 is on a grid line and 41 is not; row 200 is
    // the horizontal line crossing the same gap.
    EXPECT_TRUE (near (pixel (image, 40.0f, 198.0f), grid));
    EXPECT_EQ (pixel (image, 41.0f, 198.0f), colour (ovBgDark));
    EXPECT_TRUE (near (pixel (image, 41.0f, 200.0f), grid));
    EXPECT_EQ (pixel (image, 218.0f, 300.5f), colour (ovBgDark)); // between two strips

    // Top bar, and the stripe under it: four segments of 216 from x 0, 215, 430 and 645.
    EXPECT_EQ (pixel (image, 300.0f, 43.5f), colour (ovBgMid));
    const float insideSegment[] = { 100.0f, 300.0f, 500.0f, 750.0f };

    for (int i = 0; i < 4; ++i)
    {
        const auto expected = colour (ovBgDark).overlaidWith (colour (kAccents[i]).withAlpha ((juce::uint8) 0xD9));

        for (const auto y : { 44.0f, 45.5f, 46.5f })
            EXPECT_TRUE (near (pixel (image, insideSegment[i], y), expected)) << i << " at " << y;
    }

    EXPECT_EQ (pixel (image, 300.0f, 47.0f), colour (ovBgDark));

    // A segment is 216 wide but the next starts after 215, so they share one column, where the
    // later accent is blended over the earlier. Two blends round twice, hence the tolerance of 2.
    // The column before it must show the earlier accent alone.
    for (int i = 1; i < 4; ++i)
    {
        const auto x = 215.0f * (float) i;
        const auto overlap = colour (ovBgDark).overlaidWith (colour (kAccents[i - 1]).withAlpha ((juce::uint8) 0xD9))
                                              .overlaidWith (colour (kAccents[i]).withAlpha ((juce::uint8) 0xD9));
        EXPECT_TRUE (near (pixel (image, x, 45.0f), overlap, 2)) << "overlap at " << x;
        EXPECT_TRUE (near (pixel (image, x - 1.0f, 45.0f),
                           colour (ovBgDark).overlaidWith (colour (kAccents[i - 1]).withAlpha ((juce::uint8) 0xD9)))) << x;
    }

    // Title runs: ORVA and E in white, N in ovSpice; then the version in ovDim.
    const auto titleFont = ovTitleFont (20.0f);
    const auto w1 = ovGlyphWidth ("ORVA", titleFont), w2 = ovGlyphWidth ("N", titleFont), w3 = ovGlyphWidth ("E", titleFont);
    const juce::Rectangle<float> runs[] = { { 16.0f, 0.0f, w1, 44.0f }, { 16.0f + w1, 0.0f, w2, 44.0f },
                                            { 16.0f + w1 + w2, 0.0f, w3, 44.0f } };
    const auto white = colour (0xFFFFFFFF), spice = colour (ovSpice);
    EXPECT_GT (countOf (image, runs[0], white), 40);
    EXPECT_EQ (countOf (image, runs[0], spice), 0);
    EXPECT_GT (countOf (image, runs[1], spice), 10);
    EXPECT_EQ (countOf (image, runs[1], white), 0);
    EXPECT_GT (countOf (image, runs[2], white), 10);
    EXPECT_EQ (countOf (image, runs[2], spice), 0);

    const auto versionX = 16.0f + w1 + w2 + w3 + 6.0f;
    // The preset box starts 14 pixels after the title block, so subtracting them ends the area at
    // the version's right edge.
    EXPECT_GT (countOf (image, { versionX, 0.0f, (float) inside (content).presetBox.getX() - 14.0f - versionX, 44.0f }, colour (ovDim)), 5);

    // Logo: recoloured to 0xFFA6A6A6, fitted into (796.39, 8.7, 51.6, 26.6), centred.
    const juce::Rectangle<float> logoRegion (761.0f, 0.0f, 99.0f, 44.0f);
    EXPECT_GT (countOf (image, logoRegion, colour (0xFFA6A6A6)), 100);
    EXPECT_EQ (countOf (image, logoRegion, white), 0);
    // Bounding box of everything that is not bar background. The scan starts at 761 because the
    // redo button ends at 760. The first pixel found replaces the empty rectangle, which would
    // otherwise stretch the union to the origin.
    juce::Rectangle<int> ink;

    for (int y = 0; y < (int) (44 * kScale); ++y)
        for (int x = (int) (761 * kScale); x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) != colour (ovBgMid))
                ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });

    const auto inkArea = ink.toFloat() / kScale;
    // The target box runs from 796.39 to 847.99 across and from 8.7 to 35.3 down, with its centre
    // at 22. Left and right are bounded on both sides, so the logo must fill the width; vertically
    // it may be shorter but has to stay centred.
    EXPECT_GE (inkArea.getX(), 796.0f);
    EXPECT_LE (inkArea.getX(), 798.0f);
    EXPECT_LE (inkArea.getRight(), 848.5f);
    EXPECT_GE (inkArea.getRight(), 846.5f);
    EXPECT_GE (inkArea.getY(), 8.5f);
    EXPECT_LE (inkArea.getBottom(), 35.5f);
    EXPECT_NEAR (inkArea.getCentreY(), 22.0f, 1.0f);

    // Section headers, all open.
    expectTriangle (image, 53, false);
    expectTriangle (image, 201, false);
    expectTriangle (image, 562, false);
    EXPECT_EQ (pixel (image, 400.0f, 60.0f), colour (ovBgMid));

    // Stage strips: panel, accent bar along the top and the title in the accent.
    const auto P = (float) inside (content).stagesTop;

    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (i);
        // Strips repeat every 211 pixels from x 8. The accent bar covers P + 3 up to but not
        // including P + 6, so 5.5 is its last half row and 6.0 is already panel.
        const auto x0 = 8.0f + 211.0f * (float) i;
        EXPECT_EQ (pixel (image, x0 + 103.0f, P + 3.0f), colour (kAccents[i]));
        EXPECT_EQ (pixel (image, x0 + 103.0f, P + 5.5f), colour (kAccents[i]));
        EXPECT_EQ (pixel (image, x0 + 103.0f, P + 6.0f), colour (ovBgPanel));
        EXPECT_EQ (pixel (image, x0 + 200.0f, P + 320.0f), colour (ovBgPanel));
        EXPECT_GT (countOf (image, { x0 + 11.0f, P + 10.0f, 195.0f, 14.0f }, colour (kAccents[i])), 5);
    }

    // The MASTER panel behind its controls; BYPASS off in the button colour, on in its accent
    // at alpha 0xD9.
    const auto M = (float) inside (content).masterTop;
    EXPECT_EQ (pixel (image, 560.0f, M + 75.0f), colour (ovBgMid));
    EXPECT_EQ (pixel (image, 632.0f, M + 28.0f), colour (ovBgPanel));

    // No tick runs before the second snapshot, so the button has to follow the parameter without
    // one. The sample sits 4 pixels in from the button's corner.
    processor.apvts.getParameter ("masterBypass")->setValueNotifyingHost (1.0f);
    const auto bypassed = editortest::snapshot (content, kScale);
    EXPECT_TRUE (near (pixel (bypassed, 632.0f, M + 28.0f),
                       colour (ovBgMid).overlaidWith (colour (ovRed).withAlpha ((juce::uint8) 0xD9)), 2));
}

TEST_F (ContentPictureTest, StagesCollapsed)
{
    OrvaneEditorContent open (processor);
    // Ticked just as render does for the other content; otherwise the readout could differ and
    // break the comparison of the top bars. This picture is also taken before the flag changes.
    open.timerCallback();
    const auto openImage = editortest::snapshot (open, kScale);

    processor.apvts.state.setProperty ("stagesCollapsed", true, nullptr);
    OrvaneEditorContent content (processor);
    const auto image = render (content, "content-stages-collapsed.png");
    ASSERT_EQ (image.getHeight(), (int) (345 * kScale));

    expectTriangle (image, 53, false);
    expectTriangle (image, 201, true);
    expectTriangle (image, 229, false);

    // No strip in the gap under the STAGES header; the MASTER panel at its new place.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (pixel (image, 111.0f + 211.0f * (float) i, 227.0f), colour (ovBgDark)) << i;

    EXPECT_EQ (pixel (image, 560.0f, 251.0f + 75.0f), colour (ovBgMid));
    EXPECT_EQ (countOf (image, { 0.0f, 223.0f, 860.0f, 122.0f }, colour (ovViolet)), 0);

    // The top bar and the stripe do not depend on the sections.
    const auto band = juce::Rectangle<int> (0, 0, image.getWidth(), (int) (47 * kScale));
    EXPECT_TRUE (editortest::sameImages (image.getClippedImage (band), openImage.getClippedImage (band)));
}

TEST_F (ContentPictureTest, MasterCollapsedEndsTenPixelsBelowItsHeader)
{
    // An integer here, where the STAGES test stores a boolean; both forms must collapse the
    // section.
    processor.apvts.state.setProperty ("masterCollapsed", 1, nullptr);
    OrvaneEditorContent content (processor);
    const auto image = render (content, "content-master-collapsed.png");
    ASSERT_EQ (content.getHeight(), inside (content).masterTop + 10);

    expectTriangle (image, 562, true);
    // Only the margin of 10 pixels is left under the header, and it must show plain background
    // instead of the panel. Column 410 and row 589 avoid the grid lines at 400 and 600.
    EXPECT_EQ (pixel (image, 410.0f, (float) inside (content).masterTop + 5.0f), colour (ovBgDark));
}
