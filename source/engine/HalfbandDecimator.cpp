#include "engine/HalfbandDecimator.h"

HalfbandDecimator::HalfbandDecimator (const OversamplingCoefficients::Halfband& halfbandToUse)
    : halfband (halfbandToUse)
{
}

void HalfbandDecimator::reset() noexcept
{
    if (lifecycle.isSetUp())
        fir.clear();
}

void HalfbandDecimator::process (const GrowableMatrix& input, GrowableMatrix& result)
{
    if (! lifecycle.isSetUp())
    {
        fir.setTaps (halfband.data(), 1.0);
        fir.clear();
        lifecycle.state = StageLifecycle::setUp;
    }

    fir.process (input, result);
}
