/*
 * Tests the spectrum display: how parameter changes turn list items into averaging, attack and
 * release coefficients, where the controls sit at two sizes, and what construction and attaching
 * to a parameter tree set up. They also check what gets painted, and the geometry of the pill
 * buttons, the range box's chevron and its menu items. Most tests build a fresh FFTComponent, some
 * attached to a SpectrumTestProcessor whose setPlain moves parameters as a host would. The paint
 * tests push a tone through pushSample, then read pixels of an image or the shapes a
 * RecordingRenderer records.
 */
#include "displays/DisplayTestHelpers.h"
#include "displays/FFTComponent.h"
#include "displays/SpectrumTestTree.h"
#include "editor/DisplayParameters.h"
#include "juce/MessageLoop.h"
#include "juce/RecordingRenderer.h"
#include "look/AppDesLookAndFeel.h"

#include "CaseNames.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
using case_names::PrintTo; // a case prints as its name

// The expected one-pole coefficient for a time constant at 60 updates per second, 1 - exp(-1 /
// (seconds * 60)). For example, 0.05 s gives exp(-1/3) ≈ 0.7165, so the coefficient is about
// 0.2835. For 0.001 s the exponent is about -16.7, and the coefficient is within 1e-7 of 1.
float coefficient (float seconds)
{
    return 1.0f - std::exp (-1.0f / (seconds * 60.0f));
}

//==============================================================================
// The parameters the display listens to: the item is the value truncated to an integer; other IDs
// and items outside a list change nothing.

struct ParameterCase
{
    // Printed as the test's name through case_names::PrintTo.
    const char* name;
    // The parameter ID handed to parameterChanged; "fft_size" stands for an ID the display ignores
    // here.
    const char* id;
    // The plain value, whose integer part picks the list item.
    float value;
    float averagingTime; // expected afterwards; the start is 0.05 s, attack 0.01 s, release 0.05 s
    float attackTime;
    float releaseTime;
};

class SpectrumParameterChange : public ::testing::TestWithParam<ParameterCase>
{
};

// Calls parameterChanged directly on an unattached display, so only the one ID moves away from the
// start values.
TEST_P (SpectrumParameterChange, SetsTheCoefficientsOfItsItem)
{
    const auto& c = GetParam();
    auto display = std::make_unique<FFTComponent> (DisplayParameters::spectrum);
    display->parameterChanged (c.id, c.value);

    EXPECT_FLOAT_EQ (display->getAveragingTime(), c.averagingTime);
    // While the averaging time stays at its 0.05 s start, the expected coefficient is 0.3, not
    // coefficient (0.05) ≈ 0.2835. Only a valid averaging item brings in the formula.
    EXPECT_FLOAT_EQ (display->getAveragingCoefficient(), c.averagingTime == 0.05f ? 0.3f : coefficient (c.averagingTime));
    EXPECT_FLOAT_EQ (display->getAttackCoefficient(), coefficient (c.attackTime));
    EXPECT_FLOAT_EQ (display->getReleaseCoefficient(), coefficient (c.releaseTime));
}

// Truncation, traced: 3.7 becomes item 3, which is 0.2 s. The value 0.5 becomes item 0, which lies
// below the list. Item 9 (averaging and attack), item 12 (release) and NaN all leave the start
// values unchanged.
INSTANTIATE_TEST_SUITE_P (
    FFTComponent,
    SpectrumParameterChange,
    ::testing::Values (ParameterCase { "AveragingItem1", "fft_averaging", 1.0f, 0.02f, 0.01f, 0.05f },
                       ParameterCase { "AveragingItem3From3Point7", "fft_averaging", 3.7f, 0.2f, 0.01f, 0.05f },
                       ParameterCase { "AveragingItem8", "fft_averaging", 8.0f, 1.0f, 0.01f, 0.05f },
                       ParameterCase { "AveragingItem9IsNoItem", "fft_averaging", 9.0f, 0.05f, 0.01f, 0.05f },
                       ParameterCase { "AveragingBelowTheList", "fft_averaging", 0.5f, 0.05f, 0.01f, 0.05f },
                       ParameterCase { "AveragingNaN", "fft_averaging", std::numeric_limits<float>::quiet_NaN(), 0.05f, 0.01f, 0.05f },
                       ParameterCase { "AttackItem1", "fft_attack", 1.0f, 0.05f, 0.001f, 0.05f },
                       ParameterCase { "AttackItem7", "fft_attack", 7.0f, 0.05f, 0.075f, 0.05f },
                       ParameterCase { "AttackItem9IsNoItem", "fft_attack", 9.0f, 0.05f, 0.01f, 0.05f },
                       ParameterCase { "ReleaseItem1", "fft_release", 1.0f, 0.05f, 0.01f, 0.01f },
                       ParameterCase { "ReleaseItem11", "fft_release", 11.0f, 0.05f, 0.01f, 0.5f },
                       ParameterCase { "ReleaseItem12IsNoItem", "fft_release", 12.0f, 0.05f, 0.01f, 0.05f },
                       ParameterCase { "OtherParameter", "fft_size", 3.0f, 0.05f, 0.01f, 0.05f }),
    case_names::ByName());

