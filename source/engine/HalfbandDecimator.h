#pragma once

#include "engine/DecimatingFir.h"
#include "engine/GrowableMatrix.h"
#include "engine/OversamplingCoefficients.h"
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

    explicit HalfbandDecimator (const OversamplingCoefficients::Halfband& halfbandToUse);

    void process (const GrowableMatrix& input, GrowableMatrix& result);
    void reset() noexcept;
    void reserve (int32_t maxInputFrames) { fir.reserve (maxInputFrames); }

    StageLifecycle lifecycle;

    /** The block the engine decimates into; freed by FeedEngine::freeArrays. */
    GrowableMatrix output;

private:
    const OversamplingCoefficients::Halfband& halfband;
    DecimatingFir fir { factor, OversamplingCoefficients::halfbandLength };
};
