#pragma once

#include "engine/GrowableMatrix.h"

#include <array>
#include <cstdint>

/** Coefficients of a second-order section normalised to a0 = 1, in the order
    b0, b1, b2, a0, a1, a2 (a0 is kept for completeness and never read). */
using BiquadCoefficients = std::array<double, 6>;

/** A second-order section in transposed direct form II, with state for two channels:
        y = b0 x + z1;  z1 = b1 x + z2 - a1 y;  z2 = b2 x - a2 y.
    The state carries over from block to block. */
class BiquadSection
{
public:
    static constexpr int32_t maxChannels = 2;

    /** Resizes output to the input's N x K and filters each column. On its first block the
        section sets its state to the initial value and records K (at most 2). */
    void process (const GrowableMatrix& input, const BiquadCoefficients& coefficients, GrowableMatrix& output);

    /** Runs two sections over the same two-channel input in one pass: the same results as
        first.process (input, ...) and second.process (input, ...), with the four independent
        recursions interleaved so that none waits on its own previous output. */
    static void processTwo (const GrowableMatrix& input,
                            BiquadSection& first,
                            const BiquadCoefficients& firstCoefficients,
                            GrowableMatrix& firstOutput,
                            BiquadSection& second,
                            const BiquadCoefficients& secondCoefficients,
                            GrowableMatrix& secondOutput);

    /** Returns the state of a section that has been set up to the initial value. */
    void reset() noexcept;

    /** Sets the state up on the first block (the initial value, K channels). */
    void prepareFor (int32_t channels) noexcept;

    bool setUp = false;
    std::array<double, maxChannels> z1 {};
    std::array<double, maxChannels> z2 {};
    int32_t channelCount = -1;
    double initialState = 0.0;
};
