#include "displays/PolarSampleComponent.h"
#include "displays/FrameClock.h"

#include "displays/PolarGrid.h"
#include "look/Palette.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <bit>
#include <limits>

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

/** Smoothing of the correlation per pushed pair. */
constexpr float correlationKeep = 0.95f;
constexpr float correlationTake = 0.05f;

/** Points: 2-pixel dots at alpha 0.98 (byte 0xFA). */
constexpr float dotDiameter = 2.0f;
constexpr float dotAlpha = 0.98f;

/** Party mode: every fourth point beyond 5 % of the radius takes part; points closer than 80 % of
    the radius are joined by faint lines that fade with distance and with the age of the earlier
    point (ages up to 90 draw lines, ages below 40 also a glow dot). */
constexpr int partyStride = 4;
constexpr float partyMinimumRadius = 0.05f;
constexpr float partyReach = 0.8f;
constexpr int partyLineMaxAge = 90;
constexpr int partyGlowMaxAge = 40;
constexpr float partyFadeAges = 120.0f;
constexpr float partyMinimumFade = 0.1f;
constexpr float partyLineAlpha = 0.45f;
constexpr float partyLineThickness = 0.3f;
constexpr float partyGlowAlpha = 0.15f;
constexpr float partyGlowDiameter = 4.0f;
constexpr float particleDiameter = 1.5f;
constexpr float particleAlpha = 0.8f;

/** Particles: born from points above 0.7 magnitude written less than 10 ages ago, on a circle of
    0.45 w about the component's middle, moving 1 pixel per tick in a random direction and living
    for 50 ticks. */
constexpr float particleMinimumMagnitude = 0.7f;
constexpr int particleMaximumAge = 10;
constexpr float particleCircle = 0.45f;
constexpr float particleSpeed = 0.5f;
constexpr float particleStepsPerTick = 2.0f;
constexpr float particleLifePerTick = 0.02f;

/** Largest height of the font whose typeface resized() makes the default sans-serif one. */
constexpr float maxButtonFontHeight = 12.0f;

int ageSince (juce::uint64 now, juce::uint64 writtenAt) noexcept
{
    return static_cast<int> (std::min<juce::uint64> (now - writtenAt, static_cast<juce::uint64> (std::numeric_limits<int>::max())));
}

juce::Colour pointColour (bool folded) noexcept
{
    return folded ? Palette::accentViolet : Palette::accentPurple;
}

/** Whether two stored coordinates differ, bit for bit (a NaN is the same as itself). */
bool differ (float a, float b) noexcept
{
    return std::bit_cast<juce::uint32> (a) != std::bit_cast<juce::uint32> (b);
}
} // namespace

//==============================================================================
PolarSampleComponent::PolarSampleComponent()
{
    particles.reserve (static_cast<size_t> (maxParticles));
    timerSnapshot.reserve (static_cast<size_t> (pointCount));
    paintSnapshot.reserve (static_cast<size_t> (pointCount));
    drawn.reserve (static_cast<size_t> (pointCount));
    nearPoints.reserve (static_cast<size_t> (pointCount / partyStride + 1));

    setSize (200, 200);

    addAndMakeVisible (partyButton);
    partyButton.setButtonText ("Party");
    partyButton.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    partyButton.setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
    partyButton.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    partyButton.setColour (juce::TextButton::textColourOnId, Palette::accentViolet);
    partyButton.setClickingTogglesState (true);
    partyButton.addListener (this);
    partyButton.setToggleState (false, juce::dontSendNotification);
    partyButton.setLookAndFeel (&pillLookAndFeel);

    startTimer (timerIntervalMs);
}

PolarSampleComponent::~PolarSampleComponent()
{
    stopTimer();
    partyButton.removeListener (this);
}

//==============================================================================
void PolarSampleComponent::pushSample (float left, float right) noexcept
{
    pushSamples (&left, &right, 1);
}

