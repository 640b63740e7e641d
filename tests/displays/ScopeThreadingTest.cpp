// The scopes under an audio thread: pushes of noise (with NaN, infinities and values beyond full
// scale) against paints, timers, switching on and off, RMS-scaling changes and the registration
// and destruction of displays on the message thread. Run under ThreadSanitizer and
// AddressSanitizer (scripts/test.sh) these show data races and uses after free; in the plain
// build they check the invariants.

#include "displays/DisplayFrames.h"
#include "juce/BlockLoopThread.h"
#include "processor/DisplayFeed.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace
{
/** Blocks of noise for the audio thread: mostly within +-1.5, with NaN, infinities and huge
    values mixed in. */
class NoiseBlock
{
public:
    explicit NoiseBlock (int framesToUse, unsigned seed) : frames (framesToUse),
                                                           rng (seed) {}

    void refill()
    {
        left.resize (static_cast<size_t> (frames));
        right.resize (static_cast<size_t> (frames));

        for (auto* channel : { &left, &right })
            for (auto& v : *channel)
                v = next();
    }

    const double* leftData() const { return left.data(); }
    const double* rightData() const { return right.data(); }
    int size() const { return frames; }

private:
    double next()
    {
        switch (kind (rng))
        {
            case 0: return std::numeric_limits<double>::quiet_NaN();
            case 1: return std::numeric_limits<double>::infinity();
            case 2: return -std::numeric_limits<double>::infinity();
            case 3: return 1.0e30 * uniform (rng);
            case 4: return 0.0;
            default: return uniform (rng);
        }
    }

    int frames;
    std::mt19937 rng;
    std::uniform_real_distribution<double> uniform { -1.5, 1.5 };
    std::uniform_int_distribution<int> kind { 0, 60 };
    std::vector<double> left, right;
};

/** Noise blocks into the feed and, when asked, now and then a block without channels, for a
    BlockLoopThread. */
std::function<void (int)> noiseFeed (DisplayFeed& feed, bool alsoBlocksWithoutChannels = false)
{
    return [&feed, alsoBlocksWithoutChannels, block = NoiseBlock (4096, 42), rng = std::mt19937 (3)] (int) mutable
    {
        block.refill();
        // Up to 4096 frames: a long feed makes a detachment in the middle of one likely.
        const auto frames = 64 + static_cast<int> (rng() % 4033);
        const auto withoutChannels = alsoBlocksWithoutChannels && rng() % 4 == 0;
        feed.feed (block.leftData(), block.rightData(), frames, withoutChannels ? 0 : 2);
    };
}

void sleepUpTo (std::mt19937& rng, int microseconds)
{
    std::this_thread::sleep_for (std::chrono::microseconds (rng() % static_cast<unsigned> (microseconds)));
}

void attachScope (DisplayFeed& feed, VectorscopeContainer& frame) { feed.setVectorscope (&frame.getScope()); }
void attachScope (DisplayFeed& feed, PolarSampleContainer& frame) { feed.setPolarSample (&frame.getScope()); }
void attachScope (DisplayFeed& feed, PolarLevelContainer& frame) { feed.setPolarLevel (&frame.getScope()); }

void detachAll (DisplayFeed& feed)
{
    feed.setVectorscope (nullptr);
    feed.setPolarSample (nullptr);
    feed.setPolarLevel (nullptr);
}

template<typename Scope>
void checkScopeValues (Scope& scope)
{
    const auto correlation = scope.correlation.load();
    ASSERT_TRUE (std::isfinite (correlation));
    ASSERT_LE (std::abs (correlation), 1.0f);

    if constexpr (std::is_same_v<Scope, PolarLevelComponent>)
    {
        ASSERT_TRUE (std::isfinite (scope.levelLeftDb.load()));
        ASSERT_TRUE (std::isfinite (scope.levelRightDb.load()));
    }
    else
    {
        ASSERT_TRUE (std::isfinite (scope.levelLeft.load()));
        ASSERT_TRUE (std::isfinite (scope.levelRight.load()));
    }
}

/** The message thread's whole use of one frame while the audio thread pushes into its scope. */
template<typename Frame>
void exerciseFrameUnderPushes()
{
    DisplayFeed feed;
    auto frame = std::make_unique<Frame>();
    auto& scope = frame->getScope();
    frame->setVisible (true);
    scope.setActive (true);
    attachScope (feed, *frame);

    const BlockLoopThread audio (noiseFeed (feed));
    std::mt19937 rng (11);
    juce::Image image (juce::Image::ARGB, frame->getWidth(), frame->getHeight(), true);

    for (int round = 0; round < 50; ++round)
    {
        {
            juce::Graphics g (image);
            frame->paintEntireComponent (g, false);
        }

        scope.timerCallback();
        frame->timerCallback();
        frame->getBalanceStrip().timerCallback();
        checkScopeValues (scope);

        if (round % 7 == 3)
            scope.rmsScaling = ! scope.rmsScaling.load();

        if (round % 11 == 5)
        {
            scope.setActive (false);
            sleepUpTo (rng, 300);
            scope.setActive (true);
        }

        sleepUpTo (rng, 500);
    }

    EXPECT_GT (audio.blocksDone(), 10);
    detachAll (feed);
}

TEST (ScopeThreading, VectorscopeFrameAgainstPushes)
{
    exerciseFrameUnderPushes<VectorscopeContainer>();
}

TEST (ScopeThreading, PolarSampleFrameAgainstPushes)
{
    exerciseFrameUnderPushes<PolarSampleContainer>();
}

TEST (ScopeThreading, PolarLevelFrameAgainstPushes)
{
    exerciseFrameUnderPushes<PolarLevelContainer>();
}

/** After setActive (false) returns no push changes the scope, and the first push after
    setActive (true) lands in cleared buffers. */
TEST (ScopeThreading, SwitchingOffStopsPushesAtOnce)
{
    DisplayFeed feed;
    auto frame = std::make_unique<VectorscopeContainer>();
    auto& scope = frame->getScope();
    scope.setActive (true);
    feed.setVectorscope (&scope);
    const BlockLoopThread audio (noiseFeed (feed));

    for (int round = 0; round < 200; ++round)
    {
        scope.setActive (false);
        const auto index = scope.getWriteIndex();
        EXPECT_EQ (index, 0);
        EXPECT_EQ (scope.getPoint (0), juce::Point<float>());
        std::this_thread::yield();
        EXPECT_EQ (scope.getWriteIndex(), 0);
        EXPECT_EQ (scope.levelLeft.load(), 0.0f);
        scope.setActive (true);
    }

    detachAll (feed);
}

/** Displays are created, registered, switched on, detached and destroyed in a loop while the
    audio thread feeds them; once a setter has returned, the detached scope gets no push. */
TEST (ScopeThreading, RegistrationAndDestructionWhileFeeding)
{
    DisplayFeed feed;
    const BlockLoopThread audio (noiseFeed (feed));
    std::mt19937 rng (5);

    for (int round = 0; round < 200; ++round)
    {
        auto lissajous = std::make_unique<VectorscopeContainer>();
        auto polarSample = std::make_unique<PolarSampleContainer>();
        auto polarLevel = std::make_unique<PolarLevelContainer>();

        attachScope (feed, *lissajous);
        attachScope (feed, *polarSample);
        attachScope (feed, *polarLevel);
        lissajous->getScope().setActive (true);
        polarSample->getScope().setActive (true);
        polarLevel->getScope().setActive (true);

        sleepUpTo (rng, 2000);

        if (round % 2 == 0)
        {
            // Each scope destroyed right after its own detachment, while the others are still
            // fed: a push still running into it would be a use after free.
            feed.setVectorscope (nullptr);
            lissajous.reset();
            feed.setPolarSample (nullptr);
            polarSample.reset();
            feed.setPolarLevel (nullptr);
            polarLevel.reset();
            continue;
        }

        detachAll (feed);

        // Kept a little longer: nothing may change any more.
        const auto vectorIndex = lissajous->getScope().getWriteIndex();
        const auto sampleIndex = polarSample->getScope().getWriteIndex();
        const auto correlation = polarLevel->getScope().correlation.load();
        std::this_thread::sleep_for (std::chrono::microseconds (100));
        EXPECT_EQ (lissajous->getScope().getWriteIndex(), vectorIndex);
        EXPECT_EQ (polarSample->getScope().getWriteIndex(), sampleIndex);
        EXPECT_EQ (polarLevel->getScope().correlation.load(), correlation);
    }
}

/** Blocks without channels switch the polar level scope off through the message thread only,
    and a request raised for a scope never reaches it once it has been detached. */
TEST (ScopeThreading, SwitchOffAfterBlocksWithoutChannels)
{
    DisplayFeed feed;
    const BlockLoopThread audio (noiseFeed (feed, true));
    std::mt19937 rng (9);

    for (int round = 0; round < 100; ++round)
    {
        auto frame = std::make_unique<PolarLevelContainer>();
        auto& scope = frame->getScope();
        scope.setActive (true);
        feed.setPolarLevel (&scope);

        for (int tick = 0; tick < 5; ++tick)
        {
            feed.handlePendingSwitchOff();
            frame->timerCallback();
            sleepUpTo (rng, 300);
        }

        // The audio thread keeps noting such blocks: within a short while the scope is off.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);

        while (scope.isActive() && std::chrono::steady_clock::now() < deadline)
        {
            std::this_thread::sleep_for (std::chrono::microseconds (50));
            feed.handlePendingSwitchOff();
        }

        EXPECT_FALSE (scope.isActive());

        if (round % 2 == 0)
        {
            // A request raised now and handled after the scope is gone must not reach it.
            feed.setPolarLevel (nullptr);
            frame.reset();
            feed.handlePendingSwitchOff();
        }
        else
        {
            feed.setPolarLevel (nullptr);
        }
    }
}
} // namespace
