// The analyser's hand-overs between threads, meant to run under ThreadSanitizer as well: an audio
// thread pushes a signal while the message thread changes the size and window, switches the
// analysis on and off and paints, and a third thread changes the parameters the display listens to,
// as host automation would.

#include "displays/FFTComponent.h"
#include "displays/SpectrumTestTree.h"
#include "editor/DisplayParameters.h"
#include "juce/BlockLoopThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <thread>

namespace
{
TEST (FFTComponentConcurrency, SizeWindowSwitchAndPaintWhileAudioAndAutomationRun)
{
    SpectrumTestProcessor processor;
    auto display = std::make_unique<FFTComponent> (DisplayParameters::spectrum);
    display->attachParameters (processor.tree);
    display->getViewButton (FFTComponent::stereoView).setToggleState (true, juce::dontSendNotification);
    display->setActive (true);

    // One block of 256 pairs: a full-scale sine on the left, noise on the right.
    BlockLoopThread audio ([&display, random = std::mt19937 (3), noise = std::uniform_real_distribution<float> (-0.1f, 0.1f), n = 0LL] (int) mutable
                           {
                               for (int i = 0; i < 256; ++i, ++n)
                                   display->pushSample ((float) std::sin (0.0712 * (double) n), noise (random)); });

    BlockLoopThread automation ([&processor, random = std::mt19937 (5)] (int) mutable
                                {
                                    processor.setPlain ("fft_averaging", (float) (1 + random() % 8));
                                    processor.setPlain ("fft_attack", (float) (1 + random() % 8));
                                    processor.setPlain ("fft_release", (float) (1 + random() % 11));
                                    std::this_thread::sleep_for (std::chrono::microseconds (200)); });

    std::mt19937 random (11);
    juce::Image image (juce::Image::ARGB, 340, 250, true);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (1500);
    int order = 10;
    int rounds = 0;
    bool sawAnalysis = false;

    while (std::chrono::steady_clock::now() < end || rounds < 20)
    {
        display->setFftOrder (order, (int) (random() % 8));
        order = order == 14 ? 10 : order + 1;

        if (random() % 2 == 0)
            display->setWindowType ((int) (random() % 8));

        if (random() % 4 == 0)
        {
            display->setActive (false);
            display->setActive (true);
        }

        {
            juce::Graphics g (image);
            display->paint (g);
        }

        display->timerCallback();

        const auto& snapshot = display->getPublishedCurves();
        ASSERT_EQ (snapshot.pointCount, display->getPointCount());

        for (int v = 0; v < FFTComponent::numViews; ++v)
        {
            for (int l = 0; l < snapshot.pointCount; ++l)
            {
                const auto value = snapshot.curves[(size_t) v][(size_t) l];
                ASSERT_TRUE (value >= -100.0f && value <= 0.0f) << value;
                sawAnalysis = sawAnalysis || value > -100.0f;
            }
        }

        std::this_thread::sleep_for (std::chrono::microseconds (random() % 2000));
        ++rounds;
    }

    audio.stop();
    automation.stop();

    EXPECT_GT (audio.blocksDone(), 0);
    EXPECT_TRUE (sawAnalysis);

    // How often the audio thread met the lock taken by a swap on the message thread.
    RecordProperty ("audioLockWaits", display->getAudioLockWaits());
    RecordProperty ("messageThreadRounds", rounds);

    // After all that, the analyser still works: from cleared curves, a tone at a known size shows
    // up where it should.
    display->setFftOrder (order == 11 ? 12 : 11, 2);
    display->setFftOrder (11, 2);
    display->setActive (false);
    display->setActive (true);

    for (int i = 0; i < 20 * 1536; ++i)
        display->pushSample ((float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * i / 44100.0), 0.0f);

    const auto& snapshot = display->getPublishedCurves();
    const auto& left = snapshot.curves[FFTComponent::leftView];
    const auto peak = (int) (std::max_element (left.begin(), left.begin() + snapshot.pointCount) - left.begin());
    EXPECT_NEAR (FFTComponent::pointFrequency (peak, snapshot.pointCount), 1000.0f, 25.0f);
}
} // namespace
