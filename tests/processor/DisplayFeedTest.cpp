#include "processor/DisplayFeed.h"
#include "displays/PolarLevelComponent.h"
#include "displays/PolarSampleComponent.h"
#include "displays/VectorscopeComponent.h"

#include <gtest/gtest.h>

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
} // namespace
