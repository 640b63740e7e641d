#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Where the displays' periodic repaints go: a window that paces its frames implements this, and
    a display asks the window above it (RepaintPacer::repaintPaced) instead of repainting itself. A
    display outside such a window repaints itself at once.
*/
class RepaintPacer
{
public:
    virtual ~RepaintPacer() = default;

    /** Asks for the component, which lies inside the window, to be repainted with the window's
        next frame. */
    virtual void requestRepaint (juce::Component& component) = 0;

    /** Repaints the component with the next frame of the window it lies in, if that window paces
        its frames, or at once. */
    static void repaintPaced (juce::Component& component);
};

/** The frames of one window. The displays ask for repaints on their own timers; the pacer gathers
    the areas they ask for and paints them together, once per frame, right away (so that it knows
    what a frame costs) rather than leaving them to the window's own refresh.

    When painting a frame takes long (a slow machine, a huge window, a busy picture), the next
    frame waits at least as long again: painting then takes at most half of the message thread's
    time, frames are dropped, and mouse clicks, keys and resizes are still handled between frames.
    Without that rest a window whose paints take longer than its timers' intervals keeps the
    message thread busy with timer callbacks and never gets to its input.

    Message thread only.
*/
class FramePacer final : private juce::Timer
{
public:
    /** Paces the frames of `window` (a component on the desktop or inside one). */
    explicit FramePacer (juce::Component& window);
    ~FramePacer() override;

    /** Adds an area of the window, in its own coordinates, to the next frame. */
    void request (juce::Rectangle<int> areaInWindow);

    /** Adds a component that lies inside the window to the next frame. */
    void request (juce::Component& component);

    /** Paints what was asked for now, if the rest after the last frame is over; returns whether a
        frame was painted. Called by the pacer's own timer. */
    bool paintFrame();

    /** Time between frames when painting is quick: about 60 frames per second. */
    static constexpr int frameIntervalMs = 16;

    /** After a frame that took t milliseconds to paint, no frame for restPerPaint x t. */
    static constexpr double restPerPaint = 1.0;

    /** The clock, in milliseconds; replaceable for tests. */
    std::function<double()> nowMs = []
    { return juce::Time::getMillisecondCounterHiRes(); };

    /** How long the last painted frame took, in milliseconds. */
    double getLastFrameMs() const noexcept { return lastFrameMs; }

    /** Frames painted, and requests that had to wait for the rest after a long frame. */
    int getFramesPainted() const noexcept { return framesPainted; }
    int getFramesDelayed() const noexcept { return framesDelayed; }

private:
    void timerCallback() override;

    juce::Component& window;
    juce::RectangleList<int> pending;
    double restUntilMs = 0.0;
    double lastFrameMs = 0.0;
    int framesPainted = 0;
    int framesDelayed = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FramePacer)
};
