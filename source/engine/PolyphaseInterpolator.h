#pragma once

#include "engine/GrowableMatrix.h"
#include "engine/OversamplingCoefficients.h"
#include "engine/ResamplingFir.h"
#include "engine/StageLifecycle.h"

/** Up-sampling by 4 with the 141-tap prototype h, in polyphase form.

    With u the input with three zeros after every frame, y[m] = sum over j of h[j] u[m - j].
    Without the zeros: y[4n + p] = sum over k = 0..35 of h[4k + p] x[n - k], so each input frame
    gives four outputs from the last 36 input frames. Phase 2 holds the centre tap alone and is a
    pure delay of 17 frames; phase 0 is symmetric in itself.
*/
class PolyphaseInterpolator
{
public:
    static constexpr int32_t factor = 4;
    static constexpr int32_t historyFrames = (OversamplingCoefficients::prototypeLength - 1) / factor;

    explicit PolyphaseInterpolator (const OversamplingCoefficients::Prototype& coefficientsToUse);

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
    const OversamplingCoefficients::Prototype& coefficients;
    InterpolatingFir core { factor, OversamplingCoefficients::prototypeLength };
};
