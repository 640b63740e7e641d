#pragma once

#include "displays/FrameClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <limits>

/** A source of the current time in milliseconds (juce::Time::currentTimeMillis unless a test
    puts in its own clock). */
using MillisecondClock = std::function<juce::int64()>;

/** Drawing of the horizontal balance strips: a scale from "L" to "R" with a centre tick and a
    purple marker at `value` (-1 all left, +1 all right; exactly 0 draws no marker). The scale
    spans `scaleFraction` of the width, centred. */
namespace BalanceStrip
{
/** Left end and length of the scale in a strip of the given width. */
juce::Range<float> scale (float width, float scaleFraction) noexcept;

/** Centre x of the marker for a balance value. */
float markerX (float value, float width, float scaleFraction) noexcept;

/** Height of the scale line. */
static constexpr float lineY = 10.0f;

void paint (juce::Graphics&, float width, float value, float scaleFraction);

/** Whether two balance values draw the same strip: both without a marker (0, or not a number),
    or both with one at the same markerX. A value easing towards 0 goes on changing for many
    seconds after its marker has stopped moving. */
bool drawsTheSame (float a, float b, float width, float scaleFraction) noexcept;
} // namespace BalanceStrip

/** Balance strip of the Lissajous frame: the scale over the full width; repaints on its own
    timer (the frame starts it at 33 ms) when `value` draws a strip other than the one painted.
    The frame writes `value`. */
class StereoBalanceComponent : public juce::Component, public FrameTimer
{
public:
    StereoBalanceComponent() = default;
    ~StereoBalanceComponent() override;

    void paint (juce::Graphics&) override;
    void timerCallback() override;

    float value = 0.0f;

    /** The value the last paint drew; the timer repaints only when `value` draws otherwise. */
    float paintedValue = std::numeric_limits<float>::quiet_NaN();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StereoBalanceComponent)
};

/** Balance strip of the polar level frame: the scale over 90 % of the width; repaints on its own
    timer (33 ms). */
class PolarLevelBalance : public juce::Component, public FrameTimer
{
public:
    PolarLevelBalance() = default;
    ~PolarLevelBalance() override;

    void paint (juce::Graphics&) override;
    void timerCallback() override;

    float value = 0.0f;

    /** The value the last paint drew; the timer repaints only when `value` draws otherwise. */
    float paintedValue = std::numeric_limits<float>::quiet_NaN();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PolarLevelBalance)
};

/** Balance strip of the polar sample frame: draws as PolarLevelBalance; its timer (16 ms)
    repaints at most once per 16 ms and only while the strip's own visible flag is set. */
class PolarSampleBalance : public juce::Component, public FrameTimer
{
public:
    PolarSampleBalance() = default;
    ~PolarSampleBalance() override;

    void paint (juce::Graphics&) override;
    void timerCallback() override;

    float value = 0.0f;

    /** The value the last paint drew; the timer repaints only when `value` draws otherwise. */
    float paintedValue = std::numeric_limits<float>::quiet_NaN();

    /** Time of the last repaint, in milliseconds of `clock`. */
    juce::int64 lastRepaintMs = 0;

    MillisecondClock clock = []
    { return juce::Time::currentTimeMillis(); };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PolarSampleBalance)
};
