#pragma once

#include "engine/VectorTargets.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace vector_target_test
{
/** A test that runs once for every vector target compiled in and supported by this processor,
    with every vector kernel on that target for the duration of the test. Instantiate with
    INSTANTIATE_TEST_SUITE_P (EveryTarget, Suite, vector_target_test::allTargets(), case_names::by (VectorTargets::name)). */
class OnEachVectorTarget : public ::testing::TestWithParam<int64_t>
{
protected:
    void SetUp() override
    {
        VectorTargets::use (GetParam());
        ASSERT_EQ (VectorTargets::current(), GetParam()) << VectorTargets::name (GetParam());
    }

    void TearDown() override { VectorTargets::use (0); }
};

inline auto allTargets() { return ::testing::ValuesIn (VectorTargets::available()); }

/** The index of the first value whose bits differ, or -1 (unlike ==, tells 0 from -0 and compares
    NaNs by their bits). */
template<typename Float>
long firstDifference (const std::vector<Float>& a, const std::vector<Float>& b)
{
    if (a.size() != b.size())
        return 0;

    for (size_t i = 0; i < a.size(); ++i)
        if (std::bit_cast<std::conditional_t<sizeof (Float) == 8, uint64_t, uint32_t>> (a[i])
            != std::bit_cast<std::conditional_t<sizeof (Float) == 8, uint64_t, uint32_t>> (b[i]))
            return static_cast<long> (i);

    return -1;
}
} // namespace vector_target_test
