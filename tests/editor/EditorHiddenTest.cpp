// The editor while its window cannot be seen: on the desktop under the virtual display, hidden or
// minimised while audio runs, it paints no frame, its frame clock stops and the display feed
// pauses, while the meters' levels go on; shown again, the frames come back. And a display shown
// again after a hide shows, once its own trails have passed, exactly what a display that stayed on
// the screen shows, at each size of the window.

#include "displays/DisplayTestHelpers.h"
#include "editor/EditorTestHelpers.h"
#include "juce/BlockLoopThread.h"
#include "juce/DesktopWindow.h"
#include "juce/ProcessorBlocks.h"

#include "CaseNames.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace
{
using case_names::PrintTo; // a case prints as its name
using Editor = SorvanePluginAudioProcessorEditor;

std::vector<juce::Point<float>> pointsOf (const PolarLevelComponent& scope)
{
    std::vector<juce::Point<float>> points;

    for (int slot = 0; slot < PolarLevelComponent::pointCount; ++slot)
        points.push_back (scope.getPoint (slot));

    return points;
}

struct HideCase
{
    const char* name;
    std::function<void (Editor&, DesktopWindow&)> hide, show;
};

class EditorHidden : public ::testing::TestWithParam<HideCase>
{
};

TEST_P (EditorHidden, PaintsNothingAndPausesTheDisplaysWhileTheMetersGoOn)
{
    auto processor = EditorTestHelpers::makeProcessor();
    processor->prepareToPlay (48000.0, 512);
    EditorTestHelpers::setViews (*processor, 0.0f, 0.0f, 1.0f, 0.0f);
    auto editor = EditorTestHelpers::makeEditor (*processor);
    auto& scope = editor->polarLevelFrame.getScope();
    DesktopWindow desktop (*editor);
    const juce::SharedResourcePointer<FrameClock> clock;
    const BlockLoopThread audio (noiseBlocks (*processor, Noise::plain, 7));

    // Shown: frames are painted and the scope is fed.
    ASSERT_TRUE (runMessageLoopUntil ([&]
                                      { return editor->framePacer.getFramesPainted() >= 10; },
                                      5000));
    ASSERT_TRUE (processor->areDisplaysShown());
    // Fed while shown: the scope moves on with the audio. Waited for, not assumed after a number
    // of blocks, which a busy machine can play before the scope's feed has run.
    const auto pointsBefore = scope.getPoint (0);
    audio.waitForBlocks (20);
    EXPECT_TRUE (runMessageLoopUntil ([&]
                                      { return scope.getPoint (0) != pointsBefore; },
                                      5000))
        << "not fed while shown";

    GetParam().hide (*editor, desktop);
    ASSERT_TRUE (runMessageLoopUntil ([&]
                                      { return ! processor->areDisplaysShown(); },
                                      2000));
    EXPECT_FALSE (editor->framePacer.isWindowShowing());

    // Hidden: no frame, no tick of the clock, nothing fed; the audio and the meters' levels go on.
    // The scope was cleared when its feed paused (a block under way then may have added its pairs).
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    const auto frames = editor->framePacer.getFramesPainted();
    const auto points = pointsOf (scope);
    std::vector<float> levels;

    // Half a second at least, and until the audio has played 20 blocks past the first look (a
    // busy machine can hold the audio thread back for a while).
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    levels.push_back (processor->getInputRmsDbL());
    const auto blocksAtFirstLook = audio.blocksDone();
    const auto lookingUntil = juce::Time::getMillisecondCounterHiRes() + 20000.0;

    for (int look = 1; look < 5 || audio.blocksDone() <= blocksAtFirstLook + 20; ++look)
    {
        ASSERT_LT (juce::Time::getMillisecondCounterHiRes(), lookingUntil) << "the audio did not go on while the editor was hidden";
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        levels.push_back (processor->getInputRmsDbL());
        EXPECT_FALSE (clock->isTicking());
    }

    EXPECT_EQ (editor->framePacer.getFramesPainted(), frames);
    EXPECT_EQ (pointsOf (scope), points) << "not fed";
    EXPECT_GE (std::count (points.begin(), points.end(), juce::Point<float>()), PolarLevelComponent::pointCount - 52) << "cleared";
    EXPECT_GT (levels.back(), -30.0f);
    EXPECT_NE (levels.front(), levels.back());

    // Shown again: the feed resumes and the frames come back.
    GetParam().show (*editor, desktop);
    ASSERT_TRUE (runMessageLoopUntil ([&]
                                      { return editor->framePacer.getFramesPainted() > frames; },
                                      2000));
    EXPECT_TRUE (processor->areDisplaysShown());
    audio.waitForBlocks (20);
    EXPECT_TRUE (runMessageLoopUntil ([&]
                                      { return pointsOf (scope) != points; },
                                      5000))
        << "not fed once shown again";

    // A panel in the display's place pauses the feed too, with the window shown.
    editor->settingsTab.triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&]
                                      { return ! processor->areDisplaysShown(); },
                                      2000));
    editor->polarLevelTab.triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&]
                                      { return processor->areDisplaysShown(); },
                                      2000));
}

