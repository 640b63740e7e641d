#pragma once

#include "displays/FrameClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Gui
{
/** A level bar that grows upwards, polled from a value function.

    Once per frame (a 16 ms frame timer) the meter reads the value function once and advances the
    smoothing by one step: a fast attack (0.005 s) while the value rises, a slower release (0.2 s)
    while it falls, and a peak that follows the smoothed level up at once and decays with 0.38 s.
    Every fifth step the peak is sampled into the number that the meter can show instead of, or
    as well as, the bar. The timer repaints only the rows that the step changed (none once the
    bar's top stops moving and the number's text stays the same); a paint that no timer step came
    before (the timer stopped, or a repaint of the whole window) takes the step itself.

    The bar spans -100 dB (6 pixels high) to +6 dB (the full height less a 2-pixel margin at top
    and bottom). Message thread only; the value function may read values that another thread
    writes, as long as each read is whole.
*/
class HorizontalMeter : public juce::Component, public FrameTimer
{
public:
    /** Starts at the floor and starts the repaint timer.

        @param valueSource   returns the level to show, in dB; must not be empty
        @param overlay       paint the more opaque overlay gradient over the bar
        @param barHidden     draw neither the bar nor its background
        @param showPeakText  draw the sampled peak as a number with one decimal place
    */
    HorizontalMeter (std::function<float()> valueSource, bool overlay, bool barHidden, bool showPeakText);
    ~HorizontalMeter() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The displayed, smoothed level in dB. */
    float getLevel() const noexcept { return level; }

    /** The decaying peak of the displayed level in dB. */
    float getPeak() const noexcept { return peak; }

    /** The peak as sampled every fifth paint: the number shown and what colours it. */
    float getShownPeak() const noexcept { return shownPeak; }

    /** The height in pixels of the bar for a level in a component of the given height:
        (height - 6) (level + 100) / 106 + 6, limited to 0 .. max (0, height - 4). */
    static float barHeightFor (int componentHeight, float levelDb) noexcept;

    /** The level every meter starts from, and what a reading that is not a number counts as. */
    static constexpr float floorDb = -100.0f;

    /** Paints per second that the timer aims at; the smoothing steps assume this rate. */
    static constexpr int refreshRateHz = 60;

    /** Time constants, in seconds, of the attack, the release and the peak's decay. */
    static constexpr double attackSeconds = 0.005;
    static constexpr double releaseSeconds = 0.2;
    static constexpr double peakReleaseSeconds = 0.38;

    /** The peak number is sampled once per this many paints. */
    static constexpr int paintsPerPeakSample = 5;

    /** Takes the frame's step and repaints what it changed. */
    void timerCallback() override;

    /** After its window has been out of sight, takes the steps of the frames it missed from the
        reading as it is now (at most maxCatchUpSteps of them), so that the first frame shows what
        a meter that stayed on the screen would show, and repaints the whole meter. */
    void catchUp (int missedCalls) override;

    /** Ten seconds of steps: by then the slowest smoothing (the peak's) has settled. */
    static constexpr int maxCatchUpSteps = 10 * refreshRateHz;

private:
    /** One step of the smoothing, from one reading of the value function. */
    void advance();

    /** The rows that differ between what is shown and what a paint would draw now (empty if
        none). */
    juce::Rectangle<int> changedArea() const;

    /** Whether the sampled peak `number` draws another text or colour than `shown` does. */
    bool numberDrawsOtherwise (float number, float shown) const;

    /** Both gradients run from the bottom edge (quiet colour) to the top edge (loud colour). */
    void rebuildGradients();

    /** One smoothing step: y += (x - y) c, in double precision, stored as float. */
    static float stepTowards (float current, float target, double coefficient) noexcept;

    std::function<float()> valueSource;
    juce::ColourGradient barGradient;
    juce::ColourGradient overlayGradient;

    float level = floorDb;
    float peak = floorDb;
    float shownPeak = floorDb;
    int paintCount = 0;
    bool steppedSincePaint = false;

    /** The level and number shown: drawn by the last paint, or asked for by the last repaint
        request (the start values before either). */
    float shownLevel = floorDb;
    float shownNumber = floorDb;

    /** The sampled peak last compared with the shown number, and the outcome. */
    mutable float lastComparedNumber = floorDb;
    mutable bool lastComparison = false;

    const double attackCoeff;
    const double releaseCoeff;
    const double peakReleaseCoeff;

    const bool overlay;
    const bool barHidden;
    const bool showPeakText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HorizontalMeter)
};
} // namespace Gui
