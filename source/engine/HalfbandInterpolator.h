#pragma once

#include "engine/GrowableMatrix.h"
#include "engine/OversamplingCoefficients.h"
#include "engine/ResamplingFir.h"
#include "engine/StageLifecycle.h"

/** Up-sampling by 2 with the 27-tap halfband filter g, times 2.

    y[2n] = sum over k = 0..13 of 2 g[2k] x[n - k] (the taps at odd distances from the centre),
    and y[2n + 1] = x[n - 6] (the centre tap, 2 x 0.5, alone).
*/
class HalfbandInterpolator
{
public:
    static constexpr int32_t factor = 2;
    static constexpr int32_t historyFrames = (OversamplingCoefficients::halfbandLength - 1) / factor;

    explicit HalfbandInterpolator (const OversamplingCoefficients::Halfband& coefficientsToUse);

    /** Resizes output to factor x input frames by 2 columns and
        fills it. On its first call the stage sets itself up: it takes its coefficients, clears
        its history. */
    void process (const GrowableMatrix& input, GrowableMatrix& result);

    /** Clears the history of a stage that has been set up; the coefficients stay. */
    void reset() noexcept;

    /** Pre-sizes the working memory for blocks of up to maxInputFrames. */
    void reserve (int32_t maxInputFrames) { core.reserve (maxInputFrames); }

    StageLifecycle lifecycle;

private:
    const OversamplingCoefficients::Halfband& coefficients;
    InterpolatingFir core { factor, OversamplingCoefficients::halfbandLength };
};
