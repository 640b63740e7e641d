/*
 * Tests for two indicators: the polarity line's vertical scale and the balance strip's horizontal
 * one. Each is checked two ways: through its static position functions, using worked values, and
 * through images painted alone, where purple pixels mark the value and grey pixels mark ticks, the
 * scale line and labels. The last test drives the sample balance strip's timer with a clock moved
 * by hand, so its repaint throttling can be checked without waiting.
 */
#include "DisplayTestHelpers.h"
#include "displays/BalanceStrips.h"
#include "displays/PolarityLines.h"

#include "CaseNames.h"
#include <gtest/gtest.h>

namespace
{
using case_names::PrintTo; // a case prints as its name

struct PolarityCase
{
    const char* name;
    // markerY is the expected marker height in a 200-pixel-tall line.
    float value, markerY;
};

class PolarityMarker : public ::testing::TestWithParam<PolarityCase>
{
};

TEST_P (PolarityMarker, SitsOnTheScaleAtTheCorrelation)
{
    const auto& c = GetParam();
    // The scale runs from 12 (at +1) through 100 (at 0) to 188 (at -1), so markerY = 100 - 88 *
    // value. For example, 0.01 gives 100 - 0.88 = 99.12.
    EXPECT_FLOAT_EQ (PolarityLine::markerY (c.value, 200.0f), c.markerY);

    PolarSamplePolarityLine line; // the three classes draw alike
    line.setSize (40, 200);
    line.value = c.value;
    const auto image = DisplayTest::paintAlone (line);
    EXPECT_TRUE (DisplayTest::anyNear (image, PolarityLine::lineX, c.markerY, 1, DisplayTest::isPurple));
    // No purple 6 pixels above or below the expected height, so the marker is small and sits at
    // one place only.
    EXPECT_FALSE (DisplayTest::anyNear (image, PolarityLine::lineX, c.markerY + 6.0f, 1, DisplayTest::isPurple));
    EXPECT_FALSE (DisplayTest::anyNear (image, PolarityLine::lineX, c.markerY - 6.0f, 1, DisplayTest::isPurple));
}

INSTANTIATE_TEST_SUITE_P (Values,
                          PolarityMarker,
                          ::testing::Values (PolarityCase { "PlusOneOnTheTopMark", 1.0f, 12.0f },
                                             PolarityCase { "Half", 0.5f, 56.0f },
                                             PolarityCase { "MinusHalf", -0.5f, 144.0f },
                                             PolarityCase { "MinusOneOnTheBottomMark", -1.0f, 188.0f },
                                             PolarityCase { "JustAboveZero", 0.01f, 99.12f }),
                          case_names::ByName());

TEST (PolarityLineScale, HasItsMarksTwelvePixelsFromTheEndsAndNoMarkerAtZero)
{
    EXPECT_FLOAT_EQ (PolarityLine::topY (200.0f), 12.0f);
    EXPECT_FLOAT_EQ (PolarityLine::middleY (200.0f), 100.0f);
    EXPECT_FLOAT_EQ (PolarityLine::bottomY (200.0f), 188.0f);

    PolarLevelPolarityLine line;
    line.setSize (40, 200);
    const auto image = DisplayTest::paintAlone (line);
    // The value is never set here, and no purple pixel appears anywhere.
    EXPECT_EQ (DisplayTest::countPixels (image, DisplayTest::isPurple), 0);

    // Ticks at the marks, the scale line between them, labels to the right.
    for (auto y : { 12.0f, 100.0f, 188.0f })
        EXPECT_TRUE (DisplayTest::anyNear (image, 7.5f, y, 1, DisplayTest::isGrey)) << y;

    // The grey scale line runs between the ticks at x = 10, while x = 30 at the same height, in
    // the label column, stays empty.
    EXPECT_TRUE (DisplayTest::anyNear (image, 10.0f, 50.0f, 1, DisplayTest::isGrey));
    EXPECT_TRUE (DisplayTest::isTransparent (image.getPixelAt (30, 50)));

    // Counts grey pixels in the label column (x from 18 to 37) over rows y0 to y1 - 1.
    const auto labelPixels = [&] (int y0, int y1)
    {
        auto count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 18; x < 38; ++x)
                count += DisplayTest::isGrey (image.getPixelAt (x, y)) ? 1 : 0;
        return count;
    };

    EXPECT_GT (labelPixels (6, 18), 0);
    EXPECT_GT (labelPixels (94, 106), 0);
    EXPECT_GT (labelPixels (182, 194), 0);
    // No label between the marks.
    EXPECT_EQ (labelPixels (30, 80), 0);
}

struct BalanceCase
{
    const char* name;
    // fraction is the share of the width that the scale spans, centred in the strip.
    float fraction;
    float width, value, markerX;
};

class BalanceMarker : public ::testing::TestWithParam<BalanceCase>
{
};

TEST_P (BalanceMarker, SitsOnTheScaleAtTheBalance)
{
    const auto& c = GetParam();
    // markerX = width / 2 + value * fraction * width / 2. For example, width 342 and fraction 0.9
    // give 171 + 153.9 = 324.9 at +1, and width 200 and fraction 0.9 give 10 at -1.
    EXPECT_FLOAT_EQ (BalanceStrip::markerX (c.value, c.width, c.fraction), c.markerX);
}

