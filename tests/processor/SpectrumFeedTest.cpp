// The processor's side of the spectrum analyser: attaching it with the sample rate, feeding every
// processed pair, and switching it off after a block without channels on the message thread.

#include "displays/FFTComponent.h"
#include "juce/BlockLoopThread.h"
#include "juce/MessageLoop.h"
#include "juce/ProcessorBlocks.h"
#include "processor/PluginProcessor.h"
#include "processor/ProcessorTestHelpers.h"

#include "CaseNames.h"
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <random>
#include <thread>

namespace
{
using case_names::PrintTo; // a case prints as its name

using ProcessorTestHelpers::makeProcessor;

/** Prepares the processor as a host does: the rate and block size first, then prepareToPlay. */
void prepareLikeAHost (SorvanePluginAudioProcessor& processor, double sampleRate, int blockSize)
{
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
}

std::unique_ptr<FFTComponent> makeActiveAnalyser (int order)
{
    auto analyser = std::make_unique<FFTComponent>();
    analyser->setFftOrder (order, 2);
    analyser->setActive (true);
    return analyser;
}

std::vector<float> publishedCurve (FFTComponent& analyser, int view)
{
    const auto& snapshot = analyser.getPublishedCurves();
    const auto& curve = snapshot.curves[(size_t) view];
    return { curve.begin(), curve.begin() + snapshot.pointCount };
}

//==============================================================================
TEST (SpectrumFeed, AttachingGivesTheCurrentSampleRate)
{
    auto processor = makeProcessor();
    auto analyser = std::make_unique<FFTComponent>();

    processor->setSpectrumAnalyser (analyser.get());
    EXPECT_EQ (analyser->getSampleRate(), 0.0); // before the first preparation

    prepareLikeAHost (*processor, 96000.0, 256);
    EXPECT_EQ (analyser->getSampleRate(), 96000.0); // preparing hands the rate over

    auto second = std::make_unique<FFTComponent>();
    processor->setSpectrumAnalyser (second.get());
    EXPECT_EQ (second->getSampleRate(), 96000.0);

    // A detached analyser hears nothing more from the processor.
    processor->setSpectrumAnalyser (nullptr);
    prepareLikeAHost (*processor, 48000.0, 256);
    EXPECT_EQ (second->getSampleRate(), 96000.0);
    EXPECT_EQ (analyser->getSampleRate(), 96000.0);
}

//==============================================================================
// Every processed pair reaches the analyser, in order, once per block whichever entry the host
// uses: the analyser's curves equal those of an analyser fed by hand with the processed output of a
// second processor on the same input.

struct FeedCase
{
    const char* name;
    int channels;
    bool singlePrecision;
};

class SpectrumFeedPairs : public ::testing::TestWithParam<FeedCase>
{
};

TEST_P (SpectrumFeedPairs, EveryProcessedPairInOrder)
{
    const auto& c = GetParam();
    constexpr int blockFrames = 25;
    constexpr int order = 10; // hops of 768 pairs

    auto processor = makeProcessor();
    auto reference = makeProcessor();
    prepareLikeAHost (*processor, 44100.0, blockFrames);
    prepareLikeAHost (*reference, 44100.0, blockFrames);

    auto analyser = makeActiveAnalyser (order);
    auto byHand = makeActiveAnalyser (order);
    processor->setSpectrumAnalyser (analyser.get());
    ASSERT_EQ (analyser->getSampleRate(), 44100.0);

    std::mt19937 random (9);
    std::uniform_real_distribution<float> dist (-0.5f, 0.5f);
    juce::MidiBuffer midi;

    for (int block = 0; block < 40; ++block)
    {
        // The reference always has two channels; a missing right channel is silence.
        juce::AudioBuffer<double> referenceBlock (2, blockFrames);
        juce::AudioBuffer<double> doubleBlock (c.channels, blockFrames);
        juce::AudioBuffer<float> floatBlock (c.channels, blockFrames);

        for (int i = 0; i < blockFrames; ++i)
        {
            const auto left = dist (random);
            const auto right = c.channels == 2 ? dist (random) : 0.0f;
            referenceBlock.setSample (0, i, left);
            referenceBlock.setSample (1, i, right);
            doubleBlock.setSample (0, i, left);
            floatBlock.setSample (0, i, left);

            if (c.channels == 2)
            {
                doubleBlock.setSample (1, i, right);
                floatBlock.setSample (1, i, right);
            }
        }

        if (c.singlePrecision)
            processor->processBlock (floatBlock, midi);
        else
            processor->processBlock (doubleBlock, midi);

        reference->processBlock (referenceBlock, midi);

        for (int i = 0; i < blockFrames; ++i)
            byHand->pushSample ((float) referenceBlock.getSample (0, i), (float) referenceBlock.getSample (1, i));

        // 30 blocks are 750 pairs, one short of the first hop; the 31st completes it.
        if (block == 29)
        {
            EXPECT_FALSE (analyser->hasAnalysed (FFTComponent::leftView));
        }
    }

    EXPECT_TRUE (analyser->hasAnalysed (FFTComponent::leftView));

    for (int v = 0; v < FFTComponent::numViews; ++v)
        EXPECT_EQ (publishedCurve (*analyser, v), publishedCurve (*byHand, v)) << "view " << v;

    processor->setSpectrumAnalyser (nullptr);
}

INSTANTIATE_TEST_SUITE_P (Processor,
                          SpectrumFeedPairs,
                          ::testing::Values (FeedCase { "StereoDouble", 2, false },
                                             FeedCase { "StereoFloat", 2, true },
                                             FeedCase { "MonoDouble", 1, false },
                                             FeedCase { "MonoFloat", 1, true }),
                          case_names::ByName());

//==============================================================================
TEST (SpectrumFeed, BlockWithoutChannelsSwitchesTheAnalyserOffOnTheMessageThread)
{
    auto processor = makeProcessor();
    prepareLikeAHost (*processor, 44100.0, 64);
    auto analyser = makeActiveAnalyser (11);
    processor->setSpectrumAnalyser (analyser.get());
    juce::MidiBuffer midi;

    // A block with channels asks for nothing.
    juce::AudioBuffer<double> stereo (2, 64);
    stereo.clear();
    processor->processBlock (stereo, midi);
    processor->handlePendingDisplaySwitchOff();
    EXPECT_TRUE (analyser->isActive());

    // A block without channels: the audio thread only asks; the message thread switches off.
    juce::AudioBuffer<double> none (0, 64);
    processor->processBlock (none, midi);
    EXPECT_TRUE (analyser->isActive());
    processor->handlePendingDisplaySwitchOff();
    EXPECT_FALSE (analyser->isActive());
    EXPECT_FALSE (analyser->isTimerRunning());

    // The processor's own timer does the same without being asked.
    analyser->setActive (true);
    juce::AudioBuffer<float> noneFloat (0, 64);
    processor->processBlock (noneFloat, midi);
    EXPECT_TRUE (runMessageLoopUntil ([&]
                                      { return ! analyser->isActive(); },
                                      10000));

    processor->setSpectrumAnalyser (nullptr);
}

TEST (SpectrumFeed, SwitchOffReachesOnlyTheAnalyserAttachedWhenItIsCarriedOut)
{
    auto processor = makeProcessor();
    prepareLikeAHost (*processor, 44100.0, 64);
    juce::MidiBuffer midi;
    juce::AudioBuffer<double> none (0, 64);

    // The request outlives the analyser it was meant for, which is destroyed first.
    auto first = makeActiveAnalyser (11);
    processor->setSpectrumAnalyser (first.get());
    processor->processBlock (none, midi);
    processor->setSpectrumAnalyser (nullptr);
    first.reset();
    processor->handlePendingDisplaySwitchOff();

    // A later analyser is not switched off by a request made before it came.
    auto second = makeActiveAnalyser (11);
    processor->setSpectrumAnalyser (second.get());
    processor->handlePendingDisplaySwitchOff();
    EXPECT_TRUE (second->isActive());

    // With no analyser attached a block without channels asks for nothing.
    processor->setSpectrumAnalyser (nullptr);
    processor->processBlock (none, midi);
    processor->setSpectrumAnalyser (second.get());
    processor->handlePendingDisplaySwitchOff();
    EXPECT_TRUE (second->isActive());

    processor->setSpectrumAnalyser (nullptr);
}

//==============================================================================
// Attaching, switching and destroying analysers while the audio thread runs blocks, some of them
// without channels: meaningful under ThreadSanitizer and AddressSanitizer.

TEST (SpectrumFeed, AnalysersComeAndGoWhileAudioRuns)
{
    auto processor = makeProcessor();
    prepareLikeAHost (*processor, 48000.0, 512);
    BlockLoopThread audio (noiseBlocks (*processor, Noise::awkward, 17));
    std::mt19937 random (23);

    for (int round = 0; round < 60; ++round)
    {
        auto analyser = makeActiveAnalyser (10 + round % 5);
        processor->setSpectrumAnalyser (analyser.get());

        for (int i = 0; i < 4; ++i)
        {
            std::this_thread::sleep_for (std::chrono::microseconds (random() % 3000));
            processor->handlePendingDisplaySwitchOff();

            if (! analyser->isActive())
                analyser->setActive (true);
        }

        processor->setSpectrumAnalyser (nullptr);
        analyser.reset(); // straight after detaching
    }

    audio.stop();
    EXPECT_GT (audio.blocksDone(), 0);
}
} // namespace
