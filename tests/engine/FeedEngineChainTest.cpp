/*
 * Tests the feed engine in two halves. The filter-design tests read coefficients from a prepared
 * engine, or from the static designCoefficients and shelfCornerHz, and evaluate their response
 * with responseAt. The chain tests build engines through plainEngine, which turns regulation off,
 * and push signals through processInBlocks. They compare outputs with each other exactly where the
 * claim is bit for bit, and within a tolerance where a gain is measured. Most cases start from the
 * parameter set a fresh engine reports, so each test changes only the fields it names.
 */
#include "EngineTestHelpers.h"

#include "engine/SafePow.h"

#include "CaseNames.h"
#include <gtest/gtest.h>

#include <complex>
#include <limits>

using namespace engine_test;

namespace
{
using case_names::PrintTo; // a case prints as its name

/** Gain of a coefficient set at z = e^(j w). */
double responseAt (const BiquadCoefficients& c, double omega)
{
    // Evaluates (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2) on the unit circle, with z1
    // standing for z^-1; c[3] is taken to be 1. At omega 0 both powers are 1, so the result is the
    // DC gain (b0+b1+b2)/(1+a1+a2).
    const auto z1 = std::polar (1.0, -omega);
    const auto z2 = z1 * z1;
    return std::abs ((c[0] + c[1] * z1 + c[2] * z2) / (1.0 + c[4] * z1 + c[5] * z2));
}

FeedEngine::Parameters defaults()
{
    // The parameters of an engine freshly prepared at 44100 Hz.
    return makeEngine()->getParameters();
}

//==================================================================================================
// Filter design

TEST (FilterDesign, BilinearDefaultsAt44k)
{
    const auto engine = makeEngine();
    const auto& lp = engine->lowpassCoefficients;
    const auto& shelf = engine->shelfCoefficients;

    // Equal b0 and b1 with b2 at zero make the low-pass first order. With b0 = b1 = 0.0238242 and
    // a1 = -0.904929, the DC gain is 0.0476484 / 0.095071, about 0.5012, which is the -6 dB
    // checked below.
    EXPECT_NEAR (lp[0], 0.0238242, 5e-8);
    EXPECT_EQ (lp[0], lp[1]);
    EXPECT_NEAR (lp[4], -0.904929, 5e-7);
    EXPECT_EQ (lp[2], 0.0);
    EXPECT_EQ (lp[3], 1.0);

    // The low-pass carries the feed attenuation (-6 dB at DC); with F the cross path is -12 dB.
    EXPECT_NEAR (gainDb (responseAt (lp, 0.0)), -6.0, 1e-9);
    EXPECT_NEAR (gainDb (responseAt (lp, 0.0) * dbToGain (-6.0)), -12.0, 1e-9);

    // The shelf: 0 dB at DC, +2 dB at half the design rate.
    EXPECT_NEAR (gainDb (responseAt (shelf, 0.0)), 0.0, 1e-9);
    // Omega pi is half the sample rate, where z^-1 is -1. The +2 dB there matches the boost of 2
    // dB that the corner table's default rows use.
    EXPECT_NEAR (gainDb (responseAt (shelf, std::numbers::pi)), 2.0, 1e-9);
    EXPECT_EQ (shelf[3], 1.0);
}

TEST (FilterDesign, OnePoleDefaultsAt44k)
{
    auto p = defaults();
    p.approach = true;
    const auto design = FeedEngine::designCoefficients (p, 44100.0);

    // Here b0 equals 1 + a1 (1 - 0.905079 = 0.094921), and the DC gain checked next is 0 dB. So
    // this low-pass does not carry the -6 dB, and with F the cross path is only -6 dB.
    EXPECT_NEAR (design.lowpass[0], 0.0949210, 5e-8);
    EXPECT_NEAR (design.lowpass[4], -0.905079, 5e-7);
    EXPECT_NEAR (gainDb (responseAt (design.lowpass, 0.0)), 0.0, 1e-9);
    EXPECT_NEAR (gainDb (responseAt (design.lowpass, 0.0) * dbToGain (-6.0)), -6.0, 1e-9);
    EXPECT_NEAR (gainDb (responseAt (design.shelf, 0.0)), 0.0, 1e-9);
    // Only a rise above 1 dB is required at half the rate here, not the exact boost.
    EXPECT_GT (gainDb (responseAt (design.shelf, std::numbers::pi)), 1.0);
}

// One row of the corner table: the inputs to shelfCornerHz, the rate, and the expected corner with
// its tolerance.
struct CornerCase
{
    const char* name;
    double cutoffHz, feedbackDb, boostDb, highShelfHz;
    bool enableFc;
    double rate, expectedHz, tolerance;
};

class ShelfCorner : public ::testing::TestWithParam<CornerCase>
{
};

TEST_P (ShelfCorner, FollowsTheRuleOrTheManualSetting)
{
    const auto& c = GetParam();
    auto p = defaults();
    p.cutoffHz = c.cutoffHz;
    p.feedbackDb = c.feedbackDb;
    p.boostDb = c.boostDb;
    p.highShelfHz = c.highShelfHz;
    p.enableFc = c.enableFc;
    EXPECT_NEAR (FeedEngine::shelfCornerHz (p, c.rate), c.expectedHz, c.tolerance);
}

// The rule gives the same 1094.40 Hz at 44.1 and 192 kHz, so inside its limits it does not depend
// on the rate. Its result is clamped to 20 Hz below and half the rate above (22050 at 44100). A
// manual corner, with enableFc set, is returned as given even above half the rate. Clamped rows
// use a zero tolerance, so the limits must hold exactly.
INSTANTIATE_TEST_SUITE_P (Table,
                          ShelfCorner,
                          ::testing::Values (CornerCase { "DefaultsAt44k", 700, 6, 2, 950, false, 44100, 1094.40, 0.005 },
                                             CornerCase { "DefaultsAt192k", 700, 6, 2, 950, false, 192000, 1094.40, 0.005 },
                                             CornerCase { "ClampedAtTwentyHz", 40, 30, 2, 950, false, 44100, 20.0, 0.0 },
                                             CornerCase { "ClampedAtHalfTheRate", 8000, 0, 0.1, 950, false, 44100, 22050.0, 0.0 },
                                             CornerCase { "ManualIsNotClamped", 700, 6, 2, 30000, true, 44100, 30000.0, 0.0 }),
                          case_names::ByName());

// A cutoff of 8000 Hz at a 16000 Hz rate is exactly half the rate, and the 9000 Hz manual shelf
// lies beyond it. Both designs must still keep every pole inside the unit circle.
TEST (FilterDesign, CornersAtHalfTheRateKeepThePolesInside)
{
    for (bool manual : { false, true })
    {
        auto p = defaults();
        p.cutoffHz = 8000.0;
        p.enableFc = manual;
        p.highShelfHz = 9000.0;
        p.boostDb = 0.01;
        const auto design = FeedEngine::designCoefficients (p, 16000.0);

        // A first-order pole is -a1; a second-order pair lies inside when |a2| < 1 and |a1| < 1 + a2.
        EXPECT_LT (std::abs (design.lowpass[4]), 1.0);
        EXPECT_LT (std::abs (design.shelf[5]), 1.0);
        // For example, a1 = -1.1 with a2 = 0.4 lies inside, since |a2| = 0.4 < 1 and |a1| = 1.1 <
        // 1.4.
        EXPECT_LT (std::abs (design.shelf[4]), 1.0 + design.shelf[5]);
    }
}

//==================================================================================================
// The chain

/** An engine with regulation off and one parameter table applied. */
std::unique_ptr<FeedEngine> plainEngine (double rate, std::initializer_list<std::pair<int, double>> settings = {})
{
    // Settings are applied in the order listed, after regulation is turned off, so a regulateIndex
    // entry in the list overrides it.
    auto engine = makeEngine (rate);
    engine->setParameter (FeedEngine::regulateIndex, 0.0);

    for (const auto& [index, value] : settings)
        engine->setParameter (index, value);

    return engine;
}

size_t peakIndex (const std::vector<double>& x)
{
    // Index of the sample with the largest magnitude; on ties std::max_element keeps the first.
    return static_cast<size_t> (std::distance (x.begin(), std::max_element (x.begin(), x.end(), [] (double a, double b)
                                                                            { return std::abs (a) < std::abs (b); })));
}

struct RateCase
{
    double rate;
    size_t delayFrames;
};

// Names a rate case from its rate cut to a whole number.
std::string caseName (const RateCase& c) { return case_names::numbered ("Rate", static_cast<long long> (c.rate)); }

class DelayByRate : public ::testing::TestWithParam<RateCase>
{
};

TEST_P (DelayByRate, DryImpulseComesOutAfterTheResamplerDelay)
{
    // Wet-dry at 0 leaves only the dry path, so a unit impulse on the left should reappear on the
    // left, delayed, and nowhere on the right.
    auto engine = plainEngine (GetParam().rate, { { FeedEngine::wetDryIndex, 0.0 } });
    Stereo impulse { std::vector<double> (256, 0.0), std::vector<double> (256, 0.0) };
    impulse.left[0] = 1.0;
    const auto out = processInBlocks (*engine, impulse, 64);

    EXPECT_EQ (peakIndex (out.left), GetParam().delayFrames);
    // The peak must keep most of the unit height, not merely be the largest sample of a smeared
    // response.
    EXPECT_GT (out.left[GetParam().delayFrames], 0.8);

    // Exactly zero: the dry path must not leak anything into the other channel.
    for (double v : out.right)
        ASSERT_EQ (v, 0.0);
}

// The delay falls in steps with the rate: 35 frames up to 64 kHz, 13 at 88.2 and 96 kHz, and none
// at 176.4 and 192 kHz.
INSTANTIATE_TEST_SUITE_P (Table,
                          DelayByRate,
                          ::testing::Values (RateCase { 44100, 35 }, RateCase { 48000, 35 }, RateCase { 32000, 35 }, RateCase { 22050, 35 }, RateCase { 64000, 35 }, RateCase { 88200, 13 }, RateCase { 96000, 13 }, RateCase { 176400, 0 }, RateCase { 192000, 0 }),
                          case_names::ByName());

TEST (FeedEngineChain, TrimsWithAndWithoutRegulation)
{
    // A constant dry signal settles at the trim: 0.974990 regulated, 0.930358 unregulated.
    const Stereo dc { std::vector<double> (600 * 512, 0.5), std::vector<double> (600 * 512, 0.5) };

    // 600 blocks of 512 frames, 307200 in all, give the level time to settle; the last output
    // sample divided by the 0.5 input is the trim.
    auto unregulated = plainEngine (44100, { { FeedEngine::wetDryIndex, 0.0 } });
    EXPECT_NEAR (processInBlocks (*unregulated, dc, 512).left.back() / 0.5, 0.930358, 1e-6);

    // makeEngine leaves regulation at its default, which is the regulated case here.
    auto regulated = makeEngine();
    regulated->setParameter (FeedEngine::wetDryIndex, 0.0);
    EXPECT_NEAR (processInBlocks (*regulated, dc, 512).left.back() / 0.5, 0.974990, 1e-6);
}

TEST (FeedEngineChain, CrossFeedReachesTheOppositeChannel)
{
    // Left only, at a low frequency where both filters pass: the right output is the cross path
    // (w F = -12 dB), the left output the direct path (G2 = -0.78 B dB).
    auto engine = plainEngine (44100);
    auto in = sine (44100, 31.0, 44100.0, 0.5);
    std::fill (in.right.begin(), in.right.end(), 0.0);
    const auto out = processInBlocks (*engine, in, 512);

    // The amplitude is taken from frame 8820, a fifth of a second in, to 1423 frames before the
    // end, leaving out both ends of the one-second signal.
    const auto left = amplitudeAt (out.left, 31.0 / 44100, 8820, 44100 - 1423);
    const auto right = amplitudeAt (out.right, 31.0 / 44100, 8820, 44100 - 1423);
    // Dividing right by left removes the input level: -12 + 1.56 gives an expected -10.44 dB.
    EXPECT_NEAR (gainDb (right / left), -12.0 + 0.78 * 2.0, 0.05);
}

TEST (FeedEngineChain, FocusScalesMidAndWidthScalesSide)
{
    // Equal channels are pure mid and opposite channels pure side, so each control acts on only
    // one of the two signals.
    const auto mono = sine (4096, 997.0, 44100.0, 0.2, 0.0);
    const auto antiphase = sine (4096, 997.0, 44100.0, 0.2, std::numbers::pi);

    for (const auto& [signal, index] : { std::pair { &mono, FeedEngine::focusIndex }, std::pair { &antiphase, FeedEngine::widthIndex } })
    {
        auto reference = plainEngine (44100);
        auto raised = plainEngine (44100, { { index, 6.0 } });
        const auto a = processInBlocks (*reference, *signal, 256);
        const auto b = processInBlocks (*raised, *signal, 256);

        // From frame 100 on, raising the control by 6 dB must scale the output by dbToGain(6.0),
        // about 1.995, to within 1e-12.
        for (size_t i = 100; i < 4096; ++i)
            ASSERT_NEAR (b.left[i], dbToGain (6.0) * a.left[i], 1e-12) << index;
    }

    // The other control leaves such a signal alone.
    auto reference = plainEngine (44100);
    auto wide = plainEngine (44100, { { FeedEngine::widthIndex, 6.0 } });
    const auto a = processInBlocks (*reference, mono, 256);
    const auto b = processInBlocks (*wide, mono, 256);

    for (size_t i = 100; i < 4096; ++i)
        ASSERT_NEAR (b.left[i], a.left[i], 1e-12);
}

TEST (FeedEngineChain, WetDryBlendsBetweenTheExtremes)
{
    const auto in = noise (2048, 4);
    auto dry = plainEngine (44100, { { FeedEngine::wetDryIndex, 0.0 } });
    auto wet = plainEngine (44100, { { FeedEngine::wetDryIndex, 100.0 } });
    auto half = plainEngine (44100, { { FeedEngine::wetDryIndex, 50.0 } });
    const auto d = processInBlocks (*dry, in, 512);
    const auto w = processInBlocks (*wet, in, 512);
    const auto h = processInBlocks (*half, in, 512);

    // 50 % gives wet = dry = 0.5; 100 % leaves cos(pi / 2) of the dry signal, about 6e-17.
    for (size_t i = 0; i < in.frames(); ++i)
    {
        ASSERT_NEAR (h.left[i], 0.5 * d.left[i] + 0.5 * w.left[i], 1e-12);
        ASSERT_NEAR (h.right[i], 0.5 * d.right[i] + 0.5 * w.right[i], 1e-12);
    }
}

class BlockSizeIndependence : public ::testing::TestWithParam<double>
{
};

TEST_P (BlockSizeIndependence, SmallBlocksGiveTheSameOutputWithoutRegulation)
{
    // The whole signal in one block is the reference. Blocks of 1, 3 and 7 frames cut it at many
    // different places, and the output must still match bit for bit.
    const auto in = noise (1500, 8);
    // plainEngine turns regulation off, the condition the test name restricts this claim to.
    auto whole = plainEngine (GetParam());
    const auto reference = processInBlocks (*whole, in, in.frames());

    for (size_t blockSize : { 1u, 3u, 7u })
    {
        auto engine = plainEngine (GetParam());
        const auto out = processInBlocks (*engine, in, blockSize);
        EXPECT_EQ (out.left, reference.left) << blockSize;
        EXPECT_EQ (out.right, reference.right) << blockSize;
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, BlockSizeIndependence, ::testing::Values (44100.0, 48000.0, 88200.0, 96000.0, 192000.0), case_names::bySampleRate());

TEST (FeedEngineChain, BypassPassesTheInputBitForBitAndFreezesTheState)
{
    const auto first = noise (512, 1);
    const auto bypassed = noise (512, 2);
    const auto last = noise (512, 3);

    auto withBypass = makeEngine();
    auto without = makeEngine();
    // Both engines share a history of +6 dB input and the same first 512 frames, so any later
    // difference comes from the bypassed block.
    withBypass->setParameter (FeedEngine::inputIndex, 6.0);
    without->setParameter (FeedEngine::inputIndex, 6.0);

    processInBlocks (*withBypass, first, 512);
    processInBlocks (*without, first, 512);

    withBypass->setParameter (FeedEngine::bypassIndex, 1.0);
    const auto passed = processInBlocks (*withBypass, bypassed, 512);
    // While bypassed, the engine returns its input exactly.
    EXPECT_EQ (passed.left, bypassed.left);
    EXPECT_EQ (passed.right, bypassed.right);

    withBypass->setParameter (FeedEngine::bypassIndex, 0.0);
    without->setParameter (FeedEngine::bypassIndex, 0.0); // the same redesign on both
    const auto a = processInBlocks (*withBypass, last, 512);
    const auto b = processInBlocks (*without, last, 512);
    // Identical outputs and regulator gains after bypass show that the bypassed block left the
    // filter and regulator state where it was.
    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);
    EXPECT_EQ (withBypass->regulatorGain, without->regulatorGain);
}

TEST (FeedEngineChain, NonFiniteInputSamplesEnterAsSilence)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto in = noise (2048, 6);
    auto poisoned = in;
    // A NaN on the left and an infinity on the right must enter like zeros at the same frames, so
    // the two outputs agree exactly.
    poisoned.left[100] = nan;
    poisoned.right[700] = std::numeric_limits<double>::infinity();
    auto zeroed = in;
    zeroed.left[100] = 0.0;
    zeroed.right[700] = 0.0;

