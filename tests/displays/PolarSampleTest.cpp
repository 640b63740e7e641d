/*
 * Tests PolarSampleComponent, a scope that turns left/right sample pairs into dots on a half
 * circle. Pairs whose sum is negative are folded into the upper half and drawn yellow instead of
 * purple. Points are kept in a ring of pointCount slots, each with an age, and timer ticks spawn,
 * move and cap particles from strong young points. The static helpers place, geometry,
 * screenPosition and partyButtonBounds are checked with numbers alone. The fixture sizes a scope,
 * makes it visible and active, then pushes samples, calls timerCallback directly and inspects
 * copyPoints, getParticles and painted images; the party button is also bound to a bool parameter.
 */
#include "DisplayTestHelpers.h"
#include "displays/PolarSampleComponent.h"
#include "juce/MessageLoop.h"
#include "juce/ParameterTreeProcessor.h"

#include "CaseNames.h"
#include <gtest/gtest.h>

#include <limits>

namespace
{
using case_names::PrintTo; // a case prints as its name

constexpr float pi = juce::MathConstants<float>::pi;
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

/** An active, visible scope of the size the polar frame gives it at a height of 240. */
class PolarSample : public ::testing::Test
{
protected:
    // The scope must be visible for timerCallback to do anything and active for pushSample to
    // store points, as the hidden and inactive tests below show.
    void SetUp() override
    {
        // At 342 by 180, geometry gives centre (171, 153) and radius 143, so the top of the outer
        // ring is at y = 10, where the pixel tests expect a full-scale mono signal.
        scope.setSize (342, 180);
        scope.setVisible (true);
        scope.setActive (true);
    }

    // Pushes one pair count times; each push writes the next ring slot and ages the others by one.
    void pushMany (int count, float left, float right)
    {
        for (int i = 0; i < count; ++i)
            scope.pushSample (left, right);
    }

