/*
 * Tests Gui::HorizontalMeter by painting it into recording images and checking the level
 * smoothing, the peak it samples and shows as text, the bar's geometry and pixels, and its
 * handling of NaN, infinity and tiny sizes. MeterFixture wraps a meter whose value function
 * returns the fixture's `reading` field. Each paint both records shapes and pixels and advances
 * the meter by one step, so the tests count paints to reach a state. Parameterised suites check
 * that the peak number stays whole and inside the meter, the mapping of barHeightFor, and that
 * tiny sizes never yield shapes of negative size.
 */
#include "displays/HorizontalMeter.h"
#include "displays/DisplayTestHelpers.h"
#include "juce/RecordingRenderer.h"
#include "look/Palette.h"

#include "CaseNames.h"
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using case_names::PrintTo; // a case prints as its name

/** Gradient fills reach the renderer with the fill type's plain colour, opaque black. */
const juce::Colour gradientFill { 0xFF000000 };

/** A meter whose value function returns whatever the test puts into `reading`. */
struct MeterFixture
{
    // The defaults give a single visible bar with peak text. The lambda holds `this` and reads
    // `reading` at each paint. `reading` is declared before `meter`, so it is initialised before
    // the meter can call the lambda. A fixture must stay where it was built, since a copy's meter
    // would still read the original's field.
    explicit MeterFixture (bool overlay = false, bool barHidden = false, bool showPeakText = true)
        : meter ([this]
                 { return reading; },
                 overlay,
                 barHidden,
                 showPeakText)
    {
        // The size is set before any paint, because the bar's bounds and margins are derived from
        // it.
        meter.setSize (width, height);
    }

    /** One paint into a fresh recording image. */
    std::unique_ptr<RecordedPaint> paint()
    {
        // The recording image matches the meter's current bounds. The tests rely on each paint
        // advancing the smoothing and the peak-sampling count by one.
        auto recorded = std::make_unique<RecordedPaint> (meter.getWidth(), meter.getHeight());
        meter.paint (recorded->g);
        return recorded;
    }

    // This discards the recordings and is used only to move the meter's state forward by `count`
    // steps.
    void paintTimes (int count)
    {
        for (int i = 0; i < count; ++i)
            paint();
    }

    // Expected bar geometry below is computed from these, for example a full bar of height - 4 =
    // 196 and a width of width - 4 = 56.
    static constexpr int width = 60;
    static constexpr int height = 200;

    // The meter starts out reading the -100 dB floor.
    float reading = -100.0f;
    Gui::HorizontalMeter meter;
};

// Keeps only the glyph shapes, in drawing order, so their count equals the number of characters in
// the peak text.
std::vector<RecordingRenderer::Shape> glyphsOf (const RecordingRenderer& renderer)
{
    std::vector<RecordingRenderer::Shape> glyphs;

    for (const auto& s : renderer.shapes)
        if (s.kind == RecordingRenderer::Kind::glyph)
            glyphs.push_back (s);

    return glyphs;
}

