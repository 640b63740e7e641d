/*
 * Computes the magnitudes of complex transform bins and updates each display point of a spectrum
 * curve, with Highway vector code built once per vector target. foreach_target.h includes this
 * file again for each target; the HWY_ONCE section then exports the per-target versions and
 * dispatches each public call to one of them at run time. Each kernel runs a vector loop over
 * whole vectors, then finishes the remaining elements one at a time with the same operations in
 * the same order, so the results match. On the emulated targets the vector loop is skipped
 * entirely.
 */
#include "displays/SpectrumKernels.h"

#include "displays/SpectrumMath.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

// Compiled once per vector target (see engine/VectorTargets.h): foreach_target.h includes this
// file again for each of them.
#undef HWY_TARGET_INCLUDE
// The macro must name this very file, since foreach_target.h includes whatever it names once per
// target.
#define HWY_TARGET_INCLUDE "displays/SpectrumKernels.cpp"
#include <hwy/foreach_target.h> // must come before highway.h

#include <hwy/highway.h>

// Paired with HWY_AFTER_NAMESPACE below: together they put the target's code-generation attributes
// on everything in between.
HWY_BEFORE_NAMESPACE();

namespace SpectrumKernels::HWY_NAMESPACE
{
namespace hn = hwy::HWY_NAMESPACE;

/** The magnitude of one bin; the vector loop does the same per lane. */
HWY_INLINE float magnitudeOf (const float* bin)
{
    // Widening before squaring keeps the sum of squares in range; re = 3 and im = 4 give sqrt (25)
    // = 5.
    const auto re = static_cast<double> (bin[0]);
    const auto im = static_cast<double> (bin[1]);
    return static_cast<float> (std::sqrt (re * re + im * im));
}

void computeMagnitudes (const float* bins, float* magnitudes, int count)
{
    // As many bins at a time as a vector holds doubles: their real and imaginary parts are read
    // into two float vectors of that many lanes and widened.
    const hn::ScalableTag<double> dd;
    // This is a float vector with as many lanes as the double vector, so the loop loads 2 * lanes
    // floats per step.
    const hn::Rebind<float, decltype (dd)> df;
    const auto lanes = static_cast<int> (hn::Lanes (dd));
    int k = 0;

    // The emulated targets narrow a double beyond the float range to the largest float, where
    // the conversion gives infinity; they take the one-bin-at-a-time loop.
    constexpr auto convertsLikeTheHardware = HWY_TARGET != HWY_SCALAR && HWY_TARGET != HWY_EMU128;

    // For example, with 4 double lanes and count = 10, this loop covers k = 0 to 7 and the tail
    // handles 8 and 9.
    for (; convertsLikeTheHardware && k + lanes <= count; k += lanes)
    {
        hn::Vec<decltype (df)> re, im;
        // Splits the interleaved pairs: the even floats go to re and the odd floats to im.
        hn::LoadInterleaved2 (df, bins + 2 * k, re, im);
        const auto reWide = hn::PromoteTo (dd, re);
        const auto imWide = hn::PromoteTo (dd, im);
        const auto sum = hn::Add (hn::Mul (reWide, reWide), hn::Mul (imWide, imWide));
        hn::StoreU (hn::DemoteTo (df, hn::Sqrt (sum)), df, magnitudes + k);
    }

    // The tail, which covers the whole range on the emulated targets.
    for (; k < count; ++k)
        magnitudes[k] = magnitudeOf (bins + 2 * k);
}

/** SpectrumMath::exp2Approx, lane by lane. */
template<class D, class V = hn::Vec<D>>
HWY_INLINE V exp2Approx (D d, V x)
{
    const hn::RebindToSigned<D> di;
    const hn::RebindToUnsigned<D> du;

    // A comparison with NaN is false, so NaN becomes -126 here. The clamp keeps n + 127 between 1
    // and 253, which is a valid exponent field.
    x = hn::IfThenElse (hn::Gt (x, hn::Set (d, -126.0f)), x, hn::Set (d, -126.0f));
    x = hn::IfThenElse (hn::Lt (x, hn::Set (d, 126.0f)), x, hn::Set (d, 126.0f));

    // Round to nearest: truncate, then correct by the sign of the remainder (a true comparison
    // is -1 as an integer).
    const auto truncated = hn::ConvertTo (di, x);
    const auto remainder = hn::Sub (x, hn::ConvertTo (d, truncated));
    // A true mask converts to -1, so subtracting up adds one and adding down subtracts one. For
    // example, x = 2.7 truncates to 2 with remainder 0.7, which gives n = 3 and f = -0.3.
    const auto up = hn::VecFromMask (di, hn::RebindMask (di, hn::Gt (remainder, hn::Set (d, 0.5f))));
    const auto down = hn::VecFromMask (di, hn::RebindMask (di, hn::Lt (remainder, hn::Set (d, -0.5f))));
    const auto n = hn::Add (hn::Sub (truncated, up), down);
    const auto f = hn::Sub (x, hn::ConvertTo (d, n));

    auto p = hn::Set (d, 1.535336188319500e-4f);
    p = hn::Add (hn::Mul (p, f), hn::Set (d, 1.339887440266574e-3f));
    p = hn::Add (hn::Mul (p, f), hn::Set (d, 9.618437357674640e-3f));
    p = hn::Add (hn::Mul (p, f), hn::Set (d, 5.550332471162809e-2f));
    p = hn::Add (hn::Mul (p, f), hn::Set (d, 2.402264791363012e-1f));
    p = hn::Add (hn::Mul (p, f), hn::Set (d, 6.931472028550421e-1f));
    const auto twoToF = hn::Add (hn::Set (d, 1.0f), hn::Mul (f, p));

    // Puts n + 127 into the exponent bits, which builds 2^n exactly: n = 3 gives field 130, which
    // is 8.0f.
    const auto exponent = hn::ShiftLeft<23> (hn::BitCast (du, hn::Add (n, hn::Set (di, 127))));
    return hn::Mul (twoToF, hn::BitCast (d, exponent));
}

/** SpectrumMath::logApprox, lane by lane. */
template<class D, class V = hn::Vec<D>>
HWY_INLINE V logApprox (D d, V x)
{
    const hn::RebindToSigned<D> di;
    const hn::RebindToUnsigned<D> du;

    const auto bits = hn::BitCast (du, x);
    // Subtracting 126 pairs with a mantissa in [0.5, 1). For example, x = 8 has field 130, giving
    // exponent 4 and mantissa 0.5.
    const auto exponent = hn::ConvertTo (d, hn::Sub (hn::BitCast (di, hn::ShiftRight<23> (bits)), hn::Set (di, 126)));
    const auto mantissa = hn::BitCast (d, hn::Or (hn::And (bits, hn::Set (du, 0x007FFFFFu)), hn::Set (du, 0x3F000000u)));

    // A mantissa below sqrt(1/2) is doubled and e drops by one, so m - 1 stays small. For x = 8
    // this gives e = 3 and m = 0, and the result is 3 ln 2.
    const auto below = hn::Lt (mantissa, hn::Set (d, 0.707106781186547524f));
    const auto e = hn::Sub (exponent, hn::IfThenElseZero (below, hn::Set (d, 1.0f)));
    const auto m = hn::IfThenElse (below, hn::Sub (hn::Add (mantissa, mantissa), hn::Set (d, 1.0f)), hn::Sub (mantissa, hn::Set (d, 1.0f)));

    const auto z = hn::Mul (m, m);
    auto y = hn::Sub (hn::Mul (hn::Set (d, 7.0376836292e-2f), m), hn::Set (d, 1.1514610310e-1f));
    y = hn::Add (hn::Mul (y, m), hn::Set (d, 1.1676998740e-1f));
    y = hn::Sub (hn::Mul (y, m), hn::Set (d, 1.2420140846e-1f));
    y = hn::Add (hn::Mul (y, m), hn::Set (d, 1.4249322787e-1f));
    y = hn::Sub (hn::Mul (y, m), hn::Set (d, 1.6668057665e-1f));
    y = hn::Add (hn::Mul (y, m), hn::Set (d, 2.0000714765e-1f));
    y = hn::Sub (hn::Mul (y, m), hn::Set (d, 2.4999993993e-1f));
    y = hn::Add (hn::Mul (y, m), hn::Set (d, 3.3333331174e-1f));
    y = hn::Mul (hn::Mul (y, m), z);
    // The two constants here and below sum to about ln 2. Adding e ln 2 in two parts keeps the
    // precision of the large term.
    y = hn::Add (y, hn::Mul (hn::Set (d, -2.12194440e-4f), e));
    y = hn::Add (y, hn::Mul (hn::Set (d, -0.5f), z));
    return hn::Add (hn::Add (m, y), hn::Mul (hn::Set (d, 0.693359375f), e));
}

/** One display point; the vector loop does the same per lane. */
HWY_INLINE void updatePoint (const float* magnitudes, const float* amplitudes, float* curve, float* smoothed, int l, const CurveSettings& settings)
{
    const auto floor = settings.floorDb;
    const auto m = magnitudes[l];
    const auto pulled = m + (curve[l] - m) * settings.pull;
    // Levels at or below the floor count as silence, and select keeps this free of branches.
    const auto previous = SpectrumMath::select (pulled > floor, SpectrumMath::dbToGainApprox (pulled), 0.0f);
    const auto blended = (1.0f - settings.weight) * previous + settings.weight * amplitudes[l];
    const auto db = SpectrumMath::gainToClampedDbApprox (blended, floor);
    const auto s = smoothed[l];
    // The attack rate applies only when the new level rises above the smoothed one; equal or
    // falling levels use release.
    const auto next = s + (db - s) * SpectrumMath::select (db > s, settings.attack, settings.release);
    smoothed[l] = next;
    curve[l] = next;
}

void updateCurve (const float* magnitudes, const float* amplitudes, float* curve, float* smoothed, int points, const CurveSettings& settings)
{
    const hn::ScalableTag<float> d;
    const auto lanes = static_cast<int> (hn::Lanes (d));

    // The settings are broadcast once per call, outside the loop.
    const auto floor = hn::Set (d, settings.floorDb);
    const auto pull = hn::Set (d, settings.pull);
    const auto keep = hn::Set (d, 1.0f - settings.weight);
    const auto weight = hn::Set (d, settings.weight);
    const auto attack = hn::Set (d, settings.attack);
    const auto release = hn::Set (d, settings.release);
    const auto zero = hn::Zero (d);

    // The constants of SpectrumMath::dbToGainApprox and gainToClampedDbApprox.
    const auto dbToLog2 = hn::Set (d, 3.32192809488736f);
    const auto dbPerNeper = hn::Set (d, 8.68588963806504f);
    const auto tiny = hn::Set (d, 1.0e-6f);
    const auto twentieth = hn::Set (d, 0.05f);

    int l = 0;

    // On the emulated targets the plain loop below, which the compiler vectorises for the
    // baseline instruction set, is the faster one.
    constexpr auto hasVectors = HWY_TARGET != HWY_SCALAR && HWY_TARGET != HWY_EMU128;

    for (; hasVectors && l + lanes <= points; l += lanes)
    {
        const auto m = hn::LoadU (d, magnitudes + l);
        const auto pulled = hn::Add (m, hn::Mul (hn::Sub (hn::LoadU (d, curve + l), m), pull));
        // The operations run in the same order as dbToGainApprox, so each lane matches the scalar
        // tail bit for bit.
        const auto gain = exp2Approx (d, hn::Mul (hn::Mul (twentieth, pulled), dbToLog2));
        const auto previous = hn::IfThenElse (hn::Gt (pulled, floor), gain, zero);
        const auto blended = hn::Add (hn::Mul (keep, previous), hn::Mul (weight, hn::LoadU (d, amplitudes + l)));

        // Blends at or below 10^-6, and NaN, are replaced by 10^-6 before the logarithm is taken.
        const auto safe = hn::IfThenElse (hn::Gt (blended, tiny), blended, tiny);
        const auto rawDb = hn::Mul (dbPerNeper, logApprox (d, safe));
        const auto aboveFloor = hn::IfThenElse (hn::Lt (rawDb, floor), floor, rawDb);
        // The floor is applied first and the ceiling of zero second, as in gainToClampedDbApprox.
        const auto db = hn::IfThenElse (hn::Gt (aboveFloor, zero), zero, aboveFloor);

        const auto s = hn::LoadU (d, smoothed + l);
        const auto rate = hn::IfThenElse (hn::Gt (db, s), attack, release);
        const auto next = hn::Add (s, hn::Mul (hn::Sub (db, s), rate));
        hn::StoreU (next, d, smoothed + l);
        hn::StoreU (next, d, curve + l);
    }

    // Points left over after the last whole vector, or every point on the emulated targets.
    for (; l < points; ++l)
        updatePoint (magnitudes, amplitudes, curve, smoothed, l, settings);
}
} // namespace SpectrumKernels::HWY_NAMESPACE

HWY_AFTER_NAMESPACE();

#if HWY_ONCE

namespace SpectrumKernels
{
// Builds a table of the per-target versions of each kernel, which HWY_DYNAMIC_DISPATCH picks from
// at run time.
HWY_EXPORT (computeMagnitudes);
HWY_EXPORT (updateCurve);

void computeMagnitudes (const float* bins, float* magnitudes, int count) noexcept
{
    HWY_DYNAMIC_DISPATCH (computeMagnitudes)
    (bins, magnitudes, count);
}

void updateCurve (const float* magnitudes, const float* amplitudes, float* curve, float* smoothed, int points, const CurveSettings& settings) noexcept
{
    HWY_DYNAMIC_DISPATCH (updateCurve)
    (magnitudes, amplitudes, curve, smoothed, points, settings);
}
} // namespace SpectrumKernels

#endif // HWY_ONCE
