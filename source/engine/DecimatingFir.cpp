/*
 * Decimates a two-channel stream with a symmetric FIR and computes only the kept outputs. setTaps
 * folds the taps into the non-zero ones before the centre plus the centre tap. process reads
 * interleaved frames from the history, which places the previous length - 1 frames before the
 * block. It also tracks the stream position modulo the factor, so that kept positions line up
 * across blocks of any size.
 */
#include "engine/DecimatingFir.h"

DecimatingFir::DecimatingFir (int32_t decimationFactor, int32_t filterLength)
    : factor (decimationFactor),
      length (filterLength),
      history (filterLength - 1)
{
    pairTaps.reserve (static_cast<size_t> (length));
    delays.reserve (static_cast<size_t> (length));
}

void DecimatingFir::setTaps (const double* taps, double scale)
{
    pairTaps.clear();
    delays.clear();
    const auto centre = (length - 1) / 2;

    for (int32_t j = 0; j < centre; ++j)
    {
        const auto tap = taps[j] * scale;

        // Zero taps are dropped here so that the inner loop never visits them; the centre tap is
        // kept even when it is zero.
        if (tap != 0.0)
        {
            pairTaps.push_back (tap);
            delays.push_back (j);
        }
    }

    centreTap = taps[centre] * scale;
}

void DecimatingFir::clear() noexcept
{
    history.clear();
    position = 0;
}

void DecimatingFir::process (const GrowableMatrix& input, GrowableMatrix& output)
{
    const auto frames = input.rows;
    // With factor 4 and position 1, first = 3; a 10-frame block then gives count = (10 - 3 + 3) /
    // 4 = 2 kept outputs, at block indices 3 and 7, and position becomes (1 + 10) % 4 = 3.
    const auto first = (factor - position) % factor; // first block index at a kept position
    const auto count = frames > first ? (frames - first + factor - 1) / factor : 0;
    output.setSize (count, 2);

    const auto* x = history.load (input);
    const auto historyFrames = history.getHistoryFrames();
    const auto tapCount = pairTaps.size();
    const auto centre = static_cast<std::ptrdiff_t> ((length - 1) / 2);
    auto* outLeft = output.column (0);
    auto* outRight = output.column (1);

    for (int32_t m = 0; m < count; ++m)
    {
        // Interleaved (L, R) of the newest input; oldest is length - 1 frames earlier.
        const auto* newest = x + 2 * (historyFrames + first + factor * m);
        const auto* oldest = newest - 2 * static_cast<std::ptrdiff_t> (length - 1);
        double sum[2] = { 0.0, 0.0 };

        for (size_t t = 0; t < tapCount; ++t)
        {
            const auto* a = newest - 2 * static_cast<std::ptrdiff_t> (delays[t]);
            const auto* b = oldest + 2 * static_cast<std::ptrdiff_t> (delays[t]);

            for (int c = 0; c < 2; ++c)
                sum[c] += pairTaps[t] * (a[c] + b[c]);
        }

        for (int c = 0; c < 2; ++c)
            sum[c] += centreTap * newest[-2 * centre + c];

        outLeft[m] = sum[0];
        outRight[m] = sum[1];
    }

    position = (position + frames) % factor;
    history.keepNewest();
}
