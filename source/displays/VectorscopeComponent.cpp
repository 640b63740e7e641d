#include "displays/VectorscopeComponent.h"
#include "displays/FrameClock.h"

#include "look/Palette.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <bit>
#include <cstdint>

namespace
{
/** pi/4 as the single-precision literal the rotation is built from. */
constexpr float rotationAngle = 0.7853982f;

/** Scale of the rotated point: 1/sqrt(2) to four places, so that a unit-square corner, which lies
    sqrt(2) from the centre, lands on the diamond's corner at the half-width. */
constexpr float diamondScale = 0.7071f;

/** Smoothing of the correlation per pushed pair. */
constexpr float correlationKeep = 0.95f;
constexpr float correlationTake = 0.05f;

/** Alpha of the axis lines (alpha byte 0xA6). */
constexpr float axisAlpha = 0.65f;

constexpr float dotSize = 2.0f;

/** Top-left corner of the dot of (x, y): the point turned by the angle whose cosine and sine are
    c and s, scaled by the half-width cx and centred on (cx, cy), less one pixel. */
juce::Point<float> dotCorner (float x, float y, float c, float s, float cx, float cy) noexcept
{
    return { (c * x - s * y) * cx * diamondScale + cx - 1.0f,
             (s * x + c * y) * cx * diamondScale + cy - 1.0f };
}

/** Whether two stored coordinates differ, bit for bit (a NaN is the same as itself). */
bool differ (float a, float b) noexcept
{
    return std::bit_cast<std::uint32_t> (a) != std::bit_cast<std::uint32_t> (b);
}
} // namespace

VectorscopeComponent::VectorscopeComponent()
    : rotationCos (std::cos (rotationAngle)),
      rotationSin (std::sin (rotationAngle))
{
    setSize (200, 200);
}

VectorscopeComponent::~VectorscopeComponent()
{
    stopTimer();
}

void VectorscopeComponent::pushSample (float left, float right) noexcept
{
    pushSamples (&left, &right, 1);
}

void VectorscopeComponent::pushSamples (const float* left, const float* right, int count) noexcept
{
    juce::ScopedNoDenormals noDenormals;
    const ScopeSignal::ScopedPush push (pushesInProgress);

    if (! active.load())
        return;

    const auto scaling = rmsScaling.load (std::memory_order_relaxed);
    auto smoothedCorrelation = correlation.load (std::memory_order_relaxed);
    auto smoothedLeft = levelLeft.load (std::memory_order_relaxed);
    auto smoothedRight = levelRight.load (std::memory_order_relaxed);
    std::array<float, ScopeSignal::RmsHistory::size> rmsLeft, rmsRight;
    auto changed = false;

    for (int done = 0; done < count; done += ScopeSignal::RmsHistory::size)
    {
        const auto n = std::min (ScopeSignal::RmsHistory::size, count - done);

        // With RMS scaling each sample is multiplied by its channel's RMS over the last 128
        // pushes (this one included), so the cloud shrinks, quiet passages far more than loud.
        if (scaling)
            rmsHistory.push (left + done, right + done, n, rmsLeft.data(), rmsRight.data());

        for (int i = 0; i < n; ++i)
        {
            const auto l = left[done + i];
            const auto r = right[done + i];
            const auto x = scaling ? l * rmsLeft[static_cast<size_t> (i)] : l;
            const auto y = scaling ? r * rmsRight[static_cast<size_t> (i)] : r;

            auto& point = points[static_cast<size_t> (writeIndex)];
            const auto storedX = juce::jlimit (-1.0f, 1.0f, x);
            const auto storedY = juce::jlimit (-1.0f, 1.0f, y);
            changed = changed || differ (point.x.load (std::memory_order_relaxed), storedX) || differ (point.y.load (std::memory_order_relaxed), storedY);
            point.x.store (storedX, std::memory_order_relaxed);
            point.y.store (storedY, std::memory_order_relaxed);
            writeIndex = (writeIndex + 1) % pointCount;

            // Correlation and levels come from the raw samples, neither clamped nor scaled.
            correlationRing.push (ScopeSignal::correlationValue (l, r));
            smoothedCorrelation = correlationKeep * smoothedCorrelation + correlationTake * correlationRing.mean();
            smoothedLeft = ScopeSignal::followLevel (smoothedLeft, l);
            smoothedRight = ScopeSignal::followLevel (smoothedRight, r);
        }
    }

    correlation.store (smoothedCorrelation, std::memory_order_relaxed);
    levelLeft.store (smoothedLeft, std::memory_order_relaxed);
    levelRight.store (smoothedRight, std::memory_order_relaxed);

    // The points are stored before the count says so.
    if (changed)
        pictureChanges.fetch_add (1, std::memory_order_release);
}

