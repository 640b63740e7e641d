// What hosts do to a plug-in across threads: automation of every parameter from another thread
// while the audio thread processes, the editor opened and closed while audio runs, and two
// instances processing at once. Built alone under ThreadSanitizer and AddressSanitizer by
// scripts/test.sh (sorvane_threading_tests), so each check keeps its amount of work small.

#include "ProcessorTestHelpers.h"
#include "juce/BlockLoopThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <random>
#include <thread>

using namespace ProcessorTestHelpers;

namespace
{
/** Block sizes a device may use; the audio thread picks one per block when given none. */
constexpr int deviceBlockSizes[] = { 1, 7, 32, 64, 256, 512, 1024 };

/** How fast a device thread plays. */
enum class Pace
{
    flatOut, ///< each block as soon as the last is done
    realTime ///< no faster than the sample rate, as a sound card does
};

/** Plays noise, with some silent blocks, through a processor on a thread of its own, as an
    audio device does: blocks alternate between the double- and the single-precision entry.
    Everything that comes out is counted into a census. It never waits for anyone. */
class DeviceThread
{
public:
    /** blockSize 0 picks a size from deviceBlockSizes for each block. Returns once the first
        blocks have been processed. */
    DeviceThread (SorvanePluginAudioProcessor& processorToUse, double sampleRateToUse, int blockSizeToUse, Pace paceToUse, unsigned seed)
        : processor (processorToUse),
          sampleRate (sampleRateToUse),
          fixedBlockSize (blockSizeToUse),
          pace (paceToUse),
          random (seed)
    {
    }

    void stop() { thread.stop(); }

    long blocksProcessed() const noexcept { return thread.blocksDone(); }
    long framesProcessed() const noexcept { return frames.load(); }

    /** What came out; read after stop(). */
    const SampleCensus& getCensus() const noexcept { return census; }

private:
    void play (int block)
    {
        const auto size = fixedBlockSize > 0 ? fixedBlockSize : deviceBlockSizes[pickSize (random)];
        const auto signal = (block % 16) == 15 ? TestSignal::silence : TestSignal::noise;

        if (block % 2 == 0)
        {
            wide.setSize (2, size, false, false, true);
            fillSignal (wide, signal, frame, sampleRate, random);
            processor.processBlock (wide, midi);
            census.add (wide);
        }
        else
        {
            narrow.setSize (2, size, false, false, true);
            fillSignal (narrow, signal, frame, sampleRate, random);
            processor.processBlock (narrow, midi);
            census.add (narrow);
        }

        frame += size;
        frames.store (frame);

        // A sound card asks for the next block once the last one has been played.
        if (pace == Pace::realTime)
            std::this_thread::sleep_until (started + std::chrono::duration<double> (static_cast<double> (frame) / sampleRate));
    }

    SorvanePluginAudioProcessor& processor;
    const double sampleRate;
    const int fixedBlockSize;
    const Pace pace;
    std::mt19937 random;
    std::uniform_int_distribution<size_t> pickSize { 0, std::size (deviceBlockSizes) - 1 };
    juce::AudioBuffer<double> wide { 2, 1024 };
    juce::AudioBuffer<float> narrow { 2, 1024 };
    juce::MidiBuffer midi;
    long frame = 0;
    SampleCensus census;
    std::atomic<long> frames { 0 };
    const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    BlockLoopThread thread { [this] (int block)
                             { play (block); } };
};

/** A host's automation thread: every time the device has played at least 32 more frames, it
    sets every parameter to a new random value. */
class AutomationThread
{
public:
    static constexpr long framesBetweenChanges = 32;

    AutomationThread (juce::AudioProcessor& processorToUse, const DeviceThread& deviceToFollow, unsigned seed)
        : processor (processorToUse),
          device (deviceToFollow),
          random (seed)
    {
    }

    void stop() { thread.stop(); }

    long roundsDone() const noexcept { return rounds.load(); }

private:
    void follow()
    {
        const auto frame = device.framesProcessed();

        if (frame - lastFrame < framesBetweenChanges)
        {
            std::this_thread::yield();
            return;
        }

        lastFrame = frame;
        setEveryParameterAtRandom (processor, random);
        ++rounds;
    }

