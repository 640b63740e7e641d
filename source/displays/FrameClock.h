#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class FrameClock;

/** A display's periodic callback, with juce::Timer's names and meaning, driven by the one clock
    that all displays share.

    With a juce::Timer each, the displays' many timers (sixteen meters alone) wake the message
    thread at as many moments of every frame, and each wake costs more than the work it does. The
    frame clock wakes once per frame, calls every display whose interval has come round (each at
    its own rate: a 33 ms timer is called every other frame, on average every 33 ms), and then lets
    the windows paint what those calls asked for (FramePacer). Message thread only.
*/
class FrameTimer
{
public:
    FrameTimer();
    virtual ~FrameTimer();

    /** Called about every getTimerInterval() milliseconds while the timer runs. */
    virtual void timerCallback() = 0;

    /** Starts (or restarts) the timer: the first call comes intervalMs from now. */
    void startTimer (int intervalMs);

    /** Starts the timer with the interval 1000 / hz milliseconds. */
    void startTimerHz (int hz);

    void stopTimer() noexcept;

    bool isTimerRunning() const noexcept { return intervalMs > 0; }
    int getTimerInterval() const noexcept { return intervalMs; }

private:
    friend class FrameClock;

    int intervalMs = 0;
    double dueMs = 0.0;
    juce::SharedResourcePointer<FrameClock> clock;

    JUCE_DECLARE_NON_COPYABLE (FrameTimer)
};

//==================================================================================================
/** Where the displays' periodic repaints go: a window that paces its frames implements this, and
    a display asks the window above it (RepaintPacer::repaintPaced) instead of repainting itself. A
    display outside such a window repaints itself at once.
*/
class RepaintPacer
{
public:
    virtual ~RepaintPacer() = default;

    /** Asks for an area of a component, which lies inside the window, to be repainted with the
        window's next frame. */
    virtual void requestRepaint (juce::Component& component, juce::Rectangle<int> area) = 0;

    /** Repaints the component with the next frame of the window it lies in, if that window paces
        its frames, or at once. */
    static void repaintPaced (juce::Component& component);

    /** Repaints an area of the component (in its own coordinates) in the same way. */
    static void repaintPaced (juce::Component& component, juce::Rectangle<int> area);
};

//==================================================================================================
/** The frames of one window. The displays ask for repaints from their frame timers; the pacer
    gathers the areas they ask for and, when the frame clock has called them all, paints those
    areas together, right away (so that it knows what a frame costs) rather than leaving them to
    the window's own refresh.

    When painting a frame takes long (a slow machine, a huge window, a busy picture), the next
    frame waits at least as long again: painting then takes at most half of the message thread's
    time, frames are dropped, and mouse clicks, keys and resizes are handled between frames. The
    displays' own callbacks keep their rates.

    Message thread only.
*/
class FramePacer final : private juce::ComponentMovementWatcher, private juce::ComponentPeer::VBlankListener
{
public:
    /** Paces the frames of `window` (a component on the desktop or inside one). */
    explicit FramePacer (juce::Component& window);
    ~FramePacer();

    /** Adds an area of the window, in its own coordinates, to the next frame. */
    void request (juce::Rectangle<int> areaInWindow);

    /** Adds an area of a component that lies inside the window (in the component's coordinates)
        to the next frame. */
    void request (juce::Component& display, juce::Rectangle<int> area);

    /** Paints what was asked for, if the rest after the last frame is over; returns whether a
        frame was painted. The frame clock calls it once per frame. */
    bool paintFrame();

    /** Whether any area waits for a frame. */
    bool hasRequests() const noexcept { return ! pending.isEmpty(); }

    /** After a frame that took t milliseconds to paint, no frame for restPerPaint x t. */
    static constexpr double restPerPaint = 1.0;

    /** The clock, in milliseconds; replaceable for tests. */
    std::function<double()> nowMs = []
    { return juce::Time::getMillisecondCounterHiRes(); };

    /** How long the last painted frame took, in milliseconds. */
    double getLastFrameMs() const noexcept { return lastFrameMs; }

    /** Frames painted, and frames that waited for the rest after a long frame. */
    int getFramesPainted() const noexcept { return framesPainted; }
    int getFramesDelayed() const noexcept { return framesDelayed; }

    /** Whether the window is on the screen, so that its refresh drives the frame clock. */
    bool hasVBlank() const noexcept { return peer != nullptr; }

private:
    // The window's peer calls onVBlank at every refresh of the screen: the frame clock ticks
    // then, when a window is on the screen, rather than waking the message thread on its own.
    void componentMovedOrResized (bool, bool) override {}
    void componentVisibilityChanged() override {}
    void componentPeerChanged() override;
    void onVBlank() override;
    void detachFromPeer() noexcept;

    juce::Component& window;
    juce::ComponentPeer* peer = nullptr;
    juce::RectangleList<int> pending;
    double restUntilMs = 0.0;
    double lastFrameMs = 0.0;
    int framesPainted = 0;
    int framesDelayed = 0;
    juce::SharedResourcePointer<FrameClock> clock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FramePacer)
};

//==================================================================================================
/** The clock behind every FrameTimer and FramePacer of the process. It ticks at every refresh
    of the screen that a paced window is on (the window's vertical blank), or, with no such window,
    on a juce::Timer of its own, once per frame while any frame timer runs or any pacer has
    something to paint. Each tick calls the frame timers that are due, then the pacers. Shared
    (juce::SharedResourcePointer) by the timers and pacers, and gone with the last of them.
*/
class FrameClock final : private juce::Timer
{
public:
    FrameClock() = default;
    ~FrameClock() override;

    /** The tick of the clock's own timer: about 60 frames per second. */
    static constexpr int frameIntervalMs = 16;

    /** Calls the frame timers that are due, then lets every pacer paint. Normally the clock's own
        timer calls it; tests may call it directly. */
    void tick();

    /** The time the clock reads, in milliseconds; replaceable for tests. */
    std::function<double()> nowMs = []
    { return juce::Time::getMillisecondCounterHiRes(); };

private:
    friend class FrameTimer;
    friend class FramePacer;

    void add (FrameTimer&);
    void remove (FrameTimer&) noexcept;
    void add (FramePacer&);
    void remove (FramePacer&) noexcept;
    void wake();
    void timerCallback() override { tick(); }

    /** A pacer's window was refreshed; the first pacer with a window on the screen drives the
        clock. */
    void vBlank (FramePacer& pacer);

    /** A pacer's window came onto the screen or left it. */
    void vBlankSourcesChanged();
    FramePacer* vBlankSource() const noexcept;

    /** Milliseconds between ticks, as measured (a timer is due when its time comes within half
        of it). */
    double tickSpacingMs = frameIntervalMs;
    double lastTickMs = 0.0;

    // Removal during a tick leaves a null that the tick clears away afterwards, so that a callback
    // may stop or delete any timer, its own included.
    std::vector<FrameTimer*> timers;
    std::vector<FramePacer*> pacers;
    bool ticking = false;

    JUCE_DECLARE_NON_COPYABLE (FrameClock)
};
