#include "engine/Interpolator.h"

#include <cassert>

Interpolator::Interpolator (const double* tapsToUse, int32_t interpolationFactor, int32_t filterLength, double scale)
    : taps (tapsToUse),
      factor (interpolationFactor),
      length (filterLength),
      tapScale (scale),
      history ((filterLength - 1) / interpolationFactor)
{
    assert (factor >= 1 && factor <= maxFactor);
}

Interpolator::Interpolator (const OversamplingCoefficients::Prototype& h)
    : Interpolator (h.data(), 4, OversamplingCoefficients::prototypeLength, 1.0)
{
}

Interpolator::Interpolator (const OversamplingCoefficients::Halfband& g)
    : Interpolator (g.data(), 2, OversamplingCoefficients::halfbandLength, 2.0)
{
}

void Interpolator::reset() noexcept
{
    if (lifecycle.isSetUp())
        history.clear();
}

void Interpolator::process (const GrowableMatrix& input, GrowableMatrix& result)
{
    if (! lifecycle.isSetUp())
    {
        for (int32_t p = 0; p < factor; ++p)
            FoldedFir::buildInterpolatorPhase (phases[static_cast<size_t> (p)], taps, length, factor, p, tapScale);

        history.clear();
        lifecycle.state = StageLifecycle::setUp;
    }

    const auto frames = input.rows;
    result.setSize (factor * frames, 2);
    history.load (input);

    for (int32_t c = 0; c < 2; ++c)
    {
        const double* const streams[] = { history.blockStart (c) };

        for (int32_t p = 0; p < factor; ++p)
            phases[static_cast<size_t> (p)].run (streams, result.column (c) + p, factor, frames);
    }

    history.keepNewest();
}