    juce::AudioProcessor& processor;
    const DeviceThread& device;
    std::mt19937 random;
    long lastFrame = device.framesProcessed();
    std::atomic<long> rounds { 0 };
    BlockLoopThread thread { [this] (int)
                             { follow(); } };
};

/** Waits on the calling thread until the condition holds. */
template<typename Condition>
void waitUntil (Condition condition)
{
    while (! condition())
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
}

//==================================================================================================
TEST (HostThreads, EveryParameterAutomatedEvery32FramesWhileProcessing)
{
    // Enough rounds that every parameter changes many times within running blocks.
    constexpr long rounds = 600;

    const auto processor = makeProcessor();
    processor->prepareToPlay (48000.0, 32);

    DeviceThread device (*processor, 48000.0, 32, Pace::flatOut, 7);
    AutomationThread automation (*processor, device, 8);
    waitUntil ([&]
               { return automation.roundsDone() >= rounds; });
    automation.stop();
    device.stop();

    EXPECT_TRUE (device.getCensus().isClean()) << device.getCensus().describe();

    // Once automation stops, the next block works with every value the host last set: none was
    // lost or torn on the way, and the filters are designed for them.
    juce::AudioBuffer<double> block (2, 32);
    block.clear();
    juce::MidiBuffer midi;
    processor->processBlock (block, midi);

    EXPECT_EQ (engineMismatch (*processor), "");
    const auto& engine = processor->getEngine();
    const auto design = FeedEngine::designCoefficients (engine.getParameters(), engine.designRate);
    EXPECT_EQ (engine.lowpassCoefficients, design.lowpass);
    EXPECT_EQ (engine.shelfCoefficients, design.shelf);
}

//==================================================================================================
TEST (HostThreads, EditorOpenedAndClosedWhileProcessingAndAutomating)
{
    // What the host adds to the editor's own teardown checks: the host's way of opening it
    // (the processor's active editor), and automation of every parameter from another thread
    // reaching its attachments and displays while it comes and goes. The device plays in real
    // time, so the automation changes every parameter at each block (the strict 32-frame pace
    // is the check above). Each opening lives until the device has played a few blocks into it
    // and the message loop has run its timers and pending updates for a while.
    constexpr int openings = 3;
    constexpr long blocksPerOpening = 4;
    constexpr int messageLoopMs = 60;
    constexpr int messageLoopSliceMs = 20;

    const auto processor = makeProcessor();
    processor->prepareToPlay (44100.0, 1024);

    // JUCE 7.0.5's generic editor registers an AudioProcessorListener per parameter, and JUCE
    // calls those from the thread that changes a parameter without the processor's listener
    // lock, so opening or closing the generic editor while another thread automates crashes
    // inside JUCE. With that editor the check runs without automation.
    const auto isGenericEditor = [&processor]
    {
        const std::unique_ptr<juce::AudioProcessorEditor> probe (processor->createEditor());
        return dynamic_cast<juce::GenericAudioProcessorEditor*> (probe.get()) != nullptr;
    }();

    DeviceThread device (*processor, 44100.0, 0, Pace::realTime, 11);
    std::optional<AutomationThread> automation;

    if (! isGenericEditor)
        automation.emplace (*processor, device, 12);

    for (int opening = 0; opening < openings; ++opening)
    {
        SCOPED_TRACE ("opening " + std::to_string (opening));

        // As a host opens it: the processor creates it once and keeps it as its active editor.
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (processor->getActiveEditor(), editor.get());
        ASSERT_GT (editor->getWidth(), 0);
        ASSERT_GT (editor->getHeight(), 0);

        // Shown, and painted here after every turn of the message loop as its window would be.
        // (It is not put on the desktop: outside a JUCE application, X errors from a window
        // without a window manager end the test executable.)
        editor->setVisible (true);
        juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        const auto blocksAtOpening = device.blocksProcessed();
        const auto openedAt = juce::Time::getMillisecondCounter();

        while (device.blocksProcessed() < blocksAtOpening + blocksPerOpening || juce::Time::getMillisecondCounter() - openedAt < messageLoopMs)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (messageLoopSliceMs);
            juce::Graphics g (image);
            editor->paintEntireComponent (g, false);
        }

        // Closed while audio runs, as a host's wrapper closes it: the processor is told first,
        // then the editor goes. Nothing may reach it once it is gone.
        processor->editorBeingDeleted (editor.get());
        editor.reset();
        EXPECT_EQ (processor->getActiveEditor(), nullptr);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    if (automation)
    {
        automation->stop();
        EXPECT_GT (automation->roundsDone(), 0);
    }

    device.stop();
    EXPECT_TRUE (device.getCensus().isClean()) << device.getCensus().describe();
}

//==================================================================================================
/** One instance's work: a fixed stream of blocks at a rate and block size, with some
    parameters changed part way on the processing thread. */
struct InstancePlan
{
    double sampleRate;
    int blockSize;
    int blocks;
    bool doublePrecision;
    unsigned seed;
    int changeAtBlock;
    std::vector<std::pair<const char*, float>> changes;
};

template<typename Sample>
std::vector<double> renderAs (SorvanePluginAudioProcessor& processor, const InstancePlan& plan)
{
    std::mt19937 random (plan.seed);
    juce::AudioBuffer<Sample> block (2, plan.blockSize);
    juce::MidiBuffer midi;
    std::vector<double> output;
    output.reserve (static_cast<size_t> (2 * plan.blockSize * plan.blocks));

    for (int k = 0; k < plan.blocks; ++k)
    {
        if (k == plan.changeAtBlock)
            for (const auto& [id, value] : plan.changes)
                setPlain (processor, id, value);

        fillSignal (block, k % 4 == 3 ? TestSignal::sine : TestSignal::noise, static_cast<long> (k) * plan.blockSize, plan.sampleRate, random);
        processor.processBlock (block, midi);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < plan.blockSize; ++i)
                output.push_back (static_cast<double> (block.getSample (c, i)));
    }

