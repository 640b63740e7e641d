/*
 * Wraps a decimate-by-4 FIR core fed with the prototype h, setting the core up lazily on the first
 * block.
 */
#include "engine/PolyphaseDecimator.h"

PolyphaseDecimator::PolyphaseDecimator (const OversamplingCoefficients::Prototype& coefficientsToUse)
    : coefficients (coefficientsToUse)
{
}

void PolyphaseDecimator::reset() noexcept
{
    if (lifecycle.isSetUp())
        core.clear();
}

void PolyphaseDecimator::process (const GrowableMatrix& input, GrowableMatrix& result)
{
    if (! lifecycle.isSetUp())
    {
        // The prototype's taps sum to about 4, so scaling them by 1/4 gives unity gain at DC.
        core.setTaps (coefficients.data(), 1.0 / factor);
        core.clear();
        lifecycle.state = StageLifecycle::setUp;
    }

    core.process (input, result);
}
