// The processor's display hand-overs under an audio thread that runs blocks of noise (with NaN,
// infinities, values beyond full scale and blocks without channels) while the message thread
// creates, registers, uses, detaches and destroys the scope frames. Built alone under
// ThreadSanitizer and AddressSanitizer by scripts/test.sh.

#include "displays/DisplayFrames.h"
#include "juce/BlockLoopThread.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <limits>
#include <random>
#include <thread>

namespace
{
/** Blocks of noise of random lengths through the processor, one in eight without channels, with
    NaN and infinities mixed in, for a BlockLoopThread. */
std::function<void (int)> awkwardBlocks (SorvanePluginAudioProcessor& processor)
{
    return [&processor,
            rng = std::mt19937 (31),
            uniform = std::uniform_real_distribution<double> (-1.5, 1.5),
            block = juce::AudioBuffer<double> (2, 512),
            empty = juce::AudioBuffer<double> (0, 128),
            midi = juce::MidiBuffer()] (int) mutable
    {
        if (rng() % 8 == 0)
        {
            processor.processBlock (empty, midi);
            return;
        }

        const auto frames = 32 + static_cast<int> (rng() % 481);
        block.setSize (2, frames, false, false, true);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < frames; ++i)
            {
                const auto pick = rng() % 200;
                block.setSample (c, i, pick == 0 ? std::numeric_limits<double>::quiet_NaN() : pick == 1 ? std::numeric_limits<double>::infinity()
                                                                                                        : uniform (rng));
            }

        processor.processBlock (block, midi);
    };
}

TEST (ProcessorThreading, DisplaysComeAndGoWhileBlocksRun)
{
    auto processor = std::make_unique<SorvanePluginAudioProcessor>();
    processor->prepareToPlay (48000.0, 512);
    const BlockLoopThread audio (awkwardBlocks (*processor));
    std::mt19937 rng (17);
    juce::Image image (juce::Image::ARGB, 400, 300, true);

    for (int round = 0; round < 40; ++round)
    {
        auto lissajous = std::make_unique<VectorscopeContainer>();
        auto polarSample = std::make_unique<PolarSampleContainer>();
        auto polarLevel = std::make_unique<PolarLevelContainer>();
        processor->setVectorscope (&lissajous->getScope());
        processor->setPolarSample (&polarSample->getScope());
        processor->setPolarLevel (&polarLevel->getScope());

        for (auto* frame : { static_cast<juce::Component*> (lissajous.get()), static_cast<juce::Component*> (polarSample.get()), static_cast<juce::Component*> (polarLevel.get()) })
            frame->setVisible (true);

        lissajous->getScope().setActive (true);
        polarSample->getScope().setActive (true);
        polarLevel->getScope().setActive (true);

        for (int tick = 0; tick < 3; ++tick)
        {
            processor->handlePendingDisplaySwitchOff();
            polarLevel->getScope().setActive (true);
            lissajous->getScope().rmsScaling = (tick % 2) == 0;
            polarLevel->getScope().rmsScaling = (tick % 2) == 1;
            lissajous->timerCallback();
            polarSample->getScope().timerCallback();
            polarLevel->getScope().timerCallback();
            polarLevel->timerCallback();
            std::this_thread::sleep_for (std::chrono::microseconds (rng() % 1000));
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
            processor->setVectorscope (nullptr);
            lissajous.reset();
            processor->setPolarSample (nullptr);
            polarSample.reset();
            processor->setPolarLevel (nullptr);
            polarLevel.reset();
            continue;
        }

        processor->setVectorscope (nullptr);
        processor->setPolarSample (nullptr);
        processor->setPolarLevel (nullptr);

        // Once detached, a scope gets no push.
        const auto index = lissajous->getScope().getWriteIndex();
        std::this_thread::sleep_for (std::chrono::microseconds (200));
        EXPECT_EQ (lissajous->getScope().getWriteIndex(), index);
    }

    processor->handlePendingDisplaySwitchOff();
}
} // namespace
