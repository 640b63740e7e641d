/*
 * Checks safePow against a table of special cases and ordinary powers, and checks dbToGain at a
 * few decibel values. Each table case gives a base, an exponent and the exact result expected, and
 * is named for printing.
 */
#include "engine/SafePow.h"

#include "CaseNames.h"
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using case_names::PrintTo; // a case prints as its name

constexpr auto inf = std::numeric_limits<double>::infinity();
constexpr auto nan = std::numeric_limits<double>::quiet_NaN();

struct PowCase
{
    const char* name;
    // A NaN in expected means any NaN result passes.
    double base, exponent, expected;
};

class SafePowCases : public ::testing::TestWithParam<PowCase>
{
};

TEST_P (SafePowCases, GivesTheSpecialCaseOrThePower)
{
    const auto& c = GetParam();
    const auto result = safePow (c.base, c.exponent);

    // NaN never compares equal to itself, so EXPECT_EQ would fail even on a correct NaN result.
    if (std::isnan (c.expected))
        EXPECT_TRUE (std::isnan (result)) << result;
    else
        EXPECT_EQ (result, c.expected); // exact: these results must not depend on the libm
}

// Infinite exponents split on the base's magnitude: above 1 goes to infinity for +inf and to 0 for
// −inf, below 1 the reverse, and −1 gives 1. A negative base gives NaN for a fractional exponent
// and a real power for a whole one.
INSTANTIATE_TEST_SUITE_P (Table,
                          SafePowCases,
                          ::testing::Values (PowCase { "NaNBase", nan, 2.0, nan },
                                             PowCase { "NaNExponent", 10.0, nan, nan },
                                             PowCase { "OneToInfinity", -1.0, inf, 1.0 },
                                             PowCase { "LargeToPlusInfinity", 2.0, inf, inf },
                                             PowCase { "LargeToMinusInfinity", -3.0, -inf, 0.0 },
                                             PowCase { "SmallToPlusInfinity", 0.5, inf, 0.0 },
                                             PowCase { "SmallToMinusInfinity", -0.5, -inf, inf },
                                             PowCase { "TenToZeroIsExactlyOne", 10.0, 0.0, 1.0 },
                                             PowCase { "ZeroToZero", 0.0, 0.0, 1.0 },
                                             PowCase { "ExponentOneIsIdentity", -7.25, 1.0, -7.25 },
                                             PowCase { "ExponentMinusOneIsReciprocal", 4.0, -1.0, 0.25 },
                                             PowCase { "Square", -3.0, 2.0, 9.0 },
                                             PowCase { "SquareRoot", 2.25, 0.5, 1.5 },
                                             PowCase { "NegativeBaseFractionalExponent", -8.0, 1.0 / 3.0, nan },
                                             PowCase { "NegativeBaseWholeExponent", -2.0, 3.0, -8.0 },
                                             PowCase { "NegativeBaseHalf", -4.0, 0.5, nan },
                                             PowCase { "Ordinary", 2.0, 10.0, 1024.0 }),
                          case_names::ByName());

TEST (SafePow, DbToGainMatchesTheDecibelDefinition)
{
    // 0 dB is exactly unity; −6 dB is 10^(−6/20) ≈ 0.501, close to a half but not equal to it.
    EXPECT_EQ (dbToGain (0.0), 1.0);
    EXPECT_NEAR (dbToGain (-6.0), 0.501187233627272, 1e-15);
    EXPECT_NEAR (dbToGain (20.0), 10.0, 1e-14);
}
} // namespace
