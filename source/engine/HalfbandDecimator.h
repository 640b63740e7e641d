#pragma once

#include "engine/GrowableMatrix.h"
#include "engine/OversamplingCoefficients.h"
#include "engine/ResamplingFir.h"
#include "engine/StageLifecycle.h"

/** Down-sampling by 2 with the 27-tap halfband filter g.

    y[m] = sum over j = 0..26 of g[j] x[2m - j], kept at every second stream position counted
    from set-up or reset (positions 0, 2, 4, ...). Only the 15 non-zero taps are applied.
*/
class HalfbandDecimator
{
public:
    static constexpr int32_t factor = 2;
    static constexpr int32_t historyFrames = OversamplingCoefficients::halfbandLength - 1;

    explicit HalfbandDecimator (const OversamplingCoefficients::Halfband& coefficientsToUse);

    /** Resizes output to one frame per kept stream position of the block (N / factor for the chain's whole multiples of the factor) by 2 columns and
        fills it. On its first call the stage sets itself up: it takes its coefficients, clears
        its history and its stream position. */
    void process (const GrowableMatrix& input, GrowableMatrix& result);

    /** Clears the history and the stream position of a stage that has been set up; the coefficients stay. */
    void reset() noexcept;

    /** Pre-sizes the working memory for blocks of up to maxInputFrames. */
    void reserve (int32_t maxInputFrames) { core.reserve (maxInputFrames); }

    StageLifecycle lifecycle;

    /** The block the engine decimates into; freed by FeedEngine::freeArrays. */
    GrowableMatrix output;

private:
    const OversamplingCoefficients::Halfband& coefficients;
    DecimatingFir core { factor, OversamplingCoefficients::halfbandLength };
};
