/*
 * Wraps an interpolate-by-2 FIR core fed with the halfband taps g, setting the core up lazily on
 * the first block.
 */
#include "engine/HalfbandInterpolator.h"

HalfbandInterpolator::HalfbandInterpolator (const OversamplingCoefficients::Halfband& coefficientsToUse)
    : coefficients (coefficientsToUse)
{
}

void HalfbandInterpolator::reset() noexcept
{
    if (lifecycle.isSetUp())
        core.clear();
}

void HalfbandInterpolator::process (const GrowableMatrix& input, GrowableMatrix& result)
{
    if (! lifecycle.isSetUp())
    {
        // Taps times 2 make up for the zero inserted after every input frame, so that the output
        // keeps the input's level.
        core.setTaps (coefficients.data(), 2.0);
        core.clear();
        lifecycle.state = StageLifecycle::setUp;
    }

    core.process (input, result);
}
