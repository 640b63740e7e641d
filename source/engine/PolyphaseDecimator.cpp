#include "engine/PolyphaseDecimator.h"

PolyphaseDecimator::PolyphaseDecimator (const OversamplingCoefficients::Prototype& prototypeToUse)
    : prototype (prototypeToUse)
{
}

void PolyphaseDecimator::reset() noexcept
{
    if (lifecycle.isSetUp())
        fir.clear();
}

void PolyphaseDecimator::process (const GrowableMatrix& input, GrowableMatrix& result)
{
    if (! lifecycle.isSetUp())
    {
        // Dividing by 4 is exact, so these are the stored taps h[j] / 4.
        fir.setTaps (prototype.data(), 1.0 / factor);
        fir.clear();
        lifecycle.state = StageLifecycle::setUp;
    }

    fir.process (input, result);
}
