#include "processor/DisplayFeed.h"
#include "displays/FFTComponent.h"
#include "displays/PolarLevelComponent.h"
#include "displays/PolarSampleComponent.h"
#include "displays/VectorscopeComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{
struct Block
{
    explicit Block (int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            left.push_back (0.01 * i);
            right.push_back (-0.02 * i);
        }
    }

    std::vector<double> left, right;
};

class DisplayFeedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vectorscope.setActive (true);
        polarSample.setActive (true);
        polarLevel.setActive (true);
    }

    DisplayFeed feed;
    VectorscopeComponent vectorscope;
    PolarSampleComponent polarSample;
    PolarLevelComponent polarLevel;
};

TEST_F (DisplayFeedTest, HandsEveryTenthPairToEachAttachedScope)
{
    feed.setVectorscope (&vectorscope);
    feed.setPolarSample (&polarSample);
    feed.setPolarLevel (&polarLevel);

    const Block block (25);
    feed.feed (block.left.data(), block.right.data(), 25, 2);

    EXPECT_EQ (vectorscope.getWriteIndex(), 3);
    EXPECT_EQ (polarSample.getWriteIndex(), 3);

    for (int k = 0; k < 3; ++k)
    {
        const auto expected = juce::Point<float> (static_cast<float> (block.left[static_cast<size_t> (10 * k)]),
                                                  static_cast<float> (block.right[static_cast<size_t> (10 * k)]));
        EXPECT_EQ (vectorscope.getPoint (k), expected);
        EXPECT_EQ (polarLevel.getPoint (k), expected);
        EXPECT_EQ (polarSample.copyPoints()[static_cast<size_t> (k)].x, expected.x);
    }

    EXPECT_EQ (polarLevel.getPoint (3), juce::Point<float>());
}

TEST_F (DisplayFeedTest, FeedsOnlyWhatIsAttached)
{
    const Block block (100);
    feed.feed (block.left.data(), block.right.data(), 100, 2); // nothing attached

    feed.setPolarSample (&polarSample);
    feed.feed (block.left.data(), block.right.data(), 100, 2);
    EXPECT_EQ (polarSample.getWriteIndex(), 10);
    EXPECT_EQ (vectorscope.getWriteIndex(), 0);
    EXPECT_EQ (feed.getPolarSample(), &polarSample);

    feed.setPolarSample (nullptr);
    feed.feed (block.left.data(), block.right.data(), 100, 2);
    EXPECT_EQ (polarSample.getWriteIndex(), 10);

    feed.feed (block.left.data(), block.right.data(), 0, 2);
}

TEST_F (DisplayFeedTest, ABlockWithoutChannelsSwitchesThePolarLevelScopeOffOnTheMessageThread)
{
    feed.setVectorscope (&vectorscope);
    feed.setPolarLevel (&polarLevel);

    feed.feed (nullptr, nullptr, 0, 0);
    EXPECT_TRUE (polarLevel.isActive()); // the audio thread only raised the flag

    EXPECT_TRUE (feed.handlePendingSwitchOff());
    EXPECT_FALSE (polarLevel.isActive());
    EXPECT_TRUE (vectorscope.isActive());
    EXPECT_FALSE (feed.handlePendingSwitchOff()); // taken once

    // A request is for the scope registered when the block ran: replacing that scope drops it.
    PolarLevelComponent replacement;
    replacement.setActive (true);
    polarLevel.setActive (true);
    feed.feed (nullptr, nullptr, 0, 0);
    feed.setPolarLevel (&replacement);
    EXPECT_FALSE (feed.handlePendingSwitchOff());
    EXPECT_TRUE (replacement.isActive());
    EXPECT_TRUE (polarLevel.isActive());

    // So does detaching it.
    feed.feed (nullptr, nullptr, 0, 0);
    feed.setPolarLevel (nullptr);
    feed.setPolarLevel (&replacement);
    EXPECT_FALSE (feed.handlePendingSwitchOff());
    EXPECT_TRUE (replacement.isActive());

    // With no scope registered a block asks for nothing.
    feed.setPolarLevel (nullptr);
    feed.feed (nullptr, nullptr, 0, 0);
    EXPECT_FALSE (feed.handlePendingSwitchOff());
    feed.setPolarLevel (&polarLevel);
    EXPECT_FALSE (feed.handlePendingSwitchOff());
    EXPECT_TRUE (polarLevel.isActive());
}

