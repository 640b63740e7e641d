#include "displays/PolarLevelComponent.h"
#include "displays/FrameClock.h"

#include "displays/PolarGrid.h"
#include "look/Palette.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <bit>
#include <cmath>

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
constexpr float halfPi = juce::MathConstants<float>::halfPi;
constexpr float quarterPi = pi / 4.0f;

/** Display smoothing time t in seconds as a per-step coefficient at 60 steps per second:
    1 - exp (-(1/60) / t). */
double smoothingCoefficient (double seconds)
{
    return 1.0 - std::exp (-(1.0 / 60.0) / seconds);
}

constexpr double attackSeconds = 0.01;
constexpr double releaseSeconds = 1.7;
constexpr double rmsDecaySeconds = 0.3;

/** Smoothing of the correlation per pushed pair. */
constexpr float correlationKeep = 0.85f;
constexpr float correlationTake = 0.15f;

/** Smallest peak that draws. */
constexpr float peakFloor = 0.001f;

/** Outlines: 1 pixel at alpha 0.9 (byte 0xE6). */
constexpr float outlineAlpha = 0.9f;

/** First fan: 4-pixel lines, 80 % of the peak, alpha 0.05 to 0.2. */
constexpr float wideFanLength = 0.8f;
constexpr float wideFanThickness = 4.0f;
constexpr float wideFanBaseAlpha = 0.05f;
constexpr float wideFanAlphaRange = 0.15f;

/** Second fan: 1.5-pixel lines; peaks below 45 % (centre) or 35 % (sides) of the scan's largest
    are shortened by the square of their share of that threshold. */
constexpr float fineFanThickness = 1.5f;
constexpr float fineFanCentreThreshold = 0.45f;
constexpr float fineFanSideThreshold = 0.35f;
constexpr float fineFanBaseAlpha = 0.3f;
constexpr float fineFanAlphaRange = 0.6f;

juce::Colour sectorColour (bool centre) noexcept
{
    return centre ? Palette::accentPurple : Palette::accentViolet;
}

/** Whether two stored coordinates differ, bit for bit (a NaN is the same as itself). */
bool differ (float a, float b) noexcept
{
    return std::bit_cast<juce::uint32> (a) != std::bit_cast<juce::uint32> (b);
}

} // namespace

PolarLevelComponent::PolarLevelComponent()
    : attackCoefficient (smoothingCoefficient (attackSeconds)),
      releaseCoefficient (smoothingCoefficient (releaseSeconds)),
      rmsDecayCoefficient (smoothingCoefficient (rmsDecaySeconds))
{
    for (auto& outline : outlines)
        outline.reserve (static_cast<size_t> (binCount) + 2);

    setSize (200, 200);
}

PolarLevelComponent::~PolarLevelComponent()
{
    stopTimer();
}

//==============================================================================
float PolarLevelComponent::levelDb (float sample) noexcept
{
    const auto magnitude = std::abs (sample);

    if (magnitude == 0.0f)
        return minimumDb;

    return std::min (std::max (20.0f * std::log10 (magnitude), minimumDb), maximumDb);
}

float PolarLevelComponent::smoothLevel (float level, float target) const noexcept
{
    // The difference is formed in single precision, scaled and added in double precision.
    const auto coefficient = target > level ? attackCoefficient : releaseCoefficient;
    return static_cast<float> (static_cast<double> (level) + static_cast<double> (target - level) * coefficient);
}

void PolarLevelComponent::pushSample (float left, float right) noexcept
{
    pushSamples (&left, &right, 1);
}

