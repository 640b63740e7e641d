// The block road: level metering, chunking into engine calls, missing and extra channels, the
// single-precision entry, empty and non-finite blocks, and no allocation in steady state.

#include "AllocationCounter.h"
#include "ProcessorTestHelpers.h"
#include "juce/BlockLoopThread.h"

#include "CaseNames.h"
#include <gtest/gtest.h>

#include <cmath>

using namespace ProcessorTestHelpers;

namespace
{
using case_names::PrintTo; // a case prints as its name

// Rate used by every test here except LevelFall, which takes its rate from the test parameter.
constexpr double rate = 44100.0;
constexpr int blockFrames = 512;

/** A block of K channels: channel 0 left signal, channel 1 right signal, further channels a ramp. */
juce::AudioBuffer<double> makeBlock (int numChannels, const StereoSignal& signal, int start, int numFrames)
{
    juce::AudioBuffer<double> block (numChannels, numFrames);

    for (int i = 0; i < numFrames; ++i)
    {
        const auto s = static_cast<size_t> (start + i);

        if (numChannels >= 1)
            block.setSample (0, i, signal.left[s]);
        if (numChannels >= 2)
            block.setSample (1, i, signal.right[s]);
        for (int c = 2; c < numChannels; ++c)
            block.setSample (c, i, 0.001 * i + c);
    }

    return block;
}

juce::AudioBuffer<double> constantBlock (int numChannels, int numFrames, double value)
{
    juce::AudioBuffer<double> block (numChannels, numFrames);

    for (int c = 0; c < numChannels; ++c)
        juce::FloatVectorOperations::fill (block.getWritePointer (c), value, numFrames);

    return block;
}

// Each overload passes an empty MidiBuffer. The float overload reaches the processor's
// single-precision entry.
void process (SorvanePluginAudioProcessor& processor, juce::AudioBuffer<double>& block)
{
    juce::MidiBuffer midi;
    processor.processBlock (block, midi);
}

void process (SorvanePluginAudioProcessor& processor, juce::AudioBuffer<float>& block)
{
    juce::MidiBuffer midi;
    processor.processBlock (block, midi);
}

// Copies one channel into a vector, so whole channels can be compared with EXPECT_EQ.
std::vector<double> channel (const juce::AudioBuffer<double>& block, int c)
{
    return { block.getReadPointer (c), block.getReadPointer (c) + block.getNumSamples() };
}

// A snapshot of all twelve meter readings. The defaulted == compares every field exactly.
struct Levels
{
    float inPeakL, inPeakR, outPeakL, outPeakR, inRmsL, inRmsR, outRmsL, outRmsR;
    double runInL, runInR, runOutL, runOutR;

    explicit Levels (const SorvanePluginAudioProcessor& p)
        : inPeakL (p.getInputPeakDbL()),
          inPeakR (p.getInputPeakDbR()),
          outPeakL (p.getOutputPeakDbL()),
          outPeakR (p.getOutputPeakDbR()),
          inRmsL (p.getInputRmsDbL()),
          inRmsR (p.getInputRmsDbR()),
          outRmsL (p.getOutputRmsDbL()),
          outRmsR (p.getOutputRmsDbR()),
          runInL (p.getRunningRmsInputL()),
          runInR (p.getRunningRmsInputR()),
          runOutL (p.getRunningRmsOutputL()),
          runOutR (p.getRunningRmsOutputR())
    {
    }

    bool operator== (const Levels&) const = default;