//==============================================================================
TEST (HorizontalMeter, ThreeDecibelsFromTheStartFollowTheAttackAndSampleThePeakAtTheFifthPaint)
{
    MeterFixture f;
    f.reading = 3.0f;

    // These are the attack's levels after paints 1 to 3. The third is already within 0.005 dB of 3
    // dB, so it gets a tighter tolerance.
    const float expectedLevels[] = { -0.67f, 2.87f, 2.9953f };
    const float tolerances[] = { 0.005f, 0.005f, 0.0001f };

    for (int paintNumber = 1; paintNumber <= 5; ++paintNumber)
    {
        const auto recorded = f.paint();
        const auto glyphs = glyphsOf (recorded->renderer);

        if (paintNumber <= 3)
        {
            EXPECT_NEAR (f.meter.getLevel(), expectedLevels[paintNumber - 1], tolerances[paintNumber - 1]) << "paint " << paintNumber;
        }

        // The shown peak keeps its initial -100 until the fifth paint samples it. "-100.0" is six
        // glyphs.
        if (paintNumber < 5)
        {
            // "-100.0" in the colour of a level below 0 dB.
            EXPECT_EQ (f.meter.getShownPeak(), -100.0f) << "paint " << paintNumber;
            ASSERT_EQ (glyphs.size(), 6u) << "paint " << paintNumber;

            for (const auto& glyph : glyphs)
                EXPECT_EQ (glyph.colour, Palette::Meter::peakTextNormal);
        }
        else
        {
            // "3.0" in the clipping colour.
            EXPECT_NEAR (f.meter.getShownPeak(), 3.0f, 0.001f);
            // Formatting with one decimal gives the painted text, and "3.0" is three glyphs.
            EXPECT_EQ (juce::String (f.meter.getShownPeak(), 1), "3.0");
            ASSERT_EQ (glyphs.size(), 3u);

            for (const auto& glyph : glyphs)
                EXPECT_EQ (glyph.colour, Palette::Meter::peakTextHot);
        }
    }

    // The bar settles at (height - 6) * 103 / 106 + 6 pixels, its bottom on the 2-pixel margin.
    f.paintTimes (20);
    // By now there have been 25 paints, so the level has settled at 3 dB.
    const auto recorded = f.paint();
    const auto bars = recorded->renderer.shapesIn (gradientFill);
    ASSERT_EQ (bars.size(), 1u);

    // For example (200 - 6) * 103 / 106 + 6 = 19982 / 106 + 6 ≈ 194.51 pixels, with the bottom at
    // 198, x at 2 and a width of 56.
    const auto expectedHeight = (MeterFixture::height - 6) * 103.0f / 106.0f + 6.0f;
    EXPECT_NEAR (bars[0].bounds.getHeight(), expectedHeight, 0.01f);
    EXPECT_NEAR (bars[0].bounds.getBottom(), MeterFixture::height - 2.0f, 0.01f);
    EXPECT_NEAR (bars[0].bounds.getX(), 2.0f, 0.01f);
    EXPECT_NEAR (bars[0].bounds.getWidth(), MeterFixture::width - 4.0f, 0.01f);
}

TEST (HorizontalMeter, TimersRunAtSixteenMilliseconds)
{
    MeterFixture f;
    EXPECT_TRUE (f.meter.isTimerRunning());
    // 16 ms gives roughly the 60 paints per second that the fall rates below assume.
    EXPECT_EQ (f.meter.getTimerInterval(), 16);
}

TEST (HorizontalMeter, FallFromZeroToWithinOneDecibelOfTheFloorTakesFiftySixPaints)
{
    MeterFixture f;
    f.reading = 0.0f;
    f.paintTimes (12); // the attack reaches 0 dB to within float precision

    ASSERT_NEAR (f.meter.getLevel(), 0.0f, 1.0e-5f);

    f.reading = -100.0f;

    // First step of the fall: the level drops by 100 x 0.0799556 (0.2 s at 60 paints per second),
    // the peak by that drop times 0.0429117 (0.38 s).
    f.paint();
    // The first fall step is 100 * 0.0799556 = 7.99556 dB, and the peak drops 7.99556 * 0.0429117
    // ≈ 0.3431 dB.
    EXPECT_NEAR (f.meter.getLevel(), -7.99556f, 1.0e-4f);
    EXPECT_NEAR (f.meter.getPeak(), -0.343101f, 1.0e-4f);
    // The count includes the first step just painted.
    int paints = 1;

    // The cap of 1000 ends the loop if the level never passes -99 dB.
    while (f.meter.getLevel() >= -99.0f && paints < 1000)
    {
        f.paint();
        ++paints;

        // The peak decays more slowly than the level falls.
        EXPECT_GT (f.meter.getPeak(), f.meter.getLevel()) << "paint " << paints;
    }

    // The count is 56 paints from 0 dB until the level first drops below -99 dB.
    EXPECT_EQ (paints, 56);
}

