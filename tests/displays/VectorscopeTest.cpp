#include "DisplayTestHelpers.h"
#include "displays/VectorscopeComponent.h"

#include "CaseNames.h"
#include <gtest/gtest.h>

#include <limits>

namespace
{
using case_names::PrintTo; // a case prints as its name

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

class Vectorscope : public ::testing::Test
{
protected:
    void SetUp() override { scope.setActive (true); }

    void pushMany (int count, float left, float right)
    {
        for (int i = 0; i < count; ++i)
            scope.pushSample (left, right);
    }

    VectorscopeComponent scope;
};

TEST (VectorscopeInactive, IgnoresPushes)
{
    VectorscopeComponent scope;
    EXPECT_EQ (scope.getWidth(), 200);
    EXPECT_FALSE (scope.isActive());

    scope.pushSample (0.5f, 0.5f);
    EXPECT_EQ (scope.getPoint (0), juce::Point<float>());
    EXPECT_EQ (scope.getWriteIndex(), 0);
    EXPECT_EQ (scope.levelLeft.load(), 0.0f);
    EXPECT_EQ (scope.correlation.load(), 0.0f);
}

TEST_F (Vectorscope, SetActiveClearsOnlyWhenTheStateChanges)
{
    scope.pushSample (0.5f, -0.25f);
    scope.setActive (true); // already on: nothing is cleared
    EXPECT_EQ (scope.getPoint (0), juce::Point<float> (0.5f, -0.25f));
    EXPECT_GT (scope.levelLeft.load(), 0.0f);

    scope.setActive (false);
    EXPECT_EQ (scope.getPoint (0), juce::Point<float>());
    EXPECT_EQ (scope.getWriteIndex(), 0);
    EXPECT_EQ (scope.levelLeft.load(), 0.0f);
    EXPECT_EQ (scope.correlation.load(), 0.0f);

    scope.pushSample (0.5f, 0.5f);
    EXPECT_EQ (scope.getPoint (0), juce::Point<float>());
}

TEST_F (Vectorscope, ClampsPointsButFeedsRawValuesToTheLevels)
{
    scope.pushSample (3.0f, -2.0f);
    EXPECT_EQ (scope.getPoint (0), juce::Point<float> (1.0f, -1.0f));
    EXPECT_FLOAT_EQ (scope.levelLeft.load(), 0.3f);
    EXPECT_FLOAT_EQ (scope.levelRight.load(), 0.2f);
    EXPECT_EQ (scope.getWriteIndex(), 1);
}

TEST_F (Vectorscope, WritesTheRingCircularly)
{
    for (int i = 0; i < VectorscopeComponent::pointCount + 3; ++i)
        scope.pushSample (static_cast<float> (i % 7) * 0.1f, 0.0f);

    EXPECT_EQ (scope.getWriteIndex(), 3);
    EXPECT_FLOAT_EQ (scope.getPoint (2).x, static_cast<float> ((VectorscopeComponent::pointCount + 2) % 7) * 0.1f);
}

struct CorrelationCase
{
    const char* name;
    float left, right;
    float expected;
};

class VectorscopeCorrelation : public Vectorscope, public ::testing::WithParamInterface<CorrelationCase>
{
};

TEST_P (VectorscopeCorrelation, SettlesOnTheSignOfTheProduct)
{
    const auto& c = GetParam();
    pushMany (3000, c.left, c.right);
    EXPECT_NEAR (scope.correlation.load(), c.expected, 1.0e-3);
}

INSTANTIATE_TEST_SUITE_P (Signals,
                          VectorscopeCorrelation,
                          ::testing::Values (CorrelationCase { "Identical", 0.3f, 0.3f, 1.0f },
                                             CorrelationCase { "Opposite", 0.3f, -0.3f, -1.0f },
                                             CorrelationCase { "OneChannelSilent", 0.8f, 0.0f, 0.0f },
                                             CorrelationCase { "Silence", 0.0f, 0.0f, 0.0f },
                                             CorrelationCase { "Infinite", inf, inf, 0.0f }),
                          case_names::ByName());

TEST_F (Vectorscope, CorrelationFollowsTheWindowMeanWithFivePercentPerPush)
{
    scope.pushSample (0.5f, 0.5f);
    EXPECT_FLOAT_EQ (scope.correlation.load(), 0.05f * (1.0f / 512.0f));

    pushMany (2000, 0.5f, 0.5f);
    const auto high = scope.correlation.load();
    EXPECT_GT (high, 0.99f);

    // Silence fills the window with zeros; the smoothed value falls towards 0.
    pushMany (100, 0.0f, 0.0f);
    EXPECT_LT (scope.correlation.load(), high);
    pushMany (3000, 0.0f, 0.0f);
    EXPECT_NEAR (scope.correlation.load(), 0.0f, 1.0e-3);
}

TEST_F (Vectorscope, NonFiniteSamplesKeepEveryValueFinite)
{
    pushMany (100, 0.5f, -0.25f);
    const auto levelBefore = scope.levelLeft.load();

    scope.pushSample (nan, 0.5f);
    scope.pushSample (inf, -inf);
    EXPECT_EQ (scope.levelLeft.load(), levelBefore); // the NaN and the infinity leave it alone
    EXPECT_TRUE (std::isfinite (scope.correlation.load()));
    EXPECT_TRUE (std::isfinite (scope.levelRight.load()));

    // The infinite pair is clamped onto the diamond's edge.
    EXPECT_EQ (scope.getPoint (101), juce::Point<float> (1.0f, -1.0f));

    scope.rmsScaling = true;
    scope.pushSample (inf, nan);
    pushMany (10, 0.5f, 0.5f);
    EXPECT_TRUE (std::isfinite (scope.getPoint (112).x));

    // Painting a ring with NaN points must not draw them or fail.
    scope.setSize (100, 100);
    const auto image = DisplayTest::paintAlone (scope);
    EXPECT_GT (DisplayTest::countPixels (image, DisplayTest::isPurple), 0);
}

TEST_F (Vectorscope, RmsScalingShrinksAFullScaleSineToAbout0707)
{
    scope.rmsScaling = true;
    const auto step = 0.37f; // radians per push, unrelated to the 128-push history

    for (int i = 0; i < 400; ++i)
        scope.pushSample (std::sin (step * static_cast<float> (i)), std::sin (step * static_cast<float> (i)));

    const auto slot = scope.getWriteIndex() - 1;
    const auto raw = std::sin (step * 399.0f);
    EXPECT_NEAR (scope.getPoint (slot).x / raw, 0.7071f, 0.02f);
    EXPECT_EQ (scope.getPoint (slot).x, scope.getPoint (slot).y);
}

TEST_F (Vectorscope, RmsScalingUsesTheHistoryAsItStands)
{
    // After setActive the history holds zeros: the first scaled point is the sample times the
    // RMS of one full-scale entry among 128.
    scope.rmsScaling = true;
    scope.pushSample (1.0f, 1.0f);
    EXPECT_FLOAT_EQ (scope.getPoint (0).x, std::sqrt (1.0f / 128.0f));

    // Switching off and on again keeps the history.
    scope.rmsScaling = false;
    scope.pushSample (0.5f, 0.5f);
    EXPECT_EQ (scope.getPoint (1).x, 0.5f);
    scope.rmsScaling = true;
    scope.pushSample (1.0f, 1.0f);
    EXPECT_FLOAT_EQ (scope.getPoint (2).x, std::sqrt (2.0f / 128.0f));
}

struct CornerCase
{
    const char* name;
    float x, y;
    float dotX, dotY; // expected dot centre in units of (cx, cy): (a cx, cy + b cx)
};

class VectorscopeCorners : public Vectorscope, public ::testing::WithParamInterface<CornerCase>
{
};

TEST_P (VectorscopeCorners, UnitSquareCornersLandOnTheDiamondCorners)
{
    const auto& c = GetParam();
    constexpr int w = 200, h = 300, margin = 10;
    const auto cx = static_cast<float> (w) / 2.0f;
    const auto cy = static_cast<float> (h) / 2.0f;
    const auto expected = juce::Point<float> (c.dotX * cx, cy + c.dotY * cx);

    // The pure mapping: the dot's top-left corner is one pixel up and left of its centre.
    const auto corner = VectorscopeComponent::dotPosition (c.x, c.y, w, h);
    EXPECT_NEAR (corner.x + 1.0f, expected.x, 0.02f);
    EXPECT_NEAR (corner.y + 1.0f, expected.y, 0.02f);

    // On pixels: a single pushed point shows in purple at its corner and no other corner.
    scope.setSize (w, h);
    scope.pushSample (c.x, c.y);
    const auto image = DisplayTest::paintAlone (scope, margin);
    const juce::Point<float> corners[] = { { cx, cy - cx }, { 2 * cx, cy }, { cx, cy + cx }, { 0, cy } };

    for (const auto& p : corners)
    {
        const auto purple = DisplayTest::anyNear (image, p.x + margin, p.y + margin, 1, DisplayTest::isPurple);
        EXPECT_EQ (purple, p.getDistanceFrom (expected) < 1.0f) << "corner " << p.toString();
    }

    // The 2047 cleared slots draw at the centre.
    EXPECT_TRUE (DisplayTest::anyNear (image, cx + margin, cy + margin, 1, DisplayTest::isPurple));
}

INSTANTIATE_TEST_SUITE_P (Corners,
                          VectorscopeCorners,
                          ::testing::Values (CornerCase { "PlusPlusBottom", 1.0f, 1.0f, 1.0f, 1.0f },
                                             CornerCase { "MinusMinusTop", -1.0f, -1.0f, 1.0f, -1.0f },
                                             CornerCase { "PlusMinusRight", 1.0f, -1.0f, 2.0f, 0.0f },
                                             CornerCase { "MinusPlusLeft", -1.0f, 1.0f, 0.0f, 0.0f }),
                          case_names::ByName());

TEST_F (Vectorscope, IdenticalChannelsDrawOnTheVerticalAxisAndOppositeOnTheHorizontal)
{
    constexpr int size = 200;
    pushMany (50, 0.6f, 0.6f);
    pushMany (50, 0.6f, -0.6f);
    const auto image = DisplayTest::paintAlone (scope);

    // (0.6, 0.6) -> straight below the centre by 0.6 x half-width; (0.6, -0.6) -> right of it.
    EXPECT_TRUE (DisplayTest::anyNear (image, 100.0f, 100.0f + 0.6f * 100.0f, 1, DisplayTest::isPurple));
    EXPECT_TRUE (DisplayTest::anyNear (image, 100.0f + 0.6f * 100.0f, 100.0f, 1, DisplayTest::isPurple));
    EXPECT_FALSE (DisplayTest::anyNear (image, 100.0f, 100.0f - 0.6f * 100.0f, 2, DisplayTest::isPurple));
    EXPECT_EQ (image.getWidth(), size);
}

TEST (VectorscopePaint, DrawsTheDiamondAndAxesInGrey)
{
    VectorscopeComponent scope;
    const auto image = DisplayTest::paintAlone (scope);

    // Diamond edge halfway between the top and right corners, axes away from the centre.
    EXPECT_TRUE (DisplayTest::anyNear (image, 150.0f, 50.0f, 1, DisplayTest::isGrey));
    EXPECT_TRUE (DisplayTest::anyNear (image, 100.0f, 20.0f, 1, DisplayTest::isGrey));
    EXPECT_TRUE (DisplayTest::anyNear (image, 20.0f, 100.0f, 1, DisplayTest::isGrey));
    EXPECT_TRUE (DisplayTest::isTransparent (image.getPixelAt (30, 30)));
}
} // namespace
