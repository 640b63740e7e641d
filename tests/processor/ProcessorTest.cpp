// What the processor answers the framework, and what preparing it does.

#include "ProcessorTestHelpers.h"

#include <gtest/gtest.h>

using namespace ProcessorTestHelpers;

namespace
{
// Checks every answer the framework queries on a fresh processor: double precision, no MIDI of any
// kind, no tail, one program named Default, and an editor.
TEST (Processor, AnswersTheFramework)
{
    const auto processor = makeProcessor();
    EXPECT_EQ (processor->getName(), "Sorvane");
    EXPECT_TRUE (processor->supportsDoublePrecisionProcessing());
    EXPECT_EQ (processor->getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor->acceptsMidi());
    EXPECT_FALSE (processor->producesMidi());
    EXPECT_FALSE (processor->isMidiEffect());
    EXPECT_FALSE (processor->supportsMPE());
    EXPECT_TRUE (processor->hasEditor());
    EXPECT_EQ (processor->getNumPrograms(), 1);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (processor->getProgramName (0), "Default");
    // No parameter is handed to the host as the bypass parameter.
    EXPECT_EQ (processor->getBypassParameter(), nullptr);
    // The tree's state type matches the root tag that the saved XML carries.
    EXPECT_EQ (processor->parameterTree.state.getType().toString(), "SorvanePlugin");
}

TEST (Processor, HasOneStereoInputAndOutputBus)
{
    const auto processor = makeProcessor();
    ASSERT_EQ (processor->getBusCount (true), 1);
    ASSERT_EQ (processor->getBusCount (false), 1);
    EXPECT_EQ (processor->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor->getBus (true, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (processor->getBus (false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    // With one bus each way and stereo default layouts, the totals are two channels in and two
    // out.
    EXPECT_EQ (processor->getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor->getTotalNumOutputChannels(), 2);
}

TEST (Processor, PreparingPassesTheRateToTheEngine)
{
    const auto processor = makeProcessor();

    // One processor is prepared at each rate in turn, including a lower rate after a higher one.
    // Each call replaces designRate, and none reports latency.
    for (auto rate : { 48000.0, 96000.0, 44100.0 })
    {
        processor->prepareToPlay (rate, 256);
        EXPECT_EQ (processor->getEngine().designRate, rate);
        EXPECT_EQ (processor->getLatencySamples(), 0);
    }
}

TEST (Processor, CreatesAnEditorForItself)
{
    const auto processor = makeProcessor();
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
    ASSERT_NE (editor, nullptr);
    // The editor points back at the processor that created it.
    EXPECT_EQ (editor->getAudioProcessor(), processor.get());
    // The editor is destroyed here, while the processor is still alive.
    editor.reset();
}
} // namespace