//==============================================================================
// While no display is shown the feed pauses: nothing is pushed, nothing is analysed, and what the
// displays held is cleared. Shown again, each display takes the samples in the slots and hops it
// would have reached had the feed never paused, so that soon it holds what it would hold.

/** A display feed with all four displays registered and switched on. */
struct FedDisplays
{
    FedDisplays()
    {
        spectrum.setSampleRate (48000.0);

        vectorscope.setActive (true);
        polarSample.setActive (true);
        polarLevel.setActive (true);
        spectrum.setActive (true);
        feed.setVectorscope (&vectorscope);
        feed.setPolarSample (&polarSample);
        feed.setPolarLevel (&polarLevel);
        feed.setSpectrumAnalyser (&spectrum);
    }

    ~FedDisplays()
    {
        feed.setVectorscope (nullptr);
        feed.setPolarSample (nullptr);
        feed.setPolarLevel (nullptr);
        feed.setSpectrumAnalyser (nullptr);
    }

    bool sameCurvesAs (FedDisplays& other)
    {
        const auto& mine = spectrum.getPublishedCurves();
        const auto& theirs = other.spectrum.getPublishedCurves();

        for (size_t v = 0; v < static_cast<size_t> (FFTComponent::numViews); ++v)
            if (std::memcmp (mine.curves[v].data(), theirs.curves[v].data(), static_cast<size_t> (mine.pointCount) * sizeof (float)) != 0)
                return false;

        return mine.pointCount == theirs.pointCount;
    }

    DisplayFeed feed;
    VectorscopeComponent vectorscope;
    PolarSampleComponent polarSample;
    PolarLevelComponent polarLevel;
    FFTComponent spectrum;
};

/** Blocks of noise of awkward lengths, the same for every feed they go to. */
struct NoiseBlocks
{
    void feedTo (std::initializer_list<FedDisplays*> feeds)
    {
        const auto frames = 1 + static_cast<int> (rng() % 700);
        left.resize (static_cast<size_t> (frames));
        right.resize (static_cast<size_t> (frames));

        for (int i = 0; i < frames; ++i)
        {
            left[static_cast<size_t> (i)] = uniform (rng);
            right[static_cast<size_t> (i)] = uniform (rng);
        }

        for (auto* f : feeds)
            f->feed.feed (left.data(), right.data(), frames, 2);
    }

    std::mt19937 rng { 23 };
    std::uniform_real_distribution<double> uniform { -0.8, 0.8 };
    std::vector<double> left, right;
};