void PolarLevelComponent::pushSamples (const float* left, const float* right, int count) noexcept
{
    juce::ScopedNoDenormals noDenormals;
    const juce::ScopedLock scopedLock (lock);

    if (! active.load (std::memory_order_relaxed))
        return;

    const auto scaling = rmsScaling.load (std::memory_order_relaxed);
    auto smoothedCorrelation = correlation.load (std::memory_order_relaxed);
    auto smoothedLeftDb = levelLeftDb.load (std::memory_order_relaxed);
    auto smoothedRightDb = levelRightDb.load (std::memory_order_relaxed);
    std::array<float, ScopeSignal::RmsHistory::size> validLeft, validRight, rmsLeft, rmsRight;
    auto changed = false;

    for (int done = 0; done < count;)
    {
        // A pair with a NaN in either channel is dropped altogether.
        size_t n = 0;

        for (; done < count && n < validLeft.size(); ++done)
        {
            if (std::isnan (left[done]) || std::isnan (right[done]))
                continue;

            validLeft[n] = left[done];
            validRight[n] = right[done];
            ++n;
        }

        // Multiplied by the channel's RMS over the last 128 pushes, not clamped. The level targets
        // keep the values of the last push without RMS scaling.
        if (scaling)
            rmsHistory.push (validLeft.data(), validRight.data(), static_cast<int> (n), rmsLeft.data(), rmsRight.data());

        for (size_t i = 0; i < n; ++i)
        {
            const auto l = validLeft[i];
            const auto r = validRight[i];

            auto& point = points[static_cast<size_t> (writeIndex)];
            const auto stored = scaling ? juce::Point<float> { l * rmsLeft[i], r * rmsRight[i] } : juce::Point<float> { l, r };
            changed = changed || differ (point.x, stored.x) || differ (point.y, stored.y);
            point = stored;

            if (! scaling)
            {
                targetLeftDb = levelDb (l);
                targetRightDb = levelDb (r);
            }

            writeIndex = (writeIndex + 1) % pointCount;

            correlationRing.push (ScopeSignal::correlationValue (l, r));
            smoothedCorrelation = correlationKeep * smoothedCorrelation + correlationTake * correlationRing.mean();
            smoothedLeftDb = smoothLevel (smoothedLeftDb, targetLeftDb);
            smoothedRightDb = smoothLevel (smoothedRightDb, targetRightDb);
        }
    }

    correlation.store (smoothedCorrelation, std::memory_order_relaxed);
    levelLeftDb.store (smoothedLeftDb, std::memory_order_relaxed);
    levelRightDb.store (smoothedRightDb, std::memory_order_relaxed);

    if (changed)
        ++pictureChanges;
}

void PolarLevelComponent::skipPairs (juce::int64 count) noexcept
{
    const juce::ScopedLock scopedLock (lock);

    if (! active.load (std::memory_order_relaxed) || count <= 0)
        return;

    writeIndex = static_cast<int> ((writeIndex + count % pointCount) % pointCount);

    if (rmsScaling.load (std::memory_order_relaxed))
        rmsHistory.skip (count);
}

void PolarLevelComponent::clearValuesLocked() noexcept
{
    clearSignalLocked();
    writeIndex = 0;
}

void PolarLevelComponent::clearSignalLocked() noexcept
{
    points.fill ({});
    correlationRing.clear();
    rmsHistory.clear();
    correlation.store (0.0f);
    targetLeftDb = targetRightDb = 0.0f;
    levelLeftDb.store (0.0f);
    levelRightDb.store (0.0f);
    ++pictureChanges;
}

void PolarLevelComponent::forgetSignal()
{
    if (! active.load())
        return;

    {
        const juce::ScopedLock scopedLock (lock);
        clearSignalLocked();
    }

    centrePeaks.fill (0.0f);
    leftPeaks.fill (0.0f);
    rightPeaks.fill (0.0f);
}

void PolarLevelComponent::setActive (bool on)
{
    if (on == active.load())
        return;

    {
        const juce::ScopedLock scopedLock (lock);
        active.store (on);
        clearValuesLocked();
    }

    centrePeaks.fill (0.0f);
    leftPeaks.fill (0.0f);
    rightPeaks.fill (0.0f);

    if (on)
        startTimer (timerIntervalMs);
    else
        stopTimer();

    repaint();
}

