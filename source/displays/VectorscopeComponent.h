#pragma once

#include "displays/FrameClock.h"
#include "displays/PixelCanvas.h"
#include "displays/ScopeSignal.h"
#include "displays/StaticLayer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <cstdint>

/** Lissajous display: every pushed pair (left, right) becomes a dot in a diamond, the unit square
    turned by 45 degrees, so identical channels draw a vertical line and opposite channels a
    horizontal one. Beside the picture it keeps a smoothed correlation and the smoothed absolute
    levels of both channels for its frame.

    Threads: pushSample and skipPairs run on the audio thread, everything else on the message
    thread. The component has no lock: the points are atomics that paint reads one by one, the
    values the frame reads are atomics, and the rest is touched only by the audio thread, except
    for the clearing of setActive and forgetSignal, which first withdraws `active` and waits out a
    push in progress (a fraction of a microsecond) so that it never overlaps one. The audio thread
    never waits. A count of the pushes that changed a stored point tells the timer whether the
    picture has changed: a scope at rest asks for no repaint.
*/
class VectorscopeComponent : public juce::Component, public FrameTimer
{
public:
    static constexpr int pointCount = 2048;
    static constexpr int repaintIntervalMs = 16;

    VectorscopeComponent();
    ~VectorscopeComponent() override;

    /** Audio thread: takes one sample pair (ignored while inactive). */
    void pushSample (float left, float right) noexcept;

    /** Audio thread: takes count sample pairs, in order, with the same result as count calls of
        pushSample. */
    void pushSamples (const float* left, const float* right, int count) noexcept;

    /** Message thread: switches the display on (clears it, starts the 16 ms repaint timer) or
        off (clears it, stops the timer). Switching to the state already held does nothing; no
        repaint. */
    void setActive (bool on);

    /** Message thread: clears the points, the correlation and the levels of an active display
        whose feed pauses (nobody sees it until it resumes, and what it holds would be stale by
        then); the ring's write position stays. */
    void forgetSignal();

    /** Audio thread: the ring moves on as `count` pushes would move it, without their points
        (the pairs that went by while the feed paused), so that from here on every point lands in
        the slot it would have had. Ignored while inactive. */
    void skipPairs (juce::int64 count) noexcept;

    bool isActive() const noexcept { return active.load(); }

    void paint (juce::Graphics&) override;

    /** Opaque inside a window that lends it its background (StaticLayer). */
    void parentHierarchyChanged() override;

    /** Repaints the whole component (every 16 ms while active) when a push has changed a stored
        point since the last repaint it asked for. */
    void timerCallback() override;

    /** The display point stored in a slot of the ring (coordinates in -1..+1). */
    juce::Point<float> getPoint (int slot) const noexcept;

    /** Slot the next point goes to (message thread, for tests). */
    int getWriteIndex() const noexcept;

    /** Where a point (x, y) of the unit square lands: the top-left corner of its 2 by 2 dot in a
        component of the given size. The square is turned by 45 degrees and scaled so that its
        corners touch the diamond whose half-diagonal is half the width. */
    static juce::Point<float> dotPosition (float x, float y, int width, int height) noexcept;

    /** When true, each point is multiplied by its channel's short-term RMS (editor's RMS
        button); when false the raw samples are drawn (PEAK button). */
    std::atomic<bool> rmsScaling { false };

    /** Smoothed correlation, -1..+1 (read by the frame). */
    std::atomic<float> correlation { 0.0f };

    /** Smoothed absolute sample values of the two channels, linear (read by the frame). */
    std::atomic<float> levelLeft { 0.0f }, levelRight { 0.0f };

private:
    struct AtomicPoint
    {
        std::atomic<float> x { 0.0f }, y { 0.0f };
    };

    void clearValues() noexcept;
    void clearSignal() noexcept;

    std::array<AtomicPoint, pointCount> points;
    int writeIndex = 0;
    ScopeSignal::CorrelationWindow correlationRing;
    ScopeSignal::RmsHistory rmsHistory;
    const float rotationCos, rotationSin;
    std::atomic<bool> active { false };
    std::atomic<int> pushesInProgress { 0 };

    /** Pushes that changed a stored point, and clearings (written by the audio thread, and by the
        message thread while no push runs); the count the last repaint request saw. */
    std::atomic<std::uint32_t> pictureChanges { 0 };
    std::uint32_t requestedChanges = 0;

    /** The grey diamond and axes under the dots. */
    void paintDiamondAndAxes (juce::Graphics&) const;

    /** The dots of a frame, and what they are drawn over (message thread). */
    PixelCanvas canvas;
    StaticLayer staticLayer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VectorscopeComponent)
};
