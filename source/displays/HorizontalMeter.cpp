#include "displays/HorizontalMeter.h"
#include "displays/FrameClock.h"

#include "look/Palette.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Gui
{
namespace
{
    /** One-pole smoothing coefficient for a time constant at the meter's paint rate:
        c = 1 - exp (-(1 / rate) / tau). */
    double coefficientFor (double timeConstantSeconds)
    {
        return 1.0 - std::exp (-(1.0 / HorizontalMeter::refreshRateHz) / timeConstantSeconds);
    }

    constexpr float margin = 2.0f; // between the component's edge and the bar's background
    constexpr float cornerSize = 3.0f;
    constexpr float minimumBarHeight = 6.0f; // the bar's height at the floor
    constexpr float rangeDb = 106.0f; // -100 dB to +6 dB
    constexpr float peakFontHeight = 12.0f;
    constexpr int peakTextRaise = 4; // the peak number sits this far above the bottom edge

    /** How far the peak number may be narrowed to fit the meter, as the read-outs' numbers are:
        "-100.0" in a 30-pixel meter needs about 0.88. */
    constexpr float narrowestPeakTextScale = 0.6f;

    /** A reading as the smoothing takes it: a NaN counts as the floor, and infinities are held
        at the largest finite float, so that one bad reading cannot leave the meter NaN for good. */
    float sanitise (float reading) noexcept
    {
        if (std::isnan (reading))
            return HorizontalMeter::floorDb;

        constexpr auto largest = std::numeric_limits<float>::max();
        return juce::jlimit (-largest, largest, reading);
    }
} // namespace

HorizontalMeter::HorizontalMeter (std::function<float()> source, bool shouldOverlay, bool shouldHideBar, bool shouldShowPeakText)
    : valueSource (std::move (source)),
      attackCoeff (coefficientFor (attackSeconds)),
      releaseCoeff (coefficientFor (releaseSeconds)),
      peakReleaseCoeff (coefficientFor (peakReleaseSeconds)),
      overlay (shouldOverlay),
      barHidden (shouldHideBar),
      showPeakText (shouldShowPeakText)
{
    // Gradients for the size the meter has now, so that no paint meets an empty gradient.
    rebuildGradients();

    // 1000 / 60 in whole milliseconds: 16 ms.
    startTimer (1000 / refreshRateHz);
}

HorizontalMeter::~HorizontalMeter()
{
    stopTimer();
    valueSource = nullptr;
}

void HorizontalMeter::timerCallback()
{
    // The frame's step happens here, and the paint that follows draws it. Only the rows that
    // change are repainted: those between the bar's shown and new top, with the rounded corners
    // below them, and the number when its text changes.
    advance();
    steppedSincePaint = true;

    const auto area = changedArea();

    if (area.isEmpty())
        return;

    shownLevel = level;
    shownNumber = shownPeak;
    RepaintPacer::repaintPaced (*this, area);
}

void HorizontalMeter::catchUp (int missedCalls)
{
    for (int step = 0; step < std::min (missedCalls, maxCatchUpSteps); ++step)
        advance();

    RepaintPacer::repaintPaced (*this);
}

bool HorizontalMeter::numberDrawsOtherwise (float number, float shown) const
{
    if (number == shown)
        return false;

    // The text is formatted only when the sampled peak has moved since the last look at it: a
    // peak that keeps easing by less than a tenth of a dB would otherwise be formatted every
    // frame.
    if (number != lastComparedNumber)
    {
        lastComparedNumber = number;
        lastComparison = juce::String (number, 1) != juce::String (shown, 1) || (number >= 0.0f) != (shown >= 0.0f);
    }

    return lastComparison;
}

juce::Rectangle<int> HorizontalMeter::changedArea() const
{
    const auto oldLevel = shownLevel;
    const auto oldShownPeak = shownNumber;
    juce::Rectangle<int> area;

    // What paint draws: the bar's height and the number's text. A level easing into its target
    // changes for seconds after the bar's height has stopped changing, and the number shows one
    // decimal place. Both are compared with what is shown (painted, or asked to be), so that
    // small steps add up.
    const auto barMoved = barHeightFor (getHeight(), level) != barHeightFor (getHeight(), oldLevel);
    const auto numberChanged = showPeakText && numberDrawsOtherwise (shownPeak, oldShownPeak);

    if (! barHidden && barMoved)
    {
        const auto fullHeight = static_cast<float> (juce::jmax (0, getHeight() - 4));
        const auto oldTop = fullHeight + margin - barHeightFor (getHeight(), oldLevel);
        const auto newTop = fullHeight + margin - barHeightFor (getHeight(), level);
        const auto first = static_cast<int> (std::floor (std::min (oldTop, newTop))) - 1;
        const auto last = static_cast<int> (std::ceil (std::max (oldTop, newTop) + cornerSize)) + 1;
        area = { 0, first, getWidth(), last - first + 1 };
    }

    if (showPeakText && numberChanged)
    {
        // The number sits on the bottom edge, raised by a few pixels.
        const auto textHeight = static_cast<int> (std::ceil (peakFontHeight)) + 2 * peakTextRaise;
        const juce::Rectangle<int> text (0, getHeight() - textHeight, getWidth(), textHeight);
        area = area.isEmpty() ? text : area.getUnion (text);
    }

    return area.getIntersection (getLocalBounds());
}

void HorizontalMeter::advance()
{
    const auto reading = sanitise (valueSource());

    // Fast attack while rising, slower release while falling.
    level = stepTowards (level, reading, reading > level ? attackCoeff : releaseCoeff);

    // The peak follows the level up at once and decays towards it.
    peak = level > peak ? level : stepTowards (peak, level, peakReleaseCoeff);

    if (++paintCount >= paintsPerPeakSample)
    {
        paintCount = 0;
        shownPeak = peak;
    }
}

float HorizontalMeter::stepTowards (float current, float target, double coefficient) noexcept
{
    return static_cast<float> (static_cast<double> (current) + (static_cast<double> (target) - static_cast<double> (current)) * coefficient);
}

float HorizontalMeter::barHeightFor (int componentHeight, float levelDb) noexcept
{
    const auto fullHeight = static_cast<float> (juce::jmax (0, componentHeight - 4));

    // The bar covers -100 dB (6 pixels) to +6 dB (the full height); components of 5 pixels or
    // less would give negative heights for very loud levels, hence the lower limit.
    const auto height = static_cast<float> (componentHeight) - minimumBarHeight;
    const auto b = height * (levelDb - floorDb) / rangeDb + minimumBarHeight;

    return juce::jlimit (0.0f, fullHeight, b);
}

void HorizontalMeter::paint (juce::Graphics& g)
{
    // One step per frame: taken by the frame timer when it runs, else by the paint.
    if (! steppedSincePaint)
        advance();

    steppedSincePaint = false;
    shownLevel = level;
    shownNumber = shownPeak;

    const auto width = static_cast<float> (juce::jmax (0, getWidth() - 4));
    const auto fullHeight = static_cast<float> (juce::jmax (0, getHeight() - 4));

    if (! barHidden)
    {
        g.setColour (Palette::Meter::barBackground);
        g.fillRoundedRectangle (margin, margin, width, fullHeight, cornerSize);

        const auto b = barHeightFor (getHeight(), level);
        const auto top = fullHeight + margin - b;

        g.setGradientFill (barGradient);
        g.fillRoundedRectangle (margin, top, width, b, cornerSize);

        if (overlay)
        {
            g.setGradientFill (overlayGradient);
            g.fillRoundedRectangle (margin, top, width, b, cornerSize);
        }
    }

    g.setColour (shownPeak >= 0.0f ? Palette::Meter::peakTextHot : Palette::Meter::peakTextNormal);

    if (showPeakText)
    {
        // A number wider than the meter is narrowed rather than cut short: "-100.0" must not
        // read as "-10...". Only past the narrowest scale does it end with an ellipsis.
        g.setFont (peakFontHeight);
        g.drawFittedText (juce::String (shownPeak, 1),
                          juce::Rectangle<int> (0, -peakTextRaise, getWidth(), getHeight()),
                          juce::Justification::centredBottom,
                          1,
                          narrowestPeakTextScale);
    }
}

void HorizontalMeter::resized()
{
    rebuildGradients();
}

void HorizontalMeter::rebuildGradients()
{
    const auto bottom = static_cast<float> (getHeight());

    barGradient = juce::ColourGradient (Palette::Meter::barBottom, 0.0f, bottom, Palette::Meter::barTop, 0.0f, 0.0f, false);
    barGradient.addColour (0.5, Palette::Meter::barMiddle);

    overlayGradient = juce::ColourGradient (Palette::Meter::overlayBottom, 0.0f, bottom, Palette::Meter::overlayTop, 0.0f, 0.0f, false);
    overlayGradient.addColour (0.5, Palette::Meter::overlayMiddle);
}
} // namespace Gui
