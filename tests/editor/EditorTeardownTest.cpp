// Whole editors opened and closed while an audio thread runs blocks through the processor: each
// round creates an editor with one of the four views chosen, lets the message loop run its timers
// and paints it while the audio thread pushes into its displays, and deletes it. The destructor detaches the displays before they go, so no push may reach a freed
// display. Also built alone under ThreadSanitizer and AddressSanitizer by scripts/test.sh.

#include "editor/EditorTestHelpers.h"
#include "juce/BlockLoopThread.h"
#include "juce/MessageLoop.h"
#include "juce/ProcessorBlocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
using namespace EditorTestHelpers;

TEST (EditorTeardown, OpeningAndClosingEditorsWhileAudioRunsIsSafe)
{
    auto processor = makeProcessor();
    processor->setRateAndBufferSizeDetails (48000.0, 512);
    processor->prepareToPlay (48000.0, 512);
    BlockLoopThread audio (noiseBlocks (*processor, Noise::plain, 5));
    std::mt19937 rng (23);
    juce::Image image (juce::Image::ARGB, 760, 650, true);

    constexpr int rounds = 10;

    for (int round = 0; round < rounds; ++round)
    {
        SCOPED_TRACE (round);
        const auto view = round % 4;
        setViews (*processor, view == 0 ? 1.0f : 0.0f, view == 1 ? 1.0f : 0.0f, view == 2 ? 1.0f : 0.0f, view == 3 ? 1.0f : 0.0f);

        auto editor = makeEditor (*processor);
        editor->setVisible (true);

        // A value that the chosen display's pushes change: each scope's smoothed left level
        // (an atomic that its frame reads), the analyser's mark of its first analysis.
        const auto fedValue = [&]() -> float
        {
            switch (view)
            {
                case 0:
                    return editor->vectorscopeFrame.getScope().levelLeft.load();
                case 1:
                    return editor->polarSampleFrame.getScope().levelLeft.load();
                case 2:
                    return editor->polarLevelFrame.getScope().levelLeftDb.load();
                default:
                    return editor->spectrumDisplay.hasAnalysed (FFTComponent::stereoView) ? 1.0f : 0.0f;
            }
        };

        // The analyser may have analysed already by the time this runs; the scopes' levels keep
        // moving with the noise.
        const auto startValue = fedValue();
        const auto fed = [&]
        { return view == 3 ? fedValue() != 0.0f : fedValue() != startValue; };

        // The message loop runs the editor's, the displays' and the meters' timers while blocks
        // keep arriving, and the whole editor is painted as its window would be. The last rounds
        // close the editor almost at once.
        const auto openMs = round < rounds - 2 ? 40 + static_cast<int> (rng() % 60) : 1;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (openMs);

        {
            juce::Graphics g (image);
            editor->paintEntireComponent (g, false);
        }

        if (round < rounds - 2)
        {
            EXPECT_TRUE (runMessageLoopUntil (fed, 10000));
        }

        EXPECT_EQ (editor->spectrumDisplay.isActive(), view == 3);
        editor.reset();
    }

    // Blocks go on after the last editor has gone, with no display attached.
    audio.waitForBlocks (4);
}
} // namespace
