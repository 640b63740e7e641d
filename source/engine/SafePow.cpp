/*
 * Computes a^b with fixed handling of NaN, infinite exponents and common exponents before falling
 * back to std::pow; dbToGain uses it for 10^(db/20).
 */
#include "engine/SafePow.h"

#include <cmath>
#include <limits>

double safePow (double a, double b) noexcept
{
    if (std::isnan (a) || std::isnan (b))
        return std::numeric_limits<double>::quiet_NaN();

    if (std::isinf (b))
    {
        const auto magnitude = std::abs (a);

        if (magnitude == 1.0)
            return 1.0;

        // Example: a = 0.5, b = -inf gives false == false, so the result is +inf; a = 2, b = -inf
        // gives 0.
        const auto grows = (magnitude > 1.0) == (b > 0.0);
        return grows ? std::numeric_limits<double>::infinity() : 0.0;
    }

    if (b == 0.0)
        return 1.0;

    if (b == 1.0)
        return a;

    if (b == -1.0)
        return 1.0 / a;

    if (b == 2.0)
        return a * a;

    if (b == 0.5 && a >= 0.0)
        return std::sqrt (a);

    if (a < 0.0 && std::floor (b) != b)
        return std::numeric_limits<double>::quiet_NaN();

    return std::pow (a, b);
}

double dbToGain (double db) noexcept
{
    return safePow (10.0, db / 20.0);
}