void PolarSampleComponent::pushSamples (const float* left, const float* right, int count) noexcept
{
    if (! active.load())
        return;

    juce::ScopedNoDenormals noDenormals;
    const juce::ScopedLock scopedLock (lock);

    // setActive (false) may have cleared the scope since the check above.
    if (! active.load (std::memory_order_relaxed))
        return;

    const auto scaling = rmsScaling.load (std::memory_order_relaxed);
    auto smoothedCorrelation = correlation.load (std::memory_order_relaxed);
    auto smoothedLeft = levelLeft.load (std::memory_order_relaxed);
    auto smoothedRight = levelRight.load (std::memory_order_relaxed);
    std::array<float, ScopeSignal::RmsHistory::size> clampedLeft, clampedRight, rmsLeft, rmsRight;
    auto changed = false;

    for (int done = 0; done < count; done += ScopeSignal::RmsHistory::size)
    {
        const auto n = std::min (ScopeSignal::RmsHistory::size, count - done);

        for (size_t i = 0; i < static_cast<size_t> (n); ++i)
        {
            clampedLeft[i] = juce::jlimit (-1.0f, 1.0f, left[static_cast<size_t> (done) + i]);
            clampedRight[i] = juce::jlimit (-1.0f, 1.0f, right[static_cast<size_t> (done) + i]);
        }

        // Multiplied by the channel's RMS over the last 128 pushes: the cloud shrinks.
        if (scaling)
            rmsHistory.push (clampedLeft.data(), clampedRight.data(), n, rmsLeft.data(), rmsRight.data());

        for (size_t i = 0; i < static_cast<size_t> (n); ++i)
        {
            const auto x = clampedLeft[i];
            const auto y = clampedRight[i];
            const auto px = scaling ? juce::jlimit (-1.0f, 1.0f, x * rmsLeft[i]) : x;
            const auto py = scaling ? juce::jlimit (-1.0f, 1.0f, y * rmsRight[i]) : y;

            // Every other point ages by one push; the new one starts at age 0.
            auto& point = points[static_cast<size_t> (writeIndex)];
            changed = changed || differ (point.x, px) || differ (point.y, py);
            point = { px, py, ++ageCounter };
            writeIndex = (writeIndex + 1) % pointCount;

            // Correlation and levels from the clamped samples, not the scaled ones.
            correlationRing.push (ScopeSignal::correlationValue (x, y));
            smoothedCorrelation = correlationKeep * smoothedCorrelation + correlationTake * correlationRing.mean();
            smoothedLeft = ScopeSignal::followLevel (smoothedLeft, x);
            smoothedRight = ScopeSignal::followLevel (smoothedRight, y);
        }
    }

    correlation.store (smoothedCorrelation, std::memory_order_relaxed);
    levelLeft.store (smoothedLeft, std::memory_order_relaxed);
    levelRight.store (smoothedRight, std::memory_order_relaxed);

    if (changed)
        ++pictureChanges;
}

void PolarSampleComponent::skipPairs (juce::int64 count) noexcept
{
    if (! active.load() || count <= 0)
        return;

    const juce::ScopedLock scopedLock (lock);

    if (! active.load (std::memory_order_relaxed))
        return;

    writeIndex = static_cast<int> ((writeIndex + count % pointCount) % pointCount);

    if (rmsScaling.load (std::memory_order_relaxed))
        rmsHistory.skip (count);
}

void PolarSampleComponent::forgetSignal()
{
    if (! active.load())
        return;

    {
        const juce::ScopedLock scopedLock (lock);

        for (auto& point : points)
            point = { 0.0f, 0.0f, ageCounter };

        correlationRing.clear();
        rmsHistory.clear();
        correlation.store (0.0f);
        levelLeft.store (0.0f);
        levelRight.store (0.0f);
        ++pictureChanges;
    }

    particles.clear();
}

void PolarSampleComponent::setActive (bool on)
{
    if (on == active.load())
        return;

    {
        const juce::ScopedLock scopedLock (lock);
        active.store (on);

        for (auto& point : points)
            point = { 0.0f, 0.0f, ageCounter };

        correlationRing.clear();
        rmsHistory.clear();
        writeIndex = 0;
        correlation.store (0.0f);
        levelLeft.store (0.0f);
        levelRight.store (0.0f);
        ++pictureChanges;
    }

    if (on)
        startTimer (timerIntervalMs);
    else
        stopTimer();

    repaint();
}

void PolarSampleComponent::attachParameters (juce::AudioProcessorValueTreeState& state, const juce::String& partyModeId)
{
    partyAttachment.reset();
    partyAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, partyModeId, partyButton);
}

void PolarSampleComponent::buttonClicked (juce::Button* button)
{
    if (button != &partyButton)
        return;

    partyMode = partyButton.getToggleState();
    repaint();
}