    return output;
}

std::vector<double> render (SorvanePluginAudioProcessor& processor, const InstancePlan& plan)
{
    return plan.doublePrecision ? renderAs<double> (processor, plan) : renderAs<float> (processor, plan);
}

/** All level values a meter shows are whole numbers in range. */
bool levelsInRange (const SorvanePluginAudioProcessor& p)
{
    for (auto db : { p.getInputPeakDbL(), p.getInputPeakDbR(), p.getOutputPeakDbL(), p.getOutputPeakDbR(), p.getInputRmsDbL(), p.getInputRmsDbR(), p.getOutputRmsDbL(), p.getOutputRmsDbR() })
        if (! (db >= -100.0f && db <= 40.0f))
            return false;

    for (auto rms : { p.getRunningRmsInputL(), p.getRunningRmsInputR(), p.getRunningRmsOutputL(), p.getRunningRmsOutputR() })
        if (! (rms >= 0.0 && rms <= 100.0))
            return false;

    return true;
}

TEST (HostThreads, TwoInstancesProcessAtOnceOnTwoThreads)
{
    const InstancePlan plans[] = {
        { 44100.0, 512, 60, true, 21, 10, { { "cutoff", 1500.0f }, { "width", 3.0f }, { "approach", 1.0f } } },
        { 96000.0, 100, 300, false, 22, 40, { { "Regulate", 0.0f }, { "focus", 2.0f }, { "output", -6.0f } } },
    };

    // Each instance alone first: what it must produce whatever else runs in the process.
    std::vector<double> alone[2];

    for (int n = 0; n < 2; ++n)
    {
        const auto processor = makeProcessor();
        processor->prepareToPlay (plans[n].sampleRate, plans[n].blockSize);
        alone[n] = render (*processor, plans[n]);
    }

    std::unique_ptr<SorvanePluginAudioProcessor> processors[] = { makeProcessor(), makeProcessor() };
    std::vector<double> together[2];
    std::atomic<int> ready { 0 }, finished { 0 };

    for (int n = 0; n < 2; ++n)
        processors[n]->prepareToPlay (plans[n].sampleRate, plans[n].blockSize);

    const auto play = [&] (int n)
    {
        ++ready;

        while (ready.load() < 2)
            std::this_thread::yield();

        together[n] = render (*processors[n], plans[n]);
        ++finished;
    };

    std::thread first (play, 0), second (play, 1);

    // The meters read both instances meanwhile, as two editors would.
    bool metersInRange = true;

    while (finished.load() < 2)
        metersInRange = metersInRange && levelsInRange (*processors[0]) && levelsInRange (*processors[1]);

    first.join();
    second.join();

    EXPECT_TRUE (metersInRange);

    for (int n = 0; n < 2; ++n)
    {
        ASSERT_EQ (together[n].size(), alone[n].size());
        EXPECT_TRUE (together[n] == alone[n]) << "instance " << n << " came out differently next to the other";
    }
}
} // namespace