void VectorscopeComponent::skipPairs (juce::int64 count) noexcept
{
    const ScopeSignal::ScopedPush push (pushesInProgress);

    if (! active.load() || count <= 0)
        return;

    writeIndex = static_cast<int> ((writeIndex + count % pointCount) % pointCount);

    // The RMS history takes the pushes made with RMS scaling on.
    if (rmsScaling.load (std::memory_order_relaxed))
        rmsHistory.skip (count);
}

void VectorscopeComponent::forgetSignal()
{
    if (! active.load())
        return;

    // As in setActive: no push writes while `active` is withdrawn.
    active.store (false);
    ScopeSignal::waitForPushesToFinish (pushesInProgress);
    clearSignal();
    active.store (true);
}

void VectorscopeComponent::setActive (bool on)
{
    if (on == active.load())
        return;

    if (on)
    {
        // No push writes while inactive, so the clearing cannot overlap one; the store of
        // `active` then publishes the cleared state to the next push.
        clearValues();
        active.store (true);
        startTimer (repaintIntervalMs);
    }
    else
    {
        active.store (false);
        ScopeSignal::waitForPushesToFinish (pushesInProgress);
        clearValues();
        stopTimer();
    }
}

void VectorscopeComponent::clearValues() noexcept
{
    clearSignal();
    writeIndex = 0;
}

void VectorscopeComponent::clearSignal() noexcept
{
    for (auto& point : points)
    {
        point.x.store (0.0f, std::memory_order_relaxed);
        point.y.store (0.0f, std::memory_order_relaxed);
    }

    correlationRing.clear();
    rmsHistory.clear();
    correlation.store (0.0f);
    levelLeft.store (0.0f);
    levelRight.store (0.0f);
    pictureChanges.fetch_add (1, std::memory_order_release);
}

void VectorscopeComponent::timerCallback()
{
    // The picture is the points alone: while no push changes one, every frame would be the last.
    const auto changes = pictureChanges.load (std::memory_order_acquire);

    if (changes == requestedChanges)
        return;

    requestedChanges = changes;
    RepaintPacer::repaintPaced (*this);
}

juce::Point<float> VectorscopeComponent::getPoint (int slot) const noexcept
{
    const auto& point = points[static_cast<size_t> (slot)];
    return { point.x.load (std::memory_order_relaxed), point.y.load (std::memory_order_relaxed) };
}

int VectorscopeComponent::getWriteIndex() const noexcept
{
    return writeIndex;
}

juce::Point<float> VectorscopeComponent::dotPosition (float x, float y, int width, int height) noexcept
{
    return dotCorner (x, y, std::cos (rotationAngle), std::sin (rotationAngle), static_cast<float> (width) / 2.0f, static_cast<float> (height) / 2.0f);
}

void VectorscopeComponent::parentHierarchyChanged()
{
    StaticLayer::updateOpacity (*this);
}

void VectorscopeComponent::paintDiamondAndAxes (juce::Graphics& g) const
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto cx = static_cast<float> (w) / 2.0f;
    const auto cy = static_cast<float> (h) / 2.0f;

    // The diamond: half-diagonal cx in both directions.
    g.setColour (Palette::darkGrey);
    juce::Path diamond;
    diamond.startNewSubPath (cx, cy - cx);
    diamond.lineTo (2.0f * cx, cy);
    diamond.lineTo (cx, cy + cx);
    diamond.lineTo (0.0f, cy);
    diamond.closeSubPath();
    g.strokePath (diamond, juce::PathStrokeType (1.0f));

    // The axes, at the integer halves.
    g.setColour (Palette::darkGrey.withAlpha (axisAlpha));
    g.drawLine (static_cast<float> (w / 2), 0.0f, static_cast<float> (w / 2), static_cast<float> (h), 1.0f);
    g.drawLine (0.0f, static_cast<float> (h / 2), static_cast<float> (w), static_cast<float> (h / 2), 1.0f);
}

void VectorscopeComponent::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto cx = static_cast<float> (w) / 2.0f;
    const auto cy = static_cast<float> (h) / 2.0f;

    // The diamond and the axes, then the dots, which go into the canvas. In a window that lends
    // its background the scope is opaque, and the canvas starts every frame from a layer with
    // that background, the diamond and the axes, drawn when the size changes.
    const auto frame = PixelGrid::of (g);

    if (isOpaque())
    {
        canvas.begin (frame, staticLayer.forComponent (*this, frame.grid, 0, [this] (juce::Graphics& lg)
                                                       { paintDiamondAndAxes (lg); }));
    }
    else
    {
        paintDiamondAndAxes (g);
        canvas.begin (frame);
    }

    // Every slot of the ring, whatever its age; cleared slots draw at the centre. Points that are
    // not finite (a NaN sample) are left out.
    for (int slot = 0; slot < pointCount; ++slot)
    {
        const auto point = getPoint (slot);
        const auto dot = dotCorner (point.x, point.y, rotationCos, rotationSin, cx, cy);

        if (dot.isFinite())
            canvas.fillEllipse (dot.x, dot.y, dotSize, Palette::accentPurple);
    }

    canvas.drawTo (g);
}