//==============================================================================
PolarSampleComponent::Placement PolarSampleComponent::place (float x, float y) noexcept
{
    const auto magnitude = std::sqrt (x * x + y * y);
    auto angle = std::atan2 (x + y, y - x);
    const auto folded = angle < 0.0f || angle > pi;

    if (folded)
        angle += pi;

    return { angle, folded, magnitude };
}

PolarSampleComponent::Geometry PolarSampleComponent::geometry (float width, float height) noexcept
{
    return PolarGrid::geometry (width, height);
}

juce::Point<float> PolarSampleComponent::screenPosition (const Placement& placement, const Geometry& geo) noexcept
{
    const auto r = std::min (1.0f, placement.magnitude) * geo.radius;
    return { geo.cx + r * std::cos (placement.angle), geo.cy - r * std::sin (placement.angle) };
}

juce::Rectangle<int> PolarSampleComponent::partyButtonBounds (int width, int height) noexcept
{
    // The button grows with the scope once the scope is larger than 200 by 200.
    const auto scale = std::max (1.0, std::min (static_cast<double> (height) / 200.0, static_cast<double> (width) / 200.0));
    const auto f = 0.8 * scale;
    return { 5 + static_cast<int> (30.0 * scale), 5, static_cast<int> (40.0 * f), static_cast<int> (20.0 * f) };
}

void PolarSampleComponent::copyPointsLocked (std::vector<PointState>& destination) const
{
    destination.resize (static_cast<size_t> (pointCount));

    for (size_t i = 0; i < points.size(); ++i)
        destination[i] = { points[i].x, points[i].y, ageSince (ageCounter, points[i].writtenAt) };
}

std::vector<PolarSampleComponent::PointState> PolarSampleComponent::copyPoints() const
{
    std::vector<PointState> result;
    const juce::ScopedLock scopedLock (lock);
    copyPointsLocked (result);
    return result;
}

int PolarSampleComponent::getWriteIndex() const
{
    const juce::ScopedLock scopedLock (lock);
    return writeIndex;
}

//==============================================================================
void PolarSampleComponent::timerCallback()
{
    // The editor hides the frame, not the scope, so the scope's own flag normally stays set.
    if (! isVisible())
        return;

    juce::uint32 changes = 0;

    {
        const juce::ScopedLock scopedLock (lock);
        ++ageCounter; // every point ages by one tick
        copyPointsLocked (timerSnapshot);
        changes = pictureChanges;
    }

    stepParticles();
    spawnParticles (timerSnapshot);

    // A frame that would draw what the last one drew is left out.
    if (changes == requestedChanges && ! (partyMode && partyPictureMoves (timerSnapshot)))
        return;

    requestedChanges = changes;
    RepaintPacer::repaintPaced (*this);
}

bool PolarSampleComponent::partyPictureMoves (const std::vector<PointState>& snapshot) const noexcept
{
    if (! particles.empty())
        return true;

    // Lines and glows start from points beyond partyMinimumRadius of the radius and fade with the
    // age of the point until partyLineMaxAge.
    return std::any_of (snapshot.begin(), snapshot.end(), [] (const PointState& point)
                        { return point.age <= partyLineMaxAge && std::sqrt (point.x * point.x + point.y * point.y) > partyMinimumRadius; });
}

void PolarSampleComponent::stepParticles()
{
    for (auto& particle : particles)
    {
        particle.life -= particleLifePerTick;
        particle.x += particleStepsPerTick * particle.vx;
        particle.y += particleStepsPerTick * particle.vy;
    }

    particles.erase (std::remove_if (particles.begin(), particles.end(), [] (const Particle& p)
                                     { return p.life <= 0.0f; }),
                     particles.end());
}

void PolarSampleComponent::spawnParticles (const std::vector<PointState>& snapshot)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    auto& random = juce::Random::getSystemRandom();

    for (const auto& point : snapshot)
    {
        if (static_cast<int> (particles.size()) >= maxParticles)
            break;

        // The age first, then the magnitude as place() finds it: the angle only for a point that
        // spawns.
        if (point.age >= particleMaximumAge || ! (std::sqrt (point.x * point.x + point.y * point.y) > particleMinimumMagnitude))
            continue;

        const auto placement = place (point.x, point.y);

        // Particles start on a circle about the component's middle, not about the drawing
        // centre, and may start outside the component.
        const auto r = particleCircle * w * std::min (1.0f, placement.magnitude);
        const auto theta = 2.0f * pi * random.nextFloat();
        particles.push_back ({ w / 2.0f + r * std::cos (placement.angle),
                               h / 2.0f - r * std::sin (placement.angle),
                               particleSpeed * std::cos (theta),
                               particleSpeed * std::sin (theta),
                               1.0f,
                               pointColour (placement.folded) });
    }
}