void PolarLevelComponent::timerCallback()
{
    juce::uint32 changes = 0;

    {
        // With RMS scaling on, the short-term RMS also shrinks between pushes.
        const juce::ScopedLock scopedLock (lock);

        rmsHistory.decay (rmsDecayCoefficient);
        changes = pictureChanges;
    }

    if (changes == requestedChanges && outlinesSettled)
        return;

    requestedChanges = changes;
    RepaintPacer::repaintPaced (*this);
}

juce::Point<float> PolarLevelComponent::getPoint (int slot) const
{
    const juce::ScopedLock scopedLock (lock);
    return points[static_cast<size_t> (slot)];
}

std::pair<float, float> PolarLevelComponent::getTargetsDb() const
{
    const juce::ScopedLock scopedLock (lock);
    return { targetLeftDb, targetRightDb };
}

std::pair<float, float> PolarLevelComponent::getRmsHistoryEntry (int slot) const
{
    const juce::ScopedLock scopedLock (lock);
    return { rmsHistory.left.value (slot), rmsHistory.right.value (slot) };
}

//==============================================================================
PolarLevelComponent::Direction PolarLevelComponent::direction (float x, float y) noexcept
{
    if (! std::isfinite (x) || ! std::isfinite (y))
        return { false, 0.0f, 0.0f };

    const auto mid = (y + x) * 0.5f;
    const auto side = (x - y) * 0.5f;
    const auto a = std::atan2 (side, mid);
    const auto r = std::sqrt (side * side + mid * mid);

    if (! std::isfinite (a) || ! std::isfinite (r))
        return { false, 0.0f, 0.0f };

    // Reflect about the horizontal axis: the point stays on its left or right side.
    auto d = -a;

    if (d < -halfPi)
        d = -pi - d;
    else if (d > halfPi)
        d = pi - d;

    return { true, d, r };
}

int PolarLevelComponent::binIndex (float directionAngle) noexcept
{
    return juce::jlimit (0, binCount - 1, static_cast<int> ((directionAngle + halfPi) * 180.0f / pi));
}

PolarLevelComponent::Sector PolarLevelComponent::sector (float directionAngle) noexcept
{
    if (std::abs (directionAngle) <= quarterPi)
        return Sector::centre;

    return directionAngle < 0.0f ? Sector::left : Sector::right;
}

void PolarLevelComponent::parentHierarchyChanged()
{
    StaticLayer::updateOpacity (*this);
}

