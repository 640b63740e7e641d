#pragma once

#include "engine/ChannelHistory.h"
#include "engine/FoldedFir.h"
#include "engine/GrowableMatrix.h"

#include <array>
#include <cstdint>
#include <vector>

/** The core of the interpolators: up-sampling by F with an L-tap filter in polyphase form,
    y[F n + p] = sum over k of taps[F k + p] x[n - k], on two channels, keeping the history
    across blocks. */
class InterpolatingFir
{
public:
    static constexpr int32_t maxFactor = 4;

    InterpolatingFir (int32_t interpolationFactor, int32_t filterLength);

    /** Takes taps[j] * scale, j = 0 .. L - 1. */
    void setTaps (const double* taps, double scale);

    /** Clears the history. */
    void clear() noexcept { history.clear(); }

    void reserve (int32_t maxInputFrames) { history.reserve (maxInputFrames); }

    /** Resizes output to (F * input frames) x 2 and fills it. */
    void process (const GrowableMatrix& input, GrowableMatrix& output);

private:
    int32_t factor, length;
    std::array<FoldedFir, maxFactor> phases;
    ChannelHistory history;
};

/** The core of the decimators: y[m] = sum over j of taps[j] x[F m - j], kept at every F-th
    stream position counted from the last clear (positions 0, F, 2F, ...), whatever the block
    sizes. The input is split into F phase streams so that consecutive outputs read consecutive
    samples. */
class DecimatingFir
{
public:
    DecimatingFir (int32_t decimationFactor, int32_t filterLength);

    void setTaps (const double* taps, double scale);

    /** Clears the history and the stream position. */
    void clear() noexcept;

    void reserve (int32_t maxInputFrames);

    /** Resizes output to one frame per kept position of the block by 2 columns and fills it. */
    void process (const GrowableMatrix& input, GrowableMatrix& output);

private:
    int32_t factor, length, maxDelay;
    FoldedFir fir;
    int32_t position = 0; // stream position modulo factor
    ChannelHistory history;
    std::vector<std::vector<double>> phaseStreams;
};