INSTANTIATE_TEST_SUITE_P (Desktop,
                          EditorHidden,
                          ::testing::Values (HideCase { "HiddenByTheHost",
                                                        [] (Editor& e, DesktopWindow&)
                                                        { e.setVisible (false); },
                                                        [] (Editor& e, DesktopWindow&)
                                                        { e.setVisible (true); } },
                                             HideCase { "MinimisedByAWindowManager",
                                                        [] (Editor&, DesktopWindow& d)
                                                        { d.minimiseAsAWindowManagerDoes(); },
                                                        [] (Editor&, DesktopWindow& d)
                                                        { d.restoreAsAWindowManagerDoes(); } }),
                          case_names::ByName());

//==================================================================================================
// Two processors with an editor each get the same blocks: one editor stays on the screen (not on
// the desktop at all: it counts as shown), the other is on the desktop and is hidden for two
// seconds. A frame is three blocks of 256 frames at 48 kHz, as at 60 frames per second; at every
// frame each shown display's timer is called and it is painted, as the frame clock and the window
// would. Before the hide the signal is loud noise, from then on a quieter one. Neither editor's
// message loop runs: the test itself is their frame clock.

constexpr int blockFrames = 256;
constexpr int blocksPerFrame = 3;

/** A quiet signal that repeats every 256 frames (each block the same), its channels at other
    frequencies: every scan of the scopes sees the same points. */
std::pair<float, float> repeatingSignal (int frame)
{
    const auto phase = juce::MathConstants<float>::twoPi * static_cast<float> (frame % blockFrames) / static_cast<float> (blockFrames);
    return { 0.3f * std::sin (phase), 0.25f * std::sin (2.0f * phase + 0.5f) };
}

struct ViewCase
{
    const char* name;
    int width, height;
    int view; // 0 Lissajous, 1 polar sample, 2 polar level, 3 spectrum
    int framesAfterShowing; // the display's trails: its ring, the polar level's peaks, the averaging
};

/** An editor on a processor of its own, at a size, showing one view. */
struct EditorAt
{
    EditorAt (const ViewCase& c)
    {
        processor->prepareToPlay (48000.0, blockFrames);
        EditorTestHelpers::setViews (*processor, c.view == 0 ? 1.0f : 0.0f, c.view == 1 ? 1.0f : 0.0f, c.view == 2 ? 1.0f : 0.0f, c.view == 3 ? 1.0f : 0.0f);
        editor = EditorTestHelpers::makeEditor (*processor);
        editor->setSize (c.width, c.height);

        juce::Component* displays[] = { &editor->vectorscopeFrame.getScope(), &editor->polarSampleFrame.getScope(), &editor->polarLevelFrame.getScope(), &editor->spectrumDisplay };
        FrameTimer* timers[] = { &editor->vectorscopeFrame.getScope(), &editor->polarSampleFrame.getScope(), &editor->polarLevelFrame.getScope(), &editor->spectrumDisplay };
        display = displays[c.view];
        timer = timers[c.view];
    }

    /** The display's timer and its paint, as one frame of a window on the screen: the same image
        every frame (keep a copy to hold on to a frame). */
    juce::Image frame()
    {
        timer->timerCallback();
        DisplayTest::paintAloneInto (picture, *display);
        return picture;
    }

    std::unique_ptr<SorvanePluginAudioProcessor> processor = EditorTestHelpers::makeProcessor();
    std::unique_ptr<Editor> editor;
    juce::Component* display = nullptr;
    FrameTimer* timer = nullptr;
    juce::Image picture;
};

/** The pixels that a signal has drawn (in an accent colour, where the scope without a signal
    draws otherwise) in the part of a scope that the loud signal reaches and the quiet one never
    does: beyond half the radius from the centre. */
int pixelsOnlyTheLoudSignalDraws (const juce::Image& image, const juce::Image& withoutSignal, int view)
{
    const auto w = image.getWidth();
    const auto h = image.getHeight();
    auto count = 0;

    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            if (! DisplayTest::isAccent (image.getPixelAt (x, y)) || image.getPixelAt (x, y) == withoutSignal.getPixelAt (x, y))
                continue;

            const auto px = static_cast<float> (x);
            const auto py = static_cast<float> (y);
            auto far = false;

            if (view == 0)
            {
                far = juce::Point<float> (px, py).getDistanceFrom ({ w / 2.0f, h / 2.0f }) > 0.25f * static_cast<float> (w);
            }
            else
            {
                const auto geometry = PolarGrid::geometry (static_cast<float> (w), static_cast<float> (h));
                far = juce::Point<float> (px, py).getDistanceFrom ({ geometry.cx, geometry.cy }) > 0.5f * geometry.radius;
            }

            count += far ? 1 : 0;
        }
    }

    return count;
}

class DisplayAfterAHide : public ::testing::TestWithParam<ViewCase>
{
};