// Same formula as coefficient above. For 0.02 s, 1 - exp(-1/1.2) ≈ 0.5654, and for 0.5 s, 1 -
// exp(-1/30) ≈ 0.0328.
TEST (FFTComponent, CoefficientValuesOfTheLists)
{
    EXPECT_NEAR (FFTComponent::coefficientForTime (0.02f), 0.5654f, 1.0e-4f);
    EXPECT_NEAR (FFTComponent::coefficientForTime (0.001f), 1.0f, 1.0e-7f);
    EXPECT_NEAR (FFTComponent::coefficientForTime (0.05f), 0.2835f, 1.0e-4f);
    EXPECT_NEAR (FFTComponent::coefficientForTime (0.5f), 0.0328f, 1.0e-4f);
}

//==============================================================================
// Controls: at the default size and at twice it.

struct BoundsCase
{
    int width, height;
    // Expected bounds of the range box and the five view buttons, in component coordinates.
    juce::Rectangle<int> range, stereo, left, right, mid, sides;
};

// Gives each bounds case a readable name made from its size, such as "340x250".
std::string caseName (const BoundsCase& c) { return std::to_string (c.width) + "x" + std::to_string (c.height); }

class SpectrumControlBounds : public ::testing::TestWithParam<BoundsCase>
{
};

// The 680x500 bounds are not the 340x250 ones doubled (the range box moves from x 30 to 27), so
// the layout is checked at both sizes rather than scaled.
TEST_P (SpectrumControlBounds, PlacesTheControls)
{
    const auto& c = GetParam();
    auto display = std::make_unique<FFTComponent>();
    display->setSize (c.width, c.height);

    EXPECT_EQ (display->getRangeBox().getBounds(), c.range);
    EXPECT_EQ (display->getViewButton (FFTComponent::stereoView).getBounds(), c.stereo);
    EXPECT_EQ (display->getViewButton (FFTComponent::leftView).getBounds(), c.left);
    EXPECT_EQ (display->getViewButton (FFTComponent::rightView).getBounds(), c.right);
    EXPECT_EQ (display->getViewButton (FFTComponent::midView).getBounds(), c.mid);
    EXPECT_EQ (display->getViewButton (FFTComponent::sidesView).getBounds(), c.sides);
}

INSTANTIATE_TEST_SUITE_P (FFTComponent,
                          SpectrumControlBounds,
                          ::testing::Values (BoundsCase { 340, 250, { 30, 3, 20, 18 }, { 52, 3, 40, 18 }, { 97, 3, 20, 18 }, { 122, 3, 20, 18 }, { 245, 3, 40, 18 }, { 290, 3, 40, 18 } },
                                             BoundsCase { 680, 500, { 27, 0, 30, 27 }, { 69, 0, 60, 27 }, { 136, 0, 30, 27 }, { 173, 0, 30, 27 }, { 543, 0, 60, 27 }, { 610, 0, 60, 27 } }),
                          case_names::ByName());

