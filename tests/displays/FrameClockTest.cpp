#include "displays/FrameClock.h"
#include "displays/AtomicTextMeter.h"
#include "displays/HorizontalMeter.h"
#include "juce/DesktopWindow.h"

#include "CaseNames.h"
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using case_names::PrintTo; // a case prints as its name

/** The shared clock, on a time the test sets, ticked by hand. */
struct ManualClock
{
    ManualClock()
    {
        clock->nowMs = [this]
        { return nowMs; };
    }

    ~ManualClock()
    {
        clock->nowMs = []
        { return juce::Time::getMillisecondCounterHiRes(); };
    }

    void tickEvery (double spacingMs, double forMs)
    {
        for (const auto end = nowMs + forMs; nowMs < end;)
        {
            nowMs += spacingMs;
            clock->tick();
        }
    }

    double nowMs = 1000.0;
    juce::SharedResourcePointer<FrameClock> clock;
};

struct CountingTimer final : public FrameTimer
{
    void timerCallback() override
    {
        ++calls;

        if (onCall)
            onCall();
    }

    int calls = 0;
    std::function<void()> onCall;
};

//==================================================================================================
struct RateCase
{
    const char* name;
    double tickSpacingMs;
};

class FrameClockRates : public ::testing::TestWithParam<RateCase>
{
};

TEST_P (FrameClockRates, EveryTimerKeepsItsOwnRateWhateverTheTicks)
{
    // Ticks of the clock's own timer (16 ms) or of a screen's refresh at 60 or 100 Hz: the timers
    // of the displays (16, 33, 41 and 83 ms) are each called as often as their interval says, and
    // a timer shorter than the ticks once per tick.
    ManualClock manual;
    CountingTimer t16, t33, t41, t83;
    t16.startTimer (16);
    t33.startTimer (33);
    t41.startTimer (41);
    t83.startTimer (83);

    constexpr double runMs = 10000.0;
    const auto spacing = GetParam().tickSpacingMs;
    manual.tickEvery (spacing, runMs);

    for (auto [timer, interval] : { std::pair { &t16, 16.0 }, std::pair { &t33, 33.0 }, std::pair { &t41, 41.0 }, std::pair { &t83, 83.0 } })
        EXPECT_NEAR (timer->calls, runMs / std::max (interval, spacing), 2.0) << interval << " ms";
}

INSTANTIATE_TEST_SUITE_P (Ticks,
                          FrameClockRates,
                          ::testing::Values (RateCase { "OwnTimer16ms", 16.0 }, RateCase { "Refresh60Hz", 1000.0 / 60.0 }, RateCase { "Refresh100Hz", 10.0 }),
                          case_names::ByName());

TEST (FrameClock, TimersMayStopDeleteOrStartTimersFromTheirCallbacks)
{
    ManualClock manual;
    auto doomed = std::make_unique<CountingTimer>();
    CountingTimer stopsItself, killer, starter, started;

    stopsItself.onCall = [&]
    { stopsItself.stopTimer(); };
    killer.onCall = [&]
    { doomed.reset(); };
    starter.onCall = [&]
    {
        if (! started.isTimerRunning())
            started.startTimer (16);
    };

    for (auto* timer : { &stopsItself, &killer, doomed.get(), &starter })
        timer->startTimer (16);

    manual.tickEvery (16.0, 160.0);

    EXPECT_EQ (stopsItself.calls, 1);
    EXPECT_FALSE (stopsItself.isTimerRunning());
    EXPECT_EQ (doomed, nullptr);
    EXPECT_EQ (killer.calls, 10);
    EXPECT_TRUE (started.isTimerRunning());
    EXPECT_GE (started.calls, 8); // from the tick after the one that started it
}

TEST (FrameClock, ATimerStartedAgainBeginsItsIntervalAfresh)
{
    ManualClock manual;
    CountingTimer timer;
    timer.startTimer (100);
    manual.tickEvery (16.0, 80.0);
    timer.startTimer (100);
    manual.tickEvery (16.0, 80.0);
    EXPECT_EQ (timer.calls, 0);
    EXPECT_EQ (timer.getTimerInterval(), 100);

    manual.tickEvery (16.0, 32.0);
    EXPECT_EQ (timer.calls, 1);

    timer.startTimerHz (0);
    EXPECT_FALSE (timer.isTimerRunning());
}

//==================================================================================================
/** A window that paces its frames, with a clock the test sets for the pacer. */
struct PacedWindow final : public juce::Component, public RepaintPacer
{
    PacedWindow()
    {
        setSize (400, 300);
        pacer.nowMs = [this]
        {
            if (times.empty())
                return 0.0;

            const auto t = times.front();
            times.pop_front();
            return t;
        };
    }

