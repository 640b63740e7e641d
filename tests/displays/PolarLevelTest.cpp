/*
 * Tests PolarLevelComponent with GoogleTest. They cover its static maps from a stereo pair to a
 * direction, a 180-bin index and a sector, and from a sample to clamped dB, along with its
 * smoothing coefficients. They also check what pushSample, timerCallback, setActive and paint do
 * to the levels, targets, correlation, point ring, RMS history and per-sector peak arrays. The
 * PolarLevel fixture sizes and activates a scope before each test so that pushes are recorded;
 * tests outside the fixture build their own scope. Parameterised suites print each case by its
 * name.
 */
#include "DisplayTestHelpers.h"
#include "displays/PolarLevelComponent.h"

#include "CaseNames.h"
#include <gtest/gtest.h>

#include <limits>

namespace
{
using case_names::PrintTo; // a case prints as its name

constexpr float pi = juce::MathConstants<float>::pi;
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
using Sector = PolarLevelComponent::Sector;

class PolarLevel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With height 180, the geometry used below is: centre x 171, centre y 0.85 x 180 = 153,
        // and radius 153 - 10 = 143.
        scope.setSize (342, 180);
        scope.setActive (true);
    }

    void pushMany (int count, float left, float right)
    {
        for (int i = 0; i < count; ++i)
            scope.pushSample (left, right);
    }

    PolarLevelComponent scope;
};

//==============================================================================
struct DirectionCase
{
    const char* name;
    float left, right;
    int bin;
    // bin is the expected index from 0 to 179, and sector is the expected region for the pair's
    // angle.
    Sector sector;
};

class PolarLevelDirection : public ::testing::TestWithParam<DirectionCase>
{
};

TEST_P (PolarLevelDirection, GivesTheBinAndSector)
{
    const auto& c = GetParam();
    const auto direction = PolarLevelComponent::direction (c.left, c.right);
    ASSERT_TRUE (direction.valid);
    EXPECT_GE (direction.angle, -pi / 2);
    EXPECT_LE (direction.angle, pi / 2);
    EXPECT_EQ (PolarLevelComponent::binIndex (direction.angle), c.bin);
    EXPECT_EQ (PolarLevelComponent::sector (direction.angle), c.sector);
}

INSTANTIATE_TEST_SUITE_P (
    Pairs,
    PolarLevelDirection,
    ::testing::Values (DirectionCase { "LeftOnly", 1.0f, 0.0f, 45, Sector::centre },
                       DirectionCase { "RightOnly", 0.0f, 1.0f, 135, Sector::centre },
                       DirectionCase { "Mono", 0.7f, 0.7f, 90, Sector::centre },
                       DirectionCase { "OppositeLeftFirst", 1.0f, -1.0f, 0, Sector::left },
                       DirectionCase { "OppositeRightFirstClampedTo179", -1.0f, 1.0f, 179, Sector::right },
                       DirectionCase { "NegativePolarityFoldsToTheRight", -1.0f, -0.5f, 108, Sector::centre },
                       DirectionCase { "PositiveLeftHeavyStaysLeft", 1.0f, 0.5f, 71, Sector::centre },
                       DirectionCase { "WideLeft", 1.0f, -0.3f, 28, Sector::left },
                       DirectionCase { "WideRight", -0.3f, 1.0f, 151, Sector::right },
                       DirectionCase { "NegativeMono", -0.5f, -0.5f, 90, Sector::centre }),
    case_names::ByName());

TEST (PolarLevelDirectionEdges, NonFinitePointsHaveNoDirection)
{
    // An infinite or NaN channel makes the direction invalid, but silence (0, 0) still counts as
    // valid.
    EXPECT_FALSE (PolarLevelComponent::direction (inf, 0.5f).valid);
    EXPECT_FALSE (PolarLevelComponent::direction (0.5f, nan).valid);
    EXPECT_TRUE (PolarLevelComponent::direction (0.0f, 0.0f).valid);
}

