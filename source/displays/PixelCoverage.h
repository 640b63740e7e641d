#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

/** How the pixel canvas turns a pixel's coverage into a blend; shared by its drawing files. */
namespace PixelCoverage
{
/** Coverage 0..1 as a blending level 0..255. */
inline uint32_t levelFor (float coverage) noexcept
{
    return static_cast<uint32_t> (std::min (1.0f, coverage) * 255.0f + 0.5f);
}

/** Blends the colour into the pixel at a coverage level, as juce's edge-table fillers do: a
    full level blends the colour itself. */
inline void blendAtLevel (juce::PixelARGB& pixel, juce::PixelARGB colour, uint32_t level) noexcept
{
    if (level >= 255)
        pixel.blend (colour);
    else if (level != 0)
        pixel.blend (colour, level);
}

/** A coordinate as an int, held within [low, high] first so that huge values cannot overflow. */
inline int clampedFloor (float value, int low, int high) noexcept
{
    return static_cast<int> (std::floor (std::clamp (value, static_cast<float> (low), static_cast<float> (high))));
}
} // namespace PixelCoverage