    void requestRepaint (juce::Component& component, juce::Rectangle<int> area) override
    {
        requested.push_back (getLocalArea (&component, area));
        pacer.request (component, area);
    }

    std::deque<double> times;
    std::vector<juce::Rectangle<int>> requested;
    FramePacer pacer { *this };
};

TEST (FramePacer, RestsAfterALongFrameAsLongAsItTook)
{
    PacedWindow window;
    window.pacer.request ({ 10, 10, 50, 50 });

    // A frame from 0 to 30 ms: nothing more until 60 ms, however often the clock asks.
    window.times = { 0.0, 30.0 };
    EXPECT_TRUE (window.pacer.paintFrame());
    EXPECT_DOUBLE_EQ (window.pacer.getLastFrameMs(), 30.0);

    window.pacer.request ({ 10, 10, 50, 50 });
    window.times = { 40.0, 59.0 };
    EXPECT_FALSE (window.pacer.paintFrame());
    EXPECT_FALSE (window.pacer.paintFrame());
    EXPECT_EQ (window.pacer.getFramesDelayed(), 2);
    EXPECT_TRUE (window.pacer.hasRequests());

    window.times = { 61.0, 62.0 };
    EXPECT_TRUE (window.pacer.paintFrame());
    EXPECT_FALSE (window.pacer.hasRequests());
    EXPECT_EQ (window.pacer.getFramesPainted(), 2);

    // Nothing asked for, nothing painted.
    EXPECT_FALSE (window.pacer.paintFrame());
}

TEST (FramePacer, TakesVisibleDisplaysOnlyAndKeepsToTheWindow)
{
    PacedWindow window;
    juce::Component frame, display;
    window.addAndMakeVisible (frame);
    frame.addAndMakeVisible (display);
    frame.setBounds (100, 50, 200, 200);
    display.setBounds (20, 30, 100, 100);

    RepaintPacer::repaintPaced (display, { 5, 5, 10, 10 });
    ASSERT_EQ (window.requested.size(), 1u);
    EXPECT_EQ (window.requested[0], juce::Rectangle<int> (125, 85, 10, 10));
    EXPECT_TRUE (window.pacer.hasRequests());

    // A display in a hidden frame (a view that is not shown) asks in vain.
    window.times = { 0.0, 0.0 };
    window.pacer.paintFrame();
    frame.setVisible (false);
    RepaintPacer::repaintPaced (display);
    EXPECT_FALSE (window.pacer.hasRequests());

    // Areas beyond the window are cut to it; one wholly outside is dropped.
    window.pacer.request ({ 390, 290, 50, 50 });
    window.pacer.request ({ 500, 500, 10, 10 });
    EXPECT_TRUE (window.pacer.hasRequests());

    // Outside any pacing window a display repaints itself at once, without a pacer.
    juce::Component alone;
    alone.setSize (10, 10);
    RepaintPacer::repaintPaced (alone);
}

//==================================================================================================
/** A meter inside a pacing window, to see which areas its frame timer asks to repaint. */
struct MeterInWindow
{
    MeterInWindow (bool barHidden, bool showPeakText)
        : meter ([this]
                 { return reading; },
                 false,
                 barHidden,
                 showPeakText)
    {
        window.addAndMakeVisible (meter);
        meter.setBounds (0, 0, 30, 223);
    }

    /** The areas the next tick asks for, in the meter's coordinates. */
    std::vector<juce::Rectangle<int>> tick()
    {
        window.requested.clear();
        meter.timerCallback();
        return window.requested;
    }

    float reading = -100.0f;
    PacedWindow window;
    Gui::HorizontalMeter meter;
};

TEST (MeterRepaints, OnlyTheRowsBetweenTheOldAndTheNewTopOfTheBar)
{
    MeterInWindow f (false, false);
    EXPECT_TRUE (f.tick().empty()); // silence at the floor: nothing changes

    const auto topFor = [&] (float level)
    { return static_cast<float> (223 - 4 + 2) - Gui::HorizontalMeter::barHeightFor (223, level); };

    const auto before = f.meter.getLevel();
    f.reading = -20.0f;
    const auto areas = f.tick();
    const auto after = f.meter.getLevel();
    ASSERT_EQ (areas.size(), 1u);
    ASSERT_GT (after, before);

    // From above the new top to below the old top's rounded corners, the meter's full width.
    EXPECT_LE (areas[0].getY(), static_cast<int> (topFor (after)));
    EXPECT_GE (areas[0].getBottom(), static_cast<int> (topFor (before)) + 3);
    EXPECT_EQ (areas[0].getWidth(), 30);
    EXPECT_LT (areas[0].getHeight(), 223);

    // The tick took the frame's step: the paint after it draws that step and takes none of its own.
    juce::Image image (juce::Image::ARGB, 30, 223, true);
    juce::Graphics g (image);
    f.meter.paint (g);
    EXPECT_EQ (f.meter.getLevel(), after);

    // Without a tick before it, a paint steps as it always has.
    f.meter.paint (g);
    EXPECT_GT (f.meter.getLevel(), after);
}