// The default constructor gives the 340x250 size, a running timer and a -100 dB floor. All five
// view buttons start off, toggle on click and use the pill look and feel.
TEST (FFTComponent, ConstructionSetsUpTheControls)
{
    auto display = std::make_unique<FFTComponent>();

    EXPECT_EQ (display->getWidth(), 340);
    EXPECT_EQ (display->getHeight(), 250);
    EXPECT_TRUE (display->isTimerRunning());
    EXPECT_EQ (display->getMinDb(), -100.0f);

    const char* texts[] = { "Stereo", "L", "R", "Mid", "Sides" };

    for (int v = 0; v < FFTComponent::numViews; ++v)
    {
        auto& button = display->getViewButton (v);
        EXPECT_EQ (button.getButtonText(), texts[v]);
        EXPECT_FALSE (button.getToggleState());
        EXPECT_TRUE (button.getClickingTogglesState());
        EXPECT_EQ (button.findColour (juce::TextButton::textColourOnId), juce::Colour (0xFFC315FF));
        EXPECT_NE (dynamic_cast<PillButtonLookAndFeel*> (&button.getLookAndFeel()), nullptr);
    }

    auto& box = display->getRangeBox();
    // ASSERT so the item text reads below never run on a box with fewer than five items.
    ASSERT_EQ (box.getNumItems(), 5);
    EXPECT_EQ (box.getItemText (0), "-20 dB");
    EXPECT_EQ (box.getItemText (4), "-100 dB");
    // Id 5 is the last item, "-100 dB", matching the -100 dB floor.
    EXPECT_EQ (box.getSelectedId(), 5);
    EXPECT_NE (dynamic_cast<FFTComponent::ArrowOnlyComboBoxLookAndFeel*> (&box.getLookAndFeel()), nullptr);
}

//==============================================================================
TEST (FFTComponent, AttachParametersTakesTheDefaults)
{
    // With the tree's defaults, mid and sides start on and the others off, at range id 5.
    SpectrumTestProcessor processor;
    auto display = std::make_unique<FFTComponent> (DisplayParameters::spectrum);
    display->attachParameters (processor.tree);

    EXPECT_FALSE (display->getViewButton (FFTComponent::stereoView).getToggleState());
    EXPECT_FALSE (display->getViewButton (FFTComponent::leftView).getToggleState());
    EXPECT_FALSE (display->getViewButton (FFTComponent::rightView).getToggleState());
    EXPECT_TRUE (display->getViewButton (FFTComponent::midView).getToggleState());
    EXPECT_TRUE (display->getViewButton (FFTComponent::sidesView).getToggleState());
    EXPECT_EQ (display->getRangeBox().getSelectedId(), 5);
    EXPECT_EQ (display->getMinDb(), -100.0f);

    // Item 2 of each list.
    EXPECT_FLOAT_EQ (display->getAveragingTime(), 0.1f);
    EXPECT_FLOAT_EQ (display->getAveragingCoefficient(), coefficient (0.1f));
    EXPECT_FLOAT_EQ (display->getAttackCoefficient(), coefficient (0.01f));
    EXPECT_FLOAT_EQ (display->getReleaseCoefficient(), coefficient (0.05f));
}

TEST (FFTComponent, FollowsTheParametersAfterAttaching)
{
    SpectrumTestProcessor processor;
    // Set before attaching, so these values must be read at attach time rather than arriving as
    // changes.
    processor.setPlain ("yAxisRange", 2.0f);
    processor.setPlain ("fft_release", 6.0f);

    auto display = std::make_unique<FFTComponent> (DisplayParameters::spectrum);
    display->attachParameters (processor.tree);
    EXPECT_EQ (display->getRangeBox().getSelectedId(), 2);
    // Range id 2 gives -40 dB and id 1 gives -20 dB, so the floor is -20 dB times the id.
    EXPECT_EQ (display->getMinDb(), -40.0f);
    // Release item 6 is 0.25 s.
    EXPECT_FLOAT_EQ (display->getReleaseCoefficient(), coefficient (0.25f));

    // A host moves the floor and the coefficients; the box and minDb follow.
    processor.setPlain ("yAxisRange", 1.0f);
    EXPECT_EQ (display->getRangeBox().getSelectedId(), 1);
    EXPECT_EQ (display->getMinDb(), -20.0f);

    processor.setPlain ("fft_attack", 4.0f);
    EXPECT_FLOAT_EQ (display->getAttackCoefficient(), coefficient (0.03f));

    processor.setPlain ("stereoButton", 1.0f);
    EXPECT_TRUE (display->getViewButton (FFTComponent::stereoView).getToggleState());

    // Clicking a view button sets its parameter.
    display->getViewButton (FFTComponent::leftView).triggerClick();
    // The click's parameter change travels through posted messages; both calls must run before
    // leftButton is read.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    ASSERT_TRUE (deliverPostedMessages());
    EXPECT_GT (processor.tree.getParameter ("leftButton")->getValue(), 0.5f);

    // Once the display is gone, parameter changes reach nothing.
    display.reset();
    // No expectation follows: the test passes as long as this change touches no destroyed display.
    processor.setPlain ("fft_averaging", 5.0f);
}

