#include "engine/HalfbandInterpolator.h"

HalfbandInterpolator::HalfbandInterpolator (const OversamplingCoefficients::Halfband& halfbandToUse)
    : halfband (halfbandToUse)
{
}

void HalfbandInterpolator::setUp() noexcept
{
    for (size_t k = 0; k < evenTaps; ++k)
        taps[k] = 2.0 * halfband[2 * k];

    history.clear();
    lifecycle.state = StageLifecycle::setUp;
}

void HalfbandInterpolator::reset() noexcept
{
    if (lifecycle.isSetUp())
        history.clear();
}

void HalfbandInterpolator::process (const GrowableMatrix& input, GrowableMatrix& output)
{
    if (! lifecycle.isSetUp())
        setUp();

    const auto frames = input.rows;
    output.setSize (factor * frames, 2);

    const auto* x = history.load (input);
    auto* outLeft = output.column (0);
    auto* outRight = output.column (1);

    for (int32_t n = 0; n < frames; ++n)
    {
        const auto* newest = x + 2 * (historyFrames + n);
        double left = 0.0;
        double right = 0.0;

        for (size_t k = 0; k < evenTaps; ++k)
        {
            const auto back = 2 * static_cast<std::ptrdiff_t> (k);
            left += taps[k] * newest[-back];
            right += taps[k] * newest[-back + 1];
        }

        outLeft[factor * n] = left;
        outRight[factor * n] = right;
        outLeft[factor * n + 1] = newest[-2 * centreDelay];
        outRight[factor * n + 1] = newest[-2 * centreDelay + 1];
    }

    history.keepNewest();
}
