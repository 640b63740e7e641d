#pragma once

#include "engine/GrowableMatrix.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

/** Working memory of a two-channel FIR stage: per channel, the last historyFrames input frames
    followed by the current block, contiguous, so that blockStart (c)[i - k] is the input k frames
    before block frame i, reaching back into earlier blocks.
*/
class ChannelHistory
{
public:
    explicit ChannelHistory (int32_t historyFramesToKeep) : historyFrames (historyFramesToKeep)
    {
        for (auto& channel : channels)
            channel.assign (static_cast<size_t> (historyFrames), 0.0);
    }

    /** Makes room for blocks of up to maxBlockFrames without allocating later. */
    void reserve (int32_t maxBlockFrames)
    {
        for (auto& channel : channels)
            if (channel.size() < static_cast<size_t> (historyFrames + maxBlockFrames))
                channel.resize (static_cast<size_t> (historyFrames + maxBlockFrames));
    }

    /** Clears the history: the input before now counts as silence. */
    void clear() noexcept
    {
        for (auto& channel : channels)
            std::fill (channel.begin(), channel.begin() + historyFrames, 0.0);

        loadedFrames = 0;
    }

    /** Appends the block's two columns after the history. */
    void load (const GrowableMatrix& block)
    {
        loadedFrames = block.rows;
        const auto needed = static_cast<size_t> (historyFrames + loadedFrames);

        for (int32_t c = 0; c < 2; ++c)
        {
            auto& channel = channels[static_cast<size_t> (c)];

            if (channel.size() < needed)
                channel.resize (needed);

            std::copy (block.column (c), block.column (c) + loadedFrames, channel.begin() + historyFrames);
        }
    }

    /** The first frame of the loaded block in channel c; negative indices reach the history. */
    const double* blockStart (int32_t c) const noexcept { return channels[static_cast<size_t> (c)].data() + historyFrames; }

    /** Keeps the newest historyFrames frames for the next block. */
    void keepNewest() noexcept
    {
        for (auto& channel : channels)
            std::copy (channel.begin() + loadedFrames, channel.begin() + loadedFrames + historyFrames, channel.begin());

        loadedFrames = 0;
    }

    int32_t getHistoryFrames() const noexcept { return historyFrames; }

private:
    int32_t historyFrames;
    int32_t loadedFrames = 0;
    std::array<std::vector<double>, 2> channels; // grown, never shrunk
};
