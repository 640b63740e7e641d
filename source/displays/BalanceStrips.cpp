/*
 * Draws the horizontal balance strips and decides when they must be redrawn. All three strip
 * components paint through BalanceStrip::paint with their own scale fraction, and each paint first
 * stores the value it draws in paintedValue. Their timers compare the current value with that
 * stored one through drawsTheSame, so RepaintPacer is asked for a repaint only when the marker
 * would move to other pixels, appear or vanish. PolarSampleBalance also skips while hidden and
 * limits its rate with its own clock.
 */
#include "displays/BalanceStrips.h"
#include "displays/FrameClock.h"

#include "look/Palette.h"

#include <cmath>

namespace
{
constexpr float fullWidth = 1.0f;
// The polar strips' scale spans 90 % of the width, which leaves 5 % empty at each end.
constexpr float polarScopeWidth = 0.9f;
constexpr float tickHalfLength = 3.0f;
constexpr int labelY = 12;
constexpr int labelWidth = 20;
constexpr int labelHeight = 12;
constexpr float fontHeight = 12.0f;
constexpr float markerDiameter = 6.0f;

/** Shortest time between two repaints of the polar sample strip, in seconds. */
constexpr double minimumRepaintInterval = 0.016;

/** Whether a strip that painted `painted` (NaN before its first paint) must paint `value`. */
bool needsRepaint (float value, float painted, const juce::Component& strip, float scaleFraction) noexcept
{
    return std::isnan (painted) || ! BalanceStrip::drawsTheSame (value, painted, static_cast<float> (strip.getWidth()), scaleFraction);
}
} // namespace

juce::Range<float> BalanceStrip::scale (float width, float scaleFraction) noexcept
{
    const auto length = scaleFraction * width;
    // Centres the scale: width 200 at fraction 0.9 gives length 180 starting at 10, so it ends at
    // 190.
    return juce::Range<float>::withStartAndLength ((width - length) / 2.0f, length);
}

float BalanceStrip::markerX (float value, float width, float scaleFraction) noexcept
{
    const auto s = scale (width, scaleFraction);
    // Maps -1..+1 linearly onto the scale, with -1 at its start, 0 at its centre and +1 at its
    // end; with the scale above, 0.5 gives 10 + 90 + 45 = 145.
    return s.getStart() + s.getLength() / 2.0f + value * s.getLength() / 2.0f;
}

bool BalanceStrip::drawsTheSame (float a, float b, float width, float scaleFraction) noexcept
{
    // paint draws no marker for these.
    const auto hasMarker = [] (float v)
    { return v != 0.0f && std::isfinite (v); };

    // A marker that appears or vanishes always changes the strip, wherever it is placed.
    if (hasMarker (a) != hasMarker (b))
        return false;

    // The marker is drawn at markerX: the same float draws the same pixels.
    return ! hasMarker (a) || markerX (a, width, scaleFraction) == markerX (b, width, scaleFraction);
}

void BalanceStrip::paint (juce::Graphics& g, float width, float value, float scaleFraction)
{
    const auto s = scale (width, scaleFraction);
    const auto x0 = s.getStart();
    const auto centre = x0 + s.getLength() / 2.0f;

    g.setColour (Palette::darkGrey);
    g.drawLine (x0, lineY, s.getEnd(), lineY, 1.0f);
    g.drawLine (centre, lineY - tickHalfLength, centre, lineY + tickHalfLength, 1.0f);

    g.setFont (juce::Font (fontHeight));
    g.drawText ("L", juce::Rectangle<int> (static_cast<int> (x0), labelY, labelWidth, labelHeight), juce::Justification::centredLeft);
    g.drawText ("R", juce::Rectangle<int> (static_cast<int> (s.getEnd() - static_cast<float> (labelWidth)), labelY, labelWidth, labelHeight), juce::Justification::centredRight);

    // This is the same no-marker test that drawsTheSame makes; the two must stay in step, or the
    // timers would skip repaints that are needed or repeat ones that change nothing.
    if (value == 0.0f || ! std::isfinite (value))
        return;

    g.setColour (Palette::accentPurple);
    g.fillEllipse (markerX (value, width, scaleFraction) - markerDiameter / 2.0f, lineY - markerDiameter / 2.0f, markerDiameter, markerDiameter);
}

StereoBalanceComponent::~StereoBalanceComponent()
{
    stopTimer();
}

void StereoBalanceComponent::paint (juce::Graphics& g)
{
    // Recorded before drawing, so that the timer compares against exactly the value this paint
    // shows.
    paintedValue = value;
    BalanceStrip::paint (g, static_cast<float> (getWidth()), value, fullWidth);
}

void StereoBalanceComponent::timerCallback()
{
    if (needsRepaint (value, paintedValue, *this, fullWidth))
        RepaintPacer::repaintPaced (*this);
}

PolarLevelBalance::~PolarLevelBalance()
{
    stopTimer();
}

void PolarLevelBalance::paint (juce::Graphics& g)
{
    paintedValue = value;
    BalanceStrip::paint (g, static_cast<float> (getWidth()), value, polarScopeWidth);
}

void PolarLevelBalance::timerCallback()
{
    if (needsRepaint (value, paintedValue, *this, polarScopeWidth))
        RepaintPacer::repaintPaced (*this);
}

PolarSampleBalance::~PolarSampleBalance()
{
    stopTimer();
}

void PolarSampleBalance::paint (juce::Graphics& g)
{
    paintedValue = value;
    BalanceStrip::paint (g, static_cast<float> (getWidth()), value, polarScopeWidth);
}

void PolarSampleBalance::timerCallback()
{
    // Only the strip's own flag counts: hiding the frame around it does not stop the repaints.
    if (! isVisible())
        return;

    // Skips when less than 16 ms have passed since the last requested repaint, or when the strip
    // would draw the same; with the default clock, lastRepaintMs starts at 0, so the first visible
    // tick is never held back.
    if (static_cast<double> (clock() - lastRepaintMs) * 0.001 < minimumRepaintInterval || ! needsRepaint (value, paintedValue, *this, polarScopeWidth))
        return;

    RepaintPacer::repaintPaced (*this);
    // Stamped only when a repaint is asked for, so skipped ticks do not push the next repaint
    // further away.
    lastRepaintMs = clock();
}
