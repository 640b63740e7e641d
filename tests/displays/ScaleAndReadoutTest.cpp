/*
 * Tests two meter display parts: HMeterValues, which paints a decibel number for each entry of
 * marksDb in a box from markBox, and AtomicTextMeter, which shows a value pulled from a source
 * function as rounded text that turns hot from 0 dB. Each paint goes into a RecordedPaint whose
 * renderer records the shapes, and glyphsOf keeps just the glyphs, whose colours, positions and
 * glyph numbers are compared with fonts built at the expected height. The fonts come from
 * AppDesLookAndFeel when it is set on the component or its parent. Otherwise HMeterValues uses a
 * plain 10-pixel font and AtomicTextMeter keeps the context's font.
 */
#include "displays/AtomicTextMeter.h"
#include "displays/DisplayTestHelpers.h"
#include "displays/HMeterValues.h"
#include "juce/RecordingRenderer.h"
#include "look/AppDesLookAndFeel.h"
#include "look/Palette.h"

#include "CaseNames.h"
#include <gtest/gtest.h>

#include <limits>
#include <map>

namespace
{
using case_names::PrintTo; // a case prints as its name

// Keeps the glyph shapes in the order the renderer recorded them, dropping every other kind.
std::vector<RecordingRenderer::Shape> glyphsOf (const RecordingRenderer& renderer)
{
    std::vector<RecordingRenderer::Shape> glyphs;

    for (const auto& s : renderer.shapes)
        if (s.kind == RecordingRenderer::Kind::glyph)
            glyphs.push_back (s);

    return glyphs;
}

//==============================================================================
struct MarkBoxCase
{
    const char* name;
    int markDb;
    int width;
    int height;
    float fontHeight;
    juce::Rectangle<int> expected;
};

class HMeterValuesMarkBox : public ::testing::TestWithParam<MarkBoxCase>
{
};

TEST_P (HMeterValuesMarkBox, PlacesTheNumberAtItsLevel)
{
    const auto& c = GetParam();
    // Font 14 at the top mark: a box 49 wide ending at 38 gives x = -11, and y = 0 - 8. A height
    // of 24 gives y = 20 - 60 * 20 / 66 - 6 = -4.18, cut to -4, and a height of 2 gives -6, as if
    // the level height were 0 rather than -2.
    EXPECT_EQ (Gui::HMeterValues::markBox (c.markDb, c.width, c.height, c.fontHeight), c.expected);
}

// Height 300: H = 296, y = 296 - (v + 60) * 296 / 66. Width 40: right edge 38.
// Font 10: box 35 by 12, raised by 6. Font 14: box 49 by 17 (16.8 rounded), raised by 8.
INSTANTIATE_TEST_SUITE_P (
    HMeterValues,
    HMeterValuesMarkBox,
    ::testing::Values (MarkBoxCase { "SixAtTheTop", 6, 40, 300, 10.0f, { 3, -6, 35, 12 } },
                       MarkBoxCase { "Zero", 0, 40, 300, 10.0f, { 3, 20, 35, 12 } }, // y = 26.91
                       MarkBoxCase { "MinusTwelve", -12, 40, 300, 10.0f, { 3, 74, 35, 12 } }, // y = 80.73
                       MarkBoxCase { "MinusSixtyAtTheBottom", -60, 40, 300, 10.0f, { 3, 290, 35, 12 } },
                       MarkBoxCase { "LargerFontWiderThanTheComponent", 6, 40, 300, 14.0f, { -11, -8, 49, 17 } },
                       MarkBoxCase { "TruncatesTowardsZero", 0, 40, 24, 10.0f, { 3, -4, 35, 12 } }, // y - 6 = -4.18
                       MarkBoxCase { "NoHeight", -60, 40, 2, 10.0f, { 3, -6, 35, 12 } }),
    case_names::ByName());

//==============================================================================
// The scale painted under either look-and-feel: one right-aligned number per mark, centred
// vertically in its box, in translucent white, with the application's scale font or a plain 10-pixel font.

struct ScaleFontCase
{
    const char* name;
    bool useAppLookAndFeel;
    float expectedFontHeight;
};

class HMeterValuesPainted : public ::testing::TestWithParam<ScaleFontCase>
{
};

TEST_P (HMeterValuesPainted, DrawsEveryMarkAtItsBoxWithTheRightFont)
{
    const auto& c = GetParam();
    AppDesLookAndFeel appLookAndFeel ("en-US");
    // An 18-pixel scale font differs from the plain 10-pixel one, so each case can tell which font
    // was used.
    appLookAndFeel.scaleFont = juce::Font (18.0f);

    // The look-and-feel is found on the parent, as in the editor.
    juce::Component parent;
    Gui::HMeterValues scale;
    parent.addAndMakeVisible (scale);

    // Set on the parent only, so the scale must find it there.
    if (c.useAppLookAndFeel)
        parent.setLookAndFeel (&appLookAndFeel);

    constexpr int width = 60;
    constexpr int height = 400;
    scale.setSize (width, height);

    // Records glyph positions and colours rather than only pixels.
    RecordedPaint recorded (width, height);
    scale.paint (recorded.g);

    const juce::Font font (c.expectedFontHeight);
    const auto glyphs = glyphsOf (recorded.renderer);

    // Group the glyphs by baseline: one group per mark, from the top down.
    std::map<int, std::vector<float>> xByBaseline;

    for (const auto& glyph : glyphs)
    {
        EXPECT_EQ (glyph.colour, Palette::Meter::scaleText);
        // The rounded baseline y keys the map, so std::map orders the groups from top to bottom.
        xByBaseline[juce::roundToInt (glyph.bounds.getY())].push_back (glyph.bounds.getX());
    }

    // One baseline per mark: two marks sharing a row, or a mark drawn twice, fails here.
    ASSERT_EQ (xByBaseline.size(), Gui::HMeterValues::marksDb.size());

    auto group = xByBaseline.begin();

    // Marks are paired with groups in order, so marksDb must run from the highest level, drawn
    // highest, downwards.
    for (const auto mark : Gui::HMeterValues::marksDb)
    {
        const auto text = juce::String (mark);
        const auto box = Gui::HMeterValues::markBox (mark, width, height, c.expectedFontHeight);

        // Without a vertical flag the glyphs are centred vertically in the box.
        const auto expectedBaseline = static_cast<float> (box.getY()) + (static_cast<float> (box.getHeight()) - font.getHeight()) / 2.0f + font.getAscent();
        EXPECT_NEAR (static_cast<float> (group->first), expectedBaseline, 0.5f) << text;
        // Each character of the number is one glyph, so a clipped or shortened number fails.
        ASSERT_EQ (group->second.size(), static_cast<size_t> (text.length())) << text;
        // Right-aligned: the first glyph starts one string width left of the box's right edge.
        EXPECT_NEAR (group->second.front(), static_cast<float> (box.getRight()) - font.getStringWidthFloat (text), 1.0f) << text;
        ++group;
    }

    parent.setLookAndFeel (nullptr);
}

INSTANTIATE_TEST_SUITE_P (HMeterValues,
                          HMeterValuesPainted,
                          ::testing::Values (ScaleFontCase { "AppLookAndFeelScaleFont", true, 18.0f },
                                             ScaleFontCase { "OtherLookAndFeelPlainTen", false, 10.0f }),
                          case_names::ByName());

TEST (HMeterValues, PaintsOutsideItsBounds)
{
    Gui::HMeterValues scale;
    // markBox may reach past the top or left of the component, as the cases above show, so the
    // scale paints unclipped.
    EXPECT_TRUE (scale.isPaintingUnclipped());
}

//==============================================================================
struct ReadoutCase
{
    const char* name;
    float valueDb;
    const char* expectedText;
    bool hot;
};

class AtomicTextMeterReadout : public ::testing::TestWithParam<ReadoutCase>
{
};

TEST_P (AtomicTextMeterReadout, RoundsHalvesAwayFromZeroAndTurnsRedFromZeroDecibels)
{
    const auto& c = GetParam();
    // Halves round away from zero: -12.5 to -13, 2.5 to 3, -0.5 to -1. Hot is decided on the value
    // itself, so -0.4 shows 0 in the normal colour while 0.49 shows 0 hot. NaN shows the floor
    // -100, and 1e30 is limited to 1e12.
    EXPECT_EQ (Gui::AtomicTextMeter::textFor (c.valueDb), juce::String (c.expectedText));

    const auto value = c.valueDb;
    Gui::AtomicTextMeter readout ([value]
                                  { return value; });
    readout.setSize (200, 30);

    RecordedPaint recorded (200, 30);
    // Once paint has run, the read-out holds the source's value, unlike a fresh one, which holds
    // -100.
    readout.paint (recorded.g);

    if (std::isnan (c.valueDb))
    {
        // The NaN is kept as the value, even though the text shows the floor.
        EXPECT_TRUE (std::isnan (readout.getValue()));
    }
    else
    {
        EXPECT_EQ (readout.getValue(), c.valueDb);
    }

    const auto glyphs = glyphsOf (recorded.renderer);
    // One glyph per character of the expected text, so no extra sign or ellipsis is allowed.
    ASSERT_EQ (glyphs.size(), std::strlen (c.expectedText));

    for (const auto& glyph : glyphs)
        EXPECT_EQ (glyph.colour, c.hot ? Palette::Meter::readoutTextHot : Palette::Meter::readoutTextNormal);
}

INSTANTIATE_TEST_SUITE_P (
    AtomicTextMeter,
    AtomicTextMeterReadout,
    ::testing::Values (ReadoutCase { "MinusTwelveAndAHalf", -12.5f, "-13", false },
                       ReadoutCase { "TwoAndAHalf", 2.5f, "3", true },
                       ReadoutCase { "JustBelowAHalf", 0.49f, "0", true },
                       ReadoutCase { "MinusAHalf", -0.5f, "-1", false },
                       ReadoutCase { "SmallNegativeShowsZeroInWhite", -0.4f, "0", false },
                       ReadoutCase { "ZeroIsRed", 0.0f, "0", true },
                       ReadoutCase { "Floor", -100.0f, "-100", false },
                       ReadoutCase { "NotANumberShowsTheFloorInWhite", std::numeric_limits<float>::quiet_NaN(), "-100", false },
                       ReadoutCase { "HugeIsLimited", 1.0e30f, "1000000000000", true }),
    case_names::ByName());

TEST (AtomicTextMeter, StartsAtTheFloorAndRepaintsEveryEightyThreeMilliseconds)
{
    Gui::AtomicTextMeter readout ([]
                                  { return 1.0f; });
    // A fresh read-out shows the floor until it is updated; 83 ms is about 12 updates a second.
    EXPECT_EQ (readout.getValue(), -100.0f);
    EXPECT_TRUE (readout.isTimerRunning());
    EXPECT_EQ (readout.getTimerInterval(), 83);
}

//==============================================================================
// The editor's read-out boxes are 30 pixels wide while their font grows with the window (12 px
// times a scale of up to 1.5). Every number the meters show must still appear whole and inside
// the box, never cut short with an ellipsis.

struct NarrowReadoutCase
{
    const char* name;
    float valueDb;
    float fontHeight;
};

class AtomicTextMeterNarrow : public ::testing::TestWithParam<NarrowReadoutCase>
{
};

TEST_P (AtomicTextMeterNarrow, ShowsTheWholeNumberInsideTheBox)
{
    const auto& c = GetParam();
    AppDesLookAndFeel appLookAndFeel ("en-US");
    // The read-out picks this font up once the look-and-feel is set on it.
    appLookAndFeel.readoutFont = juce::Font (c.fontHeight);

    const auto value = c.valueDb;
    Gui::AtomicTextMeter readout ([value]
                                  { return value; });
    readout.setLookAndFeel (&appLookAndFeel);
    constexpr int boxWidth = 30;
    readout.setSize (boxWidth, 20);

    // Twice as wide as the box, so that anything drawn past its right edge shows.
    RecordedPaint recorded (2 * boxWidth, 20);
    readout.paint (recorded.g);

    // The glyphs of the whole number, with no ellipsis in place of its end.
    juce::Array<int> expectedGlyphs;
    juce::Array<float> offsets;
    // The reference glyphs come from shaping the full text in the same font, so an ellipsis or a
    // dropped character makes the lists differ.
    appLookAndFeel.readoutFont.getGlyphPositions (Gui::AtomicTextMeter::textFor (c.valueDb), expectedGlyphs, offsets);
    std::vector<int> drawnGlyphs;

    for (const auto& glyph : glyphsOf (recorded.renderer))
        drawnGlyphs.push_back (glyph.glyphNumber);

    EXPECT_EQ (drawnGlyphs, std::vector<int> (expectedGlyphs.begin(), expectedGlyphs.end()));

    // This right half of the image lies past the box and must stay fully transparent.
    const auto rightOfTheBox = recorded.image.getClippedImage ({ boxWidth, 0, boxWidth, 20 });
    EXPECT_EQ (DisplayTest::countPixels (rightOfTheBox, [] (juce::Colour pixel)
                                         { return ! DisplayTest::isTransparent (pixel); }),
               0);

    readout.setLookAndFeel (nullptr);
}

// 9.6 and 18 are the smallest and largest scaled 12-pixel fonts; 12 * 900 / 650, about 16.6, is
// the font at a 1400 by 900 window.
INSTANTIATE_TEST_SUITE_P (AtomicTextMeter,
                          AtomicTextMeterNarrow,
                          ::testing::Values (NarrowReadoutCase { "FloorAtSmallestFont", -100.0f, 9.6f },
                                             NarrowReadoutCase { "FloorAt1400By900", -100.0f, 12.0f * 900.0f / 650.0f },
                                             NarrowReadoutCase { "FloorAtLargestFont", -100.0f, 18.0f },
                                             NarrowReadoutCase { "TwoDigitsAtLargestFont", -42.0f, 18.0f },
                                             NarrowReadoutCase { "HotAtLargestFont", 12.0f, 18.0f }),
                          case_names::ByName());

//==============================================================================
// The read-out's font: the readout font of the application's look-and-feel, otherwise the
// graphics context's font, which the read-out leaves alone. The text sits centred at the bottom.

struct ReadoutFontCase
{
    const char* name;
    bool useAppLookAndFeel;
    float expectedFontHeight;
};

class AtomicTextMeterFont : public ::testing::TestWithParam<ReadoutFontCase>
{
};

TEST_P (AtomicTextMeterFont, UsesTheReadoutFontOrKeepsTheContextFont)
{
    const auto& c = GetParam();
    AppDesLookAndFeel appLookAndFeel ("en-US");
    // A 30-pixel readout font, far from the context's 11, shows which font drew the text.
    appLookAndFeel.readoutFont = juce::Font (30.0f);

    Gui::AtomicTextMeter readout ([]
                                  { return -42.0f; });

    if (c.useAppLookAndFeel)
        readout.setLookAndFeel (&appLookAndFeel);

    constexpr int width = 200;
    constexpr int height = 50;
    readout.setSize (width, height);

    RecordedPaint recorded (width, height);
    // The context font the read-out must keep when no application look-and-feel is set.
    recorded.g.setFont (11.0f); // the context's font
    readout.paint (recorded.g);

    const juce::Font font (c.expectedFontHeight);
    const auto glyphs = glyphsOf (recorded.renderer);
    // The text -42 gives three glyphs.
    ASSERT_EQ (glyphs.size(), 3u);

    // The baseline sits one descent above the bottom edge, so the text rests on the bottom.
    EXPECT_NEAR (glyphs.front().bounds.getY(), static_cast<float> (height) - font.getDescent(), 1.0f);
    // Centred across the width: x = (200 - string width) / 2 in the expected font.
    EXPECT_NEAR (glyphs.front().bounds.getX(), (static_cast<float> (width) - font.getStringWidthFloat ("-42")) / 2.0f, 1.0f);

    readout.setLookAndFeel (nullptr);
}

INSTANTIATE_TEST_SUITE_P (AtomicTextMeter,
                          AtomicTextMeterFont,
                          ::testing::Values (ReadoutFontCase { "AppLookAndFeelReadoutFont", true, 30.0f },
                                             ReadoutFontCase { "OtherLookAndFeelKeepsContextFont", false, 11.0f }),
                          case_names::ByName());
} // namespace
