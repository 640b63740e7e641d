// A display at rest asks for no repaint: once silence has replaced its points and its trails have
// decayed (a spectrum at the floor), a frame would change no pixel, and its timer asks for none;
// the first sample that changes the picture brings the frames back at the next call of its timer.

#include "displays/BalanceStrips.h"
#include "displays/DisplayFrames.h"
#include "displays/FFTComponent.h"
#include "displays/FrameClock.h"
#include "displays/HorizontalMeter.h"
#include "displays/PolarLevelComponent.h"
#include "displays/PolarSampleComponent.h"
#include "displays/VectorscopeComponent.h"

#include "CaseNames.h"
#include "DisplayTestHelpers.h"
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>

namespace
{
using case_names::PrintTo; // a case prints as its name

/** A window that counts the repaints its displays ask for. */
struct CountingWindow final : public juce::Component, public RepaintPacer
{
    CountingWindow() { setSize (500, 400); }
    void requestRepaint (juce::Component&, juce::Rectangle<int>) override { ++requests; }
    int requests = 0;
};

/** One display in a window: fed a frame's pairs at a time, its timer called once per frame, and
    painted whenever the timer asked for it, as the frame clock and the window would. */
class DisplayInWindow
{
public:
    virtual ~DisplayInWindow() = default;

    /** Feeds one frame (pairsPerFrame pairs from the function), calls the timer and paints if it
        asked to; returns whether it asked. */
    bool frame (const std::function<std::pair<float, float> (int)>& pair)
    {
        for (int i = 0; i < pairsPerFrame; ++i)
        {
            const auto [l, r] = pair (i);
            push (l, r);
        }

        const auto before = window.requests;
        tick();
        const auto asked = window.requests > before;

        if (asked)
            lastPainted = paint();

        return asked;
    }

    /** Silent frames until a whole second of them asks for nothing; returns the frames it took,
        or -1 when it did not come to rest within maxFrames. */
    int frameUntilAtRest (int maxFrames)
    {
        for (int frames = 0, quiet = 0; frames < maxFrames; ++frames)
        {
            quiet = frame (silence) ? 0 : quiet + 1;

            if (quiet == 60)
                return frames;
        }

        return -1;
    }

    juce::Image paint() { return DisplayTest::paintAlone (component()); }

    static std::pair<float, float> silence (int) { return { 0.0f, 0.0f }; }

    CountingWindow window;
    juce::Image lastPainted;
    int pairsPerFrame = 80;

protected:
    virtual juce::Component& component() = 0;
    virtual void push (float left, float right) = 0;
    virtual void tick() = 0;

    void place()
    {
        window.addAndMakeVisible (component());
        component().setBounds (20, 20, 440, 300);
    }
};

template<typename Scope>
class ScopeInWindow final : public DisplayInWindow
{
public:
    explicit ScopeInWindow (bool partyMode = false)
    {
        place();
        scope.setActive (true);

        if constexpr (std::is_same_v<Scope, PolarSampleComponent>)
            scope.getPartyButton().setToggleState (partyMode, juce::sendNotificationSync);
    }

    Scope scope;

private:
    juce::Component& component() override { return scope; }
    void push (float left, float right) override { scope.pushSample (left, right); }
    void tick() override { scope.timerCallback(); }
};

class SpectrumInWindow final : public DisplayInWindow
{
public:
    SpectrumInWindow()
    {
        place();
        spectrum.setSampleRate (48000.0);
        spectrum.setActive (true);
        spectrum.getViewButton (FFTComponent::stereoView).setToggleState (true, juce::dontSendNotification);

        // One hop of the default 2048-point analysis per frame.
        pairsPerFrame = FFTComponent::hopSizeFor (spectrum.getFftSize());
    }

