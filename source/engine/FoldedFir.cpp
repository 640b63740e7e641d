#include "engine/FoldedFir.h"

#include <cstring>

namespace
{
constexpr size_t maxTerms = 256;

/** Outputs computed together: eight independent accumulators keep the arithmetic units busy
    and map onto vector registers. */
constexpr int32_t lanes = 8;
} // namespace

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

// On x86-64 Linux builds, the loop is compiled twice, for the baseline and for AVX2, and the
// faster one is chosen when the program loads. Both do the same operations in the same order
// on each output (no fused multiply-add), so their results are identical.
#if defined(SORVANE_MULTIVERSION_KERNELS)
__attribute__ ((target_clones ("avx2", "default")))
#endif
void FoldedFir::run (const double* const* streams, double* out, std::ptrdiff_t stride, int32_t count) const noexcept
{
    const auto* pairTerms = pairs.data();
    const auto* singleTerms = singles.data();
    const auto pairCount = pairs.size();
    const auto singleCount = singles.size();

    int32_t n = 0;

#if defined(__GNUC__)
    // Eight outputs side by side in two vectors of four; each lane does exactly the scalar
    // arithmetic of its output.
    constexpr int32_t half = lanes / 2;
    using Lanes = double __attribute__ ((vector_size (half * sizeof (double))));

    for (; n + lanes <= count; n += lanes)
    {
        Lanes low {}, high {};

        for (size_t t = 0; t < pairCount; ++t)
        {
            const auto& term = pairTerms[t];
            const auto* a = streams[term.firstStream] + (n - term.firstDelay);
            const auto* b = streams[term.secondStream] + (n - term.secondDelay);
            Lanes a0, a1, b0, b1;
            std::memcpy (&a0, a, sizeof a0);
            std::memcpy (&a1, a + half, sizeof a1);
            std::memcpy (&b0, b, sizeof b0);
            std::memcpy (&b1, b + half, sizeof b1);
            low += term.tap * (a0 + b0);
            high += term.tap * (a1 + b1);
        }

        for (size_t t = 0; t < singleCount; ++t)
        {
            const auto& term = singleTerms[t];
            const auto* a = streams[term.firstStream] + (n - term.firstDelay);
            Lanes a0, a1;
            std::memcpy (&a0, a, sizeof a0);
            std::memcpy (&a1, a + half, sizeof a1);
            low += term.tap * a0;
            high += term.tap * a1;
        }

        double result[lanes];
        std::memcpy (result, &low, sizeof low);
        std::memcpy (result + half, &high, sizeof high);

        for (int32_t i = 0; i < lanes; ++i)
            out[(n + i) * stride] = result[i];
    }
#endif

    for (; n < count; ++n)
    {
        double sum = 0.0;

        for (size_t t = 0; t < pairCount; ++t)
        {
            const auto& term = pairTerms[t];
            sum += term.tap * (streams[term.firstStream][n - term.firstDelay] + streams[term.secondStream][n - term.secondDelay]);
        }

        for (size_t t = 0; t < singleCount; ++t)
        {
            const auto& term = singleTerms[t];
            sum += term.tap * streams[term.firstStream][n - term.firstDelay];
        }

        out[n * stride] = sum;
    }
}
