/*
 * Runs polyphase FIR resampling on two-channel blocks. InterpolatingFir builds one FoldedFir per
 * output phase and interleaves their outputs with stride factor. DecimatingFir builds one folded
 * filter and feeds it factor phase streams copied out of the channel history, keeping the stream
 * position modulo factor so outputs stay on the same grid whatever the block sizes. Both classes
 * load each block into a ChannelHistory before filtering and call keepNewest afterwards, so
 * setTaps must come before process, and clear empties what carries over.
 */
#include "engine/ResamplingFir.h"

InterpolatingFir::InterpolatingFir (int32_t interpolationFactor, int32_t filterLength)
    : factor (interpolationFactor),
      length (filterLength),
      history ((filterLength - 1) / interpolationFactor)
{
}

void InterpolatingFir::setTaps (const double* taps, double scale)
{
    for (int32_t p = 0; p < factor; ++p)
        FoldedFir::buildInterpolatorPhase (phases[static_cast<size_t> (p)], taps, length, factor, p, scale);
}

void InterpolatingFir::process (const GrowableMatrix& input, GrowableMatrix& output)
{
    const auto frames = input.rows;
    output.setSize (factor * frames, 2);
    history.load (input);

    for (int32_t c = 0; c < 2; ++c)
    {
        const double* const streams[] = { history.blockStart (c) };

        for (int32_t p = 0; p < factor; ++p)
            phases[static_cast<size_t> (p)].run (streams, output.column (c) + p, factor, frames);
    }

    history.keepNewest();
}

DecimatingFir::DecimatingFir (int32_t decimationFactor, int32_t filterLength)
    : factor (decimationFactor),
      length (filterLength),
      maxDelay ((filterLength - 1) / decimationFactor),
      history (filterLength - 1),
      phaseStreams (static_cast<size_t> (decimationFactor))
{
}

void DecimatingFir::setTaps (const double* taps, double scale)
{
    FoldedFir::buildDecimator (fir, taps, length, factor, scale);
}

void DecimatingFir::clear() noexcept
{
    history.clear();
    position = 0;
}

void DecimatingFir::reserve (int32_t maxInputFrames)
{
    history.reserve (maxInputFrames);

    for (auto& stream : phaseStreams)
        stream.reserve (static_cast<size_t> (maxInputFrames / factor + maxDelay + 2));
}

void DecimatingFir::process (const GrowableMatrix& input, GrowableMatrix& output)
{
    const auto frames = input.rows;
    // Example: factor 4 and position 1 after the last block give first = 3, the first block index
    // at a multiple of 4; position 0 gives first = 0.
    const auto first = (factor - position) % factor; // block index of the first kept position
    // With 10 frames and first = 3, count = (10 - 3 + 3) / 4 = 2: outputs at block indices 3 and
    // 7.
    const auto count = frames > first ? (frames - first + factor - 1) / factor : 0;
    output.setSize (count, 2);
    history.load (input);

    const auto available = history.getHistoryFrames();
    std::array<const double*, 8> streams {};

    for (int32_t c = 0; c < 2 && count > 0; ++c)
    {
        // Phase stream u holds x[first + F i - u] at index i, for i from -maxDelay.
        const auto* x = history.blockStart (c);

        for (int32_t u = 0; u < factor; ++u)
        {
            auto& stream = phaseStreams[static_cast<size_t> (u)];
            stream.resize (static_cast<size_t> (count + maxDelay));
            auto* target = stream.data() + maxDelay;

            // Entries before the history's start are read by no tap; they are zeroed.
            auto i = -maxDelay;

            // Source indices below -available lie before the oldest stored history frame.
            for (; i < count && first + factor * i - u < -available; ++i)
                target[i] = 0.0;

            for (const auto* source = x + (first + factor * i - u); i < count; ++i, source += factor)
                target[i] = *source;

            streams[static_cast<size_t> (u)] = target;
        }

        fir.run (streams.data(), output.column (c), 1, count);
    }

    // Carries the stream position modulo factor into the next block: 1 + 10 frames gives 11 % 4 =
    // 3.
    position = (position + frames) % factor;
    history.keepNewest();
}
