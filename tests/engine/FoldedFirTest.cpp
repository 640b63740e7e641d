#include "EngineTestHelpers.h"
#include "VectorTargetFixture.h"

#include "engine/FoldedFir.h"
#include "engine/VectorTargets.h"

#include "CaseNames.h"
#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace engine_test;
using namespace vector_target_test;

namespace
{
using Term = FoldedFir::Term;

/** Terms of the sizes the resamplers use, with random taps, streams and delays. */
struct RandomFilter
{
    RandomFilter (uint32_t seed, int pairCount, int singleCount, int32_t streamCount, int32_t maxDelay)
    {
        std::mt19937 rng (seed);
        std::uniform_real_distribution<double> tap (-1.0, 1.0);
        std::uniform_int_distribution<int32_t> stream (0, streamCount - 1), delay (0, maxDelay);

        for (int t = 0; t < pairCount; ++t)
            pairs.push_back ({ tap (rng), stream (rng), delay (rng), stream (rng), delay (rng) });

        for (int t = 0; t < singleCount; ++t)
            singles.push_back ({ tap (rng), stream (rng), delay (rng), -1, 0 });

        // Added interleaved: the pair terms still come first, each kind in the order added.
        for (size_t t = 0; t < std::max (pairs.size(), singles.size()); ++t)
        {
            if (t < singles.size())
                fir.add (singles[t]);
            if (t < pairs.size())
                fir.add (pairs[t]);
        }
    }

    /** Output n the plain way: one running sum, pair terms then single terms, each a separate
        multiply and add. */
    double reference (const double* const* streams, int32_t n) const
    {
        double sum = 0.0;

        for (const auto& t : pairs)
            sum += t.tap * (streams[t.firstStream][n - t.firstDelay] + streams[t.secondStream][n - t.secondDelay]);

        for (const auto& t : singles)
            sum += t.tap * streams[t.firstStream][n - t.firstDelay];

        return sum;
    }

    std::vector<Term> pairs, singles;
    FoldedFir fir;
};

class FoldedFirOnEachTarget : public OnEachVectorTarget
{
};

TEST_P (FoldedFirOnEachTarget, EqualsTheInOrderScalarSumBitForBit)
{
    constexpr int32_t maxDelay = 140, maxCount = 517;
    std::mt19937 rng (7);
    std::uniform_real_distribution<double> sample (-1.0, 1.0);

    // Four streams of history and samples; each stream pointer is at its element for output 0.
    std::vector<std::vector<double>> data (4, std::vector<double> (maxDelay + maxCount));
    std::vector<const double*> streams;

    for (auto& stream : data)
    {
        for (auto& v : stream)
            v = sample (rng);

        streams.push_back (stream.data() + maxDelay);
    }

    // The x4 stages' shapes (18 pairs; 35 singles; 53 pairs and the centre), a halfband's, and
    // a mix; run lengths that leave every kind of remainder after whole groups of vectors.
    const std::vector<RandomFilter> filters { { 1, 18, 0, 1, 35 }, { 2, 0, 35, 1, 34 }, { 3, 53, 1, 4, 35 }, { 4, 7, 1, 2, 13 }, { 5, 5, 9, 4, maxDelay } };

    for (const auto& filter : filters)
    {
        for (int32_t count : { 0, 1, 3, 8, 13, 31, 64, 100, maxCount })
        {
            // One element past the run, which must stay untouched.
            std::vector<double> out (static_cast<size_t> (count) + 1, 0.0), expected (out.size(), 0.0);
            filter.fir.run (streams.data(), out.data(), count);

            for (int32_t n = 0; n < count; ++n)
                expected[static_cast<size_t> (n)] = filter.reference (streams.data(), n);

            EXPECT_EQ (firstDifference (out, expected), -1) << filter.pairs.size() << " pairs, " << filter.singles.size() << " singles, count " << count;
        }
    }
}

/** The whole engine, at every rate's resampler pair, gives the same bits on every target as on
    the fallback target. */
TEST_P (FoldedFirOnEachTarget, EngineOutputIsTheSameAsOnTheFallbackTarget)
{
    const auto in = noise (3000, 5);

    for (double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 32000.0 })
    {
        const auto out = processInBlocks (*makeEngine (rate), in, 509);
        VectorTargets::use (VectorTargets::available().back());
        const auto fallback = processInBlocks (*makeEngine (rate), in, 509);
        VectorTargets::use (GetParam());

        EXPECT_EQ (firstDifference (out.left, fallback.left), -1) << rate;
        EXPECT_EQ (firstDifference (out.right, fallback.right), -1) << rate;
    }
}

INSTANTIATE_TEST_SUITE_P (EveryTarget, FoldedFirOnEachTarget, allTargets(), case_names::by (VectorTargets::name));
} // namespace
