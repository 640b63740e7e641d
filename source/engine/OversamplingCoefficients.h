#pragma once

#include <array>

/** Filter coefficients of the oversampling stages.

    The x4 prototype is a 141-tap Kaiser-windowed sinc with its cut-off at half the base rate:
        h[n] = sinc((n - 70) / 4) * I0(beta * sqrt(1 - ((n - 70) / 70)^2)) / I0(beta),
    symmetric about h[70] = 1, with h[70 + 4m] exactly 0 for m != 0, so its taps sum to about 4
    (the interpolation gain). The halfband filters are 27-tap sets whose centre tap is 0.5 and
    whose taps at even non-zero distances from the centre are 0.
*/
namespace OversamplingCoefficients
{
static constexpr int prototypeLength = 141;
static constexpr int prototypeCentre = 70;

/** Prototype length rounded up to whole polyphase rows: h[141] = h[142] = h[143] = 0. */
static constexpr int paddedPrototypeLength = 144;
static constexpr int polyphaseRows = 4;
static constexpr int polyphaseTaps = 36;

static constexpr int halfbandLength = 27;
static constexpr int halfbandCentre = 13;

/** Kaiser beta of the 44.1 kHz and of the 48 kHz prototype. */
static constexpr double beta44k = 12.5996638339002;
static constexpr double beta48k = 12.6075118003815;

using Prototype = std::array<double, paddedPrototypeLength>;
using Halfband = std::array<double, halfbandLength>;

/** Zero-order modified Bessel function of the first kind, by its power series. */
double besselI0 (double x) noexcept;

/** The padded x4 prototype for a Kaiser beta, computed in double precision. */
Prototype makePrototype (double beta) noexcept;

/** The prototypes of the 44.1 kHz and 48 kHz sets (computed once). */
const Prototype& prototype44k() noexcept;
const Prototype& prototype48k() noexcept;

/** The halfband sets of 88.2 kHz and 96 kHz. */
const Halfband& halfband88k() noexcept;
const Halfband& halfband96k() noexcept;
} // namespace OversamplingCoefficients
