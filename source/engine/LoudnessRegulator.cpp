#include "engine/LoudnessRegulator.h"

#include "engine/SafePow.h"

#include <cmath>

namespace
{
constexpr int32_t sumRunLength = 1024;

/** The target corrects this share of the change in crest factor. */
constexpr double crestCorrectionShare = 0.5;
} // namespace

double LoudnessRegulator::columnSum (const double* values, int32_t n, bool squared) noexcept
{
    double total = 0.0;

    for (int32_t start = 0; start < n; start += sumRunLength)
    {
        const auto end = std::min (start + sumRunLength, n);
        auto run = squared ? safePow (values[start], 2.0) : values[start];

        for (int32_t i = start + 1; i < end; ++i)
            run += squared ? safePow (values[i], 2.0) : values[i];

        total = start == 0 ? run : total + run;
    }

    return total;
}

double LoudnessRegulator::columnMaxAbs (const double* values, int32_t n) noexcept
{
    auto result = std::abs (values[0]);

    for (int32_t i = 1; i < n; ++i)
    {
        const auto v = std::abs (values[i]);

        if (! std::isnan (v) && (std::isnan (result) || result < v))
            result = v;
    }

    return result;
}

double LoudnessRegulator::maxIgnoringNaN (double a, double b) noexcept
{
    if (std::isnan (a))
        return b;
    if (std::isnan (b))
        return a;
    return a < b ? b : a;
}

double LoudnessRegulator::minIgnoringNaN (double a, double b) noexcept
{
    if (std::isnan (a))
        return b;
    if (std::isnan (b))
        return a;
    return b < a ? b : a;
}

void LoudnessRegulator::process (FeedEngine& e, const GrowableMatrix& input, GrowableMatrix& processed, const FeedEngine::Parameters& p)
{
    const auto frames = processed.rows;

    if (frames <= 0 || input.rows != frames)
        return;

    const auto r = std::min (p.rmsSmoother, maxSmoothing);
    const auto smoothing = std::min (p.peakSmoother, maxSmoothing);
    const auto q = p.limiterRelease;
    const auto n = static_cast<double> (frames);
    constexpr auto eps = FeedEngine::epsilon;

    for (int32_t c = 0; c < 2; ++c)
    {
        const auto ch = static_cast<size_t> (c);
        const auto* in = input.column (c);
        auto* out = processed.column (c);

        // Levels of this block, and the RMS levels smoothed over blocks.
        const auto rmsIn = std::sqrt (columnSum (in, frames, true) / n);
        const auto rmsOut = std::sqrt (columnSum (out, frames, true) / n);
        const auto peakOut = columnMaxAbs (out, frames);

        e.smoothedRmsIn[ch] = (1.0 - r) * rmsIn + r * e.smoothedRmsIn[ch];
        e.smoothedRmsOut[ch] = (1.0 - r) * rmsOut + r * e.smoothedRmsOut[ch];

        const auto peakIn = columnMaxAbs (in, frames);

        // Target: the smoothed level ratio, corrected by half the change in crest factor.
        const auto crestIn = peakIn / (rmsIn + eps);
        const auto crestOut = peakOut / (rmsOut + eps);
        const auto ratio = crestIn / (crestOut + eps);
        const auto target = ((ratio - 1.0) * crestCorrectionShare + 1.0) * e.smoothedRmsIn[ch] / (e.smoothedRmsOut[ch] + eps);

        auto levelDb = maxIgnoringNaN (20.0 * std::log10 (target + eps), e.regulatorMinDb);
        levelDb = minIgnoringNaN (levelDb, e.regulatorMaxDb);
        const auto g = safePow (10.0, levelDb / 20.0);

        e.regulatorGain[ch] = smoothing * e.regulatorGain[ch] + (1.0 - smoothing) * g;
        const auto regulation = e.regulatorGain[ch];

        for (int32_t i = 0; i < frames; ++i)
            out[i] = regulation * out[i];

        // Peak limiter: reacts at once to a block that needs more reduction, recovers toward 1
        // by the weight q per block.
        const auto peak = columnMaxAbs (out, frames);
        const auto t = minIgnoringNaN (e.limiterCeiling / (peak + eps), 1.0);
        const auto s = t * (1.0 - q) + q * e.limiterGain[ch];
        e.limiterGain[ch] = minIgnoringNaN (t, s);
        const auto limiting = e.limiterGain[ch];

        for (int32_t i = 0; i < frames; ++i)
            out[i] = limiting * out[i];
    }
}
