// The meters and their value functions while an audio thread runs the processor: the values
// cross threads whole (run this under ThreadSanitizer), and meters painted on the message thread
// show the levels the processor measures.

#include "displays/AtomicTextMeter.h"
#include "displays/HMeterValues.h"
#include "displays/HorizontalMeter.h"
#include "editor/LevelSources.h"
#include "juce/BlockLoopThread.h"
#include "look/AppDesLookAndFeel.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

namespace
{
constexpr double rate = 48000.0;

/** Prepares the processor for blocks of `frames` and returns, for a BlockLoopThread, blocks of a
    square wave at a quarter of the sample rate (peak and RMS both equal the amplitude) through
    it. `amplitudeForBlock` gives each block's amplitude from its number; `afterBlock` runs after
    every block. Both are called on the audio thread. */
std::function<void (int)> squareWaveBlocks (SorvanePluginAudioProcessor& processor,
                                            int frames,
                                            std::function<float (int)> amplitudeForBlock,
                                            std::function<void()> afterBlock = {})
{
    processor.prepareToPlay (rate, frames);

    return [&processor, frames, amplitudeForBlock, afterBlock, block = juce::AudioBuffer<float> (2, frames), midi = juce::MidiBuffer()] (int k) mutable
    {
        const auto amplitude = amplitudeForBlock (k);

        for (int i = 0; i < frames; ++i)
        {
            const auto sample = (i / 2) % 2 == 0 ? amplitude : -amplitude;
            block.setSample (0, i, sample);
            block.setSample (1, i, sample);
        }

        processor.processBlock (block, midi);

        if (afterBlock)
            afterBlock();
    };
}

std::array<std::function<float()>, 16> editorSources (const SorvanePluginAudioProcessor& processor)
{
    std::array<std::function<float()>, 16> sources;

    for (size_t i = 0; i < sources.size(); ++i)
        sources[i] = Gui::makeLevelSource (processor, Gui::editorMeterReadings[i]);

    return sources;
}

//==============================================================================
TEST (MetersWithAudio, ValueFunctionsReadFromAnotherThreadAreWholeAndWithinWhatWasWritten)
{
    const auto processor = std::make_unique<SorvanePluginAudioProcessor>();

    // Groups of eight blocks: loud at 0.9, silent, loud at 2.0 (+6 dB), silent, quiet at 0.05.
    constexpr std::array<float, 5> amplitudes { 0.9f, 0.0f, 2.0f, 0.0f, 0.05f };

    // The audio thread tracks the largest value any function can give after each of its blocks;
    // within a block the published values never exceed the larger of the values before and after.
    auto audioSideSources = editorSources (*processor);
    float largestWritten = -100.0f;

    BlockLoopThread audio (squareWaveBlocks (
        *processor,
        64,
        [&amplitudes] (int k)
        { return amplitudes[static_cast<size_t> (k / 8) % amplitudes.size()]; },
        [&audioSideSources, &largestWritten]
        {
            for (auto& source : audioSideSources)
                largestWritten = std::max (largestWritten, source());
        }));

    struct ReaderResult
    {
        int nonFinite = 0;
        float smallest = std::numeric_limits<float>::max();
        float largest = std::numeric_limits<float>::lowest();
        int changes = 0;
        long calls = 0;
    } result;

    std::thread reader ([&processor, &audio, &result]
                        {
                            auto sources = editorSources (*processor);
                            std::array<float, 16> previous {};
                            previous.fill (-100.0f);

                            // At least 10^5 rounds of all sixteen functions, at least a few
                            // hundred blocks of audio meanwhile, and until the reader has seen
                            // the levels move a thousand times (a loaded machine may run the two
                            // threads in turns); at most 2 x 10^7 rounds.
                            const auto firstBlock = audio.blocksDone();
                            constexpr int minimumRounds = 100000;
                            constexpr int maximumRounds = 20000000;

                            for (int round = 0;
                                 round < maximumRounds && (round < minimumRounds || audio.blocksDone() < firstBlock + 200 || result.changes < 1000);
                                 ++round)
                            {
                                for (size_t i = 0; i < sources.size(); ++i)
                                {
                                    const auto v = sources[i]();
                                    ++result.calls;

                                    if (! std::isfinite (v))
                                    {
                                        ++result.nonFinite;
                                        continue;
                                    }

                                    result.smallest = std::min (result.smallest, v);
                                    result.largest = std::max (result.largest, v);
                                    result.changes += v != previous[i] ? 1 : 0;
                                    previous[i] = v;
                                }
                            } });

    reader.join();
    audio.stop();

    EXPECT_GE (result.calls, 1600000);
    EXPECT_EQ (result.nonFinite, 0);
    EXPECT_GE (result.smallest, -100.0f);
    EXPECT_LE (result.largest, largestWritten);

    // The reader saw the levels move while it read them, so reads and writes did overlap.
    EXPECT_GE (result.changes, 1000);
    EXPECT_GT (largestWritten, 5.0f); // the +6 dB blocks were written
}

//==============================================================================
// Meters as the editor builds them, painted on the message thread while the audio thread runs.

struct EditorLikeMeters
{
    explicit EditorLikeMeters (const SorvanePluginAudioProcessor& processor)
    {
        const auto sources = editorSources (processor);

        for (size_t i = 0; i < 8; ++i)
            bars[i] = std::make_unique<Gui::HorizontalMeter> (sources[i], i >= 4, false, false);

        for (size_t i = 0; i < 4; ++i)
            readouts[i] = std::make_unique<Gui::AtomicTextMeter> (sources[8 + i]);

        for (size_t i = 0; i < 4; ++i)
            peakNumbers[i] = std::make_unique<Gui::HorizontalMeter> (sources[12 + i], false, true, true);

        parent.setLookAndFeel (&lookAndFeel);
        parent.setSize (400, 300);
        parent.addAndMakeVisible (inputScale);
        inputScale.setBounds (0, 20, 30, barHeight);

        for (size_t i = 0; i < bars.size(); ++i)
        {
            parent.addAndMakeVisible (*bars[i]);
            bars[i]->setBounds (40 + 20 * static_cast<int> (i), 20, barWidth, barHeight);
        }

        for (size_t i = 0; i < readouts.size(); ++i)
        {
            parent.addAndMakeVisible (*readouts[i]);
            readouts[i]->setBounds (40 + 50 * static_cast<int> (i), 240, 40, 20);
        }

        for (size_t i = 0; i < peakNumbers.size(); ++i)
        {
            parent.addAndMakeVisible (*peakNumbers[i]);
            peakNumbers[i]->setBounds (240 + 40 * static_cast<int> (i), 20, 40, 30);
        }
    }

