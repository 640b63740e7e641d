/*
 * Wraps an InterpolatingFir for up-sampling by 4. The first process call loads the prototype taps
 * at scale 1 and clears the history; reset clears the history only once set up.
 */
#include "engine/PolyphaseInterpolator.h"

PolyphaseInterpolator::PolyphaseInterpolator (const OversamplingCoefficients::Prototype& coefficientsToUse)
    : coefficients (coefficientsToUse)
{
}

void PolyphaseInterpolator::reset() noexcept
{
    if (lifecycle.isSetUp())
        core.clear();
}

void PolyphaseInterpolator::process (const GrowableMatrix& input, GrowableMatrix& result)
{
    if (! lifecycle.isSetUp())
    {
        // Scale 1.0 leaves the prototype taps unchanged.
        core.setTaps (coefficients.data(), 1.0);
        core.clear();
        lifecycle.state = StageLifecycle::setUp;
    }

    core.process (input, result);
}