    // Silence means every dB reading sits at the -100 floor and every running RMS is exactly 0.
    bool allSilent() const
    {
        for (auto v : { inPeakL, inPeakR, outPeakL, outPeakR, inRmsL, inRmsR, outRmsL, outRmsR })
            if (v != -100.0f)
                return false;

        return runInL == 0.0 && runInR == 0.0 && runOutL == 0.0 && runOutR == 0.0;
    }
};

//==================================================================================================
TEST (BlockRoad, StartsSilentAndPreparingResetsTheLevels)
{
    const auto processor = makeProcessor();
    EXPECT_TRUE (Levels (*processor).allSilent());

    // Before the first preparation the ramp length is 0: levels jump both ways.
    auto loud = constantBlock (2, blockFrames, 0.5);
    process (*processor, loud);
    // -6.0206 dB is 20 * log10(0.5) for the constant 0.5 block.
    EXPECT_NEAR (processor->getInputPeakDbL(), -6.0206f, 1e-4f);
    auto silent = constantBlock (2, blockFrames, 0.0);
    process (*processor, silent);
    EXPECT_EQ (processor->getInputPeakDbL(), -100.0f);

    process (*processor, loud);
    // prepareToPlay is called right after a loud block, so the silent readings that follow show it
    // resets the meters.
    processor->prepareToPlay (rate, blockFrames);
    EXPECT_TRUE (Levels (*processor).allSilent());
    EXPECT_EQ (processor->getLatencySamples(), 0);
}

class LevelFall : public ::testing::TestWithParam<double>
{
};

TEST_P (LevelFall, ConstantHalfThenSilenceFallsLinearlyOverHalfASecond)
{
    const auto sampleRate = GetParam();
    // The ramp length is 22050 samples at 44100 Hz and 24000 at 48000 Hz.
    const auto rampSamples = std::floor (0.5 * sampleRate);
    const auto processor = makeProcessor();
    processor->prepareToPlay (sampleRate, blockFrames);
    setPlain (*processor, "bypass", 1.0f); // output = input, so both sides measure the same

    auto loud = constantBlock (2, blockFrames, 0.5);
    process (*processor, loud);

    const auto halfDb = 20.0 * std::log10 (0.5);
    // The test expects the running RMS to step as 0.88 * previous + 0.12 * block RMS. From 0, a
    // block of 0.5 gives 0.06, and every silent block then multiplies it by 0.88.
    const auto runningDb = 20.0 * std::log10 (0.06);
    EXPECT_NEAR (halfDb, -6.0206, 1e-4);
    EXPECT_NEAR (runningDb, -24.437, 1e-3);

    for (auto v : { processor->getInputPeakDbL(), processor->getInputPeakDbR(), processor->getOutputPeakDbL(), processor->getOutputPeakDbR() })
        EXPECT_NEAR (v, halfDb, 1e-4);

    for (auto v : { processor->getRunningRmsInputL(), processor->getRunningRmsInputR(), processor->getRunningRmsOutputL(), processor->getRunningRmsOutputR() })
        EXPECT_DOUBLE_EQ (v, 0.06);

    for (auto v : { processor->getInputRmsDbL(), processor->getInputRmsDbR(), processor->getOutputRmsDbL(), processor->getOutputRmsDbR() })
        EXPECT_NEAR (v, runningDb, 1e-3);

    // Silence: the peak falls in a straight line from the first silent block on (the ramp
    // starts there and moves at the next block), reaching -100 after the ramp length.
    auto expectedRunning = 0.06;
    int blocksToFloor = 0;

    for (int k = 1; k <= 60; ++k)
    {
        auto silent = constantBlock (2, blockFrames, 0.0);
        process (*processor, silent);
        expectedRunning *= 0.88;

        // Block k has fallen (k - 1) * 512 / rampSamples of the way. At 44100 Hz, k = 2 gives 512
        // / 22050 ≈ 0.0232, so the expected peak is -6.02 - 93.98 * 0.0232 ≈ -8.20 dB. The fall is
        // capped at 1.
        const auto fallen = std::min (1.0, (k - 1) * blockFrames / rampSamples);
        const auto expectedPeak = halfDb + (-100.0 - halfDb) * fallen;
        EXPECT_NEAR (processor->getInputPeakDbL(), expectedPeak, 2e-3) << "block " << k;
        EXPECT_NEAR (processor->getOutputPeakDbR(), expectedPeak, 2e-3) << "block " << k;
        EXPECT_NEAR (processor->getRunningRmsInputL(), expectedRunning, 1e-15) << "block " << k;

        // Records the first block at which the peak reaches the floor.
        if (blocksToFloor == 0 && processor->getInputPeakDbL() == -100.0f)
            blocksToFloor = k;
    }

    // At 44100 Hz, ceil(22050 / 512) + 1 = 45, the first k with (k - 1) * 512 ≥ 22050. At 48000 Hz
    // it is 48. Both fall within the 60 blocks.
    EXPECT_EQ (blocksToFloor, static_cast<int> (std::ceil (rampSamples / blockFrames)) + 1);
}

INSTANTIATE_TEST_SUITE_P (Rates, LevelFall, ::testing::Values (44100.0, 48000.0), case_names::bySampleRate());

// One instance gets a loud block and the other silence. The silent one must stay at zero, so the
// meter state is not shared between instances.
TEST (BlockRoad, EachInstanceKeepsItsOwnLevels)
{
    const auto loudOne = makeProcessor();
    const auto quietOne = makeProcessor();
    loudOne->prepareToPlay (rate, blockFrames);
    quietOne->prepareToPlay (rate, blockFrames);

    auto loud = constantBlock (2, blockFrames, 0.5);
    auto silent = constantBlock (2, blockFrames, 0.0);
    process (*loudOne, loud);
    process (*quietOne, silent);

    EXPECT_DOUBLE_EQ (loudOne->getRunningRmsInputL(), 0.06);
    EXPECT_EQ (quietOne->getRunningRmsInputL(), 0.0);
    EXPECT_EQ (quietOne->getRunningRmsOutputR(), 0.0);
    EXPECT_EQ (quietOne->getInputRmsDbL(), -100.0f);
}

//==================================================================================================
struct ChunkCase
{
    int frames;
    // The chunk lengths the engine is expected to receive for a block of frames; they sum to
    // frames.
    std::vector<int> chunks;
};

// A 4097-frame case is named "4097Frames".
std::string caseName (const ChunkCase& c) { return std::to_string (c.frames) + "Frames"; }

class Chunking : public ::testing::TestWithParam<ChunkCase>
{
};

TEST_P (Chunking, LongBlocksGoToTheEngineIn4096FrameChunks)
{
    const auto& c = GetParam();
    const StereoSignal signal (c.frames, rate);

    const auto processor = makeProcessor();
    // Preparing with the block's own length keeps the block within the prepared size, so only the
    // 4096-frame chunking splits it.
    processor->prepareToPlay (rate, c.frames);
    auto block = makeBlock (2, signal, 0, c.frames);
    process (*processor, block);

    auto expectedLeft = signal.left;
    auto expectedRight = signal.right;
    // A fresh engine given the expected chunk lengths must produce exactly the processor's
    // samples.
    processInChunks (*makeEngine (rate), expectedLeft, expectedRight, c.chunks);
    EXPECT_EQ (channel (block, 0), expectedLeft);
    EXPECT_EQ (channel (block, 1), expectedRight);

    // The regulator works per chunk, so other chunk boundaries give other samples: the
    // comparison above does see how the block was cut.
    auto otherLeft = signal.left;
    auto otherRight = signal.right;
    // For 4097 frames the halves are 2048 and 2049.
    processInChunks (*makeEngine (rate), otherLeft, otherRight, { c.frames / 2, c.frames - c.frames / 2 });
    EXPECT_NE (otherLeft, expectedLeft);
}

INSTANTIATE_TEST_SUITE_P (Frames,
                          Chunking,
                          ::testing::Values (ChunkCase { 4096, { 4096 } }, ChunkCase { 4097, { 4096, 1 } }, ChunkCase { 10000, { 4096, 4096, 1808 } }),
                          case_names::ByName());

//==================================================================================================
class ChannelCounts : public ::testing::TestWithParam<int>
{
};

TEST_P (ChannelCounts, MissingChannelsAreSilentAndExtraOnesPassThrough)
{
    const auto numChannels = GetParam();
    constexpr int blocks = 3;
    const StereoSignal signal (blocks * blockFrames, rate);

    const auto processor = makeProcessor();
    processor->prepareToPlay (rate, blockFrames);

    // The engine sees the block's channels first and zeroed scratch channels for the rest.
    const auto reference = makeEngine (rate);
    std::vector<double> refLeft (blockFrames), refRight (blockFrames);

    for (int b = 0; b < blocks; ++b)
    {
        auto block = makeBlock (numChannels, signal, b * blockFrames, blockFrames);
        const auto original = block;
        process (*processor, block);

        for (int i = 0; i < blockFrames; ++i)
        {
            const auto s = static_cast<size_t> (b * blockFrames + i);
            // A channel the block lacks reaches the engine as zeros.
            refLeft[static_cast<size_t> (i)] = numChannels >= 1 ? signal.left[s] : 0.0;
            refRight[static_cast<size_t> (i)] = numChannels >= 2 ? signal.right[s] : 0.0;
        }

        processInChunks (*reference, refLeft, refRight, { blockFrames });

        if (numChannels >= 1)
        {
            EXPECT_EQ (channel (block, 0), refLeft);
        }

        if (numChannels >= 2)
        {
            EXPECT_EQ (channel (block, 1), refRight);
        }

        // Channels beyond the second must come out equal to the copy taken before processing.
        for (int c = 2; c < numChannels; ++c)
            EXPECT_EQ (channel (block, c), channel (original, c));
    }

    // Only the block's own left and right channels are measured.
    EXPECT_EQ (processor->getInputPeakDbL() > -100.0f, numChannels >= 1);
    EXPECT_EQ (processor->getOutputPeakDbL() > -100.0f, numChannels >= 1);
    EXPECT_EQ (processor->getRunningRmsInputL() > 0.0, numChannels >= 1);
    EXPECT_EQ (processor->getInputPeakDbR() > -100.0f, numChannels >= 2);
    EXPECT_EQ (processor->getOutputRmsDbR() > -100.0f, numChannels >= 2);
    EXPECT_EQ (processor->getRunningRmsOutputR() > 0.0, numChannels >= 2);

    // Whatever the count, the engine ran: a stereo block now comes out as from an engine that
    // ran the same blocks.
    auto next = makeBlock (2, signal, 0, blockFrames);
    process (*processor, next);
    refLeft = signal.left;
    refRight = signal.right;
    refLeft.resize (blockFrames);
    refRight.resize (blockFrames);
    processInChunks (*reference, refLeft, refRight, { blockFrames });
    EXPECT_EQ (channel (next, 0), refLeft);
    EXPECT_EQ (channel (next, 1), refRight);
}

// A case with three channels is named "3Channels".
INSTANTIATE_TEST_SUITE_P (Counts, ChannelCounts, ::testing::Values (0, 1, 2, 3), case_names::by ([] (int channels)
                                                                                                 { return std::to_string (channels) + "Channels"; }));

TEST (BlockRoad, ABlockWithoutChannelsStillRunsTheEngineOnSilence)
{
    // With regulation on, silence lowers the regulator's gain: an engine that skipped the empty
    // block would give different samples for the next one.
    const StereoSignal signal (blockFrames, rate);
    const auto processor = makeProcessor();
    processor->prepareToPlay (rate, blockFrames);

    juce::AudioBuffer<double> empty (0, blockFrames);
    process (*processor, empty);
    auto block = makeBlock (2, signal, 0, blockFrames);
    process (*processor, block);

    // This engine never saw the empty block. A difference from it shows the processor's engine ran
    // on the 0-channel block.
    auto skipped = signal;
    processInChunks (*makeEngine (rate), skipped.left, skipped.right, { blockFrames });
    EXPECT_NE (channel (block, 0), skipped.left);
}

//==================================================================================================
TEST (BlockRoad, SinglePrecisionEntryIsTheDoubleRoadRounded)
{
    constexpr int blocks = 4;
    // The third channel carries 0.25 times the left signal.
    const StereoSignal signal (blocks * blockFrames, rate, 0.9);
    const auto floatProcessor = makeProcessor();
    const auto doubleProcessor = makeProcessor();
    floatProcessor->prepareToPlay (rate, blockFrames);
    doubleProcessor->prepareToPlay (rate, blockFrames);

    for (int b = 0; b < blocks; ++b)
    {
        juce::AudioBuffer<float> narrow (3, blockFrames);
        juce::AudioBuffer<double> wide (3, blockFrames);

        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < blockFrames; ++i)
            {
                const auto s = static_cast<size_t> (b * blockFrames + i);
                // Values are rounded to float first and then widened exactly, so both processors
                // receive identical samples.
                const auto v = static_cast<float> (c == 0 ? signal.left[s] : c == 1 ? signal.right[s]
                                                                                    : 0.25 * signal.left[s]);
                narrow.setSample (c, i, v);
                wide.setSample (c, i, static_cast<double> (v));
            }

        process (*floatProcessor, narrow);
        process (*doubleProcessor, wide);

        // The float output must equal the double output rounded to float, frame by frame. ASSERT
        // stops at the first mismatch so it is not repeated.
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < blockFrames; ++i)
                ASSERT_EQ (narrow.getSample (c, i), static_cast<float> (wide.getSample (c, i))) << "block " << b << " channel " << c << " frame " << i;

