#include "EngineTestHelpers.h"

#include "engine/BiquadSection.h"

#include <gtest/gtest.h>

using namespace engine_test;

namespace
{
// With b0 and a0 at 1 and all else zero, the output must equal the input exactly. The first call
// also sets the section up for two channels.
TEST (BiquadSection, IdentityCoefficientsPassTheInput)
{
    BiquadSection section;
    const auto in = noise (100, 1);
    GrowableMatrix out;
    section.process (toMatrix (in.left, in.right), { 1.0, 0.0, 0.0, 1.0, 0.0, 0.0 }, out);

    EXPECT_EQ (columnOf (out, 0), in.left);
    EXPECT_EQ (columnOf (out, 1), in.right);
    EXPECT_TRUE (section.setUp);
    EXPECT_EQ (section.channelCount, 2);
}

/** Direct form I: y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] - a1 y[n-1] - a2 y[n-2]. */
std::vector<double> directFormReference (const std::vector<double>& x, const BiquadCoefficients& c)
{
    std::vector<double> y (x.size());
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    for (size_t i = 0; i < x.size(); ++i)
    {
        // c[3] is not read: the reference takes a0 to be 1.
        y[i] = c[0] * x[i] + c[1] * x1 + c[2] * x2 - c[4] * y1 - c[5] * y2;
        x2 = x1;
        x1 = x[i];
        y2 = y1;
        y1 = y[i];
    }

    return y;
}

TEST (BiquadSection, MatchesTheDirectFormAcrossBlocks)
{
    const BiquadCoefficients c { 0.2, -0.3, 0.15, 1.0, -1.1, 0.4 };
    const auto in = noise (1000, 2);
    const auto expectedLeft = directFormReference (in.left, c);
    const auto expectedRight = directFormReference (in.right, c);

    BiquadSection section;
    std::vector<double> left, right;

    // 1000 frames in steps of 77 make twelve full blocks of 77 and a last one of 76, so block
    // edges fall at uneven places.
    for (size_t start = 0; start < in.frames(); start += 77)
    {
        const auto end = std::min (in.frames(), start + 77);
        GrowableMatrix out;
        section.process (toMatrix ({ in.left.begin() + static_cast<long> (start), in.left.begin() + static_cast<long> (end) },
                                   { in.right.begin() + static_cast<long> (start), in.right.begin() + static_cast<long> (end) }),
                         c,
                         out);
        const auto l = columnOf (out, 0);
        const auto r = columnOf (out, 1);
        left.insert (left.end(), l.begin(), l.end());
        right.insert (right.end(), r.begin(), r.end());
    }

    for (size_t i = 0; i < in.frames(); ++i)
    {
        EXPECT_NEAR (left[i], expectedLeft[i], 1e-12) << i;
        EXPECT_NEAR (right[i], expectedRight[i], 1e-12) << i;
    }
}

TEST (BiquadSection, ResetReturnsToTheInitialStateOnlyWhenSetUp)
{
    BiquadSection section;
    section.initialState = 0.5;
    section.reset();
    // Reset before any processing leaves the state at zero even though initialState is 0.5.
    EXPECT_EQ (section.z1[0], 0.0); // not set up: untouched

    GrowableMatrix out;
    section.process (toMatrix ({ 1.0, 2.0 }, { 3.0, 4.0 }), { 0.5, 0.5, 0.5, 1.0, 0.1, 0.1 }, out);
    // Processing moves the state away from 0.5, so the checks below see reset write it back.
    EXPECT_NE (section.z1[0], 0.5);

    section.reset();
    EXPECT_EQ (section.z1, (std::array<double, 2> { 0.5, 0.5 }));
    EXPECT_EQ (section.z2, (std::array<double, 2> { 0.5, 0.5 }));
    // Reset also returns the channel count to -1 while restoring the state.
    EXPECT_EQ (section.channelCount, -1);
}
} // namespace