    auto a = makeEngine();
    auto b = makeEngine();
    const auto outA = processInBlocks (*a, poisoned, 256);
    const auto outB = processInBlocks (*b, zeroed, 256);
    EXPECT_EQ (outA.left, outB.left);
    EXPECT_EQ (outA.right, outB.right);

    // A non-finite value held in recursive filter state would persist into every later sample,
    // which this loop would catch.
    for (double v : outA.left)
        ASSERT_TRUE (std::isfinite (v));
}

TEST (FeedEngineChain, CornersAtHalfALowRateStayBounded)
{
    for (bool manual : { false, true })
    {
        // Cutoff and shelf at 8000 Hz sit at half the 16000 Hz rate, with a boost of only 0.01 dB.
        auto engine = plainEngine (16000, { { FeedEngine::cutoffIndex, 8000.0 }, { FeedEngine::enableFcIndex, manual ? 1.0 : 0.0 }, { FeedEngine::highShelfIndex, 8000.0 }, { FeedEngine::boostIndex, 0.01 } });
        // 200000 frames of noise, 12.5 seconds at this rate, give a growing response time to pass
        // the bound of 4.
        const auto out = processInBlocks (*engine, noise (200000, 9), 4096);
        double peak = 0.0;

        for (size_t i = 0; i < out.frames(); ++i)
            peak = std::max ({ peak, std::abs (out.left[i]), std::abs (out.right[i]) });

        EXPECT_LT (peak, 4.0) << manual;
    }
}

TEST (FeedEngineChain, AnEmptyBlockChangesNothing)
{
    const auto in = noise (1024, 10);
    auto a = makeEngine();
    auto b = makeEngine();
    processInBlocks (*a, in, 512);
    processInBlocks (*b, in, 512);

    const int32_t none = 0;
    // The count starts at -1 so the check below sees the engine write 0 for a zero-length call.
    int32_t count = -1;
    double dummy = 0.0;
    a->process (0.0, &dummy, &none, &dummy, &none, &dummy, &count, &dummy, &count);
    EXPECT_EQ (count, 0);

    // A zero-frame block must leave the smoothed input RMS finite, since that value feeds every
    // later block.
    for (auto v : a->smoothedRmsIn)
        EXPECT_TRUE (std::isfinite (v));

    const auto next = noise (512, 11);
    // Engine b never saw the empty call, so equal outputs on the next block show the call changed
    // no state.
    EXPECT_EQ (processInBlocks (*a, next, 512).left, processInBlocks (*b, next, 512).left);
}
} // namespace
