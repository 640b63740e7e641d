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
    the windows paint what those calls asked for (FramePacer).

    A timer that is a component (a class derived publicly from both) inside a paced window that
    cannot be seen (minimised, hidden) is held back: it is not called until the window shows
    again, and then first told how many calls it missed (catchUp). Message thread only.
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

    /** Called once, right before the first timerCallback after the timer's window has shown
        again, with the number of calls held back while it could not be seen (when there were
        any). A display whose picture follows its calls step by step (a meter's smoothing) takes
        the steps it missed here, so that its first frame is what it would show had it been called
        all along. Does nothing unless overridden. */
    virtual void catchUp (int missedCalls);

private:
    friend class FrameClock;

    /** The component this timer is, if it is one (looked up once, at its first tick). */
    juce::Component* asComponent() noexcept;

    int intervalMs = 0;
    double dueMs = 0.0;
    bool heldBack = false;
    bool componentLookedUp = false;
    juce::Component* component = nullptr;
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

    While the window is on the desktop but cannot be seen (it, or a component it lies in, is
    hidden, or its window is minimised) nothing is painted and the timers of the components inside
    it are held back (FrameTimer), so that a window nobody sees costs no frames. JUCE tells of a
    change of visibility or of the window's peer; whether the window is minimised is asked of the
    peer when JUCE tells of a change, when the window is brought to the front, and, on window
    systems whose peers do not tell of minimising, a few times per second.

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

    /** Whether the window is on the screen and shown, so that its refresh drives the frame
        clock. */
    bool hasVBlank() const noexcept { return peer != nullptr && showing; }

    /** Whether the window can be seen: false while it lies on the desktop but it or a component
        it lies in is hidden, or its window is minimised. A window that is not on the desktop at
        all (painted into an image, say) counts as shown. */
    bool isWindowShowing() const noexcept { return showing; }

    /** Whether a component lies in the paced window (or is the window). */
    bool holds (const juce::Component& candidate) const noexcept;

    /** Called when isWindowShowing() changes, with its new value. */
    std::function<void (bool)> onShowingChanged;

    /** Whether the window's refreshes reach the clock. Tests turn it off to stand for a window
        system whose peer never reports a refresh. */
    bool passRefreshes = true;

    /** How often the window's minimised state is asked for where the window system does not tell
        of it. */
    static constexpr int minimisedPollMs = 250;

private:
    /** Asks, on window systems whose peers do not tell of minimising, whether the window is
        minimised. */
    struct MinimisedPoll final : public juce::Timer
    {
        explicit MinimisedPoll (FramePacer& ownerToUse) : owner (ownerToUse) {}
        void timerCallback() override { owner.updateShowing(); }
        FramePacer& owner;
    };

    // The window's peer calls onVBlank at every refresh of the screen: the frame clock ticks
    // then, when a window is on the screen, rather than waking the message thread on its own.
    void componentMovedOrResized (bool, bool) override {}
    void componentVisibilityChanged() override;
    void componentPeerChanged() override;
    void componentBroughtToFront (juce::Component&) override;
    void onVBlank() override;
    void detachFromPeer() noexcept;
    void attachToPeer();

    /** Finds out whether the window can be seen and acts on a change. */
    void updateShowing();

    juce::Component& window;
    juce::ComponentPeer* peer = nullptr;
    bool listeningToPeer = false;
    bool showing = true;
    MinimisedPoll minimisedPoll { *this };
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
    of the screen that a shown paced window is on (the window's vertical blank), or, with no such
    window, on a juce::Timer of its own, once per frame while any frame timer runs that is not held
    back or any shown window has something to paint; with every paced window hidden it stops. Each
    tick calls the frame timers that are due, then the pacers. Shared (juce::SharedResourcePointer)
    by the timers and pacers, and gone with the last of them.

    The refresh drives the clock only once it has been seen to come, and only while it keeps
    coming: the clock's own timer then watches, every refreshTimeoutMs, that a refresh came within
    that time. Where none comes (a display without vertical blanks: JUCE's Windows peer waits for
    them from DXGI, which a virtual display may not provide, and then also holds back every repaint
    of its windows), the clock ticks on its own timer and has every window paint what it was asked
    to paint at each tick.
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

    /** Whether the clock's own timer runs (it does not while there is nothing to call or
        paint). */
    bool isTicking() const noexcept { return isTimerRunning(); }

    /** Whether a shown window's refresh drives the clock (the clock's own timer then only
        watches that it keeps coming). */
    bool isFollowingRefresh() const noexcept { return followingRefresh; }

    /** How long the clock waits for a window's refresh before it ticks on its own. */
    static constexpr int refreshTimeoutMs = 100;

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
    void timerCallback() override;

    /** Runs the clock's own timer at the interval, unless it runs at it already. */
    void runOwnTimer (int intervalMs);

    /** A pacer's window was refreshed; the first pacer with a window on the screen drives the
        clock. */
    void vBlank (FramePacer& pacer);

    /** A pacer's window came onto the screen or left it, or was shown or hidden. */
    void vBlankSourcesChanged();
    FramePacer* vBlankSource() const noexcept;

    /** Whether a timer lies in a paced window that cannot be seen. */
    bool isHeldBack (FrameTimer&) const noexcept;

    /** Whether a shown window has areas waiting to be painted. */
    bool anyShownRequests() const noexcept;

    /** Milliseconds between ticks, as measured (a timer is due when its time comes within half
        of it). */
    double tickSpacingMs = frameIntervalMs;
    double lastTickMs = 0.0;
    double lastRefreshMs = 0.0;
    bool followingRefresh = false;

    // Removal during a tick leaves a null that the tick clears away afterwards, so that a callback
    // may stop or delete any timer, its own included.
    std::vector<FrameTimer*> timers;
    std::vector<FramePacer*> pacers;
    bool ticking = false;

    JUCE_DECLARE_NON_COPYABLE (FrameClock)
};