TEST (MeterRepaints, TheNumberOnlyWhenTheSampledPeakChanges)
{
    MeterInWindow f (true, true);
    f.reading = -12.0f;

    // With the bar hidden only the number is repainted, and only at the steps where the peak is
    // sampled (every fifth) and comes out different.
    std::vector<int> repaintedAt;

    for (int step = 1; step <= Gui::HorizontalMeter::paintsPerPeakSample * 4; ++step)
    {
        for (const auto& area : f.tick())
        {
            EXPECT_EQ (area.getBottom(), 223);
            EXPECT_LT (area.getHeight(), 40);
            repaintedAt.push_back (step);
        }
    }

    ASSERT_FALSE (repaintedAt.empty());

    for (const auto step : repaintedAt)
        EXPECT_EQ (step % Gui::HorizontalMeter::paintsPerPeakSample, 0) << step;

    // Once the peak has settled, nothing more.
    for (int step = 0; step < 200; ++step)
        f.tick();

    EXPECT_TRUE (f.tick().empty());
}

TEST (ReadoutRepaints, OnlyWhenTheTextOrItsColourChanges)
{
    float reading = -40.2f;
    PacedWindow window;
    Gui::AtomicTextMeter readout ([&]
                                  { return reading; });
    window.addAndMakeVisible (readout);
    readout.setBounds (0, 0, 30, 20);

    const auto tick = [&]
    {
        window.requested.clear();
        readout.timerCallback();
        return window.requested.size();
    };

    const auto paint = [&]
    {
        juce::Image image (juce::Image::ARGB, 30, 20, true);
        juce::Graphics g (image);
        readout.paint (g);
    };

    EXPECT_EQ (tick(), 1u); // nothing drawn yet
    paint();
    reading = -39.9f; // still "-40"
    EXPECT_EQ (tick(), 0u);
    reading = -39.4f;
    EXPECT_EQ (tick(), 1u);
    paint();
    reading = -0.2f; // "0", not hot
    EXPECT_EQ (tick(), 1u);
    paint();
    reading = 0.2f; // "0", hot
    EXPECT_EQ (tick(), 1u);
}
//==================================================================================================
// A window on the desktop (a real peer of the virtual display) that cannot be seen paints no frame
// and calls none of its displays' timers, and the clock stops; shown again, the timers are told
// how many calls they missed and the frames come back at the clock's first tick.

/** A display that asks for a repaint at every call of its 16 ms timer and counts its calls, its
    catch-ups and its paints. */
struct BusyDisplay final : public juce::Component, public FrameTimer
{
    BusyDisplay() { startTimer (16); }

    void timerCallback() override
    {
        ++calls;
        lastCallMs = juce::Time::getMillisecondCounterHiRes();
        RepaintPacer::repaintPaced (*this);
    }

    void catchUp (int missed) override
    {
        ++catchUps;
        missedCalls += missed;
        callsAtCatchUp = calls;
    }

    void paint (juce::Graphics& g) override
    {
        ++paints;
        g.fillAll (juce::Colours::black);
    }

    int calls = 0, catchUps = 0, missedCalls = 0, callsAtCatchUp = -1, paints = 0;
    double lastCallMs = 0.0; // on juce::Time's high-resolution counter, as the clock's ticks
};

/** A window on the desktop whose frames a pacer paces, holding one busy display. */
struct PacedDesktopWindow final : public juce::Component, public RepaintPacer
{
    PacedDesktopWindow()
    {
        setSize (300, 200);
        addAndMakeVisible (display);
        display.setBounds (10, 10, 100, 100);
        pacer.onShowingChanged = [this] (bool showing)
        { changes.push_back (showing); };
    }

    void requestRepaint (juce::Component& component, juce::Rectangle<int> area) override { pacer.request (component, area); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::grey); }

    BusyDisplay display;
    FramePacer pacer { *this };
    std::vector<bool> changes;
};