TEST (HorizontalMeter, OverlayMeterPaintsTheBarTwiceAndAHiddenBarPaintsOnlyItsNumber)
{
    // Overlay on, bar shown, no peak text. The overlaid meter draws two gradient shapes and no
    // glyphs.
    MeterFixture overlaid (true, false, false);
    overlaid.reading = -40.0f;
    overlaid.paintTimes (5);
    auto recorded = overlaid.paint();
    EXPECT_EQ (recorded->renderer.shapesIn (gradientFill).size(), 2u);
    EXPECT_EQ (recorded->renderer.countOf (RecordingRenderer::Kind::glyph), 0);

    // With the bar hidden and peak text on, neither the gradient nor the bar background is drawn,
    // only the number's glyphs.
    MeterFixture hidden (false, true, true);
    hidden.reading = -40.0f;
    recorded = hidden.paint();
    EXPECT_TRUE (recorded->renderer.shapesIn (gradientFill).empty());
    EXPECT_TRUE (recorded->renderer.shapesIn (Palette::Meter::barBackground).empty());
    EXPECT_GT (recorded->renderer.countOf (RecordingRenderer::Kind::glyph), 0);
}

TEST (HorizontalMeter, BarAndBackgroundShowInThePaintedImage)
{
    MeterFixture f (false, false, false);
    f.reading = -40.0f;
    f.paintTimes (30);
    const auto recorded = f.paint();

    // The expected top comes from the meter's own mapping, so this checks the pixels against the
    // geometry and not the mapping itself.
    const auto barHeight = Gui::HorizontalMeter::barHeightFor (MeterFixture::height, f.meter.getLevel());
    // The bar stands on the 2-pixel bottom margin.
    const auto barTop = MeterFixture::height - 2.0f - barHeight;
    const auto x = MeterFixture::width / 2;

    // Above the bar only the translucent black background; inside it the gradient, which is
    // redder towards the top (0xED1D6B) and bluer towards the bottom (0x440B7D).
    const auto above = recorded->image.getPixelAt (x, juce::roundToInt (barTop) - 5);
    EXPECT_EQ (above.getAlpha(), 0x4C);
    EXPECT_EQ (above.getRed(), 0);

    const auto insideHigh = recorded->image.getPixelAt (x, juce::roundToInt (barTop) + 5);
    // Row height - 6 lies a few pixels above the bar's bottom at 198, near its blue end.
    const auto insideLow = recorded->image.getPixelAt (x, MeterFixture::height - 6);
    EXPECT_GT (insideHigh.getAlpha(), 0xC0);
    EXPECT_GT (insideHigh.getRed(), insideLow.getRed());
    EXPECT_GT (insideLow.getBlue(), insideLow.getRed());

    // Outside the 2-pixel margin nothing is drawn.
    EXPECT_EQ (recorded->image.getPixelAt (x, 0).getAlpha(), 0);
    EXPECT_EQ (recorded->image.getPixelAt (0, MeterFixture::height / 2).getAlpha(), 0);
}

TEST (HorizontalMeter, NotANumberReadsAsTheFloorAndInfinityAsTheLargestFiniteLevel)
{
    // A NaN would otherwise stay in the smoothing for good: NaN compares false with everything.
    MeterFixture f;
    // Three paints of NaN must leave both the level and the peak exactly at the -100 floor.
    f.reading = std::numeric_limits<float>::quiet_NaN();
    f.paintTimes (3);
    EXPECT_EQ (f.meter.getLevel(), -100.0f);
    EXPECT_EQ (f.meter.getPeak(), -100.0f);

    f.reading = -20.0f;
    // 200 paints is enough for both values to converge on -20 dB after the NaN.
    f.paintTimes (200);
    EXPECT_NEAR (f.meter.getLevel(), -20.0f, 0.01f);
    EXPECT_NEAR (f.meter.getPeak(), -20.0f, 0.01f);

    // Infinity would turn into NaN at the next step (infinity minus infinity).
    MeterFixture loud;
    loud.reading = std::numeric_limits<float>::infinity();
    loud.paintTimes (10);
    EXPECT_TRUE (std::isfinite (loud.meter.getLevel()));
    EXPECT_TRUE (std::isfinite (loud.meter.getShownPeak()));
    // Infinity is read as a huge finite level, not clamped to a few decibels.
    EXPECT_GT (loud.meter.getLevel(), 1.0e30f);

    const auto recorded = loud.paint();
    const auto bars = recorded->renderer.shapesIn (gradientFill);
    ASSERT_EQ (bars.size(), 1u);
    // Such a level fills the bar to its clamp of height - 4 = 196 pixels.
    EXPECT_NEAR (bars[0].bounds.getHeight(), MeterFixture::height - 4.0f, 0.01f);
}