//==============================================================================
void PolarSampleComponent::resized()
{
    const auto bounds = partyButtonBounds (getWidth(), getHeight());
    partyButton.setBounds (bounds);

    // The typeface does not depend on the height; the button's text size is left to the
    // look-and-feel's text-button font.
    const auto fontHeight = std::min (0.8f * static_cast<float> (bounds.getHeight()), maxButtonFontHeight);
    getLookAndFeel().setDefaultSansSerifTypeface (juce::Font (fontHeight).getTypefacePtr());
}

void PolarSampleComponent::parentHierarchyChanged()
{
    StaticLayer::updateOpacity (*this);
}

void PolarSampleComponent::paint (juce::Graphics& g)
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    const auto geo = geometry (static_cast<float> (getWidth()), static_cast<float> (getHeight()));
    const auto R = geo.radius;

    if (! (R > 0.0f))
        return;

    // The grid comes from its layer; every mark of the frame goes into the canvas, which is drawn
    // whole at the end.
    gridLayer.beginFrame (canvas, *this, PixelGrid::of (g));

    {
        const juce::ScopedLock scopedLock (lock);
        copyPointsLocked (paintSnapshot);
    }

    // The points as drawn, in slot order; a point whose position is not finite is left out.
    drawn.clear();

    for (const auto& point : paintSnapshot)
    {
        const auto placement = place (point.x, point.y);
        const auto position = screenPosition (placement, geo);

        if (position.isFinite())
            drawn.push_back ({ position, std::min (1.0f, placement.magnitude) * R, placement.folded, point.age });
    }

    if (partyMode)
    {
        nearPoints.clear();

        for (size_t i = 0; i < drawn.size(); i += partyStride)
            if (drawn[i].r > partyMinimumRadius * R)
                nearPoints.push_back (i);

        const auto reach = partyReach * R;

        for (size_t i = 0; i < nearPoints.size(); ++i)
        {
            const auto& a = drawn[nearPoints[i]];

            if (a.age > partyLineMaxAge)
                continue;

            const auto fade = std::max (partyMinimumFade, 1.0f - static_cast<float> (a.age) / partyFadeAges);
            const auto colourA = pointColour (a.folded);

            for (size_t j = i + 1; j < nearPoints.size(); ++j)
            {
                const auto& b = drawn[nearPoints[j]];
                const auto dx = b.position.x - a.position.x;
                const auto dy = b.position.y - a.position.y;

                if (std::abs (dx) <= reach && std::abs (dy) <= reach && dx * dx + dy * dy < reach * reach)
                {
                    const auto distance = std::sqrt (dx * dx + dy * dy);
                    const auto colour = a.r > b.r ? colourA : pointColour (b.folded);
                    canvas.drawLine (a.position.x,
                                     a.position.y,
                                     b.position.x,
                                     b.position.y,
                                     partyLineThickness,
                                     colour.withAlpha ((1.0f - distance / reach) * fade * partyLineAlpha));
                }
            }

            if (a.age < partyGlowMaxAge)
            {
                const auto diameter = partyGlowDiameter * fade;
                canvas.fillEllipse (a.position.x - diameter / 2.0f, a.position.y - diameter / 2.0f, diameter, colourA.withAlpha (partyGlowAlpha * fade));
            }
        }

        for (const auto& particle : particles)
        {
            const auto diameter = particleDiameter * particle.life;
            canvas.fillEllipse (particle.x - diameter / 2.0f, particle.y - diameter / 2.0f, diameter, particle.colour.withAlpha (particleAlpha * particle.life));
        }
    }

    for (const auto& point : drawn)
        canvas.fillEllipse (point.position.x - dotDiameter / 2.0f, point.position.y - dotDiameter / 2.0f, dotDiameter, pointColour (point.folded).withAlpha (dotAlpha));

    canvas.drawTo (g);
}
