#pragma once

#include "engine/DecimatingFir.h"
#include "engine/GrowableMatrix.h"
#include "engine/OversamplingCoefficients.h"
#include "engine/StageLifecycle.h"

/** Down-sampling by 4 with the prototype scaled to unity gain, h / 4.

    y[m] = sum over j = 0..140 of (h[j] / 4) x[4m - j]: the filtered stream is kept at every
    fourth stream position, counted from set-up or reset (positions 0, 4, 8, ...), whatever the
    block sizes. Only the kept outputs are computed, and only with the non-zero taps.
*/
class PolyphaseDecimator
{
public:
    static constexpr int32_t factor = 4;
    static constexpr int32_t historyFrames = OversamplingCoefficients::prototypeLength - 1;

    explicit PolyphaseDecimator (const OversamplingCoefficients::Prototype& prototypeToUse);

    /** Resizes output to one frame per kept position of the block (N / 4 for the chain's whole
        multiples of 4) by 2 columns and fills it. Sets the stage up on first use. */
    void process (const GrowableMatrix& input, GrowableMatrix& result);

    /** Clears the history and the stream position of a stage that has been set up. */
    void reset() noexcept;

    void reserve (int32_t maxInputFrames) { fir.reserve (maxInputFrames); }

    StageLifecycle lifecycle;

    /** The block the engine decimates into; freed by FeedEngine::freeArrays. */
    GrowableMatrix output;

private:
    const OversamplingCoefficients::Prototype& prototype;
    DecimatingFir fir { factor, OversamplingCoefficients::prototypeLength };
};
