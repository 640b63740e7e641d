/*
 * Draws the correlation scale: a vertical line at lineX between margins of 12 pixels, ticks
 * labelled +1, 0 and -1, and a purple dot at `value`. The static y helpers share one mapping, so
 * the marks and the dot agree at any height.
 */
#include "displays/PolarityLines.h"

#include "look/Palette.h"

namespace
{
/** Space kept free above and below the scale. */
constexpr float scaleMargin = 12.0f;
constexpr float tickHalfLength = 3.0f;
constexpr float labelX = 18.0f;
constexpr int labelWidth = 20;
constexpr int labelHeight = 12;
constexpr float fontHeight = 12.0f;
constexpr float markerDiameter = 6.0f;
} // namespace

float PolarityLine::topY (float height) noexcept
{
    // Works out to scaleMargin whatever the height; for height 100, 50 - 38 = 12.
    return height / 2.0f - (height - 2.0f * scaleMargin) / 2.0f;
}

float PolarityLine::middleY (float height) noexcept
{
    return topY (height) + (height - 2.0f * scaleMargin) / 2.0f;
}

float PolarityLine::bottomY (float height) noexcept
{
    return topY (height) + (height - 2.0f * scaleMargin);
}

float PolarityLine::markerY (float value, float height) noexcept
{
    const auto length = height - 2.0f * scaleMargin;
    // Maps +1 to the top and -1 to the bottom; for height 100 and value 0.5, (1 - 0.75) x 76 + 12
    // = 31.
    return (1.0f - (value + 1.0f) / 2.0f) * length + topY (height);
}

void PolarityLine::paint (juce::Graphics& g)
{
    const auto h = static_cast<float> (getHeight());
    const auto top = topY (h);
    const auto bottom = bottomY (h);

    g.setColour (Palette::darkGrey);
    g.drawLine (lineX, top, lineX, bottom, 1.0f);
    g.setFont (juce::Font (fontHeight));

    const std::pair<float, const char*> marks[] = { { top, "+1" }, { middleY (h), "0" }, { bottom, "-1" } };

    for (const auto& [y, label] : marks)
    {
        g.drawLine (lineX - tickHalfLength, y, lineX + tickHalfLength, y, 1.0f);
        // The 12-pixel label box starts 6 above the tick, centring the text on it.
        g.drawText (label, juce::Rectangle<int> (static_cast<int> (labelX), static_cast<int> (y - 6.0f), labelWidth, labelHeight), juce::Justification::centredLeft);
    }

    // A non-finite value would place the dot nowhere meaningful, so it is skipped like zero.
    if (value == 0.0f || ! std::isfinite (value))
        return;

    g.setColour (Palette::accentPurple);
    g.fillEllipse (lineX - markerDiameter / 2.0f, markerY (value, h) - markerDiameter / 2.0f, markerDiameter, markerDiameter);
}
