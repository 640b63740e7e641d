#include "engine/PolyphaseInterpolator.h"

PolyphaseInterpolator::PolyphaseInterpolator (const OversamplingCoefficients::Prototype& prototypeToUse)
    : prototype (prototypeToUse)
{
}

void PolyphaseInterpolator::setUp() noexcept
{
    for (size_t k = 0; k < rows.size(); ++k)
        for (size_t p = 0; p < factor; ++p)
            rows[k][p] = prototype[factor * k + p];

    history.clear();
    lifecycle.state = StageLifecycle::setUp;
}

void PolyphaseInterpolator::reset() noexcept
{
    if (lifecycle.isSetUp())
        history.clear();
}

void PolyphaseInterpolator::process (const GrowableMatrix& input, GrowableMatrix& output)
{
    if (! lifecycle.isSetUp())
        setUp();

    const auto frames = input.rows;
    output.setSize (factor * frames, 2);

    const auto* x = history.load (input);
    auto* outLeft = output.column (0);
    auto* outRight = output.column (1);

    // Phase 2 holds only the centre tap h[70] = 1 (k = 17); phases 1 and 3 end with the zero
    // padding h[141] and h[143] (k = 35). Only the non-zero products are formed, in order of k.
    constexpr size_t lastTap = OversamplingCoefficients::polyphaseTaps - 1;
    constexpr std::ptrdiff_t centreDelay = 17;

    for (int32_t n = 0; n < frames; ++n)
    {
        // Interleaved frame n of the block, then frames n - 1, n - 2, ... towards the history.
        const auto* newest = x + 2 * (historyFrames + n);
        double left0 = 0.0, right0 = 0.0, left1 = 0.0, right1 = 0.0, left3 = 0.0, right3 = 0.0;

        for (size_t k = 0; k < lastTap; ++k)
        {
            const auto l = newest[-2 * static_cast<std::ptrdiff_t> (k)];
            const auto r = newest[-2 * static_cast<std::ptrdiff_t> (k) + 1];
            left0 += rows[k][0] * l;
            right0 += rows[k][0] * r;
            left1 += rows[k][1] * l;
            right1 += rows[k][1] * r;
            left3 += rows[k][3] * l;
            right3 += rows[k][3] * r;
        }

        left0 += rows[lastTap][0] * newest[-2 * static_cast<std::ptrdiff_t> (lastTap)];
        right0 += rows[lastTap][0] * newest[-2 * static_cast<std::ptrdiff_t> (lastTap) + 1];

        outLeft[factor * n] = left0;
        outRight[factor * n] = right0;
        outLeft[factor * n + 1] = left1;
        outRight[factor * n + 1] = right1;
        outLeft[factor * n + 2] = newest[-2 * centreDelay];
        outRight[factor * n + 2] = newest[-2 * centreDelay + 1];
        outLeft[factor * n + 3] = left3;
        outRight[factor * n + 3] = right3;
    }

    history.keepNewest();
}