//==============================================================================
// Drawing: the component painted into an image.

class SpectrumPaint : public ::testing::Test
{
protected:
    // Attaching sets the defaults (mid and sides on, floor -100 dB); setActive (true) lets pushed
    // samples be analysed.
    void SetUp() override
    {
        display = std::make_unique<FFTComponent> (DisplayParameters::spectrum);
        display->attachParameters (processor.tree);
        display->setActive (true);
    }

    /** A steady 2 kHz tone (between grid lines) in both channels: stereo and mid show it, sides
        stay at the floor. */
    void analyseTone (float amplitude)
    {
        // Thirty hops of samples give the smoothed curves time to settle near the tone's level.
        for (int i = 0; i < 30 * display->getHopSize(); ++i)
        {
            const auto x = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * 2000.0 * i / 44100.0);
            display->pushSample (x, x);
        }
    }

    // The image starts transparent, so any alpha read back was drawn by paint.
    juce::Image paint()
    {
        juce::Image image (juce::Image::ARGB, display->getWidth(), display->getHeight(), true);
        juce::Graphics g (image);
        display->paint (g);
        return image;
    }

    SpectrumTestProcessor processor;
    std::unique_ptr<FFTComponent> display;
};

TEST_F (SpectrumPaint, GridLinesAndLabels)
{
    const auto image = paint();
    // Plot sizes for the default 340x250 component.
    const auto pw = FFTComponent::plotWidthFor (340);
    const auto ph = FFTComponent::plotHeightFor (250);

    // The 1 kHz line lies at two thirds of the plot; the 20 Hz line is fainter than the others.
    const auto x1k = (int) FFTComponent::frequencyToX (1000.0f, pw);
    // The axis spans three decades from 20 Hz at x 50. So 1 kHz lies log10 (50) / 3 ≈ 0.566 of the
    // plot width right of x 50.
    EXPECT_EQ (x1k, 50 + (int) (pw * std::log10 (50.0) / 3.0));
    const auto line = image.getPixelAt (x1k, 100);
    const auto beside = image.getPixelAt (x1k + 3, 100);
    // The line must stand at least 60 alpha above the pixel three columns to its right.
    EXPECT_GT (line.getAlpha(), beside.getAlpha() + 60);
    // Column 50 carries the 20 Hz line, which must be fainter than the 1 kHz one.
    EXPECT_LT (image.getPixelAt (50, 100).getAlpha(), line.getAlpha());

    // Level lines every 20 dB from the top (0 dB) to the bottom (-100 dB) of the plot.
    for (int d = 0; d >= -100; d -= 20)
    {
        const auto y = (int) FFTComponent::levelToY ((float) d, -100.0f, ph);
        // With the floor at -100 dB, y = 35 + (-d / 100) * ph. For example, -40 dB lies 0.4 ph
        // below the top at 35.
        EXPECT_EQ (y, 35 + (int) ((float) -d / 100.0f * (float) ph));
        EXPECT_GT (image.getPixelAt (150, y).getAlpha(), image.getPixelAt (150, y + 3).getAlpha() + 60) << d;
    }

    // Thousands are written with a k suffix; values below 1000 appear as plain integers.
    EXPECT_EQ (FFTComponent::frequencyLabel (20000), "20k");
    EXPECT_EQ (FFTComponent::frequencyLabel (1000), "1k");
    EXPECT_EQ (FFTComponent::frequencyLabel (500), "500");
    EXPECT_EQ (FFTComponent::frequencyLabel (20), "20");
}

