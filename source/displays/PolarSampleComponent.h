#pragma once

#include "displays/FrameClock.h"
#include "displays/PixelCanvas.h"
#include "displays/PolarGrid.h"
#include "displays/ScopeSignal.h"
#include "displays/StaticLayer.h"
#include "look/PillButtonLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

/** Polar sample scope: every pushed pair (left, right) becomes a dot in a half circle, its
    direction taken from the pair's mid and side parts and its distance from its magnitude. Pairs
    pointing into the lower half-plane (x + y < 0) are reflected through the centre and drawn in
    the second accent colour. A "Party" toggle adds lines between close recent points, glow dots
    and short-lived particles. Like the other scopes it keeps a smoothed correlation and smoothed
    channel levels for its frame.

    Threads: pushSample runs on the audio thread and holds `lock` while it updates the ring. The
    message thread takes the same lock only to copy the ring or to step its ages (paint, timer)
    and to clear it (setActive), never for a whole paint, so a push waits at most for a copy of
    2048 points. The values the frame reads and the RMS-scaling flag are atomics.

    Ages: a point's age counts the pushes and timer ticks since it was written. Rather than adding
    1 to all 2048 ages at every push and tick, one counter advances and each point keeps the
    count at which it was written; the age is the difference (saturated at the largest int, where
    per-point counters would wrap after days of running).

    At rest: the plain picture is the points' places alone, so the timer asks for a repaint only
    after a push has moved a stored point; in party mode also while particles live or a point
    that draws lines is young enough for its lines to fade.
*/
class PolarSampleComponent : public juce::Component, public FrameTimer, public juce::Button::Listener
{
public:
    static constexpr int pointCount = 2048;
    static constexpr int timerIntervalMs = 16;
    static constexpr int maxParticles = 100;

    /** A decorative particle of party mode, in component pixels. */
    struct Particle
    {
        float x, y;
        float vx, vy; ///< each tick moves the particle by twice its velocity
        float life; ///< 1 at birth, 0.02 less per tick; size and opacity
        juce::Colour colour;
    };

    /** A point of the ring as seen from the message thread. */
    struct PointState
    {
        float x, y;
        int age;
    };

    /** Direction of a point in the half circle: angle a (0 = right end of the baseline, pi = left
        end), whether the point was reflected into the upper half, and its magnitude. */
    struct Placement
    {
        float angle;
        bool folded;
        float magnitude;
    };

    /** Centre and radius of the half circle in a component of width w and height h:
        (w / 2, 0.85 h) and min (0.85 h - 10, 0.45 w). */
    using Geometry = PolarGrid::Geometry;

    PolarSampleComponent();
    ~PolarSampleComponent() override;

    /** Audio thread: takes one sample pair (ignored while inactive). */
    void pushSample (float left, float right) noexcept;

    /** Audio thread: takes count sample pairs, in order, under one hold of the lock, with the same
        result as count calls of pushSample. */
    void pushSamples (const float* left, const float* right, int count) noexcept;

    /** Message thread: switches the scope on (clears it, starts the timer) or off (clears it,
        stops the timer) and repaints; switching to the state already held does nothing. */
    void setActive (bool on);

    /** Message thread: clears the points, the correlation, the levels and the particles of an
        active scope whose feed pauses; the ring's write position stays. */
    void forgetSignal();

    /** Audio thread: the ring moves on as `count` pushes would move it, without their points.
        Ignored while inactive. */
    void skipPairs (juce::int64 count) noexcept;

    bool isActive() const noexcept { return active.load(); }

    /** Binds the Party button to the party-mode parameter of the given tree, whose ID the editor
        hands over, replacing any earlier binding. */
    void attachParameters (juce::AudioProcessorValueTreeState&, const juce::String& partyModeId);

    void paint (juce::Graphics&) override;

    /** Opaque inside a window that lends it its background (StaticLayer). */
    void parentHierarchyChanged() override;
    void resized() override;
    void timerCallback() override;
    void buttonClicked (juce::Button*) override;

    /** Placement of a point (x, y): a = atan2 (x + y, y - x), moved by pi into the upper half when
        it points below the baseline. */
    static Placement place (float x, float y) noexcept;
    static Geometry geometry (float width, float height) noexcept;

    /** Screen position of a placed point: min (1, magnitude) x radius from the centre. */
    static juce::Point<float> screenPosition (const Placement&, const Geometry&) noexcept;

    /** Bounds of the Party button in a scope of the given size. */
    static juce::Rectangle<int> partyButtonBounds (int width, int height) noexcept;

    /** The 2048 points with their ages, copied under the lock (message thread). */
    std::vector<PointState> copyPoints() const;

    int getWriteIndex() const;

    const std::vector<Particle>& getParticles() const noexcept { return particles; }
    bool isPartyMode() const noexcept { return partyMode; }
    juce::TextButton& getPartyButton() noexcept { return partyButton; }

    /** When true, each point is multiplied by its channel's short-term RMS (RMS button). */
    std::atomic<bool> rmsScaling { false };

    /** Smoothed correlation, -1..+1 (read by the frame). */
    std::atomic<float> correlation { 0.0f };

    /** Smoothed absolute values of the clamped samples (read by the frame). */
    std::atomic<float> levelLeft { 0.0f }, levelRight { 0.0f };

private:
    struct StoredPoint
    {
        float x = 0.0f, y = 0.0f;
        juce::uint64 writtenAt = 0; ///< value of ageCounter when the point was written
    };

    void copyPointsLocked (std::vector<PointState>& destination) const;
    void stepParticles();
    void spawnParticles (const std::vector<PointState>& snapshot);

    /** Whether party mode's picture moves on by itself: particles live, or a point far enough out
        to draw lines is still young enough for them to fade. */
    bool partyPictureMoves (const std::vector<PointState>& snapshot) const noexcept;

    std::array<StoredPoint, pointCount> points;
    int writeIndex = 0;
    juce::uint64 ageCounter = 0; ///< pushes plus ticks so far
    juce::CriticalSection lock;
    ScopeSignal::CorrelationWindow correlationRing;
    ScopeSignal::RmsHistory rmsHistory;
    std::atomic<bool> active { false };

    /** Pushes that moved a stored point, and clearings (under the lock); the count the last
        repaint request saw (message thread). */
    juce::uint32 pictureChanges = 0;
    juce::uint32 requestedChanges = 0;

    std::vector<Particle> particles;
    std::vector<PointState> timerSnapshot, paintSnapshot;

    /** A point as a frame draws it: where, how far out, on which side, how old. */
    struct DrawnPoint
    {
        juce::Point<float> position;
        float r;
        bool folded;
        int age;
    };

    // What paint works with, kept between frames so that a frame allocates nothing.
    std::vector<DrawnPoint> drawn;
    std::vector<size_t> nearPoints;
    PolarGrid::Layer gridLayer;
    PixelCanvas canvas;

    PillButtonLookAndFeel pillLookAndFeel; // before the button, which uses it
    juce::TextButton partyButton;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> partyAttachment; // after the button
    bool partyMode = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PolarSampleComponent)
};