void runLoopFor (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

struct HideCase
{
    const char* name;
    std::function<void (PacedDesktopWindow&, DesktopWindow&)> hide, show;
};

class HiddenWindow : public ::testing::TestWithParam<HideCase>
{
};

TEST_P (HiddenWindow, PaintsNoFrameAndCallsNoTimerUntilItShowsAgain)
{
    PacedDesktopWindow window;
    DesktopWindow desktop (window);
    const juce::SharedResourcePointer<FrameClock> clock;

    // Shown: frames follow the display's timer. (The window went onto the desktop hidden and was
    // shown then; frames painted before the window system has first shown the window paint nothing on it.)
    ASSERT_TRUE (runMessageLoopUntil ([&]
                                      { return window.pacer.getFramesPainted() >= 10 && window.display.paints >= 10; },
                                      5000));
    EXPECT_TRUE (window.pacer.isWindowShowing());
    EXPECT_GE (window.display.calls, 10);
    EXPECT_GE (window.display.paints, 10);
    window.changes.clear();

    GetParam().hide (window, desktop);
    ASSERT_TRUE (runMessageLoopUntil ([&]
                                      { return ! window.pacer.isWindowShowing(); },
                                      2000));
    EXPECT_EQ (window.changes, std::vector<bool> { false });

    // Nothing more: no call, no frame, no paint, and the clock has stopped.
    runLoopFor (50);
    const auto calls = window.display.calls;
    const auto lastCallMs = window.display.lastCallMs;
    const auto frames = window.pacer.getFramesPainted();
    const auto paints = window.display.paints;
    runLoopFor (500);
    EXPECT_EQ (window.display.calls, calls);
    EXPECT_EQ (window.pacer.getFramesPainted(), frames);
    EXPECT_EQ (window.display.paints, paints);
    EXPECT_FALSE (clock->isTicking());
    EXPECT_EQ (window.display.catchUps, 0);

    // Shown again: the first tick tells the timer what it missed, calls it and paints the frame
    // it asks for.
    GetParam().show (window, desktop);
    ASSERT_TRUE (runMessageLoopUntil ([&]
                                      { return window.pacer.getFramesPainted() > frames; },
                                      2000));
    // The calls missed are counted from the one due after the last call, within half a tick
    // (at most 8 ms) either way: at most one more than the 16 ms steps from the last call to now.
    // (A busy machine may have made the last call well before the test hid the window.)
    const auto msSinceLastCall = juce::Time::getMillisecondCounterHiRes() - lastCallMs;
    EXPECT_TRUE (window.pacer.isWindowShowing());
    EXPECT_EQ (window.changes, (std::vector<bool> { false, true }));
    EXPECT_EQ (window.display.catchUps, 1);
    EXPECT_EQ (window.display.callsAtCatchUp, calls);
    EXPECT_GE (window.display.missedCalls, static_cast<int> (500.0 / 16.0) - 2);
    EXPECT_LE (window.display.missedCalls, static_cast<int> (msSinceLastCall / 16.0) + 1);
    EXPECT_EQ (window.display.calls, calls + 1) << "the first frame came with the first call";

    ASSERT_TRUE (runMessageLoopUntil ([&]
                                      { return window.pacer.getFramesPainted() >= frames + 10; },
                                      5000));
    EXPECT_GT (window.display.paints, paints);
}

INSTANTIATE_TEST_SUITE_P (
    Desktop,
    HiddenWindow,
    ::testing::Values (HideCase { "HiddenByItsOwner",
                                  [] (PacedDesktopWindow& w, DesktopWindow&)
                                  { w.setVisible (false); },
                                  [] (PacedDesktopWindow& w, DesktopWindow&)
                                  { w.setVisible (true); } },
                       HideCase { "MinimisedByAWindowManager",
                                  [] (PacedDesktopWindow&, DesktopWindow& d)
                                  { d.minimiseAsAWindowManagerDoes(); },
                                  [] (PacedDesktopWindow&, DesktopWindow& d)
                                  { d.restoreAsAWindowManagerDoes(); } }),
    case_names::ByName());

/** Counts the refreshes that a window's peer reports, for as long as it lives. */
struct RefreshCounter final : public juce::ComponentPeer::VBlankListener
{
    explicit RefreshCounter (juce::Component& window) : peer (window.getPeer())
    {
        if (peer != nullptr)
            peer->addVBlankListener (this);
    }

    ~RefreshCounter() override
    {
        if (peer != nullptr && juce::ComponentPeer::isValidPeer (peer))
            peer->removeVBlankListener (this);
    }

    void onVBlank() override { ++count; }

    juce::ComponentPeer* peer;
    int count = 0;
};

TEST (RefreshlessWindow, GetsItsFramesFromTheClocksOwnTimerAndFollowsTheRefreshOnceItComes)
{
    // A window system whose peer reports no refresh (JUCE's Windows peer on a display without
    // vertical blanks) must not leave the displays still.
    PacedDesktopWindow window;
    window.pacer.passRefreshes = false;
    DesktopWindow desktop (window);
    const RefreshCounter refreshes (window);
    const juce::SharedResourcePointer<FrameClock> clock;

    ASSERT_TRUE (runMessageLoopUntil ([&]
                                      { return window.pacer.getFramesPainted() >= 10; },
                                      5000));
    EXPECT_FALSE (clock->isFollowingRefresh());
    EXPECT_TRUE (clock->isTicking());

    // About one frame per 16 ms tick: the display's timer keeps the rate of a plain 16 ms timer
    // of the same message thread. Counted against that timer's ticks rather than the clock on the
    // wall: a busy machine holds the message thread back, and both timers with it.
    struct PlainTimer final : public juce::Timer
    {
        void timerCallback() override { ++ticks; }
        int ticks = 0;
    } plainTimer;

    const auto calls = window.display.calls;
    plainTimer.startTimer (16);
    ASSERT_TRUE (runMessageLoopUntil ([&]
                                      { return plainTimer.ticks >= 31; },
                                      30000));
    plainTimer.stopTimer();
    EXPECT_GE (window.display.calls - calls, 20) << "in " << plainTimer.ticks << " ticks of a plain 16 ms timer";
    EXPECT_GE (window.display.paints, 20);

    // Once the refresh comes, it drives the clock.
    if (refreshes.count == 0)
        GTEST_SKIP() << "this window system reports no refresh of the window (under Wine, DXGI waits for no "
                        "vertical blank): the clock's return to the refresh is not checked here";

    window.pacer.passRefreshes = true;
    ASSERT_TRUE (runMessageLoopUntil ([&]
                                      { return clock->isFollowingRefresh(); },
                                      2000));
    const auto frames = window.pacer.getFramesPainted();
    ASSERT_TRUE (runMessageLoopUntil ([&]
                                      { return window.pacer.getFramesPainted() >= frames + 10; },
                                      5000));

    // When it stops coming, the clock's own timer takes over again within its timeout.
    window.pacer.passRefreshes = false;
    ASSERT_TRUE (runMessageLoopUntil ([&]
                                      { return ! clock->isFollowingRefresh(); },
                                      FrameClock::refreshTimeoutMs * 3));
    const auto framesAfter = window.pacer.getFramesPainted();
    ASSERT_TRUE (runMessageLoopUntil ([&]
                                      { return window.pacer.getFramesPainted() >= framesAfter + 10; },
                                      5000));
}

//==================================================================================================
TEST (MeterCatchUp, TakesTheStepsItMissedFromTheReadingAsItIsNow)
{
    // One meter called every frame, one that missed 40 calls and is then told so: with the same
    // reading throughout, both show the same after the next call, the sampled peak number too.
    float reading = -6.0f;
    const auto source = [&]
    { return reading; };
    PacedWindow window;
    Gui::HorizontalMeter onScreen (source, false, false, true), wasHidden (source, false, false, true);

    for (auto* meter : { &onScreen, &wasHidden })
    {
        window.addAndMakeVisible (*meter);
        meter->setBounds (0, 0, 30, 223);
        meter->timerCallback();
    }

    reading = -48.0f;

    for (int call = 0; call < 40; ++call)
        onScreen.timerCallback();

    window.requested.clear();
    wasHidden.catchUp (40);
    ASSERT_EQ (window.requested.size(), 1u);
    EXPECT_EQ (window.requested[0], window.getLocalArea (&wasHidden, wasHidden.getLocalBounds())) << "the whole meter";

    onScreen.timerCallback();
    wasHidden.timerCallback();
    EXPECT_EQ (wasHidden.getLevel(), onScreen.getLevel());
    EXPECT_EQ (wasHidden.getPeak(), onScreen.getPeak());
    EXPECT_EQ (wasHidden.getShownPeak(), onScreen.getShownPeak());

    // However long it was away, at most ten seconds of steps.
    int calls = 0;
    Gui::HorizontalMeter counted ([&]
                                  {
                                      ++calls;
                                      return reading; },
                                  false,
                                  false,
                                  false);
    counted.catchUp (1000000);
    EXPECT_EQ (calls, Gui::HorizontalMeter::maxCatchUpSteps);
}
} // namespace
