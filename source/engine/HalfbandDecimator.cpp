/*
 * Wraps a decimate-by-2 FIR core fed with the halfband taps g, setting the core up lazily on the
 * first block.
 */
#include "engine/HalfbandDecimator.h"

HalfbandDecimator::HalfbandDecimator (const OversamplingCoefficients::Halfband& coefficientsToUse)
    : coefficients (coefficientsToUse)
{
}

void HalfbandDecimator::reset() noexcept
{
    if (lifecycle.isSetUp())
        core.clear();
}

void HalfbandDecimator::process (const GrowableMatrix& input, GrowableMatrix& result)
{
    if (! lifecycle.isSetUp())
    {
        // Scale 1.0 applies g unchanged. Set-up clears the history itself, so a reset before the
        // first block has nothing to do.
        core.setTaps (coefficients.data(), 1.0);
        core.clear();
        lifecycle.state = StageLifecycle::setUp;
    }

    core.process (input, result);
}
