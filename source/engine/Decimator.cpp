#include "engine/Decimator.h"

#include <array>
#include <cassert>

// The splitting of the input into phase streams is compiled once per vector target (see
// engine/VectorTargets.h): foreach_target.h includes this file again for each of them.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/Decimator.cpp"
#include <hwy/foreach_target.h> // must come before highway.h

#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();

namespace DecimatorKernel::HWY_NAMESPACE
{
namespace hn = hwy::HWY_NAMESPACE;

/** streams[u][i] = x[first + F i - u] for u < F and from <= i < count: the input dealt out to
    the F phase streams, F consecutive samples from x[first + F i - (F - 1)] on going to the F
    streams' entries i, the newest to stream 0. */
void split (const double* x, int32_t first, int32_t factor, int32_t from, int32_t count, double* const* streams)
{
    const hn::ScalableTag<double> d;
    const auto lanes = static_cast<int32_t> (hn::Lanes (d));
    auto i = from;

    if (factor == 4)
    {
        for (; i + lanes <= count; i += lanes)
        {
            hn::Vec<decltype (d)> oldest, older, newer, newest;
            hn::LoadInterleaved4 (d, x + (first + 4 * i - 3), oldest, older, newer, newest);
            hn::StoreU (newest, d, streams[0] + i);
            hn::StoreU (newer, d, streams[1] + i);
            hn::StoreU (older, d, streams[2] + i);
            hn::StoreU (oldest, d, streams[3] + i);
        }
    }

    if (factor == 2)
    {
        for (; i + lanes <= count; i += lanes)
        {
            hn::Vec<decltype (d)> older, newer;
            hn::LoadInterleaved2 (d, x + (first + 2 * i - 1), older, newer);
            hn::StoreU (newer, d, streams[0] + i);
            hn::StoreU (older, d, streams[1] + i);
        }
    }

    for (; i < count; ++i)
        for (int32_t u = 0; u < factor; ++u)
            streams[u][i] = x[first + factor * i - u];
}
} // namespace DecimatorKernel::HWY_NAMESPACE

HWY_AFTER_NAMESPACE();

#if HWY_ONCE

namespace DecimatorKernel
{
HWY_EXPORT (split);
} // namespace DecimatorKernel

Decimator::Decimator (const double* tapsToUse, int32_t decimationFactor, int32_t filterLength, double scale)
    : taps (tapsToUse),
      factor (decimationFactor),
      length (filterLength),
      maxDelay ((filterLength - 1) / decimationFactor),
      tapScale (scale),
      history (filterLength - 1),
      phaseStreams (static_cast<size_t> (decimationFactor))
{
    assert (factor >= 1 && factor <= maxFactor);
}

Decimator::Decimator (const OversamplingCoefficients::Prototype& h)
    : Decimator (h.data(), 4, OversamplingCoefficients::prototypeLength, 1.0 / 4)
{
}

Decimator::Decimator (const OversamplingCoefficients::Halfband& g)
    : Decimator (g.data(), 2, OversamplingCoefficients::halfbandLength, 1.0)
{
}

void Decimator::clear() noexcept
{
    history.clear();
    position = 0;
}

void Decimator::reset() noexcept
{
    if (lifecycle.isSetUp())
        clear();
}

void Decimator::reserve (int32_t maxInputFrames)
{
    history.reserve (maxInputFrames);

    for (auto& stream : phaseStreams)
        stream.reserve (static_cast<size_t> (maxInputFrames / factor + maxDelay + 2));
}

void Decimator::process (const GrowableMatrix& input, GrowableMatrix& result)
{
    if (! lifecycle.isSetUp())
    {
        FoldedFir::buildDecimator (fir, taps, length, factor, tapScale);
        clear();
        lifecycle.state = StageLifecycle::setUp;
    }

    const auto frames = input.rows;
    const auto first = (factor - position) % factor; // block index of the first kept position
    const auto count = frames > first ? (frames - first + factor - 1) / factor : 0;
    result.setSize (count, 2);
    history.load (input);

    const auto available = history.getHistoryFrames();
    std::array<const double*, maxFactor> streams {};
    std::array<double*, maxFactor> targets {};

    for (size_t u = 0; u < static_cast<size_t> (factor); ++u)
    {
        auto& stream = phaseStreams[u];
        stream.resize (static_cast<size_t> (count + maxDelay));
        targets[u] = stream.data() + maxDelay;
        streams[u] = targets[u];
    }

    for (int32_t c = 0; c < 2 && count > 0; ++c)
    {
        // Phase stream u holds x[first + F i - u] at index i, for i from -maxDelay. Entries
        // before the history's start are read by no tap; they are zeroed. From the first index
        // at which all F streams' entries lie in the history on, the input is dealt out whole.
        const auto* x = history.blockStart (c);
        auto i = -maxDelay;

        for (; i < count && first + factor * i - (factor - 1) < -available; ++i)
            for (int32_t u = 0; u < factor; ++u)
                targets[static_cast<size_t> (u)][i] = first + factor * i - u < -available ? 0.0 : x[first + factor * i - u];

        HWY_DYNAMIC_DISPATCH (DecimatorKernel::split)
        (x, first, factor, i, count, targets.data());
        fir.run (streams.data(), result.column (c), count);
    }

    position = (position + frames) % factor;
    history.keepNewest();
}

#endif // HWY_ONCE
