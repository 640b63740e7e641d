#pragma once

#include "displays/FrameClock.h"
#include "displays/PixelCanvas.h"
#include "displays/PolarGrid.h"
#include "displays/ScopeSignal.h"
#include "displays/StaticLayer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <vector>

/** Polar level scope: where the stereo signal sits and how strong it is, in a half circle. Each
    pushed pair becomes mid (l + r) / 2 and side (l - r) / 2; their angle gives a direction
    (straight up for mono, 45 degrees left for left only, 45 degrees right for right only,
    horizontal for opposite phase) and their magnitude a distance. Every repaint scans the 512 most
    recent pairs for the largest magnitude per one-degree direction bin and draws three slowly
    decaying outlines (the centre sector within 45 degrees of straight up, and the two sides) and
    two fans of radial lines. It also keeps a smoothed correlation and smoothed channel levels in
    dB for its frame.

    Threads: pushSample runs on the audio thread and holds `lock` for each pair. The message
    thread takes the lock only to copy the 512 points (paint), to decay the 256 RMS history values
    (timer) and to clear (setActive). The peak arrays belong to the message thread alone. The
    values the frame reads and the RMS-scaling flag are atomics.

    At rest: with the points unchanged, a paint draws what the one before drew once its outlines
    did not move between the last two paints (each decayed peak has fallen below the drawing
    floor or back onto the scan's own peak). The timer asks for a repaint only after a push has
    moved a stored point or while the outlines still move.
*/
class PolarLevelComponent : public juce::Component, public FrameTimer
{
public:
    static constexpr int pointCount = 512;
    static constexpr int binCount = 180;
    static constexpr int timerIntervalMs = 16;
    static constexpr float minimumDb = -60.0f;
    static constexpr float maximumDb = 6.0f;

    /** Which peak array a direction feeds. */
    enum class Sector
    {
        centre = 0,
        left = 1,
        right = 2
    };

    /** Direction D of a pair (radians from straight up, positive to the right, folded into
        -pi/2..+pi/2) and its magnitude r, or nothing when either is not finite. */
    struct Direction
    {
        bool valid;
        float angle;
        float magnitude;
    };

    PolarLevelComponent();
    ~PolarLevelComponent() override;

    /** Audio thread: takes one sample pair. Ignored while inactive, and when either sample is
        NaN. */
    void pushSample (float left, float right) noexcept;

    /** Audio thread: takes count sample pairs, in order, under one hold of the lock, with the same
        result as count calls of pushSample. */
    void pushSamples (const float* left, const float* right, int count) noexcept;

    /** Switches the scope on (16 ms timer) or off, clearing it and repainting; switching to the
        state already held does nothing. Message thread. */
    void setActive (bool on);

    /** Message thread: clears the points, the peaks, the correlation and the levels of an active
        scope whose feed pauses; the ring's write position stays. */
    void forgetSignal();

    /** Audio thread: the ring moves on as `count` pushes would move it, without their points.
        Ignored while inactive. */
    void skipPairs (juce::int64 count) noexcept;

    bool isActive() const noexcept { return active.load(); }

    void paint (juce::Graphics&) override;

    /** Opaque inside a window that lends it its background (StaticLayer). */
    void parentHierarchyChanged() override;

    /** Decays the RMS histories towards zero and repaints (every 16 ms while active) when the
        picture would change. */
    void timerCallback() override;

    /** Direction of a stored point (x, y): a = atan2 (side, mid), D = -a, reflected about the
        horizontal axis into -pi/2..+pi/2. */
    static Direction direction (float x, float y) noexcept;

    /** Bin of a direction: the integer part of (D + pi/2) x 180 / pi, clamped to 0..179. */
    static int binIndex (float direction) noexcept;

    /** Sector of a direction: centre when |D| <= pi/4, else left (D < 0) or right. */
    static Sector sector (float direction) noexcept;

    /** Level in dB of a sample for the level targets: 20 log10 |v| within -60..+6 (-60 for 0). */
    static float levelDb (float sample) noexcept;

    /** One step of a smoothed level s towards the target t: the attack coefficient when t is
        above s, the release coefficient otherwise. */
    float smoothLevel (float level, float target) const noexcept;

    /** The three decaying peak arrays (message thread). */
    const std::array<float, binCount>& getCentrePeaks() const noexcept { return centrePeaks; }
    const std::array<float, binCount>& getLeftPeaks() const noexcept { return leftPeaks; }
    const std::array<float, binCount>& getRightPeaks() const noexcept { return rightPeaks; }

    /** A stored point, copied under the lock. */
    juce::Point<float> getPoint (int slot) const;

    /** The level targets in dB, copied under the lock. */
    std::pair<float, float> getTargetsDb() const;

    /** RMS history entry of the left and the right channel, copied under the lock. */
    std::pair<float, float> getRmsHistoryEntry (int slot) const;

    /** Factor applied to the peak arrays at every repaint. */
    static constexpr float peakDecay = 0.99f;

    /** When true, stored points are multiplied by their channel's short-term RMS and the level
        targets are left alone (RMS button). */
    std::atomic<bool> rmsScaling { false };

    /** Smoothed correlation, -1..+1 (read by the frame). */
    std::atomic<float> correlation { 0.0f };

    /** Smoothed levels in dB (read by the frame). */
    std::atomic<float> levelLeftDb { 0.0f }, levelRightDb { 0.0f };

    /** Level smoothing per pushed pair (0.01 s attack, 1.7 s release at 60 steps per second) and
        the decay of the RMS histories per tick (0.3 s). */
    const double attackCoefficient, releaseCoefficient, rmsDecayCoefficient;

private:
    void clearValuesLocked() noexcept;
    void clearSignalLocked() noexcept;

    std::array<juce::Point<float>, pointCount> points;
    int writeIndex = 0;
    ScopeSignal::CorrelationWindow correlationRing;
    std::array<float, binCount> centrePeaks {}, leftPeaks {}, rightPeaks {};
    float targetLeftDb = 0.0f, targetRightDb = 0.0f;
    ScopeSignal::RmsHistory rmsHistory;
    std::atomic<bool> active { false };
    juce::CriticalSection lock;

    /** Pushes that moved a stored point, and clearings (under the lock); the count the last
        repaint request saw (message thread). */
    juce::uint32 pictureChanges = 0;
    juce::uint32 requestedChanges = 0;

    /** The outlines' entries as the last paint drew them (0 where below the floor), and whether
        they were those of the paint before (message thread). */
    std::array<float, 3 * binCount> drawnPeaks {};
    bool outlinesSettled = true;

    std::array<juce::Point<float>, pointCount> paintSnapshot;

    // What paint works with, kept between frames so that a frame allocates nothing: the three
    // outlines (centre, left, right), the grid and the canvas.
    std::array<std::vector<juce::Point<float>>, 3> outlines;
    PolarGrid::Layer gridLayer;
    PixelCanvas canvas;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PolarLevelComponent)
};