TEST_P (DisplayAfterAHide, ShowsWhatADisplayThatStayedShownShows)
{
    const auto& c = GetParam();
    EditorAt stayed (c), hidden (c);
    DesktopWindow desktop (*hidden.editor);
    std::mt19937 rng (41);
    std::uniform_real_distribution<float> loudNoise (-0.9f, 0.9f), quietNoise (-0.05f, 0.05f);

    // After the loud noise the scopes get the repeating signal, the spectrum quiet noise: its
    // averaging lets go of where it started only while its input varies.
    const auto quiet = [&] (int frame)
    { return c.view == 3 ? std::pair { quietNoise (rng), quietNoise (rng) } : repeatingSignal (frame); };
    const auto loud = [&] (int)
    { return std::pair { loudNoise (rng), loudNoise (rng) }; };

    juce::AudioBuffer<float> block (2, blockFrames), copy (2, blockFrames);
    juce::MidiBuffer midi;

    // A frame's blocks into both processors, then a frame of each editor on the screen.
    const auto frame = [&] (const std::function<std::pair<float, float> (int)>& signal, bool hiddenShows)
    {
        for (int b = 0; b < blocksPerFrame; ++b)
        {
            for (int i = 0; i < blockFrames; ++i)
            {
                const auto [l, r] = signal (i);
                block.setSample (0, i, l);
                block.setSample (1, i, r);
            }

            copy.makeCopyOf (block);
            stayed.processor->processBlock (block, midi);
            hidden.processor->processBlock (copy, midi);
        }

        auto pictures = std::pair { stayed.frame(), juce::Image() };

        if (hiddenShows)
            pictures.second = hidden.frame();

        return pictures;
    };

    ASSERT_TRUE (hidden.processor->areDisplaysShown());
    const auto withoutSignal = hidden.frame().createCopy();

    juce::Image beforeTheHide;

    for (int f = 0; f < 30; ++f)
        beforeTheHide = frame (loud, true).second;

    if (c.view != 3)
    {
        ASSERT_GT (pixelsOnlyTheLoudSignalDraws (beforeTheHide, withoutSignal, c.view), 0) << "the loud signal reaches where the check looks";
    }

    hidden.editor->setVisible (false);
    ASSERT_FALSE (hidden.processor->areDisplaysShown());

    for (int f = 0; f < 120; ++f)
        frame (quiet, false);

    hidden.editor->setVisible (true);
    ASSERT_TRUE (hidden.processor->areDisplaysShown());

    // Nothing of the signal from before the hide is left: the spectrum's curves are at the floor
    // before any block has come, and the scopes' first frame draws nothing where only the loud
    // signal reached.
    if (c.view == 3)
    {
        const auto& curves = hidden.editor->spectrumDisplay.getPublishedCurves();

        for (const auto& curve : curves.curves)
            for (int point = 0; point < curves.pointCount; ++point)
                ASSERT_EQ (curve[static_cast<size_t> (point)], FFTComponent::floorDb) << point;
    }

    const auto first = frame (quiet, true).second;

    if (c.view != 3)
    {
        EXPECT_EQ (pixelsOnlyTheLoudSignalDraws (first, withoutSignal, c.view), 0);
    }

    // Once the display's own trails have passed, it shows exactly what the other one shows.
    std::pair<juce::Image, juce::Image> pictures;

    for (int f = 0; f < c.framesAfterShowing; ++f)
        pictures = frame (quiet, true);

    EXPECT_TRUE (DisplayTest::sameImages (pictures.first, pictures.second));

    // The spectrum's curves move by less than a pixel here: they are compared bit for bit too
    // (its hops end where the other's end, or its curves would differ).
    if (c.view == 3)
    {
        const auto& stayedCurves = stayed.editor->spectrumDisplay.getPublishedCurves();
        const auto& hiddenCurves = hidden.editor->spectrumDisplay.getPublishedCurves();
        ASSERT_EQ (stayedCurves.pointCount, hiddenCurves.pointCount);

        for (size_t v = 0; v < static_cast<size_t> (FFTComponent::numViews); ++v)
            EXPECT_EQ (std::memcmp (stayedCurves.curves[v].data(), hiddenCurves.curves[v].data(), static_cast<size_t> (stayedCurves.pointCount) * sizeof (float)), 0) << "view " << v;
    }
}

INSTANTIATE_TEST_SUITE_P (Views,
                          DisplayAfterAHide,
                          ::testing::Values (ViewCase { "Lissajous760", 760, 650, 0, 30 },
                                             ViewCase { "PolarSample760", 760, 650, 1, 30 },
                                             ViewCase { "PolarLevel760", 760, 650, 2, 650 },
                                             ViewCase { "Spectrum760", 760, 650, 3, 600 },
                                             ViewCase { "Lissajous1100", 1100, 800, 0, 30 },
                                             ViewCase { "PolarSample1100", 1100, 800, 1, 30 },
                                             ViewCase { "PolarLevel1100", 1100, 800, 2, 650 },
                                             ViewCase { "Spectrum1100", 1100, 800, 3, 600 },
                                             ViewCase { "Lissajous1400", 1400, 900, 0, 30 },
                                             ViewCase { "PolarSample1400", 1400, 900, 1, 30 },
                                             ViewCase { "PolarLevel1400", 1400, 900, 2, 650 },
                                             ViewCase { "Spectrum1400", 1400, 900, 3, 600 }),
                          case_names::ByName());
} // namespace
