#pragma once

/** The arithmetic core of the scopes' RMS history (ScopeSignal::RmsChannel): sums of squares
    that share a common run of slots, each in its own single-precision order.

    Compiled for every vector target and run on the best one the processor has
    (engine/VectorTargets.h); every target adds exactly the same terms in the same order per lane,
    so the results are identical on all.
*/
namespace RmsLaneFold
{
/** The most lanes, and slots, of one fold. */
static constexpr int maxSlots = 128;

/** Lanes j = 0 .. lanes - 1 start from the sums initial[j] and add run[m] for every slot m from
    firstSlot + j up to slotCount - 1, in order; the totals go to totals[j]. In one lane at a time:

        for (int j = 0; j < lanes; ++j)
        {
            auto sum = initial[j];
            for (int m = firstSlot + j; m < slotCount; ++m)
                sum += run[m];
            totals[j] = sum;
        }

    The sums must not be -0 (sums of squares never are): the vector form adds +0 where a lane has
    not started yet. lanes and slotCount are at most maxSlots. */
void fold (const float* run, int slotCount, int firstSlot, const float* initial, int lanes, float* totals) noexcept;
} // namespace RmsLaneFold
