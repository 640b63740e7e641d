/*
 * Checks the frames that set a scope beside a polarity line, above a balance strip and a caption.
 * It tests their layout, worked out from the height alone, and the balance target, worked out from
 * two levels. It also tests each frame's timer, which copies the scope's correlation to the line
 * and eases the strip toward the target. The Polar Sample frame also gates its tick on visibility
 * and on a clock that the test replaces.
 */
#include "displays/DisplayFrames.h"
#include "DisplayTestHelpers.h"

#include "CaseNames.h"
#include <gtest/gtest.h>

namespace
{
using case_names::PrintTo; // a case prints as its name

// One frame height, the bounds each part should get in the frame's own coordinates, and the width
// the frame takes for that height.
struct LayoutCase
{
    const char* name;
    bool square;
    int height;
    juce::Rectangle<int> scope, polarityLine, balanceStrip, label;
    int frameWidth;
};

class FrameLayout : public ::testing::TestWithParam<LayoutCase>
{
};

// Builds a fresh frame of the given type and moves it to (7, 9), so that children placed in the
// parent's coordinates would fail. It then checks the frame's size and every child's bounds
// against the case.
template<typename Frame>
void checkFrame (const LayoutCase& c)
{
    auto frame = std::make_unique<Frame>();
    frame->setTopLeftPosition (7, 9);
    frame->setSize (123, c.height); // the width follows the height
    EXPECT_EQ (frame->getBounds(), juce::Rectangle<int> (7, 9, c.frameWidth, c.height));
    EXPECT_EQ (frame->getScope().getBounds(), c.scope);
    EXPECT_EQ (frame->getPolarityLine().getBounds(), c.polarityLine);
    EXPECT_EQ (frame->getBalanceStrip().getBounds(), c.balanceStrip);
    EXPECT_EQ (frame->getLabel().getBounds(), c.label);
}

TEST_P (FrameLayout, FollowsTheHeight)
{
    const auto& c = GetParam();
    // The static layout and the built frames must agree, so one table checks both the arithmetic
    // and each frame type's use of it.
    const auto layout = c.square ? DisplayFrame::squareLayout (c.height) : DisplayFrame::wideLayout (c.height);
    EXPECT_EQ (layout.scope, c.scope);
    EXPECT_EQ (layout.frameWidth, c.frameWidth);

    if (c.square)
    {
        checkFrame<VectorscopeContainer> (c);
    }
    else
    {
        checkFrame<PolarSampleContainer> (c);
        checkFrame<PolarLevelContainer> (c);
    }
}

// At height 240, the strip (30), the caption (20) and a 10-pixel gap leave 180 for the scope. That
// makes it 180 wide when square and 342 (1.9 times) when wide. The polarity line sits 10 to its
// right and is 40 wide, giving frame widths 230 and 392. At height 40 nothing is left, so the
// scope is empty and the other parts keep their offsets and sizes.
INSTANTIATE_TEST_SUITE_P (Heights,
                          FrameLayout,
                          ::testing::Values (LayoutCase { "Lissajous240", true, 240, { 0, 0, 180, 180 }, { 190, 0, 40, 180 }, { 0, 190, 180, 30 }, { 0, 220, 180, 20 }, 230 },
                                             LayoutCase { "Lissajous300", true, 300, { 0, 0, 240, 240 }, { 250, 0, 40, 240 }, { 0, 250, 240, 30 }, { 0, 280, 240, 20 }, 290 },
                                             LayoutCase { "Polar240", false, 240, { 0, 0, 342, 180 }, { 352, 0, 40, 180 }, { 0, 190, 342, 30 }, { 0, 220, 342, 20 }, 392 },
                                             LayoutCase { "Polar300", false, 300, { 0, 0, 456, 240 }, { 466, 0, 40, 240 }, { 0, 250, 456, 30 }, { 0, 280, 456, 20 }, 506 },
                                             LayoutCase { "TooShortForAScope", false, 40, { 0, 0, 0, 0 }, { 10, 0, 40, 0 }, { 0, 10, 0, 30 }, { 0, 40, 0, 20 }, 50 }),
                          case_names::ByName());

// Construction alone must set the captions, a layout for height 240, the child order and the timer
// rates. The Polar Sample frame and its strip tick every 16 ms; the others tick every 33 ms.
TEST (Frames, AreBuiltWithCaptionsAndTheirChildrenInOrder)
{
    auto lissajous = std::make_unique<VectorscopeContainer>();
    auto polarSample = std::make_unique<PolarSampleContainer>();
    auto polarLevel = std::make_unique<PolarLevelContainer>();

    EXPECT_EQ (lissajous->getLabel().getText(), "Lissajous");
    EXPECT_EQ (polarSample->getLabel().getText(), "Polar Sample");
    EXPECT_EQ (polarLevel->getLabel().getText(), "Polar Level");
    EXPECT_EQ (polarLevel->getLabel().getJustificationType(), juce::Justification::centred);

    // Size 250 / 350 / 250 by 240, at once replaced by the width the height asks for.
    EXPECT_EQ (lissajous->getBounds(), juce::Rectangle<int> (0, 0, 230, 240));
    EXPECT_EQ (polarSample->getBounds(), juce::Rectangle<int> (0, 0, 392, 240));
    EXPECT_EQ (polarLevel->getBounds(), juce::Rectangle<int> (0, 0, 392, 240));

    EXPECT_EQ (lissajous->getChildComponent (0), &lissajous->getScope());
    EXPECT_EQ (lissajous->getChildComponent (3), &lissajous->getLabel());
    EXPECT_TRUE (lissajous->getScope().isVisible());

    EXPECT_EQ (lissajous->getTimerInterval(), 33);
    EXPECT_EQ (polarSample->getTimerInterval(), 16);
    EXPECT_EQ (polarLevel->getTimerInterval(), 33);
    EXPECT_EQ (lissajous->getBalanceStrip().getTimerInterval(), 33);
    EXPECT_EQ (polarSample->getBalanceStrip().getTimerInterval(), 16);
    EXPECT_EQ (polarLevel->getBalanceStrip().getTimerInterval(), 33);
}

struct TargetCase
{
    const char* name;
    float left, right, target;
};

class BalanceTarget : public ::testing::TestWithParam<TargetCase>
{
};

TEST_P (BalanceTarget, IsTheNormalisedLevelDifference)
{
    const auto& c = GetParam();
    EXPECT_FLOAT_EQ (DisplayFrame::balanceTarget (c.left, c.right), c.target);
}

// The cases fix the target as (right - left) / (right + left): 0.1 and 0.3 give 0.2 / 0.4 = 0.5.
// Silence gives 0 rather than a division by zero, and two levels whose sum passes float's range
// still give 0.
INSTANTIATE_TEST_SUITE_P (Levels,
                          BalanceTarget,
                          ::testing::Values (TargetCase { "Silence", 0.0f, 0.0f, 0.0f },
                                             TargetCase { "RightOnly", 0.0f, 0.4f, 1.0f },
                                             TargetCase { "LeftOnly", 0.4f, 0.0f, -1.0f },
                                             TargetCase { "Equal", 0.3f, 0.3f, 0.0f },
                                             TargetCase { "RightThreeTimesLouder", 0.1f, 0.3f, 0.5f },
                                             TargetCase { "Huge", 3.0e38f, 3.0e38f, 0.0f }),
                          case_names::ByName());

// Each tick sets value = 0.85 * value + 0.15 * target. Right-only input gives target 1, so the
// first tick reaches 0.15, and after 61 ticks the gap is 0.85^61, about 5e-5.
TEST (LissajousFrame, CopiesTheCorrelationAndEasesTheBalance)
{
    auto frame = std::make_unique<VectorscopeContainer>();
    auto& scope = frame->getScope();
    scope.setActive (true);

    for (int i = 0; i < 2000; ++i)
        scope.pushSample (0.0f, 0.5f); // right only

    frame->timerCallback();
    EXPECT_EQ (frame->getPolarityLine().value, scope.correlation.load());
    EXPECT_FLOAT_EQ (frame->getBalanceStrip().value, 0.15f);

    for (int i = 0; i < 60; ++i)
        frame->timerCallback();

    EXPECT_NEAR (frame->getBalanceStrip().value, 1.0f, 1.0e-3f);

    // Inactive scope: levels cleared, the balance decays by 0.85 per tick.
    scope.setActive (false);
    const auto before = frame->getBalanceStrip().value;
    frame->timerCallback();
    EXPECT_FLOAT_EQ (frame->getBalanceStrip().value, 0.85f * before);
    EXPECT_EQ (frame->getPolarityLine().value, 0.0f);
}

// The level scope holds dB, which the frame turns into gains for the target (-60 dB is 0.001). An
// inactive scope counts as zero on both channels.
TEST (PolarLevelFrame, CountsAnInactiveScopeAsSilence)
{
    auto frame = std::make_unique<PolarLevelContainer>();
    auto& scope = frame->getScope();
    frame->getBalanceStrip().value = 0.5f;

    // Inactive: whatever the stored levels, L = R = 0.
    frame->timerCallback();
    EXPECT_FLOAT_EQ (frame->getBalanceStrip().value, 0.85f * 0.5f);

    // Active at -60 dB on both channels: L = R = 0.001, target 0.
    scope.setActive (true);
    scope.levelLeftDb = -60.0f;
    scope.levelRightDb = -60.0f;
    frame->getBalanceStrip().value = 0.5f;
    frame->timerCallback();
    EXPECT_FLOAT_EQ (frame->getBalanceStrip().value, 0.85f * 0.5f);

    // Active, left at 0 dB, right at -60 dB: target (0.001 - 1) / 1.001.
    scope.levelLeftDb = 0.0f;
    frame->getBalanceStrip().value = 0.0f;
    frame->timerCallback();
    // From 0, one tick gives 0.15 times the target: 0.15 * -0.998, about -0.1497.
    EXPECT_NEAR (frame->getBalanceStrip().value, 0.15f * (0.001f - 1.0f) / 1.001f, 1.0e-6f);

    for (int i = 0; i < 2000; ++i)
        scope.pushSample (0.5f, -0.5f);

    frame->timerCallback();
    EXPECT_EQ (frame->getPolarityLine().value, scope.correlation.load());
    EXPECT_LT (frame->getPolarityLine().value, -0.9f);
}

// The frame reads time through its clock member, replaced here by a counter so the 16 ms gate can
// be stepped exactly. lastRepaintMs holds the time of the last tick that updated.
TEST (PolarSampleFrame, UpdatesOnlyWhileVisibleAndAtMostOncePer16Ms)
{
    auto frame = std::make_unique<PolarSampleContainer>();
    juce::int64 now = 5000000;
    frame->clock = [&now]
    { return now; };
    auto& scope = frame->getScope();
    scope.setActive (true);

    for (int i = 0; i < 100; ++i)
        scope.pushSample (0.5f, 0.0f); // left only

    // A frame is not visible until the editor shows it.
    frame->timerCallback();
    // Not yet visible, so the tick leaves the strip at 0 despite the left-only samples.
    EXPECT_EQ (frame->getBalanceStrip().value, 0.0f);

    frame->setVisible (true);
    frame->timerCallback();
    EXPECT_FLOAT_EQ (frame->getBalanceStrip().value, -0.15f);
    EXPECT_EQ (frame->lastRepaintMs, now);

    now += 15;
    frame->timerCallback();
    // 15 ms after the last update is too soon, so the value stays.
    EXPECT_FLOAT_EQ (frame->getBalanceStrip().value, -0.15f);

    now += 1;
    frame->timerCallback();
    // At 16 ms the tick runs again with target -1: 0.85 * -0.15 - 0.15 = -0.2775.
    EXPECT_FLOAT_EQ (frame->getBalanceStrip().value, 0.85f * -0.15f - 0.15f);

    // Hidden: the strip keeps its value.
    frame->setVisible (false);
    now += 100;
    const auto kept = frame->getBalanceStrip().value;
    frame->timerCallback();
    EXPECT_EQ (frame->getBalanceStrip().value, kept);
}
} // namespace