        // Measured once, on the same samples.
        EXPECT_EQ (Levels (*floatProcessor), Levels (*doubleProcessor));
    }

    // A block marked clear is processed as silence. The engine's output for silence is tiny:
    // rounded on the audio thread, where denormals flush to zero, it may come out as 0.
    juce::AudioBuffer<float> cleared (2, blockFrames);
    cleared.clear();
    juce::AudioBuffer<double> zeros (2, blockFrames);
    zeros.clear();
    process (*floatProcessor, cleared);
    process (*doubleProcessor, zeros);

    // The scope object puts this thread in flush-to-zero mode for the comparison, as on the audio
    // thread.
    const juce::ScopedNoDenormals asOnTheAudioThread;

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockFrames; ++i)
            ASSERT_EQ (cleared.getSample (c, i), static_cast<float> (zeros.getSample (c, i)));
}

//==================================================================================================
TEST (BlockRoad, BlocksWithoutFramesChangeNothing)
{
    // Both processors get the same first block. Only processor then receives zero-frame blocks,
    // with 0 to 3 channels and in both precisions.
    const StereoSignal signal (2 * blockFrames, rate);
    const auto processor = makeProcessor();
    const auto undisturbed = makeProcessor();

    for (auto* p : { processor.get(), undisturbed.get() })
    {
        p->prepareToPlay (rate, blockFrames);
        auto first = makeBlock (2, signal, 0, blockFrames);
        process (*p, first);
    }

    const Levels before (*processor);

    for (auto numChannels : { 0, 1, 2, 3 })
    {
        juce::AudioBuffer<double> wide (numChannels, 0);
        juce::AudioBuffer<float> narrow (numChannels, 0);
        process (*processor, wide);
        process (*processor, narrow);
    }

    // Zero-frame blocks leave every meter reading exactly as it was.
    EXPECT_EQ (Levels (*processor), before);

    auto next = makeBlock (2, signal, blockFrames, blockFrames);
    auto expected = makeBlock (2, signal, blockFrames, blockFrames);
    process (*processor, next);
    process (*undisturbed, expected);
    // Equal output for the next block shows the zero-frame blocks left the engine state untouched
    // as well.
    EXPECT_EQ (channel (next, 0), channel (expected, 0));
    EXPECT_EQ (channel (next, 1), channel (expected, 1));
    EXPECT_EQ (Levels (*processor), Levels (*undisturbed));
}