TEST_F (SpectrumPaint, NothingButGridsBeforeTheFirstAnalysisOrWithNoViewOn)
{
    // Pixels of the plot in a curve's colours (the grids and labels are grey and white).
    const auto curvePixels = [this]
    {
        const auto image = paint();
        // Only the plot area is counted, so axis labels outside it cannot add pixels.
        const auto plot = juce::Rectangle<int> (FFTComponent::plotLeft, FFTComponent::plotTop, FFTComponent::plotWidthFor (340), FFTComponent::plotHeightFor (250));
        return DisplayTest::countPixels (image.getClippedImage (plot), DisplayTest::isAccent);
    };

    EXPECT_EQ (curvePixels(), 0); // mid and sides are on, but nothing has been analysed

    analyseTone (0.5f);
    EXPECT_GT (curvePixels(), 200); // mid and sides: a line and the fill below it each

    // The buttons are switched off without notification, so paint must read their toggle states
    // itself for the count to drop.
    for (int v = 0; v < FFTComponent::numViews; ++v)
        display->getViewButton (v).setToggleState (false, juce::dontSendNotification);

    EXPECT_EQ (curvePixels(), 0);
}

TEST_F (SpectrumPaint, CurvesFillBelowTheirLineInTheViewColour)
{
    analyseTone (0.5f);
    const auto image = paint();
    const auto& snapshot = display->getPublishedCurves();
    const auto& mid = snapshot.curves[FFTComponent::midView];
    // Index of the highest mid point among the published pointCount points.
    const auto peak = (int) (std::max_element (mid.begin(), mid.begin() + snapshot.pointCount) - mid.begin());
    const auto pw = FFTComponent::plotWidthFor (340);
    const auto ph = FFTComponent::plotHeightFor (250);
    // The test spreads point indices linearly across the plot width from x 50 to find the peak's
    // column.
    const auto x = (int) ((float) pw * (float) peak / (float) snapshot.pointCount + 50.0f);
    const auto peakY = (int) FFTComponent::levelToY (mid[(size_t) peak], -100.0f, ph);

    // ASSERTs make sure a real peak near 2 kHz exists before its pixels are judged.
    ASSERT_GT (mid[(size_t) peak], -30.0f);
    ASSERT_NEAR (FFTComponent::pointFrequency (peak, snapshot.pointCount), 2000.0f, 30.0f);

    // Below the peak the mid curve's fill shows in its colour (0xFFC315FF); above it only the
    // faint background and, on some rows, a grid line.
    const auto below = image.getPixelAt (x, peakY + 10);
    // The accent 0xFFC315FF has red 0xC3 and blue 0xFF against green 0x15, hence the 40 margins
    // over green.
    EXPECT_GT (below.getBlue(), below.getGreen() + 40);
    EXPECT_GT (below.getRed(), below.getGreen() + 40);
    EXPECT_GT (below.getAlpha(), 60);

    // The lowest alpha over rows 15 to 25 above the peak, so a grid line on some of the rows does
    // not fail the check. Rows are clamped to 36, just under the plot top at 35.
    auto above = 255;
    for (int y = peakY - 25; y < peakY - 15; ++y)
        above = juce::jmin (above, (int) image.getPixelAt (x, juce::jmax (36, y)).getAlpha());

    EXPECT_LT (above, 30);
}

TEST_F (SpectrumPaint, FloorAtMinus20ShowsTwoLevelLinesAndClipsTheCurves)
{
    analyseTone (0.5f);
    // sendNotificationSync updates minDb before the ASSERT reads it.
    display->getRangeBox().setSelectedId (1, juce::sendNotificationSync);
    ASSERT_EQ (display->getMinDb(), -20.0f);

    juce::Image image (juce::Image::ARGB, 340, 250, true);
    // The renderer records each shape as well as drawing it into the image.
    RecordingRenderer renderer (image);
    juce::Graphics g (renderer);
    display->paint (g);

    const auto ph = FFTComponent::plotHeightFor (250);
    int levelLines = 0;

    // Level lines are recorded as rects one pixel high and wider than 100. At a -20 dB floor only
    // the 0 and -20 dB lines fall in the plot.
    for (const auto& s : renderer.shapes)
        if (s.kind == RecordingRenderer::Kind::rect && s.bounds.getHeight() == 1.0f && s.bounds.getWidth() > 100.0f)
            ++levelLines;

    EXPECT_EQ (levelLines, 2);

    // The line at -20 dB is the plot's bottom edge; the sides curve lies far below -20 dB and
    // the clip keeps all of it, like the rest of every curve, out of the area below the plot.
    EXPECT_EQ ((int) FFTComponent::levelToY (-20.0f, -20.0f, ph), 35 + ph);

    // Every seventh column, from just below the plot to 25 px above the image bottom, must stay
    // nearly transparent.
    for (int x = 51; x < 330; x += 7)
        for (int y = 35 + ph + 1; y < 250 - 25; ++y)
            ASSERT_LT (image.getPixelAt (x, y).getAlpha(), 30) << x << ", " << y;
}