//==============================================================================
// The peak number in a meter as narrow as the editor's (30 pixels): the whole number, narrowed
// where it is wider than the meter, never cut short to an ellipsis ("-10..." for -100.0).

struct PeakNumberCase
{
    // The name labels the case in test output through case_names::ByName.
    const char* name;
    float readingDb;
    int meterWidth;
};

class HorizontalMeterPeakNumber : public ::testing::TestWithParam<PeakNumberCase>
{
};

TEST_P (HorizontalMeterPeakNumber, ShowsTheWholeNumberInsideTheMeter)
{
    const auto& c = GetParam();
    const auto reading = c.readingDb;
    // The bar is hidden and peak text is on, with a constant reading captured by value.
    Gui::HorizontalMeter meter ([reading]
                                { return reading; },
                                false,
                                true,
                                true);
    constexpr int height = 223;
    meter.setSize (c.meterWidth, height);

    // The shown peak is sampled at every fifth paint.
    for (int paint = 0; paint < 10; ++paint)
    {
        // Ten paints pass the sample points at the fifth and tenth paints, so getShownPeak holds
        // the reading.
        RecordedPaint warmUp (c.meterWidth, height);
        meter.paint (warmUp.g);
    }

    // Painted with a meter's width of room on either side, so that anything beyond its edges shows.
    RecordedPaint recorded (3 * c.meterWidth, height);
    // The meter is drawn into the middle third of an image three meters wide.
    recorded.g.setOrigin ({ c.meterWidth, 0 });
    meter.paint (recorded.g);

    const auto text = juce::String (meter.getShownPeak(), 1);
    juce::Array<int> expectedGlyphs;
    juce::Array<float> offsets;
    // The expected glyphs are those of the whole text in a 12-point font. An equal sequence means
    // no character was dropped or replaced.
    juce::Font (12.0f).getGlyphPositions (text, expectedGlyphs, offsets);
    std::vector<int> drawnGlyphs;

    for (const auto& glyph : glyphsOf (recorded.renderer))
        drawnGlyphs.push_back (glyph.glyphNumber);

    EXPECT_EQ (drawnGlyphs, std::vector<int> (expectedGlyphs.begin(), expectedGlyphs.end())) << text;

    auto outside = recorded.image.createCopy();
    // Clearing the middle third leaves only what was drawn beyond the meter's edges.
    outside.clear ({ c.meterWidth, 0, c.meterWidth, height });
    EXPECT_EQ (DisplayTest::countPixels (outside, [] (juce::Colour pixel)
                                         { return pixel.getAlpha() > 0; }),
               0);
}

INSTANTIATE_TEST_SUITE_P (HorizontalMeter,
                          HorizontalMeterPeakNumber,
                          ::testing::Values (PeakNumberCase { "SilenceInTheEditorsMeter", -100.0f, 30 },
                                             PeakNumberCase { "QuietInTheEditorsMeter", -87.6f, 30 },
                                             PeakNumberCase { "HotInTheEditorsMeter", 5.2f, 30 },
                                             PeakNumberCase { "SilenceInAWideMeter", -100.0f, 60 }),
                          case_names::ByName());

