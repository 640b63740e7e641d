/*
 * Blends one premultiplied ARGB colour over a run of 32-bit pixels. Highway's foreach_target
 * includes this file again once per vector target, each copy compiling blendSpan in its own
 * namespace; HWY_EXPORT gathers them in a table, and the exported blendSpan dispatches to the best
 * one at run time. Whole vectors go through the vector loop and the remaining pixels through a
 * scalar loop with the same arithmetic.
 */
#include "displays/PixelKernels.h"

#include <cstddef>

// Compiled once per vector target (see engine/VectorTargets.h): foreach_target.h includes this
// file again for each of them.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "displays/PixelKernels.cpp"
#include <hwy/foreach_target.h> // must come before highway.h

#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();

namespace PixelKernels::HWY_NAMESPACE
{
namespace hn = hwy::HWY_NAMESPACE;

constexpr uint32_t componentMask = 0x00ff00ffu;

/** x with each 16-bit field held at most 255 (juce's clampPixelComponents). */
HWY_INLINE uint32_t clampComponents (uint32_t x)
{
    // Works while each 16-bit field is below 512: a field of 300 has 1 above bit 8, so 0x100 - 1 =
    // 0xFF is ORed in and it masks to 255; a field of 200 ORs in 0x100, which the mask drops.
    return (x | (0x01000100u - ((x >> 8) & componentMask))) & componentMask;
}

void blendSpan (uint32_t* pixels, int count, uint32_t colour)
{
    const auto evenColour = colour & componentMask; // red and blue
    const auto oddColour = (colour >> 8) & componentMask; // alpha and green
    // 256 minus the colour's alpha: alpha 255 keeps 1/256 of the pixel, alpha 0 keeps it whole.
    const auto keep = 0x100u - (oddColour >> 16);

    const hn::ScalableTag<uint32_t> d;
    const auto lanes = static_cast<int> (hn::Lanes (d));
    const auto mask = hn::Set (d, componentMask);
    const auto even = hn::Set (d, evenColour);
    const auto odd = hn::Set (d, oddColour);
    const auto factor = hn::Set (d, keep);
    const auto carry = hn::Set (d, 0x01000100u);

    const auto clamp = [&] (auto x)
    { return hn::And (hn::Or (x, hn::Sub (carry, hn::And (hn::ShiftRight<8> (x), mask))), mask); };

    int i = 0;

    for (; i + lanes <= count; i += lanes)
    {
        const auto p = hn::LoadU (d, pixels + i);
        // A field of at most 255 times keep of at most 256 stays below 65536, so the two fields
        // never carry into each other.
        const auto rb = hn::Add (even, hn::And (hn::ShiftRight<8> (hn::Mul (hn::And (p, mask), factor)), mask));
        const auto ag = hn::Add (odd, hn::And (hn::ShiftRight<8> (hn::Mul (hn::And (hn::ShiftRight<8> (p), mask), factor)), mask));
        hn::StoreU (hn::Or (clamp (rb), hn::ShiftLeft<8> (clamp (ag))), d, pixels + i);
    }

    // The count % lanes pixels left over; a count of zero or less skips both loops.
    for (; i < count; ++i)
    {
        const auto p = pixels[i];
        const auto rb = evenColour + ((((p & componentMask) * keep) >> 8) & componentMask);
        const auto ag = oddColour + (((((p >> 8) & componentMask) * keep) >> 8) & componentMask);
        pixels[i] = clampComponents (rb) | (clampComponents (ag) << 8);
    }
}
} // namespace PixelKernels::HWY_NAMESPACE

HWY_AFTER_NAMESPACE();

#if HWY_ONCE

namespace PixelKernels
{
HWY_EXPORT (blendSpan);

void blendSpan (uint32_t* pixels, int count, uint32_t colour) noexcept
{
    HWY_DYNAMIC_DISPATCH (blendSpan)
    (pixels, count, colour);
}
} // namespace PixelKernels

#endif // HWY_ONCE
