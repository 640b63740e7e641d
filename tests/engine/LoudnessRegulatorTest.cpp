/*
 * Tests LoudnessRegulator block by block on a made engine, reading its regulatorGain, smoothed RMS
 * and limiterGain state. Equal output and input keep unit gain, silence makes the gain fall
 * exponentially toward -12 dB, and it recovers at the same rate. The gain settles at the level
 * demand clamped to ±12 dB, and the limiter acts at once and releases by its weight. Further tests
 * cover the ceiling, a smoothing factor of one, empty blocks, and the summing and NaN-skipping
 * helpers.
 */
#include "EngineTestHelpers.h"

#include "engine/LoudnessRegulator.h"
#include "engine/SafePow.h"

#include "CaseNames.h"
#include <gtest/gtest.h>

using namespace engine_test;

namespace
{
using case_names::PrintTo; // a case prints as its name

/** A reset engine whose regulator state the tests drive block by block. */
class LoudnessRegulatorTest : public ::testing::Test
{
protected:
    std::unique_ptr<FeedEngine> engine = makeEngine();
    FeedEngine::Parameters parameters = engine->getParameters();

    /** Regulates output against input and returns the regulated block. */
    GrowableMatrix regulate (const Stereo& input, const Stereo& output)
    {
        // LoudnessRegulator::process reads b, rewrites y in place and updates the engine's
        // regulator state, which carries over into the next call.
        const auto b = toMatrix (input.left, input.right);
        auto y = toMatrix (output.left, output.right);
        LoudnessRegulator::process (*engine, b, y, parameters);
        return y;
    }

    static Stereo scaled (const Stereo& s, double gain)
    {
        Stereo result = s;

        for (auto* channel : { &result.left, &result.right })
            for (auto& v : *channel)
                v *= gain;

        return result;
    }
};

TEST_F (LoudnessRegulatorTest, IdenticalInputAndOutputKeepUnitGain)
{
    for (int block = 0; block < 200; ++block)
    {
        const auto in = noise (512, static_cast<uint32_t> (block), 0.4);
        const auto out = regulate (in, in);
        // Equal levels in and out create no demand, so the gain stays at 1 within 1e-12 and
        // right-channel row 100 passes unchanged.
        EXPECT_NEAR (engine->regulatorGain[0], 1.0, 1e-12);
        EXPECT_NEAR (out (100, 1), in.right[100], 1e-12);
    }

    EXPECT_EQ (engine->limiterGain[0], 1.0);
}

TEST_F (LoudnessRegulatorTest, SilenceFallsTowardMinusTwelveDbAndRecoversAtTheSameRate)
{
    const auto floorGain = dbToGain (-12.0);
    const Stereo silence { std::vector<double> (512, 0.0), std::vector<double> (512, 0.0) };
    const auto p = parameters.peakSmoother;

    for (int k = 1; k <= 30; ++k)
    {
        regulate (silence, silence);
        // After k silent blocks the gain is floor + (1 - floor) p^k. With the default p = 0.9, two
        // blocks give about 0.251 + 0.749 x 0.81 ≈ 0.858.
        EXPECT_NEAR (engine->regulatorGain[0], floorGain + (1.0 - floorGain) * std::pow (p, k), 1e-12) << k;
    }

    const auto start = engine->regulatorGain[1];

    for (int k = 1; k <= 30; ++k)
    {
        const auto in = noise (512, static_cast<uint32_t> (k), 0.3);
        regulate (in, in);
        // Recovery uses the same factor p: the distance from entry 1 to unity, measured from its
        // value when the noise starts, shrinks by p every block.
        EXPECT_NEAR (engine->regulatorGain[1], 1.0 - (1.0 - start) * std::pow (p, k), 1e-9) << k;
    }
}

struct DemandCase
{
    const char* name;
    double outputScale; // processed block relative to the input
    double expectedDb; // where the regulator gain settles
};

class RegulatorDemand : public LoudnessRegulatorTest, public ::testing::WithParamInterface<DemandCase>
{
};

TEST_P (RegulatorDemand, GainSettlesAtTheDemandWithinTwelveDb)
{
    for (int block = 0; block < 400; ++block)
    {
        const auto in = noise (512, static_cast<uint32_t> (block), 0.2);
        regulate (in, scaled (in, GetParam().outputScale));
    }

    // After 400 blocks both gain entries must sit within 1e-6 of the expected level in dB.
    EXPECT_NEAR (gainDb (engine->regulatorGain[0]), GetParam().expectedDb, 1e-6);
    EXPECT_NEAR (gainDb (engine->regulatorGain[1]), GetParam().expectedDb, 1e-6);
}

INSTANTIATE_TEST_SUITE_P (Table,
                          RegulatorDemand,
                          ::testing::Values (DemandCase { "HalfAmplitudeGivesPlusSixDb", 0.5, 6.0206 },
                                             DemandCase { "DoubleAmplitudeGivesMinusSixDb", 2.0, -6.0206 },
                                             DemandCase { "EighteenDbDownStopsAtTwelve", 0.125, 12.0 },
                                             DemandCase { "EighteenDbUpStopsAtMinusTwelve", 8.0, -12.0 }),
                          case_names::ByName());

TEST_F (LoudnessRegulatorTest, LimiterActsAtOnceAndReleasesByItsWeight)
{
    // A regulated block whose peak is exactly 2.0.
    auto loud = noise (512, 9, 1.5);
    // With the block's peak at 2.0, the limiter gain must reach 0.5 within this same block.
    loud.left[10] = loud.right[10] = 2.0;
    regulate (loud, loud);
    EXPECT_NEAR (engine->limiterGain[0], 0.5, 1e-6);

    const auto quiet = sine (512, 997.0, 44100.0, 0.25);
    regulate (quiet, quiet);
    // The quiet sine releases the limiter as 1 - (1 - g) x 0.2 with the default weight: 0.5 gives
    // 0.9, then 0.9 gives 0.98.
    EXPECT_NEAR (engine->limiterGain[0], 0.9, 1e-6);
    regulate (quiet, quiet);
    EXPECT_NEAR (engine->limiterGain[0], 0.98, 1e-6);
}

TEST_F (LoudnessRegulatorTest, NoSampleExceedsTheCeiling)
{
    for (int block = 0; block < 50; ++block)
    {
        const auto in = noise (256, static_cast<uint32_t> (block), 0.9);
        const auto out = regulate (in, scaled (in, 0.1));

        // Every regulated sample's magnitude must stay within limiterCeiling, with 1e-12 of slack
        // for rounding.
        for (int32_t i = 0; i < out.size; ++i)
            ASSERT_LE (std::abs (out.data[i]), engine->limiterCeiling + 1e-12);
    }
}

TEST_F (LoudnessRegulatorTest, SmoothingFactorOfOneStillTracksTheLevels)
{
    // At exactly 1 the smoothed levels would stay 0 and pin the gain 12 dB down.
    parameters.rmsSmoother = 1.0;
    parameters.peakSmoother = 1.0;

    for (int block = 0; block < 50; ++block)
    {
        const auto in = noise (512, static_cast<uint32_t> (block), 0.3);
        regulate (in, in);
    }

    // The smoothed input RMS must have moved off zero, and with equal levels in and out the gain
    // ends near 1.
    EXPECT_GT (engine->smoothedRmsIn[0], 0.0);
    EXPECT_NEAR (engine->regulatorGain[0], 1.0, 1e-6);
}

TEST_F (LoudnessRegulatorTest, AnEmptyBlockLeavesTheStateUntouched)
{
    const auto in = noise (512, 5, 0.3);
    regulate (in, scaled (in, 0.5));
    const auto before = std::make_tuple (engine->smoothedRmsIn, engine->smoothedRmsOut, engine->regulatorGain, engine->limiterGain);

    // Empty stereo input gives zero-row matrices, and the state tuple must still compare equal
    // afterwards, so an empty block updates nothing.
    const auto out = regulate ({}, {});
    EXPECT_EQ (out.rows, 0);
    EXPECT_EQ (std::make_tuple (engine->smoothedRmsIn, engine->smoothedRmsOut, engine->regulatorGain, engine->limiterGain), before);
}

TEST (LoudnessRegulatorHelpers, SumsInRunsOf1024AndSkipsNaNInMaxima)
{
    std::vector<double> values (3000);

    for (size_t i = 0; i < values.size(); ++i)
        values[i] = 1.0 / static_cast<double> (i + 1);

    // Runs of 1024 added in order, then the run sums in order.
    double runs[3] = {};
    for (size_t i = 0; i < values.size(); ++i)
        runs[i / 1024] += values[i];

    // The exact equality depends on the grouping: 3000 values form runs of 1024, 1024 and 952, and
    // the run totals are added left to right.
    EXPECT_EQ (LoudnessRegulator::columnSum (values.data(), 3000, false), (runs[0] + runs[1]) + runs[2]);

    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> withNaN { nan, -3.0, nan, 2.0 };
    // columnMaxAbs skips NaN, so this gives |-3| = 3; only an all-NaN column returns NaN. The max
    // and min helpers likewise return the argument that is not NaN.
    EXPECT_EQ (LoudnessRegulator::columnMaxAbs (withNaN.data(), 4), 3.0);

    const std::vector<double> allNaN { nan, nan };
    EXPECT_TRUE (std::isnan (LoudnessRegulator::columnMaxAbs (allNaN.data(), 2)));

    EXPECT_EQ (LoudnessRegulator::maxIgnoringNaN (nan, -12.0), -12.0);
    EXPECT_EQ (LoudnessRegulator::minIgnoringNaN (0.5, nan), 0.5);
}
} // namespace

