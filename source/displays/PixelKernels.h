#pragma once

#include <cstdint>

/** The vector kernel of the pixel canvas (see PixelCanvas): one colour blended over a run of
    pixels, which the area under a spectrum curve needs for most of its pixels every frame.

    Compiled for every vector target, the best one chosen at run time (engine/VectorTargets.h);
    every target gives the same bits as the one-pixel-at-a-time form.
*/
namespace PixelKernels
{
/** Blends a premultiplied ARGB colour over count premultiplied ARGB pixels, as
    juce::PixelARGB::blend (colour) does to each: per pair of channels (red and blue, alpha and
    green, 8 bits each in 16-bit fields)

        result = clamp (colour + ((pixel * (256 - colour alpha)) >> 8)), clamp (x) = min (x, 255) */
void blendSpan (uint32_t* pixels, int count, uint32_t colour) noexcept;
} // namespace PixelKernels