void PolarLevelComponent::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const auto geo = PolarGrid::geometry (w, h);
    const auto cx = geo.cx;
    const auto cy = geo.cy;
    const auto R = geo.radius;

    if (! (R > 0.0f))
        return;

    // The grid comes from its layer; the outlines and fans go into the canvas, which is drawn
    // whole at the end.
    gridLayer.beginFrame (canvas, *this, PixelGrid::of (g));

    {
        const juce::ScopedLock scopedLock (lock);
        paintSnapshot = points;
    }

    // Scan: the largest magnitude per direction bin in this frame, and the decaying peaks.
    std::array<float, binCount> framePeak {}, frameAngle {};
    auto maxR = 0.0f;

    // Indexed by Sector: centre, left, right.
    std::array<float, binCount>* const peakArrays[3] = { &centrePeaks, &leftPeaks, &rightPeaks };

    for (const auto& point : paintSnapshot)
    {
        const auto dir = direction (point.x, point.y);

        if (! dir.valid)
            continue;

        const auto k = static_cast<size_t> (binIndex (dir.angle));

        if (dir.magnitude > framePeak[k])
        {
            framePeak[k] = dir.magnitude;
            frameAngle[k] = dir.angle;
            maxR = std::max (maxR, dir.magnitude);
            auto& peak = (*peakArrays[static_cast<size_t> (sector (dir.angle))])[k];
            peak = std::max (peak, dir.magnitude);
        }
    }

    // Outlines: bins 0 and 179 sit exactly at -pi/2 and +pi/2. Each path closes through the
    // centre, and each is stroked as one path: where its segments overlap a pixel counts once.
    for (auto& outline : outlines)
        outline.clear();

    // Whether the outlines draw what they drew last time: once they do, each entry has fallen
    // below the floor or back onto the scan's own peak, and with the same points the next paint
    // draws the same again.
    outlinesSettled = true;

    for (size_t k = 0; k < static_cast<size_t> (binCount); ++k)
    {
        const auto ak = static_cast<float> (k) * pi / 179.0f - halfPi;

        for (size_t p = 0; p < 3; ++p)
        {
            const auto entry = (*peakArrays[p])[k];
            const auto drawn = entry > peakFloor ? entry : 0.0f;
            auto& lastDrawn = drawnPeaks[p * static_cast<size_t> (binCount) + k];
            outlinesSettled = outlinesSettled && ! differ (drawn, lastDrawn);
            lastDrawn = drawn;

            if (! (entry > peakFloor))
                continue;

            const auto point = juce::Point<float> { cx + std::sin (ak) * entry * R, cy - std::cos (ak) * entry * R };

            if (point.isFinite())
                outlines[p].push_back (point);
        }

        for (auto* peaks : peakArrays)
            (*peaks)[k] *= peakDecay;
    }

    const juce::Colour outlineColours[3] = { Palette::accentPurple.withAlpha (outlineAlpha),
                                             Palette::accentViolet.withAlpha (outlineAlpha),
                                             Palette::accentViolet.withAlpha (outlineAlpha) };

    for (size_t p = 0; p < 3; ++p)
    {
        auto& outline = outlines[p];

        if (outline.empty())
            continue;

        const auto first = outline.front();
        outline.push_back ({ cx, cy });
        outline.push_back (first);

        for (size_t i = 0; i + 1 < outline.size(); ++i)
            canvas.addLineToMask (outline[i].x, outline[i].y, outline[i + 1].x, outline[i + 1].y, 1.0f);

        canvas.fillMask (outlineColours[p]);
    }

    // First fan: the scan's peaks spread over twice the angle of the outlines; only the lines
    // that end on or above the baseline are drawn.
    for (size_t j = 0; j < static_cast<size_t> (binCount); ++j)
    {
        if (! (framePeak[j] > peakFloor))
            continue;

        const auto gain = juce::jlimit (0.0f, 1.0f, framePeak[j] * wideFanLength);
        const auto c = static_cast<float> (j) * 2.0f * pi / 179.0f - pi;
        const auto endX = cx + std::sin (c) * gain * R;
        const auto endY = cy - std::cos (c) * gain * R;

        if (! (endY <= cy))
            continue;

        canvas.drawLine (cx, cy, endX, endY, wideFanThickness, sectorColour (std::abs (c) <= quarterPi).withAlpha (wideFanBaseAlpha + wideFanAlphaRange * gain));
    }

    // Second fan: each bin's peak in its own direction, no longer than the decayed peak.
    for (size_t j = 0; j < static_cast<size_t> (binCount); ++j)
    {
        const auto A = framePeak[j];

        if (! (A > peakFloor))
            continue;

        const auto B = frameAngle[j];
        const auto centre = std::abs (B) <= quarterPi;
        const auto threshold = maxR * (centre ? fineFanCentreThreshold : fineFanSideThreshold);
        const auto J = A < threshold ? (A / threshold) * (A / threshold) : 1.0f;
        const auto z = (*peakArrays[static_cast<size_t> (sector (B))])[j];
        const auto length = std::min (z, A) * R * J;

        // Peaks above full scale draw opaque.
        const auto colour = sectorColour (centre).withAlpha (std::min (1.0f, fineFanBaseAlpha + fineFanAlphaRange * A));
        canvas.drawLine (cx, cy, cx + std::sin (B) * length, cy - std::cos (B) * length, fineFanThickness, colour);
    }

    canvas.drawTo (g);
}
