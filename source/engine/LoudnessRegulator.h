#pragma once

#include "engine/FeedEngine.h"
#include "engine/GrowableMatrix.h"

#include <array>
#include <cstdint>

/** The regulation stage: makes the loudness of the processed block follow the input's.

    Per block and channel it measures the RMS and peak of the input (after the input gain) and of
    the processed block, smooths the RMS levels from block to block, derives a gain that matches
    the smoothed levels and corrects half the change in crest factor, limits it to +-12 dB,
    smooths it, applies it, and then applies a per-block peak limiter with a ceiling of 1.0. All
    of it is one constant gain per channel and block. The state lives in the FeedEngine instance.
*/
class LoudnessRegulator
{
public:
    /** The largest smoothing factor used: at exactly 1 the smoothed levels would never move. */
    static constexpr double maxSmoothing = 1.0 - 1.0 / 16777216.0; // 1 - 2^-24

    /** Regulates processed in place against input (both N x 2). A block of no frames changes
        nothing. */
    static void process (FeedEngine& engine, const GrowableMatrix& input, GrowableMatrix& processed, const FeedEngine::Parameters& p);

    /** Sum of n values (or of their squares), formed in runs of 1024 added in order, the run
        sums added in order. */
    static double columnSum (const double* values, int32_t n, bool squared) noexcept;

    /** Largest |value| of n values, skipping NaN unless every value is NaN. */
    static double columnMaxAbs (const double* values, int32_t n) noexcept;

    /** The same maximum as columnMaxAbs, found in independent lanes (n of at least 1). */
    static double peakMagnitude (const double* values, int32_t n) noexcept;

    /** The block measurements of four columns in one pass: for each column, the sum of squares
        as columnSum forms it and the largest magnitude as columnMaxAbs finds it. */
    static void measureColumns (const std::array<const double*, 4>& columns, int32_t n, std::array<double, 4>& sumsOfSquares, std::array<double, 4>& peaks) noexcept;

    /** max(a, b) and min(a, b) that treat a NaN operand as absent. */
    static double maxIgnoringNaN (double a, double b) noexcept;
    static double minIgnoringNaN (double a, double b) noexcept;
};