TEST (DisplayFeedPause, NothingIsFedWhileNoDisplayIsShownAndTheDisplaysGoOnWhereTheyWouldHaveBeen)
{
    auto paused = std::make_unique<FedDisplays>();
    auto steady = std::make_unique<FedDisplays>();
    NoiseBlocks blocks;

    for (int block = 0; block < 200; ++block)
        blocks.feedTo ({ paused.get(), steady.get() });

    ASSERT_TRUE (paused->spectrum.hasAnalysed (FFTComponent::stereoView));
    EXPECT_TRUE (paused->feed.areDisplaysShown());

    // A spectrum of its own, not one value everywhere, for the comparison below to mean anything.
    const auto& playing = steady->spectrum.getPublishedCurves().curves[0];
    ASSERT_NE (playing[10], playing[300]);

    // Paused: what the displays held is gone at once, and no block changes them.
    paused->feed.setDisplaysShown (false);
    EXPECT_FALSE (paused->feed.areDisplaysShown());
    const auto vectorIndex = paused->vectorscope.getWriteIndex();
    const auto sampleIndex = paused->polarSample.getWriteIndex();

    for (int block = 0; block < 300; ++block)
        blocks.feedTo ({ paused.get(), steady.get() });

    for (int slot = 0; slot < VectorscopeComponent::pointCount; ++slot)
        ASSERT_EQ (paused->vectorscope.getPoint (slot), juce::Point<float>()) << slot;

    for (int slot = 0; slot < PolarLevelComponent::pointCount; ++slot)
        ASSERT_EQ (paused->polarLevel.getPoint (slot), juce::Point<float>()) << slot;

    EXPECT_EQ (paused->vectorscope.getWriteIndex(), vectorIndex);
    EXPECT_EQ (paused->polarSample.getWriteIndex(), sampleIndex);
    EXPECT_EQ (paused->polarSample.levelLeft.load(), 0.0f);
    EXPECT_EQ (paused->polarLevel.correlation.load(), 0.0f);

    for (const auto& curve : paused->spectrum.getPublishedCurves().curves)
        for (int point = 0; point < paused->spectrum.getPointCount(); ++point)
            ASSERT_EQ (curve[static_cast<size_t> (point)], FFTComponent::floorDb) << point;

    // Shown again: the first block lands in the slots it lands in for the feed that never paused.
    paused->feed.setDisplaysShown (true);
    blocks.feedTo ({ paused.get(), steady.get() });
    EXPECT_EQ (paused->vectorscope.getWriteIndex(), steady->vectorscope.getWriteIndex());
    EXPECT_EQ (paused->polarSample.getWriteIndex(), steady->polarSample.getWriteIndex());

    // Once a whole ring has gone by the scopes hold the same points, slot by slot; the analysis,
    // whose hops end where they would have, comes to the same curves once its averaging has let
    // go of the cleared start.
    auto sameCurves = false;

    for (int block = 0; block < 3000 && ! sameCurves; ++block)
    {
        blocks.feedTo ({ paused.get(), steady.get() });
        sameCurves = block > 100 && paused->sameCurvesAs (*steady);
    }

    for (int slot = 0; slot < VectorscopeComponent::pointCount; ++slot)
        ASSERT_EQ (paused->vectorscope.getPoint (slot), steady->vectorscope.getPoint (slot)) << slot;

    const auto pausedSample = paused->polarSample.copyPoints();
    const auto steadySample = steady->polarSample.copyPoints();

    for (size_t slot = 0; slot < pausedSample.size(); ++slot)
        ASSERT_TRUE (pausedSample[slot].x == steadySample[slot].x && pausedSample[slot].y == steadySample[slot].y && pausedSample[slot].age == steadySample[slot].age) << slot;

    for (int slot = 0; slot < PolarLevelComponent::pointCount; ++slot)
        ASSERT_EQ (paused->polarLevel.getPoint (slot), steady->polarLevel.getPoint (slot)) << slot;

    EXPECT_TRUE (sameCurves);
}

TEST (DisplayFeedPause, ABlockWithoutChannelsWhilePausedSwitchesOffWhenTheDisplaysShowAgain)
{
    FedDisplays displays;
    displays.feed.setDisplaysShown (false);
    const std::vector<double> silence (64, 0.0); // the processor's scratch channels
    displays.feed.feed (silence.data(), silence.data(), 64, 0);

    // Nothing is done while paused: the switch-off waits for the displays to show.
    EXPECT_TRUE (displays.polarLevel.isActive());
    EXPECT_TRUE (displays.spectrum.isActive());

    displays.feed.setDisplaysShown (true);
    EXPECT_FALSE (displays.polarLevel.isActive());
    EXPECT_FALSE (displays.spectrum.isActive());
    EXPECT_TRUE (displays.vectorscope.isActive());
}
} // namespace
