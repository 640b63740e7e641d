#include "displays/RmsLaneFold.h"

#include <algorithm>
#include <cassert>
#include <cstddef>

// Compiled once per vector target (see engine/VectorTargets.h): foreach_target.h includes this
// file again for each of them.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "displays/RmsLaneFold.cpp"
#include <hwy/foreach_target.h> // must come before highway.h

#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();

namespace RmsLaneFold::HWY_NAMESPACE
{
namespace hn = hwy::HWY_NAMESPACE;

/** The ramp of a group of accumulators, from accumulator k on: over the slots where the lanes of
    accumulator k start one by one, the accumulators before it (all of whose lanes have started)
    add every slot, accumulator k adds it in the lanes that have started (the others add +0,
    which leaves a sum of squares exactly as it is), and the ones after it add nothing yet. */
template<size_t k, class D, class... Acc>
HWY_INLINE void foldRamp (D d, const float* run, int slotCount, int base, int& m, Acc&... acc)
{
    if constexpr (k < sizeof...(Acc))
    {
        const auto lanes = static_cast<int> (hn::Lanes (d));
        const auto firstLane = base + static_cast<int> (k) * lanes; // slot where accumulator k starts
        const auto allStarted = std::min (firstLane + lanes - 1, slotCount);

        for (; m < allStarted; ++m)
        {
            const auto term = hn::Set (d, run[m]);
            const auto started = hn::IfThenElseZero (hn::FirstN (d, static_cast<size_t> (m - firstLane + 1)), term);
            size_t i = 0;
            ((i < k ? (void) (acc = hn::Add (acc, term)) : (i == k ? (void) (acc = hn::Add (acc, started)) : (void) 0), ++i), ...);
        }

        foldRamp<k + 1> (d, run, slotCount, base, m, acc...);
    }
}

/** sizeof... (Acc) vectors of lanes side by side, lane i of accumulator k starting at slot
    base + k Lanes (d) + i, each accumulator coming in with its lanes' initial sums: the ramp
    while the lanes start, then plain adds of every slot to all. Several accumulators keep several
    chains of dependent adds in flight. They are passed as a pack of references, which scalable
    vector types allow where an array of them is not. */
template<class D, class... Acc>
HWY_INLINE void foldVectors (D d, const float* run, int slotCount, int base, Acc&... acc)
{
    auto m = base;
    foldRamp<0> (d, run, slotCount, base, m, acc...);

    for (; m < slotCount; ++m)
    {
        const auto term = hn::Set (d, run[m]);
        ((acc = hn::Add (acc, term)), ...);
    }
}

/** Folds the lanes first .. first + sizeof... (Acc) Lanes (d) - 1 of the padded arrays. */
template<class D, class... Acc>
HWY_INLINE void foldGroup (D d, const float* run, int slotCount, int firstSlot, const float* initial, float* totals, int first, Acc&... acc)
{
    const auto lanes = static_cast<int> (hn::Lanes (d));
    int k = 0;
    ((acc = hn::Load (d, initial + first + k * lanes), ++k), ...);
    foldVectors (d, run, slotCount, firstSlot + first, acc...);
    k = 0;
    ((hn::Store (acc, d, totals + first + k * lanes), ++k), ...);
}

void fold (const float* run, int slotCount, int firstSlot, const float* initial, int laneCount, float* totals)
{
    const hn::ScalableTag<float> d;
    const auto lanes = static_cast<int> (hn::Lanes (d));

    // The lanes padded to whole vectors; lanes past the last one start from 0 and are dropped.
    constexpr auto padded = static_cast<size_t> (maxSlots) + hn::MaxLanes (decltype (d)());
    HWY_ALIGN float starts[padded];
    HWY_ALIGN float results[padded];
    std::copy_n (initial, laneCount, starts);
    std::fill (starts + laneCount, starts + padded, 0.0f);

    // Groups of eight vectors, then four, two and one for the rest.
    auto vectors = (laneCount + lanes - 1) / lanes;
    int first = 0;
    auto a0 = hn::Zero (d), a1 = a0, a2 = a0, a3 = a0, a4 = a0, a5 = a0, a6 = a0, a7 = a0;

    for (; vectors >= 8; vectors -= 8, first += 8 * lanes)
        foldGroup (d, run, slotCount, firstSlot, starts, results, first, a0, a1, a2, a3, a4, a5, a6, a7);

    if (vectors >= 4)
    {
        foldGroup (d, run, slotCount, firstSlot, starts, results, first, a0, a1, a2, a3);
        vectors -= 4;
        first += 4 * lanes;
    }

    if (vectors >= 2)
    {
        foldGroup (d, run, slotCount, firstSlot, starts, results, first, a0, a1);
        vectors -= 2;
        first += 2 * lanes;
    }

    if (vectors >= 1)
        foldGroup (d, run, slotCount, firstSlot, starts, results, first, a0);

    std::copy_n (results, laneCount, totals);
}
} // namespace RmsLaneFold::HWY_NAMESPACE

HWY_AFTER_NAMESPACE();

#if HWY_ONCE

namespace RmsLaneFold
{
HWY_EXPORT (fold);

void fold (const float* run, int slotCount, int firstSlot, const float* initial, int lanes, float* totals) noexcept
{
    assert (lanes >= 0 && lanes <= maxSlots && slotCount <= maxSlots);
    HWY_DYNAMIC_DISPATCH (fold)
    (run, slotCount, firstSlot, initial, lanes, totals);
}
} // namespace RmsLaneFold

#endif // HWY_ONCE