//==============================================================================
struct BarCase
{
    const char* name;
    int componentHeight;
    float levelDb;
    float expectedHeight;
};

class HorizontalMeterBarHeight : public ::testing::TestWithParam<BarCase>
{
};

TEST_P (HorizontalMeterBarHeight, CoversMinus100To6DecibelsWithinTheMargin)
{
    const auto& c = GetParam();
    // For example, at height 200 3 dB gives ≈194.51 and 6 dB or more gives 196. At heights of 4 or
    // less the result is 0, and it is never negative.
    EXPECT_NEAR (Gui::HorizontalMeter::barHeightFor (c.componentHeight, c.levelDb), c.expectedHeight, 0.001f);
}

INSTANTIATE_TEST_SUITE_P (
    HorizontalMeter,
    HorizontalMeterBarHeight,
    ::testing::Values (BarCase { "FloorIsSixPixels", 200, -100.0f, 6.0f },
                       BarCase { "ThreeDecibels", 200, 3.0f, 194.0f * 103.0f / 106.0f + 6.0f },
                       BarCase { "SixDecibelsFillsTheHeightLessFour", 200, 6.0f, 196.0f },
                       BarCase { "LouderIsClampedAtTheHeightLessFour", 200, 20.0f, 196.0f },
                       BarCase { "TenPixelsHighAtTheFloor", 10, -100.0f, 6.0f },
                       BarCase { "FourPixelsHighHasNoBar", 4, -100.0f, 0.0f },
                       BarCase { "ThreePixelsHighLoud", 3, 6.0f, 0.0f },
                       BarCase { "ZeroHigh", 0, 0.0f, 0.0f },
                       BarCase { "FivePixelsHighVeryLoudIsNotNegative", 5, 1000.0f, 0.0f },
                       BarCase { "FarBelowTheFloorIsNotNegative", 20, -1000.0f, 0.0f }),
    case_names::ByName());

//==============================================================================
struct TinyCase
{
    const char* name;
    int width;
    int height;
};

class HorizontalMeterTiny : public ::testing::TestWithParam<TinyCase>
{
};

TEST_P (HorizontalMeterTiny, DrawsNothingOfNegativeSize)
{
    const auto& c = GetParam();
    // `reading` is declared before `meter` and captured by reference, so it outlives the meter
    // that reads it.
    float reading = 20.0f;
    Gui::HorizontalMeter meter ([&reading]
                                { return reading; },
                                true,
                                false,
                                false);
    meter.setSize (c.width, c.height);

    // A loud reading and then the floor, with five paints each, covers both a rising and a falling
    // bar.
    for (const auto level : { 20.0f, -100.0f })
    {
        reading = level;

        for (int i = 0; i < 5; ++i)
        {
            // The recording image is a fixed 40 by 40, whatever the meter's size, so shapes are
            // not clipped by a zero-sized image.
            RecordedPaint recorded (40, 40);
            meter.paint (recorded.g);

            for (const auto& s : recorded.renderer.shapes)
            {
                EXPECT_GE (s.bounds.getWidth(), 0.0f);
                EXPECT_GE (s.bounds.getHeight(), 0.0f);

                // Where the width or height is 4 pixels or less, background and bar collapse.
                if (c.width <= 4)
                {
                    // Four pixels or less leaves no room inside the 2-pixel margin on both sides.
                    EXPECT_EQ (s.bounds.getWidth(), 0.0f) << s.bounds.toString();
                }

                if (c.height <= 4)
                {
                    EXPECT_EQ (s.bounds.getHeight(), 0.0f) << s.bounds.toString();
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P (HorizontalMeter,
                          HorizontalMeterTiny,
                          ::testing::Values (TinyCase { "FourByFour", 4, 4 },
                                             TinyCase { "FourWide", 4, 100 },
                                             TinyCase { "ThreeHigh", 40, 3 },
                                             TinyCase { "Empty", 0, 0 }),
                          case_names::ByName());
} // namespace