INSTANTIATE_TEST_SUITE_P (Values,
                          BalanceMarker,
                          ::testing::Values (BalanceCase { "FullWidthAllLeft", 1.0f, 200.0f, -1.0f, 0.0f },
                                             BalanceCase { "FullWidthAllRight", 1.0f, 200.0f, 1.0f, 200.0f },
                                             BalanceCase { "FullWidthQuarterRight", 1.0f, 200.0f, 0.5f, 150.0f },
                                             BalanceCase { "NinetyPercentAllLeft", 0.9f, 200.0f, -1.0f, 10.0f },
                                             BalanceCase { "NinetyPercentAllRight", 0.9f, 342.0f, 1.0f, 324.9f },
                                             BalanceCase { "NinetyPercentCentre", 0.9f, 342.0f, 0.0f, 171.0f }),
                          case_names::ByName());

TEST (BalanceStrips, DrawTheMarkerOnlyForANonZeroValue)
{
    StereoBalanceComponent full;
    PolarLevelBalance partial;

    for (auto* strip : { static_cast<juce::Component*> (&full), static_cast<juce::Component*> (&partial) })
        strip->setSize (200, 30);

    auto image = DisplayTest::paintAlone (partial);
    EXPECT_EQ (DisplayTest::countPixels (image, DisplayTest::isPurple), 0);
    EXPECT_TRUE (DisplayTest::anyNear (image, 100.0f, 8.0f, 1, DisplayTest::isGrey)); // centre tick
    EXPECT_TRUE (DisplayTest::anyNear (image, 12.0f, 10.0f, 1, DisplayTest::isGrey)); // 90 % scale starts at 10
    // Left of the 90 % scale, which starts at x = 10, nothing is drawn.
    EXPECT_TRUE (DisplayTest::isTransparent (image.getPixelAt (5, 10)));

    partial.value = -1.0f;
    image = DisplayTest::paintAlone (partial);
    EXPECT_TRUE (DisplayTest::anyNear (image, 10.0f, 10.0f, 1, DisplayTest::isPurple));

    // The full-width strip puts -1 on its left edge, half of the marker outside.
    full.value = -1.0f;
    // The image has 10 pixels of room around the strip, so the component's left edge, where -1
    // sits, lands at x = 10. Purple at x = 8 is the half of the marker outside the component.
    image = DisplayTest::paintAlone (full, 10);
    EXPECT_TRUE (DisplayTest::anyNear (image, 10.0f, 20.0f, 1, DisplayTest::isPurple));
    EXPECT_TRUE (DisplayTest::anyNear (image, 8.0f, 20.0f, 0, DisplayTest::isPurple));

    // "L" and "R" under the ends.
    const auto textPixels = [&] (int x0, int x1)
    {
        auto count = 0;
        for (int y = 25; y < 34; ++y) // below the centre tick
            for (int x = x0; x < x1; ++x)
                count += DisplayTest::isGrey (image.getPixelAt (x, y)) ? 1 : 0;
        return count;
    };

    // The ranges are in image coordinates, so the strip spans x = 10 to 210: "L" sits near 10 and
    // "R" near 210.
    EXPECT_GT (textPixels (10, 30), 0);
    EXPECT_GT (textPixels (190, 210), 0);
    EXPECT_EQ (textPixels (60, 150), 0);
}

TEST (BalanceStrips, NarrowStripsStillDraw)
{
    PolarSampleBalance strip;
    strip.setSize (12, 30);
    strip.value = 0.3f;
    // At a width of 12 the scale is only a few pixels wide, yet a marker at 0.3 still shows.
    const auto image = DisplayTest::paintAlone (strip, 20);
    EXPECT_GT (DisplayTest::countPixels (image, DisplayTest::isPurple), 0);
}

/** A clock the test moves by hand. */
struct ManualClock
{
    // This starts well away from 0, so a recorded repaint can be told apart from a lastRepaintMs
    // that was never set.
    juce::int64 now = 1000000;
    MillisecondClock get()
    {
        // The lambda reads now through this, so the clock must outlive every call the strip makes
        // to it.
        return [this]
        { return now; };
    }
};

TEST (PolarSampleBalanceTimer, RepaintsAtMostOncePer16MsAndOnlyWhileItselfVisible)
{
    ManualClock clock;
    PolarSampleBalance strip;
    strip.clock = clock.get();

    strip.timerCallback(); // not visible: nothing
    // The strip was never made visible, so the callback leaves lastRepaintMs at 0.
    EXPECT_EQ (strip.lastRepaintMs, 0);

    strip.setVisible (true);
    strip.timerCallback();
    EXPECT_EQ (strip.lastRepaintMs, clock.now);

    const auto first = clock.now;
    clock.now += 10;
    strip.timerCallback(); // within 16 ms of the last repaint
    EXPECT_EQ (strip.lastRepaintMs, first);

    clock.now += 6;
    strip.timerCallback();
    // Exactly 16 ms after the last repaint is enough for the next one.
    EXPECT_EQ (strip.lastRepaintMs, first + 16);

    // Hiding a parent does not stop it; only the strip's own flag does.
    juce::Component parent;
    // The parent is never made visible, yet the strip still repaints, because only its own visible
    // flag is checked.
    parent.addChildComponent (strip);
    strip.setVisible (true);
    clock.now += 20;
    strip.timerCallback();
    EXPECT_EQ (strip.lastRepaintMs, clock.now);
}
} // namespace
