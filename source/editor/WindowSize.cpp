/*
 * Converts between a window size in pixels and the two normalised window-size parameter values,
 * and checks at compile time that the parameter table's ranges start and end at the sizes that 0
 * and 1 stand for.
 */
#include "editor/WindowSize.h"

#include "processor/ParameterTable.h"

// The parameters' ranges are the sizes that 0 and 1 stand for.
static_assert (ParameterTable::rowOf (ParameterIds::windowWidth).start == static_cast<float> (WindowSize::smallestWidth));
static_assert (ParameterTable::rowOf (ParameterIds::windowWidth).end == static_cast<float> (WindowSize::smallestWidth) + WindowSize::widthSpan);
static_assert (ParameterTable::rowOf (ParameterIds::windowHeight).start == static_cast<float> (WindowSize::smallestHeight));
static_assert (ParameterTable::rowOf (ParameterIds::windowHeight).end == static_cast<float> (WindowSize::smallestHeight) + WindowSize::heightSpan);

namespace WindowSize
{
juce::Point<float> toParameterValues (juce::Point<int> size) noexcept
{
    // Clamping keeps any size outside the span at an end: a width of 930 gives (930 - 760) / 340 =
    // 0.5, and a width of 700 gives 0.
    const auto normalised = [] (int pixels, int smallest, float span)
    { return juce::jlimit (0.0f, 1.0f, (static_cast<float> (pixels) - static_cast<float> (smallest)) / span); };

    return { normalised (size.x, smallestWidth, widthSpan), normalised (size.y, smallestHeight, heightSpan) };
}

juce::Point<int> fromParameterValues (juce::Point<float> values) noexcept
{
    // Truncates rather than rounds, so a value of 0.5 gives 0.5 * 340 + 760 = 930.
    const auto pixels = [] (float value, int smallest, float span)
    { return static_cast<int> (value * span + static_cast<float> (smallest)); };

    return { pixels (values.x, smallestWidth, widthSpan), pixels (values.y, smallestHeight, heightSpan) };
}
} // namespace WindowSize
