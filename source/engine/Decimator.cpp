#include "engine/Decimator.h"

#include <array>
#include <cassert>

Decimator::Decimator (const double* tapsToUse, int32_t decimationFactor, int32_t filterLength, double scale)
    : taps (tapsToUse),
      factor (decimationFactor),
      length (filterLength),
      maxDelay ((filterLength - 1) / decimationFactor),
      tapScale (scale),
      history (filterLength - 1),
      phaseStreams (static_cast<size_t> (decimationFactor))
{
    assert (factor >= 1 && factor <= 8);
}

Decimator::Decimator (const OversamplingCoefficients::Prototype& h)
    : Decimator (h.data(), 4, OversamplingCoefficients::prototypeLength, 1.0 / 4)
{
}

Decimator::Decimator (const OversamplingCoefficients::Halfband& g)
    : Decimator (g.data(), 2, OversamplingCoefficients::halfbandLength, 1.0)
{
}

void Decimator::clear() noexcept
{
    history.clear();
    position = 0;
}

void Decimator::reset() noexcept
{
    if (lifecycle.isSetUp())
        clear();
}

void Decimator::reserve (int32_t maxInputFrames)
{
    history.reserve (maxInputFrames);

    for (auto& stream : phaseStreams)
        stream.reserve (static_cast<size_t> (maxInputFrames / factor + maxDelay + 2));
}

void Decimator::process (const GrowableMatrix& input, GrowableMatrix& result)
{
    if (! lifecycle.isSetUp())
    {
        FoldedFir::buildDecimator (fir, taps, length, factor, tapScale);
        clear();
        lifecycle.state = StageLifecycle::setUp;
    }

    const auto frames = input.rows;
    const auto first = (factor - position) % factor; // block index of the first kept position
    const auto count = frames > first ? (frames - first + factor - 1) / factor : 0;
    result.setSize (count, 2);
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

            for (; i < count && first + factor * i - u < -available; ++i)
                target[i] = 0.0;

            for (const auto* source = x + (first + factor * i - u); i < count; ++i, source += factor)
                target[i] = *source;

            streams[static_cast<size_t> (u)] = target;
        }

        fir.run (streams.data(), result.column (c), 1, count);
    }

    position = (position + frames) % factor;
    history.keepNewest();
}