//==============================================================================
TEST (PolarLevelCoefficients, FollowTheSixtyStepsPerSecondRule)
{
    PolarLevelComponent scope;
    // Each value fits 1 - exp(-1 / (60 t)): attack with t = 0.01 s, release with t = 1.7 s and RMS
    // decay with t = 0.3 s.
    EXPECT_NEAR (scope.attackCoefficient, 0.8111, 1.0e-4);
    EXPECT_NEAR (scope.releaseCoefficient, 0.009756, 1.0e-6);
    EXPECT_NEAR (scope.rmsDecayCoefficient, 0.05404, 1.0e-5);
}

struct LevelDbCase
{
    const char* name;
    float sample, db;
};

class PolarLevelDb : public ::testing::TestWithParam<LevelDbCase>
{
};

TEST_P (PolarLevelDb, IsClampedBetweenMinus60AndPlus6)
{
    // Expected values use the magnitude: -0.5 gives 20 log10 0.5, about -6.0206; 1e-6 (-120 dB)
    // clamps to -60; 4 (about 12.04 dB) and -infinity both clamp to +6.
    EXPECT_NEAR (PolarLevelComponent::levelDb (GetParam().sample), GetParam().db, 1.0e-4f);
}

INSTANTIATE_TEST_SUITE_P (Samples,
                          PolarLevelDb,
                          ::testing::Values (LevelDbCase { "Zero", 0.0f, -60.0f },
                                             LevelDbCase { "Tiny", 1.0e-6f, -60.0f },
                                             LevelDbCase { "Half", -0.5f, -6.0206f },
                                             LevelDbCase { "FullScale", 1.0f, 0.0f },
                                             LevelDbCase { "Loud", 4.0f, 6.0f },
                                             LevelDbCase { "Infinite", -inf, 6.0f }),
                          case_names::ByName());

TEST_F (PolarLevel, LevelsAttackQuicklyAndReleaseSlowly)
{
    // After setActive the levels start at 0 dB: a -6 dB signal is approached at the release rate.
    scope.pushSample (0.5f, 0.5f);
    const auto target = PolarLevelComponent::levelDb (0.5f);
    // This is one release step from 0 dB, computed in double and then rounded to float, about
    // -0.0587; EXPECT_EQ needs this exact value.
    const auto afterOne = static_cast<float> (0.0 + static_cast<double> (target - 0.0f) * scope.releaseCoefficient);
    EXPECT_EQ (scope.levelLeftDb.load(), afterOne);

    pushMany (2000, 0.5f, 0.5f);
    // (1 - 0.009756)^2000 is about 3e-9 of the distance, well inside 1e-3.
    EXPECT_NEAR (scope.levelLeftDb.load(), target, 1.0e-3f);

    // A rise to full scale is followed almost at once: 81 % of the way per push.
    scope.pushSample (1.0f, 0.5f);
    // Moving from -6.02 dB toward 0 dB by 0.8111 gives about -1.14 dB; the right channel, still at
    // 0.5, stays at its target.
    EXPECT_NEAR (scope.levelLeftDb.load(), target + (0.0f - target) * 0.8111f, 1.0e-3f);
    EXPECT_NEAR (scope.levelRightDb.load(), target, 1.0e-3f);

    // Silence: the targets are -60 dB and the levels fall at the release rate, about 1 % of the
    // remaining distance per push.
    const auto before = scope.levelRightDb.load();
    pushMany (10, 0.0f, 0.0f);
    EXPECT_EQ (scope.getTargetsDb(), std::make_pair (-60.0f, -60.0f));
    // Ten release steps keep 0.990244^10, about 0.907, of the distance above -60 dB.
    EXPECT_NEAR (scope.levelRightDb.load(), -60.0 + (before + 60.0) * std::pow (1.0 - scope.releaseCoefficient, 10), 1.0e-3);
}

TEST_F (PolarLevel, ANaNPairChangesNothing)
{
    pushMany (5, 0.5f, -0.25f);
    const auto correlation = scope.correlation.load();
    const auto level = scope.levelLeftDb.load();
    const auto targets = scope.getTargetsDb();

    scope.pushSample (nan, 0.5f);
    scope.pushSample (0.5f, nan);
    EXPECT_EQ (scope.correlation.load(), correlation);
    EXPECT_EQ (scope.levelLeftDb.load(), level);
    EXPECT_EQ (scope.getTargetsDb(), targets);
    // Five pushes fill points 0 to 4; point 5 staying at the origin shows that neither NaN pair
    // entered the ring.
    EXPECT_EQ (scope.getPoint (5), juce::Point<float>());
}

