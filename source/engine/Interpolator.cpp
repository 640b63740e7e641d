/*
 * Up-samples two channels by a factor F in polyphase form, keeping each channel's input history
 * across blocks. The first process call builds F FoldedFir phases from the taps and clears the
 * history. After that, each block is loaded into the history, and every phase filters each channel
 * into its own row in phaseOutputs. The rows are then interleaved into the output column in stream
 * order, and the newest frames are kept for the next block. Only the interleaving is vector code,
 * compiled once per Highway target and chosen at run time.
 */
#include "engine/Interpolator.h"

#include <cassert>

// The interleaving of the phases is compiled once per vector target (see engine/VectorTargets.h):
// foreach_target.h includes this file again for each of them.
#undef HWY_TARGET_INCLUDE
// foreach_target re-includes the file named here once per target, so it has to name this very
// file.
#define HWY_TARGET_INCLUDE "engine/Interpolator.cpp"
#include <hwy/foreach_target.h> // must come before highway.h

#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();

namespace InterpolatorKernel::HWY_NAMESPACE
{
namespace hn = hwy::HWY_NAMESPACE;

/** out[F n + p] = phases[p][n] for n < count and p < F: the phases' outputs in stream order. */
void interleave (const double* const* phases, int32_t factor, double* out, int32_t count)
{
    const hn::ScalableTag<double> d;
    const auto lanes = static_cast<int32_t> (hn::Lanes (d));
    int32_t n = 0;

    // Each vector step takes lanes frames from each phase and writes lanes times F interleaved
    // outputs.
    if (factor == 4)
        for (; n + lanes <= count; n += lanes)
            hn::StoreInterleaved4 (hn::LoadU (d, phases[0] + n), hn::LoadU (d, phases[1] + n), hn::LoadU (d, phases[2] + n), hn::LoadU (d, phases[3] + n), d, out + 4 * n);

    if (factor == 2)
        for (; n + lanes <= count; n += lanes)
            hn::StoreInterleaved2 (hn::LoadU (d, phases[0] + n), hn::LoadU (d, phases[1] + n), d, out + 2 * n);

    // Finishes the frames left after the last whole vector, and every frame for factors other than
    // 2 or 4. For example, with count 10, 4 lanes and factor 2, the vector loop covers n 0 to 7
    // and this loop covers n 8 and 9.
    for (; n < count; ++n)
        for (int32_t p = 0; p < factor; ++p)
            out[factor * n + p] = phases[p][n];
}
} // namespace InterpolatorKernel::HWY_NAMESPACE

HWY_AFTER_NAMESPACE();

#if HWY_ONCE

namespace InterpolatorKernel
{
// Builds the per-target table that HWY_DYNAMIC_DISPATCH picks from.
HWY_EXPORT (interleave);
} // namespace InterpolatorKernel

Interpolator::Interpolator (const double* tapsToUse, int32_t interpolationFactor, int32_t filterLength, double scale)
    : taps (tapsToUse),
      factor (interpolationFactor),
      length (filterLength),
      tapScale (scale),
      history ((filterLength - 1) / interpolationFactor)
{
    assert (factor >= 1 && factor <= maxFactor);
}

Interpolator::Interpolator (const OversamplingCoefficients::Prototype& h)
    : Interpolator (h.data(), 4, OversamplingCoefficients::prototypeLength, 1.0)
{
}

Interpolator::Interpolator (const OversamplingCoefficients::Halfband& g)
    : Interpolator (g.data(), 2, OversamplingCoefficients::halfbandLength, 2.0)
{
}

void Interpolator::reserve (int32_t maxInputFrames)
{
    history.reserve (maxInputFrames);

    // Only grows the buffers, so a smaller request keeps the capacity already there.
    for (auto& outputs : phaseOutputs)
        if (outputs.size() < static_cast<size_t> (maxInputFrames))
            outputs.resize (static_cast<size_t> (maxInputFrames));
}

void Interpolator::reset() noexcept
{
    if (lifecycle.isSetUp())
        history.clear();
}

void Interpolator::process (const GrowableMatrix& input, GrowableMatrix& result)
{
    if (! lifecycle.isSetUp())
    {
        for (int32_t p = 0; p < factor; ++p)
            FoldedFir::buildInterpolatorPhase (phases[static_cast<size_t> (p)], taps, length, factor, p, tapScale);

        history.clear();
        lifecycle.state = StageLifecycle::setUp;
    }

    const auto frames = input.rows;
    result.setSize (factor * frames, 2);
    history.load (input);

    // A block larger than the reserved size grows the buffers here, which allocates inside
    // process.
    if (phaseOutputs[0].size() < static_cast<size_t> (frames))
        reserve (frames);

    // Each phase's outputs side by side in a row of their own, then interleaved.
    std::array<const double*, maxFactor> rows {};

    // The same phases filter both channels in turn. phaseOutputs holds one channel at a time, so
    // each channel is interleaved before the next one overwrites it.
    for (int32_t c = 0; c < 2; ++c)
    {
        const double* const streams[] = { history.blockStart (c) };

        for (size_t p = 0; p < static_cast<size_t> (factor); ++p)
        {
            phases[p].run (streams, phaseOutputs[p].data(), frames);
            rows[p] = phaseOutputs[p].data();
        }

        HWY_DYNAMIC_DISPATCH (InterpolatorKernel::interleave)
        (rows.data(), factor, result.column (c), frames);
    }

    // Runs only after both channels have read this block's history.
    history.keepNewest();
}

#endif // HWY_ONCE