    ~EditorLikeMeters() { parent.setLookAndFeel (nullptr); }

    juce::Image paint()
    {
        juce::Image image (juce::Image::ARGB, parent.getWidth(), parent.getHeight(), true);
        juce::Graphics g (image);
        parent.paintEntireComponent (g, false);
        return image;
    }

    static constexpr int barWidth = 16;
    static constexpr int barHeight = 200;

    AppDesLookAndFeel lookAndFeel { "en-US" };
    juce::Component parent;
    Gui::HMeterValues inputScale;
    std::array<std::unique_ptr<Gui::HorizontalMeter>, 8> bars;
    std::array<std::unique_ptr<Gui::AtomicTextMeter>, 4> readouts;
    std::array<std::unique_ptr<Gui::HorizontalMeter>, 4> peakNumbers;
};

TEST (MetersWithAudio, PaintedMetersShowTheProcessorsLevels)
{
    const auto processor = std::make_unique<SorvanePluginAudioProcessor>();
    std::atomic<float> amplitude { 0.5f };
    BlockLoopThread audio (squareWaveBlocks (*processor, 64, [&amplitude] (int)
                                             { return amplitude.load(); }));

    EditorLikeMeters meters (*processor);

    // A square wave of amplitude 0.5: peak and RMS -6.02 dB at the input. 200 blocks settle the
    // running RMS (0.88 per block) to far below 0.01 dB.
    audio.waitForBlocks (200);
    const auto expectedDb = 20.0f * std::log10 (0.5f);

    juce::Image image;

    for (int i = 0; i < 60; ++i)
        image = meters.paint();

    for (size_t channel = 0; channel < 2; ++channel)
    {
        EXPECT_NEAR (meters.bars[channel]->getLevel(), expectedDb, 0.01f) << "input peak bar " << channel;
        EXPECT_NEAR (meters.bars[4 + channel]->getLevel(), expectedDb, 0.01f) << "input RMS bar " << channel;
        EXPECT_NEAR (meters.readouts[channel]->getValue(), expectedDb, 0.01f) << "input RMS read-out " << channel;
        EXPECT_EQ (Gui::AtomicTextMeter::textFor (meters.readouts[channel]->getValue()), "-6");
        EXPECT_EQ (juce::String (meters.peakNumbers[channel]->getShownPeak(), 1), "-6.0");

        // The output carries the processed signal: a real level, not the floor.
        EXPECT_GT (meters.bars[2 + channel]->getLevel(), -60.0f) << "output peak bar " << channel;
        EXPECT_GT (meters.readouts[2 + channel]->getValue(), -60.0f) << "output RMS read-out " << channel;
    }

    // In the painted image the input peak bar reaches the height of -6 dB: gradient just below
    // its top, only the translucent background just above it.
    const auto& leftBar = *meters.bars[0];
    const auto barTop = leftBar.getY() + EditorLikeMeters::barHeight - 2 - juce::roundToInt (Gui::HorizontalMeter::barHeightFor (EditorLikeMeters::barHeight, expectedDb));
    const auto x = leftBar.getBounds().getCentreX();
    EXPECT_EQ (image.getPixelAt (x, barTop - 4).getAlpha(), 0x4C);
    EXPECT_GT (image.getPixelAt (x, barTop + 4).getAlpha(), 0xC0);

    // Silence: once the processor's levels have fallen (half a second of ramp), the meters fall
    // to the floor as well.
    amplitude = 0.0f;
    audio.waitForBlocks (static_cast<int> (0.6 * rate / 64));

    for (int i = 0; i < 120; ++i)
        image = meters.paint();

    for (size_t channel = 0; channel < 2; ++channel)
    {
        EXPECT_LT (meters.bars[channel]->getLevel(), -99.0f) << "input peak bar " << channel;
        EXPECT_EQ (Gui::AtomicTextMeter::textFor (meters.readouts[channel]->getValue()), "-100");
    }

    // The bar is back to its 6-pixel stub.
    const auto floorTop = leftBar.getY() + EditorLikeMeters::barHeight - 2 - 6;
    EXPECT_EQ (image.getPixelAt (x, floorTop - 3).getAlpha(), 0x4C);
    EXPECT_GT (image.getPixelAt (x, floorTop + 3).getAlpha(), 0xC0);
}
} // namespace