TEST_F (PolarLevel, AnInfinitePairIsStoredAndTargetsPlus6ButIsNotDrawn)
{
    pushMany (3, inf, inf);
    EXPECT_EQ (scope.getPoint (0).x, inf);
    EXPECT_EQ (scope.getTargetsDb(), std::make_pair (6.0f, 6.0f));
    // Infinite input drives both targets to the +6 dB clamp, yet correlation must stay finite.
    EXPECT_TRUE (std::isfinite (scope.correlation.load()));

    const auto image = DisplayTest::paintAlone (scope);
    EXPECT_EQ (DisplayTest::countPixels (image, DisplayTest::isAccent), 0);
}

TEST_F (PolarLevel, RmsScalingFreezesTheTargets)
{
    scope.rmsScaling = true;
    pushMany (50, 0.25f, 0.25f);
    // With RMS scaling on, the targets and levels stay at their 0 dB start.
    EXPECT_EQ (scope.getTargetsDb(), std::make_pair (0.0f, 0.0f));
    EXPECT_EQ (scope.levelLeftDb.load(), 0.0f);

    // Points grow as the history fills: the 50th is 0.25 x RMS of 50 entries of 0.25 in 128.
    EXPECT_FLOAT_EQ (scope.getPoint (49).x, 0.25f * 0.25f * std::sqrt (50.0f / 128.0f));
    // Point 0 saw one entry, an RMS of 0.25 x sqrt(1/128), about 0.0221, so it comes out smaller.
    EXPECT_LT (scope.getPoint (0).x, scope.getPoint (49).x);

    // Switching RMS scaling off lets the levels follow again.
    scope.rmsScaling = false;
    scope.pushSample (0.25f, 0.25f);
    EXPECT_LT (scope.levelLeftDb.load(), 0.0f);
}

TEST_F (PolarLevel, TheTimerShrinksTheRmsHistories)
{
    scope.rmsScaling = true;
    scope.pushSample (1.0f, -0.5f);
    scope.timerCallback();
    const auto entry = scope.getRmsHistoryEntry (0);
    // One timer step scales both channels of the entry by (1 - decay): 1 becomes about 0.94596 and
    // -0.5 becomes about -0.47298.
    EXPECT_FLOAT_EQ (entry.first, static_cast<float> (1.0 - scope.rmsDecayCoefficient));
    EXPECT_FLOAT_EQ (entry.second, static_cast<float> (-0.5 + 0.5 * scope.rmsDecayCoefficient));
}

TEST_F (PolarLevel, CorrelationSmoothsWithFifteenPercentPerPush)
{
    scope.pushSample (0.5f, -0.5f);
    // One anti-phase push from 0 gives 0.15 x -1/512, about -0.000293.
    EXPECT_FLOAT_EQ (scope.correlation.load(), 0.15f * (-1.0f / 512.0f));
    pushMany (1000, 0.5f, -0.5f);
    // After 1000 more pushes, the smoothed value sits within 1e-5 of -1.
    EXPECT_NEAR (scope.correlation.load(), -1.0f, 1.0e-5f);
}

TEST_F (PolarLevel, SetActiveIsIdempotentAndClearsEverything)
{
    pushMany (10, 1.0f, 0.0f);
    // Painting into a throwaway image is what fills the peak arrays; the left-only signal lands in
    // centre bin 45.
    scope.paint (*std::make_unique<juce::Graphics> (juce::Image (juce::Image::ARGB, 342, 180, true)));
    ASSERT_GT (scope.getCentrePeaks()[45], 0.0f);

    // Re-activating an active scope keeps the peak, and point 0 stays (1, 0).
    scope.setActive (true);
    EXPECT_GT (scope.getCentrePeaks()[45], 0.0f);
    EXPECT_EQ (scope.getPoint (0), juce::Point<float> (1.0f, 0.0f));

    // Deactivating stops the timer and zeroes the peaks, points, levels and targets.
    scope.setActive (false);
    EXPECT_FALSE (scope.isTimerRunning());
    EXPECT_EQ (scope.getCentrePeaks()[45], 0.0f);
    EXPECT_EQ (scope.getPoint (0), juce::Point<float>());
    EXPECT_EQ (scope.levelLeftDb.load(), 0.0f);
    EXPECT_EQ (scope.getTargetsDb(), std::make_pair (0.0f, 0.0f));

    scope.pushSample (1.0f, 1.0f);
    // A push while inactive leaves point 0 at the origin.
    EXPECT_EQ (scope.getPoint (0), juce::Point<float>());
}