    FFTComponent spectrum;

private:
    juce::Component& component() override { return spectrum; }
    void push (float left, float right) override { spectrum.pushSample (left, right); }
    void tick() override { spectrum.timerCallback(); }
};

struct RestCase
{
    const char* name;
    std::function<std::unique_ptr<DisplayInWindow>()> make;
    int maxFramesToRest; // the longest trail: the polar level's peaks take about 700 frames
};

class DisplayAtRest : public ::testing::TestWithParam<RestCase>
{
};

TEST_P (DisplayAtRest, AsksForNoRepaintAndWakesAtTheFirstChangingSample)
{
    const auto display = GetParam().make();
    std::mt19937 rng (5);
    std::uniform_real_distribution<float> noise (-0.9f, 0.9f);
    const auto loud = [&] (int)
    { return std::pair { noise (rng), noise (rng) }; };

    // Playing: every frame asks for a repaint.
    for (int frame = 0; frame < 30; ++frame)
        EXPECT_TRUE (display->frame (loud)) << frame;

    // Silence: the frames go on until the picture stops changing, then stop.
    const auto framesToRest = display->frameUntilAtRest (GetParam().maxFramesToRest);
    ASSERT_GE (framesToRest, 0) << "not at rest after " << GetParam().maxFramesToRest << " silent frames";

    // At rest a frame would have changed no pixel: painting now draws what was painted last.
    const auto atRest = display->paint();
    EXPECT_TRUE (DisplayTest::sameImages (atRest, display->lastPainted));

    // The first pair that changes the picture asks for a repaint at once, and it shows.
    const auto oneSample = [] (int i)
    { return i == 0 ? std::pair { 0.7f, -0.2f } : std::pair { 0.0f, 0.0f }; };
    EXPECT_TRUE (display->frame (oneSample));
    EXPECT_FALSE (DisplayTest::sameImages (display->lastPainted, atRest));
}

INSTANTIATE_TEST_SUITE_P (
    Displays,
    DisplayAtRest,
    ::testing::Values (RestCase { "Vectorscope", []
                                  { return std::make_unique<ScopeInWindow<VectorscopeComponent>>(); },
                                  200 },
                       RestCase { "PolarSample", []
                                  { return std::make_unique<ScopeInWindow<PolarSampleComponent>>(); },
                                  200 },
                       RestCase { "PolarSamplePartyMode", []
                                  { return std::make_unique<ScopeInWindow<PolarSampleComponent>> (true); },
                                  400 },
                       RestCase { "PolarLevel", []
                                  { return std::make_unique<ScopeInWindow<PolarLevelComponent>>(); },
                                  1500 },
                       RestCase { "Spectrum", []
                                  { return std::make_unique<SpectrumInWindow>(); },
                                  1500 }),
    case_names::ByName());

//==================================================================================================
// A meter and a balance strip easing into silence come to rest as soon as what they draw stops
// changing, seconds before their values stop changing in the last bits.

/** Calls the timer once per frame, painting when it asks, until a second of frames has asked
    for nothing; returns whether that happened within maxFrames. */
bool untilAtRest (CountingWindow& window, const std::function<void()>& tick, const std::function<void()>& paint, int maxFrames)
{
    for (int frame = 0, quiet = 0; frame < maxFrames; ++frame)
    {
        const auto before = window.requests;
        tick();

        if (window.requests > before)
        {
            paint();
            quiet = 0;
        }
        else if (++quiet == 60)
        {
            return true;
        }
    }

    return false;
}

TEST (MeterAtRest, AsksForNothingOnceItsBarAndNumberStopChanging)
{
    auto reading = -6.0f;
    CountingWindow window;
    Gui::HorizontalMeter meter ([&]
                                { return reading; },
                                true,
                                false,
                                true);
    window.addAndMakeVisible (meter);
    meter.setBounds (10, 10, 30, 223);
    juce::Image lastPainted;
    const auto tick = [&]
    { meter.timerCallback(); };
    const auto paint = [&]
    { lastPainted = DisplayTest::paintAlone (meter); };

    for (int frame = 0; frame < 30; ++frame)
    {
        tick();
        paint();
    }

    reading = -100.0f;
    ASSERT_TRUE (untilAtRest (window, tick, paint, 2000));

    // At rest, though the peak still eases: a frame would draw what was painted last.
    const auto peak = meter.getPeak();
    tick();
    EXPECT_NE (meter.getPeak(), peak);
    EXPECT_TRUE (DisplayTest::sameImages (DisplayTest::paintAlone (meter), lastPainted));

    // A new reading brings the frames back at once.
    const auto before = window.requests;
    reading = -40.0f;
    tick();
    EXPECT_GT (window.requests, before);
}

TEST (BalanceStripAtRest, AsksForNothingOnceItsMarkerStopsMoving)
{
    CountingWindow window;
    StereoBalanceComponent strip;
    window.addAndMakeVisible (strip);
    strip.setBounds (10, 10, 200, 30);
    strip.value = 0.6f;
    juce::Image lastPainted;

    // The frame eases the value towards a centred balance, as at silence.
    const auto tick = [&]
    {
        strip.value = DisplayFrame::smoothBalance (strip.value, 0.0f);
        strip.timerCallback();
    };
    const auto paint = [&]
    { lastPainted = DisplayTest::paintAlone (strip); };

    ASSERT_TRUE (untilAtRest (window, tick, paint, 2000));

    // At rest, though the value still eases and the marker is still drawn.
    const auto value = strip.value;
    tick();
    EXPECT_NE (strip.value, value);
    EXPECT_NE (strip.value, 0.0f);
    EXPECT_TRUE (DisplayTest::sameImages (DisplayTest::paintAlone (strip), lastPainted));

    const auto before = window.requests;
    strip.value = -0.3f;
    strip.timerCallback();
    EXPECT_GT (window.requests, before);
}
} // namespace