TEST (BlockRoad, NonFiniteSamplesAreMeasuredAsSilence)
{
    const auto processor = makeProcessor();
    processor->prepareToPlay (rate, blockFrames);

    auto block = constantBlock (2, blockFrames, 0.5);
    block.setSample (0, 10, std::numeric_limits<double>::quiet_NaN());
    block.setSample (0, 11, std::numeric_limits<double>::infinity());
    block.setSample (1, 12, -std::numeric_limits<double>::infinity());
    process (*processor, block);

    EXPECT_NEAR (processor->getInputPeakDbL(), -6.0206f, 1e-4f);
    // The left channel has 510 finite samples out of 512 and the right has 511. Counting
    // non-finite samples as zero gives a block RMS of 0.5 * sqrt(510 / 512), which the first
    // running update multiplies by 0.12.
    EXPECT_NEAR (processor->getRunningRmsInputL(), 0.12 * 0.5 * std::sqrt (510.0 / 512.0), 1e-12);
    EXPECT_NEAR (processor->getRunningRmsInputR(), 0.12 * 0.5 * std::sqrt (511.0 / 512.0), 1e-12);

    // Five clean blocks after the non-finite ones must all come out finite. This covers engine
    // state carried over from the bad block.
    for (int k = 0; k < 5; ++k)
    {
        auto clean = constantBlock (2, blockFrames, 0.25);
        process (*processor, clean);

        for (int i = 0; i < blockFrames; ++i)
            ASSERT_TRUE (std::isfinite (clean.getSample (0, i)) && std::isfinite (clean.getSample (1, i)));
    }

    for (auto v : { processor->getRunningRmsInputL(), processor->getRunningRmsOutputL(), processor->getRunningRmsOutputR() })
        EXPECT_TRUE (std::isfinite (v));

    for (auto v : { processor->getOutputPeakDbL(), processor->getOutputRmsDbL(), processor->getOutputRmsDbR() })
        EXPECT_TRUE (std::isfinite (v));
}

