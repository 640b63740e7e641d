#pragma once

#include <juce_graphics/juce_graphics.h>

/** How the window's size is kept in the two window-size parameters ("windowWidth" and
    "windowHeight"): a normalised value v stands for a width of 760 + 340 v pixels and a height of
    650 + 150 v, so 0 is the smallest size and 1 is 1100 by 800. The editor writes the size there
    whenever its layout changes and opens at the size it finds there. */
namespace WindowSize
{
/** The size that the values 0 stand for, the window's smallest. */
inline constexpr int smallestWidth = 760;
inline constexpr int smallestHeight = 650;

/** How many pixels the values span from 0 to 1. */
inline constexpr float widthSpan = 340.0f;
inline constexpr float heightSpan = 150.0f;

/** The normalised values (width, height) that keep a size, each limited to 0..1: a size beyond
    1100 by 800 is kept as 1100 by 800. */
juce::Point<float> toParameterValues (juce::Point<int> size) noexcept;

/** The size that normalised values (width, height) stand for: 760 + 340 v by 650 + 150 v,
    computed in single precision and truncated toward zero. Every size that toParameterValues
    keeps comes back unchanged. */
juce::Point<int> fromParameterValues (juce::Point<float> values) noexcept;
} // namespace WindowSize
