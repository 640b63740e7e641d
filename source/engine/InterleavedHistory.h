#pragma once

#include "engine/GrowableMatrix.h"

#include <algorithm>
#include <cstdint>
#include <vector>

/** Working memory of a two-channel FIR stage: the last historyFrames input frames followed by
    the current block, with the two channels interleaved frame by frame (L0 R0 L1 R1 ...), so
    that one loop filters both channels with the same taps.

    Frame i of the current block sits at frame historyFrames + i; frame historyFrames + i - k is
    the input k frames earlier, reaching back into the previous blocks.
*/
class InterleavedHistory
{
public:
    explicit InterleavedHistory (int32_t historyFramesToKeep) : historyFrames (historyFramesToKeep)
    {
        samples.assign (static_cast<size_t> (2 * historyFrames), 0.0);
    }

    /** Makes room for blocks of up to maxBlockFrames without allocating later. */
    void reserve (int32_t maxBlockFrames)
    {
        samples.reserve (static_cast<size_t> (2 * (historyFrames + maxBlockFrames)));
    }

    /** Clears the history (the input before now counts as silence). */
    void clear() noexcept { std::fill (samples.begin(), samples.end(), 0.0); }

    /** Appends the block's frames after the history and returns the first interleaved sample of
        the history. */
    const double* load (const GrowableMatrix& block)
    {
        const auto frames = block.rows;
        samples.resize (static_cast<size_t> (2 * (historyFrames + frames)));

        const auto* left = block.column (0);
        const auto* right = block.column (1);
        auto* out = samples.data() + 2 * historyFrames;

        for (int32_t i = 0; i < frames; ++i)
        {
            out[2 * i] = left[i];
            out[2 * i + 1] = right[i];
        }

        return samples.data();
    }

    /** Keeps the newest historyFrames frames for the next block. */
    void keepNewest() noexcept
    {
        const auto total = static_cast<int32_t> (samples.size() / 2);
        const auto first = total - historyFrames;

        if (first > 0)
            std::copy (samples.begin() + 2 * first, samples.end(), samples.begin());

        samples.resize (static_cast<size_t> (2 * historyFrames));
    }

    int32_t getHistoryFrames() const noexcept { return historyFrames; }

private:
    int32_t historyFrames;
    std::vector<double> samples;
};
