#pragma once

/** The engine's only power function: a^b with its special cases made explicit, so that every
    conversion from dB to a gain factor gives the same result on every platform.

    In this order: NaN in, NaN out; an infinite exponent gives 1, 0 or +inf by |a| against 1;
    b = 0 gives exactly 1; b = 1 gives a; b = -1 gives 1/a; b = 2 gives a*a; b = 0.5 with a >= 0
    gives sqrt(a); a negative base with a fractional exponent gives NaN; everything else is
    std::pow.
*/
double safePow (double base, double exponent) noexcept;

/** 10^(db/20): the gain factor of a level in dB, through safePow. */
double dbToGain (double db) noexcept;
