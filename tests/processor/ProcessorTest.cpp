#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
TEST (Processor, AnswersTheFramework)
{
    // The engine inside makes the processor about 12 MB: it always lives on the heap.
    const auto processor = std::make_unique<SorvanePluginAudioProcessor>();
    EXPECT_EQ (processor->getName(), "Sorvane");
    EXPECT_TRUE (processor->supportsDoublePrecisionProcessing());
    EXPECT_EQ (processor->getTailLengthSeconds(), 0.0);
}
} // namespace