TEST (BlockRoad, HugeSamplesKeepTheRunningRmsFinite)
{
    const auto processor = makeProcessor();
    processor->prepareToPlay (rate, blockFrames);

    // 1e200 squared is 1e400, which overflows a double. The meters must stay finite anyway.
    auto block = constantBlock (2, blockFrames, 1e200);
    process (*processor, block);
    EXPECT_TRUE (std::isfinite (processor->getRunningRmsInputL()));
    EXPECT_TRUE (std::isfinite (processor->getInputRmsDbL()));
    EXPECT_TRUE (std::isfinite (processor->getInputPeakDbL()));
}

//==================================================================================================
TEST (BlockRoad, NoAllocationOnceThePreparedSizeIsKnown)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting needs glibc or MinGW-w64, without a sanitizer";

    const StereoSignal signal (blockFrames, rate);
    const auto processor = makeProcessor();
    processor->prepareToPlay (rate, blockFrames);

    // Blocks made before counting starts.
    auto stereo = makeBlock (2, signal, 0, blockFrames);
    // A shorter block, a mono block, a block without channels, and float blocks each take a
    // different road through processBlock.
    auto shorter = makeBlock (2, signal, 0, 100);
    auto mono = makeBlock (1, signal, 0, blockFrames);
    auto none = makeBlock (0, signal, 0, blockFrames);
    juce::AudioBuffer<float> narrow (2, blockFrames);
    juce::AudioBuffer<float> narrowMono (1, blockFrames);
    narrow.clear();
    narrowMono.clear();
    juce::MidiBuffer midi;

    {
        const AllocationCounter counter;

        for (int round = 0; round < 3; ++round)
        {
            processor->processBlock (stereo, midi);
            processor->processBlock (shorter, midi);
            processor->processBlock (mono, midi);
            processor->processBlock (none, midi);
            processor->processBlock (narrow, midi);
            processor->processBlock (narrowMono, midi);
        }

        EXPECT_EQ (counter.count(), 0);
    }

    // A host that exceeds the announced size makes the buffers grow once, then no more.
    juce::AudioBuffer<float> larger (2, 4 * blockFrames);
    larger.clear();
    processor->processBlock (larger, midi);
    {
        const AllocationCounter counter;
        processor->processBlock (larger, midi);
        EXPECT_EQ (counter.count(), 0);
    }
}

