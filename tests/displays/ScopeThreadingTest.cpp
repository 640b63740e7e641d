// The scopes under an audio thread: pushes of noise (with NaN, infinities and values beyond full
// scale), through the display feed alone or through the whole processor, against paints, timers,
// switching on and off, RMS-scaling changes and the registration and destruction of displays on
// the message thread. Run under ThreadSanitizer and AddressSanitizer (scripts/test.sh) these show
// data races and uses after free; in the plain build they check the invariants.

#include "displays/DisplayFrames.h"
#include "displays/FFTComponent.h"
#include "juce/BlockLoopThread.h"
#include "juce/ProcessorBlocks.h"
#include "processor/DisplayFeed.h"
#include "processor/PluginProcessor.h"

#include "CaseNames.h"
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

// The registration of the scopes, with the display feed or with the processor (which hands them on).
template<typename Registrar>
void attachScope (Registrar& registrar, VectorscopeContainer& frame)
{
    registrar.setVectorscope (&frame.getScope());
}

template<typename Registrar>
void attachScope (Registrar& registrar, PolarSampleContainer& frame)
{
    registrar.setPolarSample (&frame.getScope());
}

template<typename Registrar>
void attachScope (Registrar& registrar, PolarLevelContainer& frame)
{
    registrar.setPolarLevel (&frame.getScope());
}

