#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/** The arithmetic core of the resamplers: a sum of FIR terms over one or more input streams,
    computed for a run of consecutive outputs.

    out[n] = sum over the pair terms of tap * (s1[n - d1] + s2[n - d2])
             + sum over the single terms of tap * s1[n - d1],
    terms taken in the order they were added. A linear-phase filter has equal taps at j and
    L - 1 - j, so their two inputs are added before the one multiplication (a pair term); zero
    taps need no term at all.

    The outputs are computed several at a time, one per vector lane, on the best vector target
    of the processor (engine/VectorTargets.h). Each output gets its own accumulator and exactly
    the same arithmetic, a separate multiply and add per term in the order above, whatever the
    target, the run length or the block split.
*/
class FoldedFir
{
public:
    struct Term
    {
        double tap;
        int32_t firstStream, firstDelay;
        int32_t secondStream, secondDelay; // secondStream < 0: a single term
    };

    /** The most terms a filter may have. */
    static constexpr size_t maxTerms = 256;

    FoldedFir();

    void clear() noexcept;

    /** Adds a term (at most maxTerms in all; the room for them is reserved). */
    void add (const Term& term);

    /** Computes count outputs. streams[s] points to the stream's element for output 0; the
        terms' delays reach back before it. */
    void run (const double* const* streams, double* out, int32_t count) const noexcept;

    size_t getNumTerms() const noexcept { return pairs.size() + singles.size(); }

    /** The pair terms and the single terms, each in the order they were added. */
    const std::vector<Term>& getPairTerms() const noexcept { return pairs; }
    const std::vector<Term>& getSingleTerms() const noexcept { return singles; }

    /** Terms of phase p of an interpolator by factor F with the L taps (times scale): output
        F n + p = sum over k of taps[F k + p] x[n - k], one stream (0). */
    static void buildInterpolatorPhase (FoldedFir& fir, const double* taps, int32_t length, int32_t factor, int32_t phase, double scale);

    /** Terms of a decimator by factor F with the L taps (times scale): output m = sum over j of
        taps[j] x[F m - j], where j = F q + u is read from stream u at delay q. Stream u holds
        x[F i - u] at index i. */
    static void buildDecimator (FoldedFir& fir, const double* taps, int32_t length, int32_t factor, double scale);

private:
    std::vector<Term> pairs, singles;
};
