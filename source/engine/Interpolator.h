#pragma once

#include "engine/ChannelHistory.h"
#include "engine/FoldedFir.h"
#include "engine/GrowableMatrix.h"
#include "engine/OversamplingCoefficients.h"
#include "engine/StageLifecycle.h"

#include <array>
#include <cstdint>
#include <vector>

/** Up-sampling by a factor F with an L-tap filter, on two channels, keeping the history across
    blocks.

    With u the input with F - 1 zeros after every frame, y[m] = sum over j of s h[j] u[m - j],
    where s scales the taps to a gain of F at DC. Computed in polyphase form without the zeros:
    y[F n + p] = sum over k of s h[F k + p] x[n - k], so each input frame gives F outputs
    (ordered by phase p) from the last (L - 1) / F + 1 input frames. Zero taps are skipped, and a
    phase whose taps mirror each other adds the mirrored inputs before multiplying.

    The two kinds of the engine differ only in these numbers:
    - x4 (PolyphaseInterpolator): the 141-tap prototype h, whose DC gain is already 4. Phase 2
      holds the centre tap alone and is a pure delay of 17 frames; phase 0 is symmetric in itself.
    - x2 (HalfbandInterpolator): the 27-tap halfband filter g, times 2. y[2n] takes the fourteen
      taps at odd distances from the centre, and y[2n + 1] = x[n - 6] (the centre tap, 2 x 0.5,
      alone).
*/
class Interpolator
{
public:
    static constexpr int32_t maxFactor = 4;

    /** Up-sampling by factor with the length taps at taps (which must outlive the stage), each
        times tapScale. */
    Interpolator (const double* taps, int32_t factor, int32_t length, double tapScale);

    /** The x4 stage of the 44.1 and 48 kHz rates. */
    explicit Interpolator (const OversamplingCoefficients::Prototype& h);

    /** The x2 stage of the 88.2 and 96 kHz rates. */
    explicit Interpolator (const OversamplingCoefficients::Halfband& g);

    /** Resizes output to factor x input frames by 2 columns and fills it. On its first call the
        stage sets itself up: it takes its coefficients and clears its history. */
    void process (const GrowableMatrix& input, GrowableMatrix& result);

    /** Clears the history of a stage that has been set up; the coefficients stay. */
    void reset() noexcept;

    /** Pre-sizes the working memory for blocks of up to maxInputFrames. */
    void reserve (int32_t maxInputFrames);

    int32_t getFactor() const noexcept { return factor; }

    StageLifecycle lifecycle;

private:
    const double* taps;
    int32_t factor, length;
    double tapScale;
    std::array<FoldedFir, maxFactor> phases;
    ChannelHistory history;
    std::array<std::vector<double>, maxFactor> phaseOutputs; // one channel's outputs, phase by phase
};

/** The engine's two kinds of up-sampler; which one a stage is follows from its coefficients. */
using PolyphaseInterpolator = Interpolator;
using HalfbandInterpolator = Interpolator;
