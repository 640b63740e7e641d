#pragma once

#include "engine/GrowableMatrix.h"
#include "engine/InterleavedHistory.h"
#include "engine/OversamplingCoefficients.h"
#include "engine/StageLifecycle.h"

#include <array>

/** Up-sampling by 2 with the 27-tap halfband filter g, times 2.

    y[2n] = sum over k = 0..13 of 2 g[2k] x[n - k] (the taps at odd distances from the centre),
    and y[2n + 1] = x[n - 6] (the centre tap, 2 x 0.5, alone).
*/
class HalfbandInterpolator
{
public:
    static constexpr int32_t factor = 2;
    static constexpr int32_t historyFrames = 13;

    explicit HalfbandInterpolator (const OversamplingCoefficients::Halfband& halfbandToUse);

    void process (const GrowableMatrix& input, GrowableMatrix& output);
    void reset() noexcept;
    void reserve (int32_t maxInputFrames) { history.reserve (maxInputFrames); }

    StageLifecycle lifecycle;

private:
    static constexpr size_t evenTaps = 14;
    static constexpr int32_t centreDelay = 6;

    void setUp() noexcept;

    const OversamplingCoefficients::Halfband& halfband;
    std::array<double, evenTaps> taps {}; // 2 g[2k]
    InterleavedHistory history { historyFrames };
};
