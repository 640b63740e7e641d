#include "engine/FoldedFir.h"

#include <cassert>

// The sum is compiled once per vector target (see engine/VectorTargets.h): foreach_target.h
// includes this file again for each of them.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/FoldedFir.cpp"
#include <hwy/foreach_target.h> // must come before highway.h

#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();

namespace FoldedFirKernel::HWY_NAMESPACE
{
namespace hn = hwy::HWY_NAMESPACE;

/** A term with its inputs located for output 0: output n reads first[n] (and second[n]). */
struct LocatedTerm
{
    const double* first;
    const double* second;
    double tap;
};

/** One output's sum, term by term: the order of operations that every vector lane repeats. */
HWY_INLINE double sumOne (const LocatedTerm* pairs, size_t pairCount, const LocatedTerm* singles, size_t singleCount, int32_t n)
{
    double sum = 0.0;

    for (size_t t = 0; t < pairCount; ++t)
        sum += pairs[t].tap * (pairs[t].first[n] + pairs[t].second[n]);

    for (size_t t = 0; t < singleCount; ++t)
        sum += singles[t].tap * singles[t].first[n];

    return sum;
}

/** sizeof... (Acc) x Lanes (d) consecutive outputs from n on, each in its own lane: lane i of
    accumulator k holds output n + k Lanes (d) + i and does exactly the arithmetic of sumOne for
    it, a separate multiply and add per term (the build forbids contracting them into fused
    multiply-adds). Several accumulators side by side keep several additions in flight and share
    the reading of each term. They are passed as a pack of references, which scalable vector
    types allow where an array of them is not. */
template<class D, class... Acc>
HWY_INLINE void sumVectors (D d, const LocatedTerm* pairs, size_t pairCount, const LocatedTerm* singles, size_t singleCount, int32_t n, double* out, Acc&... acc)
{
    const auto lanes = hn::Lanes (d);

    for (size_t t = 0; t < pairCount; ++t)
    {
        const auto tap = hn::Set (d, pairs[t].tap);
        const auto* a = pairs[t].first + n;
        const auto* b = pairs[t].second + n;
        size_t k = 0;
        ((acc = hn::Add (acc, hn::Mul (tap, hn::Add (hn::LoadU (d, a + k * lanes), hn::LoadU (d, b + k * lanes)))), ++k), ...);
    }

    for (size_t t = 0; t < singleCount; ++t)
    {
        const auto tap = hn::Set (d, singles[t].tap);
        const auto* a = singles[t].first + n;
        size_t k = 0;
        ((acc = hn::Add (acc, hn::Mul (tap, hn::LoadU (d, a + k * lanes))), ++k), ...);
    }

    size_t k = 0;
    ((hn::StoreU (acc, d, out + n + k * lanes), ++k), ...);
}

void run (const FoldedFir::Term* pairTerms, size_t pairCount, const FoldedFir::Term* singleTerms, size_t singleCount, const double* const* streams, double* out, int32_t count)
{
    // Each term's inputs are located once for the run rather than once per group of outputs.
    LocatedTerm pairs[FoldedFir::maxTerms], singles[FoldedFir::maxTerms];

    for (size_t t = 0; t < pairCount; ++t)
    {
        const auto& term = pairTerms[t];
        pairs[t] = { streams[term.firstStream] - term.firstDelay, streams[term.secondStream] - term.secondDelay, term.tap };
    }

    for (size_t t = 0; t < singleCount; ++t)
    {
        const auto& term = singleTerms[t];
        singles[t] = { streams[term.firstStream] - term.firstDelay, nullptr, term.tap };
    }

    const hn::ScalableTag<double> d;
    const auto lanes = static_cast<int32_t> (hn::Lanes (d));
    int32_t n = 0;

    // Eight vectors of outputs at a time, then one, then one output at a time.
    for (; n + 8 * lanes <= count; n += 8 * lanes)
    {
        auto a0 = hn::Zero (d), a1 = a0, a2 = a0, a3 = a0, a4 = a0, a5 = a0, a6 = a0, a7 = a0;
        sumVectors (d, pairs, pairCount, singles, singleCount, n, out, a0, a1, a2, a3, a4, a5, a6, a7);
    }

    for (; n + lanes <= count; n += lanes)
    {
        auto a0 = hn::Zero (d);
        sumVectors (d, pairs, pairCount, singles, singleCount, n, out, a0);
    }

    for (; n < count; ++n)
        out[n] = sumOne (pairs, pairCount, singles, singleCount, n);
}
} // namespace FoldedFirKernel::HWY_NAMESPACE

HWY_AFTER_NAMESPACE();

#if HWY_ONCE

namespace FoldedFirKernel
{
HWY_EXPORT (run);
} // namespace FoldedFirKernel

FoldedFir::FoldedFir()
{
    pairs.reserve (maxTerms);
    singles.reserve (maxTerms);
}

void FoldedFir::clear() noexcept
{
    pairs.clear();
    singles.clear();
}

void FoldedFir::add (const Term& term)
{
    assert (getNumTerms() < maxTerms);
    (term.secondStream >= 0 ? pairs : singles).push_back (term);
}

namespace
{
bool isSymmetric (const double* taps, int32_t length) noexcept
{
    for (int32_t j = 0; j < length / 2; ++j)
        if (taps[j] != taps[length - 1 - j])
            return false;

    return true;
}
} // namespace

void FoldedFir::buildInterpolatorPhase (FoldedFir& fir, const double* taps, int32_t length, int32_t factor, int32_t phase, double scale)
{
    fir.clear();

    // Tap j = F k + p mirrors to L - 1 - j, which lies in the same phase when L - 1 - 2p is a
    // multiple of F; its k is then mirrorSum - k.
    const auto foldable = isSymmetric (taps, length) && (length - 1 - 2 * phase) % factor == 0;
    const auto mirrorSum = (length - 1 - 2 * phase) / factor;

    for (int32_t k = 0; factor * k + phase < length; ++k)
    {
        const auto tap = taps[factor * k + phase] * scale;

        if (tap == 0.0)
            continue;

        if (! foldable)
            fir.add ({ tap, 0, k, -1, 0 });
        else if (k < mirrorSum - k)
            fir.add ({ tap, 0, k, 0, mirrorSum - k });
        else if (k == mirrorSum - k)
            fir.add ({ tap, 0, k, -1, 0 });
    }
}

void FoldedFir::buildDecimator (FoldedFir& fir, const double* taps, int32_t length, int32_t factor, double scale)
{
    fir.clear();
    const auto foldable = isSymmetric (taps, length);

    for (int32_t j = 0; j < length; ++j)
    {
        const auto tap = taps[j] * scale;
        const auto mirror = length - 1 - j;

        if (tap == 0.0 || (foldable && mirror < j))
            continue;

        if (foldable && mirror > j)
            fir.add ({ tap, j % factor, j / factor, mirror % factor, mirror / factor });
        else
            fir.add ({ tap, j % factor, j / factor, -1, 0 });
    }
}

void FoldedFir::run (const double* const* streams, double* out, int32_t count) const noexcept
{
    HWY_DYNAMIC_DISPATCH (FoldedFirKernel::run)
    (pairs.data(), pairs.size(), singles.data(), singles.size(), streams, out, count);
}

#endif // HWY_ONCE