    PolarSampleComponent scope;
};

//==============================================================================
struct MappingCase
{
    const char* name;
    float x, y;
    // Expected angle in radians: 0 points right, pi/2 straight up and pi left, with screen y
    // growing downwards.
    float angle;
    bool folded;
    // Expected distance from the centre as a fraction of the radius.
    float radiusFraction;
};

class PolarSampleMapping : public ::testing::TestWithParam<MappingCase>
{
};

TEST_P (PolarSampleMapping, PlacesAndFoldsPoints)
{
    const auto& c = GetParam();
    const auto placement = PolarSampleComponent::place (c.x, c.y);
    // In every case the expected angle is the direction of (y - x, x + y), with the pair negated
    // first when the sum is negative, and the fraction is hypot(x, y) capped at 1: (0.5, 0) gives
    // (-0.5, 0.5), so 3pi/4 and 0.5, while (1, 1) gives 1.414, capped to 1.
    EXPECT_NEAR (placement.angle, c.angle, 1.0e-6f);
    EXPECT_EQ (placement.folded, c.folded);

    // These checks do not depend on the case; they pin the frame every pixel test below relies on.
    const auto geo = PolarSampleComponent::geometry (342.0f, 180.0f);
    EXPECT_FLOAT_EQ (geo.cx, 171.0f);
    EXPECT_FLOAT_EQ (geo.cy, 153.0f);
    EXPECT_FLOAT_EQ (geo.radius, 143.0f);

    const auto p = PolarSampleComponent::screenPosition (placement, geo);
    const auto r = c.radiusFraction * geo.radius;
    // Screen y grows downwards, hence cy minus the sine term: pi/2 at full radius lands at (171,
    // 10).
    EXPECT_NEAR (p.x, geo.cx + r * std::cos (c.angle), 1.0e-3f);
    EXPECT_NEAR (p.y, geo.cy - r * std::sin (c.angle), 1.0e-3f);
}

INSTANTIATE_TEST_SUITE_P (
    Points,
    PolarSampleMapping,
    ::testing::Values (MappingCase { "MonoUp", 0.5f, 0.5f, pi / 2, false, 0.70710678f },
                       MappingCase { "NegativeMonoFoldsUp", -0.5f, -0.5f, pi / 2, true, 0.70710678f },
                       MappingCase { "LeftOnlyUpLeft", 0.5f, 0.0f, 3 * pi / 4, false, 0.5f },
                       MappingCase { "RightOnlyUpRight", 0.0f, 0.5f, pi / 4, false, 0.5f },
                       MappingCase { "OppositeLeftEnd", 0.5f, -0.5f, pi, false, 0.70710678f },
                       MappingCase { "OppositeRightEnd", -0.5f, 0.5f, 0.0f, false, 0.70710678f },
                       MappingCase { "FullScaleCappedAtRadius", 1.0f, 1.0f, pi / 2, false, 1.0f },
                       MappingCase { "NegativeLeftOnlyFoldsOntoLeftOnly", -0.5f, 0.0f, 3 * pi / 4, true, 0.5f }),
    case_names::ByName());

TEST (PolarSampleFold, FoldsExactlyThePointsWithANegativeSum)
{
    // Steps of 0.125 are exact in float, so x + y carries no rounding, and a sum of exactly zero,
    // as for (0.5, -0.5), must count as not folded.
    for (float x = -1.0f; x <= 1.0f; x += 0.125f)
        for (float y = -1.0f; y <= 1.0f; y += 0.125f)
            EXPECT_EQ (PolarSampleComponent::place (x, y).folded, x + y < 0.0f) << x << ", " << y;
}

//==============================================================================
struct ColourCase
{
    const char* name;
    float left, right;
    float px, py; // expected dot centre in the 342 by 180 scope
    bool yellow;
};

class PolarSamplePixels : public PolarSample, public ::testing::WithParamInterface<ColourCase>
{
};

TEST_P (PolarSamplePixels, DrawsDotsWhereAndInTheColourTheFoldSays)
{
    const auto& c = GetParam();
    // Filling all pointCount slots with the same pair leaves no point at the centre, so the
    // expected dot is the only one.
    pushMany (PolarSampleComponent::pointCount, c.left, c.right);
    // The 4-pixel margin is why the expected centres are shifted by 4 on both axes.
    const auto image = DisplayTest::paintAlone (scope, 4);

    EXPECT_TRUE (DisplayTest::anyNear (image, c.px + 4, c.py + 4, 1, c.yellow ? DisplayTest::isYellow : DisplayTest::isPurple));
    // No pixel of the other colour anywhere: a folded signal must not also leave a purple dot, nor
    // the reverse.
    EXPECT_EQ (DisplayTest::countPixels (image, c.yellow ? DisplayTest::isPurple : DisplayTest::isYellow), 0);
}

// For the opposite pair (0.5, -0.5) the angle is pi and the fraction 0.7071, so the dot sits on
// the baseline y = 153 at x = 171 - 0.7071 * 143, about 69.9.
INSTANTIATE_TEST_SUITE_P (Signals,
                          PolarSamplePixels,
                          ::testing::Values (ColourCase { "IdenticalPositiveUpInPurple", 1.0f, 1.0f, 171.0f, 10.0f, false },
                                             ColourCase { "IdenticalNegativeUpInYellow", -1.0f, -1.0f, 171.0f, 10.0f, true },
                                             ColourCase { "OppositeOnTheBaselineInPurple", 0.5f, -0.5f, 171.0f - 0.7071f * 143.0f, 153.0f, false }),
                          case_names::ByName());

TEST_F (PolarSample, AFreshlyActivatedScopeDrawsAllPointsAtTheCentreInPurple)
{
    const auto image = DisplayTest::paintAlone (scope);
    // With no pushes every slot holds (0, 0), which maps to the centre; a zero sum is not folded,
    // so the dot is purple.
    EXPECT_TRUE (DisplayTest::anyNear (image, 171.0f, 153.0f, 1, DisplayTest::isPurple));
    EXPECT_EQ (DisplayTest::countPixels (image, DisplayTest::isYellow), 0);
    // The grid: the outer ring at the top, in grey.
    EXPECT_TRUE (DisplayTest::anyNear (image, 171.0f, 10.0f, 1, DisplayTest::isGrey));
}

TEST (PolarSamplePaint, DrawsNothingWhenEmpty)
{
    PolarSampleComponent scope;

    // Zero width, zero height and a height of only 11 must each leave every pixel untouched; this
    // scope is never activated.
    for (auto size : { juce::Point<int> (0, 100), juce::Point<int> (100, 0), juce::Point<int> (100, 11) })
    {
        scope.setSize (size.x, size.y);
        // The image starts cleared to transparent, so any alpha above zero was drawn by paint.
        juce::Image image (juce::Image::ARGB, 120, 120, true);
        juce::Graphics g (image);
        scope.paint (g);
        EXPECT_EQ (DisplayTest::countPixels (image, [] (juce::Colour c)
                                             { return c.getAlpha() > 0; }),
                   0)
            << size.toString();
    }
}

//==============================================================================
TEST (PolarSampleInactive, PushesChangeNothingNotEvenTheAges)
{
    PolarSampleComponent scope;
    // Without setActive the push is ignored entirely: the slot, the ages of other slots and the
    // write index all stay zero.
    scope.pushSample (0.5f, 0.5f);
    const auto points = scope.copyPoints();
    EXPECT_EQ (points[0].x, 0.0f);
    EXPECT_EQ (points[5].age, 0);
    EXPECT_EQ (scope.getWriteIndex(), 0);
}

TEST_F (PolarSample, APushAgesEveryPointAndTheNextSlotIsTheOldest)
{
    // Slots 0 to 4 are filled; slot 4, written last, has age 0, and slot 0, written first, has age
    // 4.
    pushMany (5, 0.2f, 0.1f);
    auto points = scope.copyPoints();
    EXPECT_EQ (points[4].age, 0);
    EXPECT_EQ (points[3].age, 1);
    EXPECT_EQ (points[0].age, 4);
    EXPECT_EQ (points[5].age, 5); // cleared slot: aged by every push since setActive

    // Once the ring is full, the slot to be overwritten next holds the oldest point.
    pushMany (PolarSampleComponent::pointCount, 0.2f, 0.1f);
    // The write index has wrapped, and the slot it points at was written earliest of the last
    // pointCount pushes, so it has been aged by the pointCount - 1 pushes that followed.
    points = scope.copyPoints();
    const auto next = static_cast<size_t> (scope.getWriteIndex());
    EXPECT_EQ (points[next].age, PolarSampleComponent::pointCount - 1);

    for (const auto& point : points)
        EXPECT_LE (point.age, points[next].age);

    // A timer tick ages every point once.
    scope.timerCallback();
    EXPECT_EQ (scope.copyPoints()[next].age, PolarSampleComponent::pointCount);
}

TEST_F (PolarSample, ClampsSamplesAndFollowsLevelsAndCorrelation)
{
    // The left sample 3 is stored clamped to 1; the expected levels, 0.1 from 1 and 0.05 from
    // -0.5, show one push moving a level a tenth of the way from 0 towards the magnitude of the
    // clamped sample.
    scope.pushSample (3.0f, -0.5f);
    EXPECT_EQ (scope.copyPoints()[0].x, 1.0f);
    EXPECT_FLOAT_EQ (scope.levelLeft.load(), 0.1f); // clamped value, unlike the vectorscope
    EXPECT_FLOAT_EQ (scope.levelRight.load(), 0.05f);

    // 3000 anti-phase pushes are enough for the correlation to settle within 0.001 of -1.
    pushMany (3000, 0.4f, -0.4f);
    EXPECT_NEAR (scope.correlation.load(), -1.0f, 1.0e-3f);
}

TEST_F (PolarSample, NaNSamplesAreNotDrawnAndLeaveTheValuesFinite)
{
    pushMany (10, 0.5f, 0.5f);
    scope.pushSample (nan, 0.5f);
    // The NaN pair is stored in slot 10 as it is, while the levels and correlation it feeds stay
    // finite.
    EXPECT_TRUE (std::isnan (scope.copyPoints()[10].x));
    EXPECT_TRUE (std::isfinite (scope.levelLeft.load()));
    EXPECT_TRUE (std::isfinite (scope.correlation.load()));

    scope.rmsScaling = true;
    // With RMS scaling on, a NaN pair must not poison the history: the five pushes after it, the
    // last in slot 16, come out finite.
    scope.pushSample (nan, nan);
    pushMany (5, 0.5f, 0.5f);
    EXPECT_TRUE (std::isfinite (scope.copyPoints()[16].x));

    const auto image = DisplayTest::paintAlone (scope);
    // Painting still draws purple dots, so the NaN slots do not stop the other points from
    // showing.
    EXPECT_GT (DisplayTest::countPixels (image, DisplayTest::isPurple), 0);
}

TEST_F (PolarSample, SetActiveIsIdempotentAndClears)
{
    pushMany (3, 0.5f, 0.25f);
    // A second setActive (true) keeps the three points and the write index.
    scope.setActive (true);
    EXPECT_EQ (scope.getWriteIndex(), 3);

    // Deactivating stops the timer and resets the ring, the ages and the levels to zero.
    scope.setActive (false);
    EXPECT_FALSE (scope.isTimerRunning());
    EXPECT_EQ (scope.getWriteIndex(), 0);
    EXPECT_EQ (scope.copyPoints()[1].x, 0.0f);
    EXPECT_EQ (scope.copyPoints()[1].age, 0);
    EXPECT_EQ (scope.levelLeft.load(), 0.0f);

    scope.setActive (true);
    EXPECT_TRUE (scope.isTimerRunning());
}

TEST_F (PolarSample, RmsScalingMultipliesByTheClampedHistory)
{
    scope.rmsScaling = true;
    scope.pushSample (2.0f, 1.0f); // clamped to 1 before it enters the history
    // The expected sqrt(1/128) equals the clamped sample 1 times the RMS of 128 values, only one
    // of which is 1.
    EXPECT_FLOAT_EQ (scope.copyPoints()[0].x, std::sqrt (1.0f / 128.0f));
    EXPECT_FLOAT_EQ (scope.copyPoints()[0].y, std::sqrt (1.0f / 128.0f));
}

//==============================================================================
TEST_F (PolarSample, ParticlesSpawnOnlyFromStrongNewPoints)
{
    scope.timerCallback();
    EXPECT_TRUE (scope.getParticles().empty()); // points at the centre

    scope.pushSample (0.7f, 0.0f); // magnitude 0.7 is not above 0.7
    scope.timerCallback();
    EXPECT_TRUE (scope.getParticles().empty());

    // The mono pair (1, 1) is far above the threshold, so its point spawns one particle on the
    // next tick.
    scope.pushSample (1.0f, 1.0f);
    scope.timerCallback();
    ASSERT_EQ (scope.getParticles().size(), 1u);

    // A new point straight up at full magnitude: drawn at (171, 10), its particle starts on the
    // circle of 0.45 w about the component's middle, above the component.
    const auto& particle = scope.getParticles()[0];
    EXPECT_NEAR (particle.x, 171.0f, 1.0e-3f);
    // 0.45 * 342 = 153.9 above the component's middle y of 90 gives -63.9.
    EXPECT_NEAR (particle.y, -63.9f, 1.0e-3f);
    EXPECT_EQ (particle.life, 1.0f);
    // The speed is 0.5 whatever the direction.
    EXPECT_NEAR (std::hypot (particle.vx, particle.vy), 0.5f, 1.0e-5f);
    // Purple for an unfolded point; the folded test below expects 0xFFC315FF instead.
    EXPECT_EQ (particle.colour, juce::Colour (0xFF5B15B6));

    // The point keeps spawning until it is 10 ages old: ages 2 to 9 give 8 more.
    for (int i = 0; i < 12; ++i)
        scope.timerCallback();

    // One particle from the first tick plus eight from ages 2 to 9; the last four ticks spawn
    // nothing.
    EXPECT_EQ (scope.getParticles().size(), 9u);
}

TEST_F (PolarSample, FoldedPointsSpawnYellowParticles)
{
    scope.pushSample (-1.0f, -1.0f);
    scope.timerCallback();
    ASSERT_EQ (scope.getParticles().size(), 1u);
    EXPECT_EQ (scope.getParticles()[0].colour, juce::Colour (0xFFC315FF));
}

TEST_F (PolarSample, AParticleMovesOnePixelPerTickAndDiesInThe51stTick)
{
    scope.pushSample (1.0f, 1.0f);
    scope.timerCallback(); // spawns it (age 1)
    // Nine weak pushes age the strong point from 1 to 10 without spawning, since 0.1 is below the
    // threshold, so the particle under test stays alone.
    pushMany (9, 0.1f, 0.0f); // ages it to 10: no more spawning
    ASSERT_EQ (scope.getParticles().size(), 1u);
    const auto start = juce::Point<float> (scope.getParticles()[0].x, scope.getParticles()[0].y);

    for (int tick = 1; tick <= 50; ++tick)
    {
        scope.timerCallback();
        ASSERT_EQ (scope.getParticles().size(), 1u) << "tick " << tick;
    }

    const auto& particle = scope.getParticles()[0];
    // Fifty ticks cover 50 pixels in a straight line.
    EXPECT_NEAR (juce::Point<float> (particle.x, particle.y).getDistanceFrom (start), 50.0f, 1.0e-3f);

    // The 51st tick removes it.
    scope.timerCallback();
    EXPECT_TRUE (scope.getParticles().empty());
}

TEST_F (PolarSample, AtMostOneHundredParticlesLive)
{
    // Each tick, the nine points pushed since the last one are young enough to spawn.
    for (int tick = 0; tick < 12; ++tick)
    {
        // A batch is aged 1 to 9 by the tick that follows and spawns; by the next tick it is 10 or
        // older, so each tick spawns exactly nine. Twelve batches offer 108 spawns, more than the
        // cap.
        pushMany (9, 1.0f, 1.0f);
        scope.timerCallback();
    }

    // None of the particles has lived 50 ticks yet, so the count sits at the cap with no deaths to
    // lower it.
    EXPECT_EQ (static_cast<int> (scope.getParticles().size()), PolarSampleComponent::maxParticles);

    // None is spawned until one dies, whatever the points.
    pushMany (9, -1.0f, -1.0f);
    scope.timerCallback();
    EXPECT_EQ (static_cast<int> (scope.getParticles().size()), PolarSampleComponent::maxParticles);

    // All are still purple: the folded batch pushed after the cap was reached added no yellow
    // particle.
    for (const auto& particle : scope.getParticles())
        EXPECT_EQ (particle.colour, juce::Colour (0xFF5B15B6));
}

TEST_F (PolarSample, TheTimerDoesNothingWhileTheScopeItselfIsHidden)
{
    scope.pushSample (1.0f, 1.0f);
    // Hiding the scope turns the tick into a no-op: no spawn and no ageing.
    scope.setVisible (false);
    scope.timerCallback();
    EXPECT_TRUE (scope.getParticles().empty());
    EXPECT_EQ (scope.copyPoints()[0].age, 0);
}

TEST_F (PolarSample, PartyModeDrawsTheLiveParticlesAndTheLinks)
{
    // A pair turning slowly round the circle: the recent points lie apart and get linked.
    for (int i = 0; i < 400; ++i)
        scope.pushSample (0.9f * std::cos (0.02f * static_cast<float> (i)), 0.9f * std::sin (0.02f * static_cast<float> (i)));

    // The 400 pushes turn 8 radians in all, and their magnitude 0.9 is above the threshold, so the
    // young ones spawn.
    scope.timerCallback();
    ASSERT_FALSE (scope.getParticles().empty()); // particles live with party mode off

    // An 80-pixel margin is painted around the component, so particle coordinates are shifted by
    // 80 into the image.
    const auto plain = DisplayTest::paintAlone (scope, 80);
    // sendNotificationSync makes the toggle switch party mode before the next paint.
    scope.getPartyButton().setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (scope.isPartyMode());
    const auto party = DisplayTest::paintAlone (scope, 80);

    auto hasAlpha = [] (juce::Colour c)
    { return c.getAlpha() > 0; };

    // Party mode must add more than 100 visible pixels over the plain paint.
    EXPECT_GT (DisplayTest::countPixels (party, hasAlpha), DisplayTest::countPixels (plain, hasAlpha) + 100);

    // Particles may start outside the component; the margin shows them.
    const auto& particle = scope.getParticles().front();
    EXPECT_TRUE (DisplayTest::anyNear (party, particle.x + 80, particle.y + 80, 1, DisplayTest::isAccent));
    EXPECT_FALSE (DisplayTest::anyNear (plain, particle.x + 80, particle.y + 80, 1, DisplayTest::isAccent));
}

//==============================================================================
struct ButtonCase
{
    const char* name;
    int width, height;
    // Expected bounds of the party button for a scope of width by height.
    juce::Rectangle<int> bounds;
};

class PolarSamplePartyButton : public ::testing::TestWithParam<ButtonCase>
{
};

TEST_P (PolarSamplePartyButton, GrowsWithTheScope)
{
    const auto& c = GetParam();
    // The cases fit a scale of max(1, height / 200) with x = 5 + 30 * scale, y = 5 and size 32 *
    // scale by 16 * scale, rounded: a height of 740 gives 3.7, so x 116 and 118 by 59, while
    // heights 180 and 50 both stay at scale 1.
    EXPECT_EQ (PolarSampleComponent::partyButtonBounds (c.width, c.height), c.bounds);

    PolarSampleComponent scope;
    scope.setSize (c.width, c.height);
    // setSize must lay the button out at the same bounds the static helper returns.
    EXPECT_EQ (scope.getPartyButton().getBounds(), c.bounds);
}

INSTANTIATE_TEST_SUITE_P (Sizes,
                          PolarSamplePartyButton,
                          ::testing::Values (ButtonCase { "Scale1", 342, 180, { 35, 5, 32, 16 } },
                                             ButtonCase { "Scale1Small", 100, 50, { 35, 5, 32, 16 } },
                                             ButtonCase { "Scale2", 800, 400, { 65, 5, 64, 32 } },
                                             ButtonCase { "Scale3Point7", 1406, 740, { 116, 5, 118, 59 } }),
                          case_names::ByName());

TEST (PolarSampleButton, IsAToggleLabelledPartyWithAPillOutline)
{
    PolarSampleComponent scope;
    scope.setSize (342, 180);
    auto& button = scope.getPartyButton();
    EXPECT_EQ (button.getButtonText(), "Party");
    EXPECT_TRUE (button.getClickingTogglesState());
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (button.findColour (juce::TextButton::textColourOnId), juce::Colour (0xFFC315FF));
    // The button's fill colour is fully transparent, so only the outline and text show.
    EXPECT_EQ (button.findColour (juce::TextButton::buttonColourId).getAlpha(), 0);

    // The pill: 1.2 in from every side, then 2 more off the top and the bottom.
    EXPECT_EQ (PillButtonLookAndFeel::pillBounds (32.0f, 16.0f),
               juce::Rectangle<float> (1.2f, 3.2f, 29.6f, 9.6f));
    // A button too small for the insets yields an empty pill, so there is nothing to outline.
    EXPECT_TRUE (PillButtonLookAndFeel::pillBounds (2.0f, 3.0f).isEmpty());

    const auto image = DisplayTest::paintWithChildren (scope);
    // Outline grey along the top edge of the pill (y = 3.2 + 5), transparent inside the corner.
    EXPECT_TRUE (DisplayTest::anyNear (image, 51.0f, 8.0f, 1, [] (juce::Colour c)
                                       { return c.getAlpha() > 100 && c.getRed() > 120 && std::abs (c.getRed() - c.getBlue()) < 12; }));
    // (35, 5) is the button's top-left corner, outside the pill's rounded end, so it stays
    // transparent.
    EXPECT_TRUE (DisplayTest::isTransparent (image.getPixelAt (35, 5)));
}

TEST (PolarSampleButton, FollowsThePartyModeParameter)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // The parameter defaults to true, so attaching must switch the button and the mode on at once.
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "party_mode", 1 }, "Party", true));
    auto host = std::make_unique<ParameterTreeProcessor> ("Test", std::move (layout));

    PolarSampleComponent scope;
    scope.attachParameters (host->tree, "party_mode");
    EXPECT_TRUE (scope.getPartyButton().getToggleState());
    EXPECT_TRUE (scope.isPartyMode());

    // A host-side change reaches the scope at once, with no message loop run.
    host->tree.getParameter ("party_mode")->setValueNotifyingHost (0.0f);
    EXPECT_FALSE (scope.isPartyMode());

    // A click toggles the button, which writes the parameter and the mode.
    scope.getPartyButton().triggerClick();
    // The click's update is delivered through messages, so the test runs the message loop and then
    // drains posted messages before checking.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    ASSERT_TRUE (deliverPostedMessages());
    EXPECT_TRUE (scope.isPartyMode());
    EXPECT_EQ (host->tree.getRawParameterValue ("party_mode")->load(), 1.0f);

    // A second attachment replaces the first.
    scope.attachParameters (host->tree, "party_mode");
    // The parameter is 1 from the click, so setting 0 is a real change the new attachment must
    // pass on.
    host->tree.getParameter ("party_mode")->setValueNotifyingHost (0.0f);
    EXPECT_FALSE (scope.isPartyMode());
}
} // namespace
