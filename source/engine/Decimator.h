#pragma once

#include "engine/ChannelHistory.h"
#include "engine/FoldedFir.h"
#include "engine/GrowableMatrix.h"
#include "engine/OversamplingCoefficients.h"
#include "engine/StageLifecycle.h"

#include <cstdint>
#include <vector>

/** Down-sampling by a factor F with an L-tap filter, on two channels, keeping the history and
    the stream position across blocks.

    y[m] = sum over j of s h[j] x[F m - j], where s scales the taps to unity gain at DC, kept at
    every F-th stream position counted from set-up or reset (positions 0, F, 2F, ...), whatever
    the block sizes. Only the kept outputs are computed, only with the non-zero taps, and mirrored
    taps add their inputs before multiplying. The input is split into F phase streams so that
    consecutive outputs read consecutive samples.

    The two kinds of the engine differ only in these numbers:
    - /4 (PolyphaseDecimator): the 141-tap prototype scaled to unity gain, h / 4 (dividing by 4
      is exact).
    - /2 (HalfbandDecimator): the 27-tap halfband filter g as it is.
*/
class Decimator
{
public:
    static constexpr int32_t maxFactor = 4;

    /** Down-sampling by factor with the length taps at taps (which must outlive the stage), each
        times tapScale. */
    Decimator (const double* taps, int32_t factor, int32_t length, double tapScale);

    /** The /4 stage of the 44.1 and 48 kHz rates. */
    explicit Decimator (const OversamplingCoefficients::Prototype& h);

    /** The /2 stage of the 88.2 and 96 kHz rates. */
    explicit Decimator (const OversamplingCoefficients::Halfband& g);

    /** Resizes output to one frame per kept stream position of the block (N / factor for the
        chain's whole multiples of the factor) by 2 columns and fills it. On its first call the
        stage sets itself up: it takes its coefficients, clears its history and its stream
        position. */
    void process (const GrowableMatrix& input, GrowableMatrix& result);

    /** Clears the history and the stream position of a stage that has been set up; the
        coefficients stay. */
    void reset() noexcept;

    /** Pre-sizes the working memory for blocks of up to maxInputFrames. */
    void reserve (int32_t maxInputFrames);

    int32_t getFactor() const noexcept { return factor; }

    StageLifecycle lifecycle;

    /** The block the engine decimates into; freed by FeedEngine::freeArrays. */
    GrowableMatrix output;

private:
    void clear() noexcept;

    const double* taps;
    int32_t factor, length, maxDelay;
    double tapScale;
    FoldedFir fir;
    int32_t position = 0; // stream position modulo factor
    ChannelHistory history;
    std::vector<std::vector<double>> phaseStreams;
};

/** The engine's two kinds of down-sampler; which one a stage is follows from its coefficients. */
using PolyphaseDecimator = Decimator;
using HalfbandDecimator = Decimator;
