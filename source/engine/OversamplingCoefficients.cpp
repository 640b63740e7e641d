/*
 * Builds the oversampling taps. The x4 prototype is a Kaiser-windowed sinc, with the window taken
 * from a power series for I0. Each halfband set is mirrored from its seven odd-distance taps. Each
 * set is built on its first request and reused by reference after that.
 */
#include "engine/OversamplingCoefficients.h"

#include <cmath>
#include <numbers>

namespace OversamplingCoefficients
{
double besselI0 (double x) noexcept
{
    // I0(x) = sum over k of ((x/2)^k / k!)^2; the terms fall quickly once k exceeds x/2.
    const auto halfX = x * 0.5;
    // The k = 0 term. Each later term is (x/2)^k / k!, made from the one before it, and sum adds
    // its square.
    double term = 1.0;
    double sum = 1.0;

    // The loop stops once a squared term falls below 1e-17 of the sum, which is under double
    // precision. For x = 0 the first term is already 0, so the result is exactly 1. The limit of
    // 500 terms only bounds the loop.
    for (int k = 1; k < 500; ++k)
    {
        term *= halfX / k;
        const auto squared = term * term;
        sum += squared;

        if (squared < sum * 1.0e-17)
            break;
    }

    return sum;
}

Prototype makePrototype (double beta) noexcept
{
    // Zero-initialising leaves the padding taps 141 to 143 at 0, since the loop stops at 140.
    Prototype h {};
    const auto i0Beta = besselI0 (beta);

    for (int n = 0; n < prototypeLength; ++n)
    {
        const auto offset = n - prototypeCentre;

        // sinc((n - 70) / 4) vanishes exactly at every non-zero multiple of 4 taps.
        double sinc = 1.0;

        if (offset != 0)
        {
            // The code sets these taps to exactly 0 rather than letting sin of a multiple of pi
            // leave a small residue. For example, n = 74 gives offset 4.
            if (offset % polyphaseRows == 0)
            {
                h[static_cast<size_t> (n)] = 0.0;
                continue;
            }

            const auto x = std::numbers::pi * offset / polyphaseRows;
            sinc = std::sin (x) / x;
        }

        const auto ratio = static_cast<double> (offset) / prototypeCentre;
        // At the ends, ratio is ±1, so the window is I0(0) / I0(beta) = 1 / I0(beta). At the
        // centre it is 1.
        const auto window = besselI0 (beta * std::sqrt (1.0 - ratio * ratio)) / i0Beta;
        h[static_cast<size_t> (n)] = sinc * window;
    }

    return h;
}

const Prototype& prototype44k() noexcept
{
    // A function-local static is built on its first call, and C++ makes that first initialisation
    // thread-safe.
    static const auto h = makePrototype (beta44k);
    return h;
}

const Prototype& prototype48k() noexcept
{
    static const auto h = makePrototype (beta48k);
    return h;
}

namespace
{
    /** Builds the symmetric 27-tap set from its taps at odd distances 1, 3, ..., 13. */
    Halfband makeHalfband (const std::array<double, 7>& oddTaps) noexcept
    {
        Halfband g {};
        // The taps at even distances stay 0 from the zero-initialised array.
        g[halfbandCentre] = 0.5;

        for (size_t i = 0; i < oddTaps.size(); ++i)
        {
            // i = 0 fills g[12] and g[14], and i = 6 fills g[0] and g[26].
            const auto distance = 2 * i + 1;
            g[halfbandCentre - distance] = oddTaps[i];
            g[halfbandCentre + distance] = oddTaps[i];
        }

        return g;
    }
} // namespace

const Halfband& halfband88k() noexcept
{
    static const auto g = makeHalfband ({ 0.30976346865075227,
                                          -0.08288499553115698,
                                          0.031683618371608734,
                                          -0.011148424048233862,
                                          0.0031394669985169935,
                                          -0.0006162837158267857,
                                          6.319626011619025e-05 });
    return g;
}

const Halfband& halfband96k() noexcept
{
    static const auto g = makeHalfband ({ 0.31022311648153966,
                                          -0.08400447503880051,
                                          0.032900095076058636,
                                          -0.012018179901498095,
                                          0.003565563963006121,
                                          -0.0007502530000791892,
                                          8.430262011542474e-05 });
    return g;
}
} // namespace OversamplingCoefficients