template<typename Registrar>
void detachAll (Registrar& registrar)
{
    registrar.setVectorscope (nullptr);
    registrar.setPolarSample (nullptr);
    registrar.setPolarLevel (nullptr);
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

/** A test body for each kind of display. */
struct DisplayCase
{
    const char* name;
    void (*run)();
};

using case_names::PrintTo; // a case prints as its name

class ScopeFrameThreading : public ::testing::TestWithParam<DisplayCase>
{
};

TEST_P (ScopeFrameThreading, AgainstPushes)
{
    GetParam().run();
}

INSTANTIATE_TEST_SUITE_P (ScopeThreading,
                          ScopeFrameThreading,
                          ::testing::Values (DisplayCase { "Vectorscope", &exerciseFrameUnderPushes<VectorscopeContainer> },
                                             DisplayCase { "PolarSample", &exerciseFrameUnderPushes<PolarSampleContainer> },
                                             DisplayCase { "PolarLevel", &exerciseFrameUnderPushes<PolarLevelContainer> }),
                          case_names::ByName());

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

//==============================================================================
// Displays are created, registered, switched on, used, detached and destroyed in a loop while the
// audio thread feeds them, through the display feed alone and through the whole processor; once a
// setter has returned, the detached scope gets no push.

/** The display feed alone, fed noise and now and then a block without channels. */
class FeedAlone
{
public:
    std::function<void (int)> blocks() { return noiseFeed (feed, true); }
    DisplayFeed& registrar() { return feed; }
    void handlePendingSwitchOff() { feed.handlePendingSwitchOff(); }

private:
    DisplayFeed feed;
};

/** The processor, running blocks of awkward noise (some without channels). */
class WholeProcessor
{
public:
    WholeProcessor() { processor->prepareToPlay (48000.0, 512); }

    std::function<void (int)> blocks() { return noiseBlocks (*processor, Noise::awkward, 31); }
    SorvanePluginAudioProcessor& registrar() { return *processor; }
    void handlePendingSwitchOff() { processor->handlePendingDisplaySwitchOff(); }

private:
    std::unique_ptr<SorvanePluginAudioProcessor> processor = std::make_unique<SorvanePluginAudioProcessor>();
};

template<typename Feeder, int rounds>
void displaysComeAndGo()
{
    Feeder feeder;
    auto& registrar = feeder.registrar();
    const BlockLoopThread audio (feeder.blocks());
    std::mt19937 rng (17);
    juce::Image image (juce::Image::ARGB, 400, 300, true);

    for (int round = 0; round < rounds; ++round)
    {
        auto lissajous = std::make_unique<VectorscopeContainer>();
        auto polarSample = std::make_unique<PolarSampleContainer>();
        auto polarLevel = std::make_unique<PolarLevelContainer>();

        attachScope (registrar, *lissajous);
        attachScope (registrar, *polarSample);
        attachScope (registrar, *polarLevel);

        for (auto* frame : { static_cast<juce::Component*> (lissajous.get()), static_cast<juce::Component*> (polarSample.get()), static_cast<juce::Component*> (polarLevel.get()) })
            frame->setVisible (true);

        lissajous->getScope().setActive (true);
        polarSample->getScope().setActive (true);
        polarLevel->getScope().setActive (true);

        for (int tick = 0; tick < 3; ++tick)
        {
            feeder.handlePendingSwitchOff();
            polarLevel->getScope().setActive (true);
            lissajous->getScope().rmsScaling = (tick % 2) == 0;
            polarLevel->getScope().rmsScaling = (tick % 2) == 1;
            lissajous->timerCallback();
            polarSample->getScope().timerCallback();
            polarLevel->getScope().timerCallback();
            polarLevel->timerCallback();
            sleepUpTo (rng, 1000);
        }

        {
            juce::Graphics g (image);
            lissajous->paintEntireComponent (g, false);
            polarSample->paintEntireComponent (g, false);
            polarLevel->paintEntireComponent (g, false);
        }

        if (round % 2 == 0)
        {
            // Each scope destroyed right after its own detachment, while the others are still
            // fed: a push still running into it would be a use after free.
            registrar.setVectorscope (nullptr);
            lissajous.reset();
            registrar.setPolarSample (nullptr);
            polarSample.reset();
            registrar.setPolarLevel (nullptr);
            polarLevel.reset();
            continue;
        }

        detachAll (registrar);

        // Kept a little longer: nothing may change any more.
        const auto vectorIndex = lissajous->getScope().getWriteIndex();
        const auto sampleIndex = polarSample->getScope().getWriteIndex();
        const auto correlation = polarLevel->getScope().correlation.load();
        std::this_thread::sleep_for (std::chrono::microseconds (200));
        EXPECT_EQ (lissajous->getScope().getWriteIndex(), vectorIndex);
        EXPECT_EQ (polarSample->getScope().getWriteIndex(), sampleIndex);
        EXPECT_EQ (polarLevel->getScope().correlation.load(), correlation);
    }

    feeder.handlePendingSwitchOff();
}

class DisplaysComeAndGo : public ::testing::TestWithParam<DisplayCase>
{
};

TEST_P (DisplaysComeAndGo, WhileTheAudioThreadFeedsThem)
{
    GetParam().run();
}

INSTANTIATE_TEST_SUITE_P (ScopeThreading,
                          DisplaysComeAndGo,
                          ::testing::Values (DisplayCase { "ThroughTheDisplayFeed", &displaysComeAndGo<FeedAlone, 200> },
                                             DisplayCase { "ThroughTheProcessor", &displaysComeAndGo<WholeProcessor, 40> }),
                          case_names::ByName());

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

//==============================================================================
// The feed paused and resumed over and over (the window hidden and shown, a panel in the
// display's place) while the audio thread feeds all four displays and the message thread runs
// their timers and paints them: the pause flag, the clearing when the feed pauses and the moving
// on at the first block after it are the hand-overs under test.

template<typename Feeder>
void displaysPauseAndResume()
{
    Feeder feeder;
    auto& registrar = feeder.registrar();
    auto lissajous = std::make_unique<VectorscopeContainer>();
    auto polarSample = std::make_unique<PolarSampleContainer>();
    auto polarLevel = std::make_unique<PolarLevelContainer>();
    auto spectrum = std::make_unique<FFTComponent>();

    for (auto* component : { static_cast<juce::Component*> (lissajous.get()), static_cast<juce::Component*> (polarSample.get()), static_cast<juce::Component*> (polarLevel.get()), static_cast<juce::Component*> (spectrum.get()) })
        component->setVisible (true);

    lissajous->getScope().setActive (true);
    polarSample->getScope().setActive (true);
    polarLevel->getScope().setActive (true);
    spectrum->setSampleRate (48000.0);
    spectrum->setActive (true);
    attachScope (registrar, *lissajous);
    attachScope (registrar, *polarSample);
    attachScope (registrar, *polarLevel);
    registrar.setSpectrumAnalyser (spectrum.get());

    const BlockLoopThread audio (feeder.blocks());
    std::mt19937 rng (29);
    juce::Image image (juce::Image::ARGB, 400, 300, true);

    for (int round = 0; round < 60; ++round)
    {
        registrar.setDisplaysShown (round % 3 != 1);

        // Reactivated now and then: a block without channels switches two of them off.
        polarLevel->getScope().setActive (true);
        spectrum->setActive (true);

        for (int tick = 0; tick < 3; ++tick)
        {
            lissajous->getScope().timerCallback();
            lissajous->timerCallback();
            polarSample->getScope().timerCallback();
            polarLevel->getScope().timerCallback();
            polarLevel->timerCallback();
            spectrum->timerCallback();
            checkScopeValues (lissajous->getScope());
            checkScopeValues (polarSample->getScope());
            checkScopeValues (polarLevel->getScope());
            sleepUpTo (rng, 500);
        }

        {
            juce::Graphics g (image);
            lissajous->paintEntireComponent (g, false);
            polarSample->paintEntireComponent (g, false);
            polarLevel->paintEntireComponent (g, false);
            spectrum->paintEntireComponent (g, false);
        }

        feeder.handlePendingSwitchOff();
    }

    // Shown at the end: the scopes are fed again (the polar sample scope's ring position is read
    // under its lock).
    registrar.setDisplaysShown (true);
    const auto index = polarSample->getScope().getWriteIndex();
    audio.waitForBlocks (3);
    EXPECT_NE (polarSample->getScope().getWriteIndex(), index);

    detachAll (registrar);
    registrar.setSpectrumAnalyser (nullptr);
}

class DisplaysPauseAndResume : public ::testing::TestWithParam<DisplayCase>
{
};

TEST_P (DisplaysPauseAndResume, WhileTheAudioThreadFeedsThem)
{
    GetParam().run();
}

INSTANTIATE_TEST_SUITE_P (ScopeThreading,
                          DisplaysPauseAndResume,
                          ::testing::Values (DisplayCase { "ThroughTheDisplayFeed", &displaysPauseAndResume<FeedAlone> },
                                             DisplayCase { "ThroughTheProcessor", &displaysPauseAndResume<WholeProcessor> }),
                          case_names::ByName());
} // namespace
