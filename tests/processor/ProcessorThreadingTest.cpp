// The processor's display hand-overs under an audio thread that runs blocks of noise (with NaN,
// infinities, values beyond full scale and blocks without channels) while the message thread
// creates, registers, uses, detaches and destroys the scope frames. Built alone under
// ThreadSanitizer and AddressSanitizer by scripts/test.sh.

#include "displays/DisplayFrames.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <random>
#include <thread>

namespace
{
class AudioThread
{
public:
    explicit AudioThread (SorvanePluginAudioProcessor& processorToUse) : processor (processorToUse),
                                                                         thread ([this]
                                                                                 { run(); })
    {
        while (blocks.load() < 2)
            std::this_thread::yield();
    }

    ~AudioThread()
    {
        stop = true;
        thread.join();
    }

private:
    void run()
    {
        std::mt19937 rng (31);
        std::uniform_real_distribution<double> uniform (-1.5, 1.5);
        juce::AudioBuffer<double> block (2, 512), empty (0, 128);
        juce::MidiBuffer midi;

        while (! stop.load())
        {
            if (rng() % 8 == 0)
            {
                processor.processBlock (empty, midi);
            }
            else
            {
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
            }

            ++blocks;
        }
    }

    SorvanePluginAudioProcessor& processor;
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread thread;
};

TEST (ProcessorThreading, DisplaysComeAndGoWhileBlocksRun)
{
    auto processor = std::make_unique<SorvanePluginAudioProcessor>();
    processor->prepareToPlay (48000.0, 512);
    const AudioThread audio (*processor);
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
