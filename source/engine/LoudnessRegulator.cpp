#include "engine/LoudnessRegulator.h"

#include "engine/SafePow.h"

#include <cmath>
#include <limits>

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
        // safePow (x, 2) is x * x exactly.
        auto run = squared ? values[start] * values[start] : values[start];

        for (int32_t i = start + 1; i < end; ++i)
            run += squared ? values[i] * values[i] : values[i];

        total = start == 0 ? run : total + run;
    }

    return total;
}

namespace
{
/** One step of the NaN-skipping maximum: v replaces the maximum when v is larger or the maximum
    is NaN. A NaN v never wins, except over a NaN maximum, which it leaves NaN. */
inline double largerMagnitude (double maximum, double v) noexcept
{
    return (v > maximum || maximum != maximum) ? v : maximum;
}
} // namespace

double LoudnessRegulator::columnMaxAbs (const double* values, int32_t n) noexcept
{
    auto result = std::abs (values[0]);

    for (int32_t i = 1; i < n; ++i)
        result = largerMagnitude (result, std::abs (values[i]));

    return result;
}

double LoudnessRegulator::peakMagnitude (const double* values, int32_t n) noexcept
{
    // The NaN-skipping maximum is the largest of the values that are not NaN (NaN when all are),
    // whatever the order of comparison, so it can run in independent lanes. A lane starts below
    // every magnitude and takes v only when v is larger, which NaN never is.
    constexpr int32_t lanes = 4;
    double lane[lanes] = { -1.0, -1.0, -1.0, -1.0 };
    int32_t i = 0;

    for (; i + lanes <= n; i += lanes)
        for (int32_t k = 0; k < lanes; ++k)
        {
            const auto v = std::abs (values[i + k]);
            lane[k] = v > lane[k] ? v : lane[k];
        }

    for (; i < n; ++i)
    {
        const auto v = std::abs (values[i]);
        lane[0] = v > lane[0] ? v : lane[0];
    }

    const auto result = std::max (std::max (lane[0], lane[1]), std::max (lane[2], lane[3]));
    return result < 0.0 ? std::numeric_limits<double>::quiet_NaN() : result;
}

void LoudnessRegulator::measureColumns (const std::array<const double*, 4>& columns, int32_t n, std::array<double, 4>& sums, std::array<double, 4>& peaks) noexcept
{
    // The four running sums and maxima are independent, so one pass keeps four chains going;
    // each column's additions happen in exactly the order columnSum uses.
    for (int32_t start = 0; start < n; start += sumRunLength)
    {
        const auto end = std::min (start + sumRunLength, n);
        std::array<double, 4> run;

        for (size_t c = 0; c < 4; ++c)
            run[c] = columns[c][start] * columns[c][start];

        for (int32_t i = start + 1; i < end; ++i)
        {
            for (size_t c = 0; c < 4; ++c)
                run[c] += columns[c][i] * columns[c][i];
        }

        for (size_t c = 0; c < 4; ++c)
            sums[c] = start == 0 ? run[c] : sums[c] + run[c];
    }

    for (size_t c = 0; c < 4; ++c)
        peaks[c] = peakMagnitude (columns[c], n);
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

    // Levels of both blocks, measured before anything is changed.
    std::array<double, 4> sumsOfSquares {}, peaks {};
    measureColumns ({ input.column (0), input.column (1), processed.column (0), processed.column (1) }, frames, sumsOfSquares, peaks);

    for (int32_t c = 0; c < 2; ++c)
    {
        const auto ch = static_cast<size_t> (c);
        auto* out = processed.column (c);

        const auto rmsIn = std::sqrt (sumsOfSquares[ch] / n);
        const auto rmsOut = std::sqrt (sumsOfSquares[ch + 2] / n);
        const auto peakIn = peaks[ch];
        const auto peakOut = peaks[ch + 2];

        // The RMS levels smoothed over blocks.
        e.smoothedRmsIn[ch] = (1.0 - r) * rmsIn + r * e.smoothedRmsIn[ch];
        e.smoothedRmsOut[ch] = (1.0 - r) * rmsOut + r * e.smoothedRmsOut[ch];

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

        // Regulate, finding the regulated block's peak on the way.
        for (int32_t i = 0; i < frames; ++i)
            out[i] = regulation * out[i];

        const auto peak = peakMagnitude (out, frames);

        // Peak limiter: reacts at once to a block that needs more reduction, recovers toward 1
        // by the weight q per block.
        const auto t = minIgnoringNaN (e.limiterCeiling / (peak + eps), 1.0);
        const auto s = t * (1.0 - q) + q * e.limiterGain[ch];
        e.limiterGain[ch] = minIgnoringNaN (t, s);
        const auto limiting = e.limiterGain[ch];

        for (int32_t i = 0; i < frames; ++i)
            out[i] = limiting * out[i];
    }
}