//==============================================================================
struct PeakCase
{
    const char* name;
    float left, right;
    int bin;
    Sector sector;
};

class PolarLevelPeaks : public PolarLevel, public ::testing::WithParamInterface<PeakCase>
{
};

TEST_P (PolarLevelPeaks, PaintCollectsDecayingPeaksPerSector)
{
    const auto& c = GetParam();
    pushMany (20, c.left, c.right);
    auto image = DisplayTest::paintAlone (scope);

    // r is the mid/side distance: mono 0.6 gives 0.6, and WideLeft (0.8, -0.4) gives sqrt(0.2^2 +
    // 0.6^2), about 0.632.
    const auto r = std::hypot ((c.left + c.right) * 0.5f, (c.left - c.right) * 0.5f);
    // s is cast to Sector below, so the arrays are listed in the order centre, left, right.
    const std::array<float, 180>* arrays[] = { &scope.getCentrePeaks(), &scope.getLeftPeaks(), &scope.getRightPeaks() };

    for (size_t s = 0; s < 3; ++s)
        for (int k = 0; k < 180; ++k)
        {
            // After one paint only the case's bin in its own sector holds a peak, r x peakDecay,
            // and every other entry of all three arrays is 0.
            const auto expected = (static_cast<Sector> (s) == c.sector && k == c.bin) ? r * PolarLevelComponent::peakDecay : 0.0f;
            ASSERT_FLOAT_EQ ((*arrays[s])[static_cast<size_t> (k)], expected) << "sector " << s << " bin " << k;
        }

    // The scan's peak in its own direction: a line from the centre (cx, 0.85 h) out towards it.
    const auto direction = PolarLevelComponent::direction (c.left, c.right).angle;
    // The point sits half of r times the 143-pixel radius out from the centre (171, 153).
    const auto along = 0.5f * r * 143.0f;
    const auto x = 171.0f + std::sin (direction) * along;
    const auto y = 153.0f - std::cos (direction) * along;
    EXPECT_TRUE (DisplayTest::anyNear (image, x, y, 1, c.sector == Sector::centre ? DisplayTest::isPurple : DisplayTest::isYellow));

    // Once silence has replaced the ring, every repaint decays the peaks by 0.99.
    pushMany (PolarLevelComponent::pointCount, 0.0f, 0.0f);
    image = DisplayTest::paintAlone (scope);
    EXPECT_FLOAT_EQ ((*arrays[static_cast<size_t> (c.sector)])[static_cast<size_t> (c.bin)], r * 0.99f * 0.99f);
}

INSTANTIATE_TEST_SUITE_P (Signals,
                          PolarLevelPeaks,
                          ::testing::Values (PeakCase { "Mono", 0.6f, 0.6f, 90, Sector::centre },
                                             PeakCase { "LeftOnly", 0.8f, 0.0f, 45, Sector::centre },
                                             PeakCase { "WideLeft", 0.8f, -0.4f, 18, Sector::left },
                                             PeakCase { "WideRight", -0.4f, 0.8f, 161, Sector::right }),
                          case_names::ByName());

TEST (PolarLevelPaint, DrawsNothingWithoutRoomForTheGrid)
{
    PolarLevelComponent scope;
    scope.setSize (200, 11); // R = 0.85 x 11 - 10 < 0
    auto image = DisplayTest::paintAlone (scope, 10);
    EXPECT_EQ (DisplayTest::countPixels (image, [] (juce::Colour c)
                                         { return c.getAlpha() > 0; }),
               0);

    scope.setSize (200, 200); // an inactive scope still draws its grid
    image = DisplayTest::paintAlone (scope);
    // A grey grid pixel is expected within 1 px of (100, 80), which is 90 pixels above the centre
    // at 0.85 x 200 = 170.
    EXPECT_TRUE (DisplayTest::anyNear (image, 100.0f, 170.0f - 90.0f, 1, DisplayTest::isGrey));
}
} // namespace