// A host that sends a block larger than announced when memory has run out: growing the buffers
// fails, the block goes out silent, and the next block, once memory is there, plays.
struct GrowthFailureCase
{
    const char* name;
    bool singlePrecision;
    // The cases cover a float stereo block and a double mono block.
    int numChannels; // the double road grows only its scratch channel, for a missing channel
};

class GrowthFailure : public ::testing::TestWithParam<GrowthFailureCase>
{
};

// makeCopyOf converts the double block into the Sample type.
template<typename Sample>
juce::AudioBuffer<Sample> filledBlock (int numChannels, const StereoSignal& signal, int numFrames)
{
    juce::AudioBuffer<Sample> block;
    block.makeCopyOf (makeBlock (numChannels, signal, 0, numFrames));
    return block;
}

template<typename Sample>
void checkGrowthFailure (int numChannels)
{
    // A block four times the prepared size forces the buffers to grow while FailingAllocations
    // refuses memory.
    constexpr int largerFrames = 4 * blockFrames;
    const StereoSignal signal (largerFrames, rate);
    const auto processor = makeProcessor();
    processor->prepareToPlay (rate, blockFrames);

    auto failed = filledBlock<Sample> (numChannels, signal, largerFrames);
    // next is built before the refusal starts, so its own allocation cannot fail.
    auto next = filledBlock<Sample> (numChannels, signal, largerFrames);
    juce::MidiBuffer midi;

    {
        const FailingAllocations outOfMemory;
        processor->processBlock (failed, midi);
    }

    // A min/max range equal to an empty Range<Sample> means every sample of the channel is zero.
    for (int channel = 0; channel < numChannels; ++channel)
        EXPECT_EQ (failed.findMinMax (channel, 0, largerFrames), juce::Range<Sample>()) << "channel " << channel;

    processor->processBlock (next, midi);

    for (int channel = 0; channel < numChannels; ++channel)
    {
        // A magnitude above 0.01 shows the following block plays, now that memory is available.
        EXPECT_GT (next.getMagnitude (channel, 0, largerFrames), Sample (0.01)) << "channel " << channel;

        for (int i = 0; i < largerFrames; ++i)
            ASSERT_TRUE (std::isfinite (next.getSample (channel, i))) << "channel " << channel << ", frame " << i;
    }
}