namespace
{
TEST (LoudnessRegulatorHelpers, OnePassMeasurementEqualsTheColumnByColumnOne)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();

    // These lengths fall on both sides of the 1024 run size. Each plants a NaN mid-column in one
    // column and at the start of another, so NaN handling must agree between the two paths.
    for (int32_t n : { 1, 7, 1024, 1025, 3000 })
    {
        auto a = noise (static_cast<size_t> (n), 1);
        auto b = noise (static_cast<size_t> (n), 2);
        a.left[static_cast<size_t> (n / 2)] = nan;
        b.right[0] = nan;

        const std::array<const double*, 4> columns { a.left.data(), a.right.data(), b.left.data(), b.right.data() };
        std::array<double, 4> sums {}, peaks {};
        // measureColumns fills all four sums and peaks in one pass. Each must match columnSum
        // (flag true) and columnMaxAbs on its column, with NaN matching NaN.
        LoudnessRegulator::measureColumns (columns, n, sums, peaks);

        for (size_t c = 0; c < 4; ++c)
        {
            const auto sum = LoudnessRegulator::columnSum (columns[c], n, true);
            const auto peak = LoudnessRegulator::columnMaxAbs (columns[c], n);
            // peakMagnitude must equal columnMaxAbs wherever the latter is not NaN.
            EXPECT_TRUE (peak == LoudnessRegulator::peakMagnitude (columns[c], n) || std::isnan (peak));
            EXPECT_TRUE (sum == sums[c] || (std::isnan (sum) && std::isnan (sums[c]))) << n << " " << c;
            EXPECT_TRUE (peak == peaks[c] || (std::isnan (peak) && std::isnan (peaks[c]))) << n << " " << c;
        }
    }
}
} // namespace
