#pragma once

#include "engine/GrowableMatrix.h"
#include "engine/OversamplingCoefficients.h"
#include "engine/ResamplingFir.h"
#include "engine/StageLifecycle.h"

/** Down-sampling by 4 with the prototype scaled to unity gain, h / 4 (dividing by 4 is exact).

    y[m] = sum over j = 0..140 of (h[j] / 4) x[4m - j]: the filtered stream is kept at every
    fourth stream position, counted from set-up or reset (positions 0, 4, 8, ...), whatever the
    block sizes. Only the kept outputs are computed, and only with the non-zero taps.
*/
class PolyphaseDecimator
{
public:
    static constexpr int32_t factor = 4;
    static constexpr int32_t historyFrames = OversamplingCoefficients::prototypeLength - 1;

    explicit PolyphaseDecimator (const OversamplingCoefficients::Prototype& coefficientsToUse);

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
    const OversamplingCoefficients::Prototype& coefficients;
    DecimatingFir core { factor, OversamplingCoefficients::prototypeLength };
};