TEST_P (GrowthFailure, GivesASilentBlockThenPlaysTheNext)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "failing allocations needs glibc or MinGW-w64, without a sanitizer";

    const auto& c = GetParam();

    if (c.singlePrecision)
        checkGrowthFailure<float> (c.numChannels);
    else
        checkGrowthFailure<double> (c.numChannels);
}

INSTANTIATE_TEST_SUITE_P (
    BlockRoad,
    GrowthFailure,
    ::testing::Values (GrowthFailureCase { "SinglePrecisionStereo", true, 2 },
                       GrowthFailureCase { "DoublePrecisionMono", false, 1 }),
    case_names::ByName());

// Constructing an AudioBuffer must register at least one allocation. Without this, a count of 0 in
// NoAllocationOnceThePreparedSizeIsKnown would prove nothing.
TEST (AllocationCounter, SeesAnAllocation)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting needs glibc or MinGW-w64, without a sanitizer";

    const AllocationCounter counter;
    juce::AudioBuffer<float> buffer (2, 100);
    EXPECT_GE (counter.count(), 1);
}

//==================================================================================================
TEST (BlockRoad, LevelsReadFromAnotherThreadAreWholeValues)
{
    const auto processor = makeProcessor();
    processor->prepareToPlay (rate, blockFrames);

    // Ten loud blocks, ten silent ones, and so on.
    BlockLoopThread audio ([&processor, loud = constantBlock (2, blockFrames, 0.9), quiet = constantBlock (2, blockFrames, 0.0), midi = juce::MidiBuffer()] (int k) mutable
                           {
                               // processBlock writes its output into the block, so each call works
                               // on a copy and loud and quiet stay unchanged.
                               auto block = (k / 10) % 2 == 0 ? loud : quiet;
                               processor->processBlock (block, midi); });

    // A torn or racing read would show as NaN or a value outside what was ever written; the
    // engine's output stays within a few dB of its input here.
    const auto inRange = [&processor]
    {
        // Input peaks stay at or below 0 dB, since 20 * log10(0.9) ≈ -0.92 dB. The bounds are
        // written as !(v >= lo && v <= hi) so that NaN also fails.
        for (auto v : { processor->getInputPeakDbL(), processor->getInputPeakDbR(), processor->getInputRmsDbL(), processor->getInputRmsDbR() })
            if (! (v >= -100.0f && v <= 0.0f))
                return false;

        for (auto v : { processor->getOutputPeakDbL(), processor->getOutputPeakDbR(), processor->getOutputRmsDbL(), processor->getOutputRmsDbR() })
            if (! (v >= -100.0f && v <= 24.0f))
                return false;

        // The running input RMS weights earlier values by 0.88 and the new block by 0.12. It
        // therefore never exceeds the largest block RMS, which is 0.9.
        for (auto v : { processor->getRunningRmsInputL(), processor->getRunningRmsInputR() })
            if (! (v >= 0.0 && v <= 0.9))
                return false;

        for (auto v : { processor->getRunningRmsOutputL(), processor->getRunningRmsOutputR() })
            if (! (v >= 0.0 && v <= 16.0))
                return false;

        return true;
    };

    bool allInRange = true;

    // Reads continue up to 200000 times, stopping at the first value out of range.
    for (int reads = 0; reads < 200000 && allInRange; ++reads)
        allInRange = inRange();

    // The audio thread is stopped before the assertion.
    audio.stop();
    EXPECT_TRUE (allInRange);
}
} // namespace
