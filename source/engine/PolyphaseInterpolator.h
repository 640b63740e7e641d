#pragma once

#include "engine/GrowableMatrix.h"
#include "engine/InterleavedHistory.h"
#include "engine/OversamplingCoefficients.h"
#include "engine/StageLifecycle.h"

#include <array>

/** Up-sampling by 4 with the 141-tap prototype h, in polyphase form.

    With u the input with three zeros after every frame, y[m] = sum over j of h[j] u[m - j].
    Without the zeros: y[4n + p] = sum over k = 0..35 of h[4k + p] x[n - k], so each input frame
    gives four outputs from the last 36 input frames. Phase 2 holds the centre tap alone and is a
    pure delay of 17 frames.
*/
class PolyphaseInterpolator
{
public:
    static constexpr int32_t factor = 4;
    static constexpr int32_t historyFrames = 35;

    explicit PolyphaseInterpolator (const OversamplingCoefficients::Prototype& prototypeToUse);

    /** Resizes output to (4 * input frames) x 2 and fills it. Sets the stage up on first use. */
    void process (const GrowableMatrix& input, GrowableMatrix& output);

    /** Clears the history of a stage that has been set up. */
    void reset() noexcept;

    /** Pre-sizes the working memory for blocks of up to maxInputFrames. */
    void reserve (int32_t maxInputFrames) { history.reserve (maxInputFrames); }

    StageLifecycle lifecycle;

private:
    void setUp() noexcept;

    const OversamplingCoefficients::Prototype& prototype;

    /** rows[k][p] = h[4k + p]: the four phases' k-th taps side by side. */
    std::array<std::array<double, factor>, OversamplingCoefficients::polyphaseTaps> rows {};
    InterleavedHistory history { historyFrames };
};