//==============================================================================
TEST (FFTComponent, PillAndChevronGeometry)
{
    // A 40x18 area is inset by 1.2 horizontally and 3.2 vertically. Areas smaller than the insets
    // give zero width or height, never a negative one.
    EXPECT_EQ (PillButtonLookAndFeel::pillBounds (40.0f, 18.0f), juce::Rectangle<float> (1.2f, 3.2f, 37.6f, 11.6f));
    EXPECT_EQ (PillButtonLookAndFeel::pillBounds (2.0f, 3.0f), juce::Rectangle<float> (1.2f, 1.8f, 0.0f, 0.0f));
    EXPECT_EQ (PillButtonLookAndFeel::pillBounds (40.0f, 5.0f).getHeight(), 0.0f);

    FFTComponent::ArrowOnlyComboBoxLookAndFeel lnf;
    juce::ComboBox box;
    box.setSize (40, 36);
    RecordedPaint paint (40, 36);
    // Draws the closed box, 40x36, into a recording paint.
    lnf.drawComboBox (paint.g, 40, 36, false, 0, 0, 0, 0, box);

    // The chevron: white strokes meeting at the middle, 65 % down.
    const auto white = paint.renderer.shapesIn (juce::Colours::white);
    // The chevron is two white strokes. Their outer ends lie 12.8 either side of the centre at x
    // 20, plus about 1.
    ASSERT_EQ (white.size(), 2u);
    EXPECT_NEAR (white[0].bounds.getX(), 20.0f - 12.8f - 1.0f, 0.5f);
    EXPECT_NEAR (white[1].bounds.getRight(), 20.0f + 12.8f + 1.0f, 0.5f);
    // Row 22 is on the chevron; row 8 above it must be untouched.
    EXPECT_GT (paint.image.getPixelAt (20, 22).getBrightness(), 0.8f);
    EXPECT_EQ (paint.image.getPixelAt (20, 8).getAlpha(), 0);

    // The pill outline in grey.
    const auto grey = paint.renderer.shapesIn (juce::Colour (0xFF999999));
    ASSERT_EQ (grey.size(), 1u);
    // The outline's recorded bounds start 0.55 above the pill's top at 3.2.
    EXPECT_NEAR (grey[0].bounds.getY(), 3.2f - 0.55f, 0.01f);
}

TEST (FFTComponent, RangeBoxMenusDrawLikeTheApplication)
{
    FFTComponent::ArrowOnlyComboBoxLookAndFeel arrow;
    const juce::Rectangle<int> area (0, 0, 100, 22);

    RecordedPaint mine (100, 22);
    // Draws a highlighted, active, unticked item with no submenu.
    arrow.drawPopupMenuItem (mine.g, area, false, true, true, false, false, "-60 dB", {}, nullptr, nullptr);

    RecordedPaint reference (100, 22);
    AppDesLookAndFeel::paintPopupMenuItem (reference.g, area, false, true, "-60 dB");

    // ASSERT on equal counts so the loop below indexes both lists in range.
    ASSERT_EQ (mine.renderer.shapes.size(), reference.renderer.shapes.size());

    for (size_t i = 0; i < mine.renderer.shapes.size(); ++i)
    {
        // Each shape must match the application's reference in bounds and colour, in the same
        // order.
        EXPECT_EQ (mine.renderer.shapes[i].bounds, reference.renderer.shapes[i].bounds);
        EXPECT_EQ (mine.renderer.shapes[i].colour, reference.renderer.shapes[i].colour);
    }

    // The range box's menu uses a 14 px font.
    EXPECT_EQ (arrow.getPopupMenuFont().getHeight(), 14.0f);
}
} // namespace
