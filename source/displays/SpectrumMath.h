#pragma once

#include <bit>
#include <cstdint>

/** Fast, branch-free conversions between decibels and linear amplitude for the spectrum curves.

    The analysis converts every display point of every view from dB to linear and back once per hop
    (up to 41 k points per hop at the largest FFT size). These polynomial versions keep a relative
    error of a few parts in 10^7 (well under 10^-5 dB) and compile to straight-line code that the
    compiler can vectorise, unlike calls into the maths library.
*/
namespace SpectrumMath
{
/** condition ? ifTrue : ifFalse, exactly, through bit masks: the compiler vectorises this where a
    plain conditional on a floating-point comparison would stay a branch. */
inline float select (bool condition, float ifTrue, float ifFalse) noexcept
{
    const auto mask = (std::uint32_t) - (std::int32_t) (condition ? 1 : 0);
    return std::bit_cast<float> ((std::bit_cast<std::uint32_t> (ifTrue) & mask)
                                 | (std::bit_cast<std::uint32_t> (ifFalse) & ~mask));
}

/** 2^x for x in [-126, 126]: x = n + f with n the nearest integer and |f| <= 1/2; 2^f from a
    degree-6 polynomial (Cephes exp2f, peak relative error 1.7e-7), 2^n by building the exponent. */
inline float exp2Approx (float x) noexcept
{
    // Limit the range first; NaN becomes -126 before the conversion to an integer. Selections go
    // through select() so that the compiler turns the whole function into straight-line vector code.
    x = select (x > -126.0f, x, -126.0f);
    x = select (x < 126.0f, x, 126.0f);

    // Round to nearest without a library call: truncate, then correct by the sign of the remainder.
    const auto truncated = (std::int32_t) x;
    const auto remainder = x - (float) truncated;
    const auto correction = (remainder > 0.5f ? 1 : 0) - (remainder < -0.5f ? 1 : 0);
    const auto n = truncated + correction;
    const auto f = x - (float) n;

    auto p = 1.535336188319500e-4f;
    p = p * f + 1.339887440266574e-3f;
    p = p * f + 9.618437357674640e-3f;
    p = p * f + 5.550332471162809e-2f;
    p = p * f + 2.402264791363012e-1f;
    p = p * f + 6.931472028550421e-1f;
    const auto twoToF = 1.0f + f * p;

    const auto twoToN = std::bit_cast<float> ((std::uint32_t) (n + 127) << 23);
    return twoToF * twoToN;
}

/** Natural logarithm of a positive, finite or infinite x (Cephes logf, peak relative error about
    1e-7): x = m 2^e with m in [sqrt(1/2), sqrt(2)), ln m from a polynomial in m - 1. */
inline float logApprox (float x) noexcept
{
    const auto bits = std::bit_cast<std::uint32_t> (x);
    const auto exponent = (float) ((std::int32_t) (bits >> 23) - 126);
    const auto mantissa = std::bit_cast<float> ((bits & 0x007FFFFFu) | 0x3F000000u); // in [0.5, 1)

    const auto below = mantissa < 0.707106781186547524f;
    const auto e = exponent - select (below, 1.0f, 0.0f);
    const auto m = select (below, mantissa + mantissa - 1.0f, mantissa - 1.0f);

    const auto z = m * m;
    auto y = 7.0376836292e-2f;
    y = y * m - 1.1514610310e-1f;
    y = y * m + 1.1676998740e-1f;
    y = y * m - 1.2420140846e-1f;
    y = y * m + 1.4249322787e-1f;
    y = y * m - 1.6668057665e-1f;
    y = y * m + 2.0000714765e-1f;
    y = y * m - 2.4999993993e-1f;
    y = y * m + 3.3333331174e-1f;
    y = y * m * z;
    y += -2.12194440e-4f * e;
    y += -0.5f * z;
    return m + y + 0.693359375f * e;
}

/** 10^(0.05 db): the linear amplitude of a level in dB (results limited to 2^-126 .. 2^126). */
inline float dbToGainApprox (float db) noexcept
{
    constexpr float log2Of10 = 3.32192809488736f;
    return exp2Approx ((0.05f * db) * log2Of10);
}

/** 20 log10 (x), limited to [floorDb, 0] for a floor of -120 dB or higher; x <= 0 and NaN give
    floorDb (they are replaced by 10^-6, which lies below the floor). */
inline float gainToClampedDbApprox (float x, float floorDb) noexcept
{
    constexpr float dbPerNeper = 8.68588963806504f; // 20 / ln (10)
    constexpr float tiny = 1.0e-6f; // -120 dB

    const auto safe = select (x > tiny, x, tiny); // also replaces NaN
    const auto db = dbPerNeper * logApprox (safe);
    const auto aboveFloor = select (db < floorDb, floorDb, db);
    return select (aboveFloor > 0.0f, 0.0f, aboveFloor);
}
} // namespace SpectrumMath
