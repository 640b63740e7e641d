/*
 * Checks the oversampling filters and the stages built on them. It starts with the raw coefficient
 * sets: Kaiser-windowed sinc prototypes for the ×4 stages and halfband sets for the ×2 stages. It
 * then tests properties every stage kind must share, and impulse responses that fix how each stage
 * maps input frames to output frames. Last, it runs each interpolator–decimator pair back to back
 * as a round trip. The shared-property tests reach the stages through Kind, which hides each one
 * behind a factory of std::function so that one parameterised suite covers them all.
 */
#include "EngineTestHelpers.h"

#include "engine/Decimator.h"
#include "engine/Interpolator.h"
#include "engine/OversamplingCoefficients.h"

#include "CaseNames.h"
#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <string>

using namespace engine_test;
namespace oc = OversamplingCoefficients;

namespace
{
using case_names::PrintTo; // a case prints as its name

//==================================================================================================
// Coefficients

struct PrototypeCheck
{
    // Printed as the case's name by case_names::ByName.
    const char* name;
    double beta;
    // Pairs of tap index and expected value: a few taps at the start and just left of the centre,
    // since the symmetry check below covers their mirror images.
    std::vector<std::pair<int, double>> values;
};

class PrototypeCheckValues : public ::testing::TestWithParam<PrototypeCheck>
{
};

TEST_P (PrototypeCheckValues, KaiserSincReproducesTheCheckValues)
{
    // Builds the prototype anew from beta, so the generator itself is held to the fixed values
    // below.
    const auto h = oc::makePrototype (GetParam().beta);

    // The tolerance is relative, 1e-12 of the expected value, so end taps near 5e-7 are held as
    // tightly as taps near 0.9.
    for (const auto& [index, expected] : GetParam().values)
        EXPECT_NEAR (h[static_cast<size_t> (index)], expected, std::abs (expected) * 1e-12) << "h[" << index << "]";

    // The centre of the 141 taps is index 70 and must be exactly 1, so each input sample reaches
    // the ×4 output unchanged at its own phase.
    EXPECT_EQ (h[70], 1.0);
    // The taps sum to about 4, the interpolation factor, which makes up for the three zeros the ×4
    // interpolator puts between input frames and keeps its DC gain near 1.
    EXPECT_NEAR (std::accumulate (h.begin(), h.end(), 0.0), 4.0000009, 5e-8);

    // Exact mirror symmetry about tap 70: h[n] must equal h[140 - n] bit for bit, e.g. h[0]
    // against h[140].
    for (int n = 0; n < 141; ++n)
        EXPECT_EQ (h[static_cast<size_t> (n)], h[static_cast<size_t> (140 - n)]) << n;

    // Every fourth tap from the centre is exactly zero, and the padding is zero.
    for (int n = 2; n <= 138; n += 4)
    {
        // Tap 70 lies on the same grid (70 = 2 + 4 × 17) but is the centre, which is 1.
        if (n != 70)
        {
            EXPECT_EQ (h[static_cast<size_t> (n)], 0.0) << n;
        }
    }

    // Taps 141 to 143 pad the length to 144, a multiple of 4, so each of the four polyphase
    // branches holds 36 taps.
    for (int n = 141; n < 144; ++n)
        EXPECT_EQ (h[static_cast<size_t> (n)], 0.0);
}

INSTANTIATE_TEST_SUITE_P (BothRates,
                          PrototypeCheckValues,
                          ::testing::Values (PrototypeCheck { "Rate44k",
                                                              oc::beta44k,
                                                              { { 0, -5.40282861887015e-07 },
                                                                { 1, -9.63229912127017e-07 },
                                                                { 3, 3.34022969568718e-06 },
                                                                { 67, 0.296790647615864 },
                                                                { 68, 0.633485677228447 },
                                                                { 69, 0.89920635717154 } } },
                                             PrototypeCheck { "Rate48k",
                                                              oc::beta48k,
                                                              { { 0, -5.36229870473657e-07 },
                                                                { 1, -9.56910526208698e-07 },
                                                                { 3, 3.3215728630744e-06 },
                                                                { 67, 0.296788505558462 },
                                                                { 68, 0.633483645690609 },
                                                                { 69, 0.899205636360585 } } }),
                          case_names::ByName());

TEST (HalfbandCoefficients, AreSymmetricWithZeroEvenTapsAndUnitSum)
{
    for (const auto* g : { &oc::halfband88k(), &oc::halfband96k() })
    {
        // Each halfband set has 27 taps centred on index 13, whose value is exactly 0.5.
        EXPECT_EQ ((*g)[13], 0.5);

        for (int d = 1; d <= 13; ++d)
        {
            // Checks mirror symmetry at each distance, plus exact zeros at even distances: for d =
            // 2, g[11] must equal g[15] and both must be 0.
            EXPECT_EQ ((*g)[static_cast<size_t> (13 - d)], (*g)[static_cast<size_t> (13 + d)]);

            if (d % 2 == 0)
            {
                EXPECT_EQ ((*g)[static_cast<size_t> (13 - d)], 0.0);
            }
        }

        // A sum near 1 gives the decimator unit DC gain; the interpolator's doubled taps, seen in
        // the impulse test below, do the same for it.
        EXPECT_NEAR (std::accumulate (g->begin(), g->end(), 0.0), 1.0, 5e-7);
    }

    // One fixed value per set ties it to its exact design, since the structural checks above hold
    // for any halfband.
    EXPECT_EQ (oc::halfband88k()[12], 0.30976346865075227);
    EXPECT_EQ (oc::halfband96k()[0], 8.430262011542474e-05);
}

//==================================================================================================
// The four kinds behind one interface, so that each property is checked for all of them.

struct Kind
{
    std::string name;
    // The magnitude is the rate factor and the sign the direction.
    int factor; // > 0 interpolation, < 0 decimation
    // Each call builds a fresh stage and returns a function that runs one block through it; that
    // stage and its history live on across calls to the returned function.
    std::function<std::function<GrowableMatrix (const GrowableMatrix&)>()> make;
};

template<typename Stage, typename Coefficients>
Kind kind (std::string name, int factor, const Coefficients& coefficients)
{
    // The lambda captures coefficients by reference, so the object passed in must outlive the Kind
    // and every stage it makes.
    return { std::move (name), factor, [&coefficients]
             {
                 // Held by shared_ptr so that copies of the returned std::function drive one and
                 // the same stage instead of separate ones.
                 auto stage = std::make_shared<Stage> (coefficients);
                 return std::function<GrowableMatrix (const GrowableMatrix&)> ([stage] (const GrowableMatrix& in)
                                                                               {
                                                                                     GrowableMatrix out;
                                                                                     stage->process (in, out);
                                                                                     return out; });
             } };
}

std::vector<Kind> allKinds()
{
    // Five cases: the ×4 polyphase interpolator at both rates, the ×4 decimator at 44.1k, and one
    // halfband interpolator and one halfband decimator.
    return { kind<PolyphaseInterpolator> ("PolyphaseInterpolator44k", 4, oc::prototype44k()),
             kind<PolyphaseInterpolator> ("PolyphaseInterpolator48k", 4, oc::prototype48k()),
             kind<PolyphaseDecimator> ("PolyphaseDecimator44k", -4, oc::prototype44k()),
             kind<HalfbandInterpolator> ("HalfbandInterpolator88k", 2, oc::halfband88k()),
             kind<HalfbandDecimator> ("HalfbandDecimator96k", -2, oc::halfband96k()) };
}

// Runs a stereo signal through one fresh stage in blocks of blockSize frames and joins one output
// channel. The last block is shorter when the length is not a multiple: 203 frames in blocks of 3
// give 67 blocks of 3 and one of 2.
std::vector<double> runInBlocks (const Kind& k, const Stereo& in, size_t blockSize, int channel)
{
    auto stage = k.make();
    std::vector<double> out;

    for (size_t start = 0; start < in.frames(); start += blockSize)
    {
        const auto end = std::min (in.frames(), start + blockSize);
        const auto block = toMatrix ({ in.left.begin() + static_cast<long> (start), in.left.begin() + static_cast<long> (end) },
                                     { in.right.begin() + static_cast<long> (start), in.right.begin() + static_cast<long> (end) });
        const auto y = stage (block);
        const auto column = columnOf (y, channel);
        out.insert (out.end(), column.begin(), column.end());
    }

    return out;
}

class ResamplerKinds : public ::testing::TestWithParam<Kind>
{
};

TEST_P (ResamplerKinds, SmallBlocksGiveTheSameStreamAsOneBlock)
{
    // 203 frames is a multiple of neither 2 nor 4, so block edges fall inside a decimation phase
    // and each stage must carry both its phase and its history from call to call.
    const auto in = noise (203, 7);

    for (int channel : { 0, 1 })
    {
        const auto whole = runInBlocks (GetParam(), in, in.frames(), channel);

        // Blocks of 1, 3 and 7 frames put the block edges at every phase; the streams must match
        // exactly, not within a tolerance.
        for (size_t blockSize : { 1u, 3u, 7u })
            EXPECT_EQ (runInBlocks (GetParam(), in, blockSize, channel), whole) << "block size " << blockSize;
    }
}

TEST_P (ResamplerKinds, AnEmptyBlockGivesNothingAndLeavesTheHistory)
{
    const auto in = noise (64, 3);
    auto stage = GetParam().make();
    // The reference sees the same two blocks without the empty one between them, so any state the
    // empty block changes shows as a difference in the second output.
    auto reference = GetParam().make();

    // Splitting at frame 21, which is odd, leaves the decimators part way through a phase when the
    // empty block arrives.
    const auto first = toMatrix ({ in.left.begin(), in.left.begin() + 21 }, { in.right.begin(), in.right.begin() + 21 });
    const auto second = toMatrix ({ in.left.begin() + 21, in.left.end() }, { in.right.begin() + 21, in.right.end() });
    const GrowableMatrix empty = toMatrix ({}, {});

    stage (first);
    reference (first);
    EXPECT_EQ (stage (empty).rows, 0);
    EXPECT_EQ (columnOf (stage (second), 0), columnOf (reference (second), 0));
}

INSTANTIATE_TEST_SUITE_P (AllKinds, ResamplerKinds, ::testing::ValuesIn (allKinds()), case_names::ByName());

//==================================================================================================
// Impulse responses

TEST (PolyphaseInterpolator, ImpulseGivesThePrototypeOnOneChannel)
{
    const auto& h = oc::prototype44k();
    PolyphaseInterpolator up (h);
    // 40 input frames become 160 at ×4; the impulse is on the left channel only, so the right
    // output must stay silent.
    std::vector<double> left (40, 0.0), right (40, 0.0);
    left[0] = 1.0;

    GrowableMatrix out;
    up.process (toMatrix (left, right), out);
    ASSERT_EQ (out.rows, 160);

    // Output frame m equals tap m exactly for all 141 real taps: the impulse reads out the whole
    // prototype in order, with no scaling.
    for (int m = 0; m < 141; ++m)
        EXPECT_EQ (out (m, 0), h[static_cast<size_t> (m)]) << m;

    for (int m = 0; m < 160; ++m)
        EXPECT_EQ (out (m, 1), 0.0);
}

TEST (PolyphaseInterpolator, ImpulseInFrameOneStartsAtOutputFrameFour)
{
    const auto& h = oc::prototype48k();
    PolyphaseInterpolator up (h);
    std::vector<double> left (8, 0.0), right (8, 0.0);
    // Input frame 1 maps to output frame 4 = 1 × 4, so the response is the prototype delayed by
    // four output frames; 8 frames in give 32 out, of which taps 0 to 27 are checked.
    left[1] = 1.0;

    GrowableMatrix out;
    up.process (toMatrix (left, right), out);

    for (int m = 0; m < 4; ++m)
        EXPECT_EQ (out (m, 0), 0.0);

    for (int m = 4; m < 32; ++m)
        EXPECT_EQ (out (m, 0), h[static_cast<size_t> (m - 4)]);
}

TEST (PolyphaseDecimator, ImpulseGivesEveryFourthTapOverFour)
{
    const auto& h = oc::prototype44k();
    PolyphaseDecimator down (h);
    std::vector<double> left (160, 0.0), right (160, 0.0);
    // The impulse is on the right channel this time, so the left output must stay at zero.
    right[0] = 1.0;

    GrowableMatrix out;
    down.process (toMatrix (left, right), out);
    // 160 high-rate frames decimate by 4 to 40.
    ASSERT_EQ (out.rows, 40);

    for (int m = 0; m < 36; ++m)
    {
        // Output frame m is taken at input frame 4m, so it picks up tap 4m, divided by 4 to undo
        // the prototype's gain of 4; 36 outputs cover all 144 taps, including the zero padding.
        EXPECT_EQ (out (m, 1), h[static_cast<size_t> (4 * m)] / 4.0) << m;
        EXPECT_EQ (out (m, 0), 0.0);
    }
}

TEST (HalfbandStages, ImpulsesGiveTheHalfbandTaps)
{
    const auto& g = oc::halfband88k();
    std::vector<double> left (30, 0.0), right (30, 0.0);
    left[0] = 1.0;

    HalfbandInterpolator up (g);
    GrowableMatrix upOut;
    up.process (toMatrix (left, right), upOut);

    for (int m = 0; m < 27; ++m)
        EXPECT_EQ (upOut (m, 0), 2.0 * g[static_cast<size_t> (m)]) << m;

    HalfbandDecimator down (g);
    GrowableMatrix downOut;
    down.process (toMatrix (left, right), downOut);
    // 30 frames decimate by 2 to 15.
    ASSERT_EQ (downOut.rows, 15);

    // Output m reads tap 2m, so 14 outputs cover taps 0 to 26.
    for (int m = 0; m < 14; ++m)
        EXPECT_EQ (downOut (m, 0), g[static_cast<size_t> (2 * m)]) << m;
}

TEST (PolyphaseDecimator, KeepsTheStreamPositionAcrossCalls)
{
    PolyphaseDecimator down (oc::prototype44k());
    GrowableMatrix out;
    std::vector<int> counts;

    // 6, 5 and 3 frames make 14 in all, and outputs fall on input frames 0, 4, 8 and 12. The first
    // call covers frames 0 to 5 and gives 2 outputs (0 and 4), the second covers 6 to 10 and holds
    // frame 8, and the third covers 11 to 13 and holds frame 12.
    for (int frames : { 6, 5, 3 })
    {
        down.process (toMatrix (std::vector<double> (static_cast<size_t> (frames), 0.25), std::vector<double> (static_cast<size_t> (frames), 0.0)), out);
        counts.push_back (out.rows);
    }

    EXPECT_EQ (counts, (std::vector<int> { 2, 1, 1 }));
}

TEST (PolyphaseInterpolator, ResetClearsTheHistoryButAStageNotSetUpIsLeftAlone)
{
    PolyphaseInterpolator up (oc::prototype44k());
    // A reset before any processing must not mark the stage as set up.
    up.reset();
    EXPECT_FALSE (up.lifecycle.isSetUp());

    const auto in = noise (50, 11);
    GrowableMatrix out, fresh;
    up.process (toMatrix (in.left, in.right), out);
    EXPECT_TRUE (up.lifecycle.isSetUp());
    // After a reset, the same input must give exactly what a new instance gives.
    up.reset();
    up.process (toMatrix (in.left, in.right), out);

    PolyphaseInterpolator reference (oc::prototype44k());
    reference.process (toMatrix (in.left, in.right), fresh);
    EXPECT_EQ (columnOf (out, 0), columnOf (fresh, 0));
}

//==================================================================================================
// The interpolator-decimator pairs as the engine uses them

struct PairCase
{
    const char* name;
    int factor;
    // The round-trip delay in base-rate frames. For ×4, each 141-tap stage delays by 70 high-rate
    // frames, 140 in all, and 140 / 4 = 35. For ×2 it is (13 + 13) / 2 = 13.
    int delayFrames;
    // Each case sets only the one of prototype and halfband that its factor uses.
    const oc::Prototype* prototype;
    const oc::Halfband* halfband;
    double ringing; // how far a step rings about 0 and 1 around the delay
    int settleFrames; // frames after the delay from which the step is settled ...
    double settled; // ... within this of 1
    double passbandError; // relative gain error at 997 Hz and 7919 Hz (base rate 44.1 kHz)
    double imageDb; // first image relative to the tone, at most
};

// Runs the left channel through the pair chosen by c.factor, block by block. All four stages are
// built on each call; the unused set falls back to the 44.1k coefficients, so a null pointer is
// never dereferenced here.
std::vector<double> throughPair (const PairCase& c, const Stereo& in, size_t blockSize)
{
    PolyphaseInterpolator up4 (c.prototype != nullptr ? *c.prototype : oc::prototype44k());
    PolyphaseDecimator down4 (c.prototype != nullptr ? *c.prototype : oc::prototype44k());
    HalfbandInterpolator up2 (c.halfband != nullptr ? *c.halfband : oc::halfband88k());
    HalfbandDecimator down2 (c.halfband != nullptr ? *c.halfband : oc::halfband88k());

    std::vector<double> out;
    GrowableMatrix high, low;

    for (size_t start = 0; start < in.frames(); start += blockSize)
    {
        const auto end = std::min (in.frames(), start + blockSize);
        const auto block = toMatrix ({ in.left.begin() + static_cast<long> (start), in.left.begin() + static_cast<long> (end) },
                                     { in.right.begin() + static_cast<long> (start), in.right.begin() + static_cast<long> (end) });

        if (c.factor == 4)
        {
            up4.process (block, high);
            down4.process (high, low);
        }
        else
        {
            up2.process (block, high);
            down2.process (high, low);
        }

        const auto column = columnOf (low, 0);
        out.insert (out.end(), column.begin(), column.end());
    }

    return out;
}

class ResamplerPairs : public ::testing::TestWithParam<PairCase>
{
};

TEST_P (ResamplerPairs, StepArrivesAfterTheDelayWithUnitDcGain)
{
    const auto& c = GetParam();
    // A unit step of 400 frames on the left channel, run in blocks of 64.
    Stereo step { std::vector<double> (400, 1.0), std::vector<double> (400, 0.0) };
    const auto out = throughPair (c, step, 64);
    const auto delay = static_cast<size_t> (c.delayFrames);

    // Before the delay, only ringing about 0 is allowed; from the delay on, the output must be
    // within ringing of 1, and from settleFrames later within settled of 1.
    for (size_t i = 0; i < delay; ++i)
        EXPECT_NEAR (out[i], 0.0, c.ringing) << i;

    for (size_t i = delay; i < out.size(); ++i)
        EXPECT_NEAR (out[i], 1.0, c.ringing) << i;

    for (size_t i = delay + static_cast<size_t> (c.settleFrames); i < out.size(); ++i)
        EXPECT_NEAR (out[i], 1.0, c.settled) << i;

    // The pair's DC gain is 1 within 1e-6.
    EXPECT_NEAR (out.back(), 1.0, 1e-6);
}

TEST_P (ResamplerPairs, PassbandIsFlatAndDelayedByTheStatedFrames)
{
    const auto& c = GetParam();
    const auto rate = 44100.0;

    for (double frequency : { 997.0, 7919.0 })
    {
        // Two seconds of sine at amplitude 0.5 and 44.1 kHz, which is 88,200 frames.
        const auto in = sine (2 * 44100, frequency, rate, 0.5);
        const auto out = throughPair (c, in, 512);
        // The frequency in cycles per frame, the unit amplitudeAt takes.
        const auto cycles = frequency / rate;
        // Dropping the first delayFrames outputs lines output frame i up with input frame i.
        const auto shifted = std::vector<double> (out.begin() + c.delayFrames, out.end());
        // The amplitude is measured over frames 40,000 to 84,100, one second well past the start;
        // dividing by the input's 0.5 gives the gain.
        EXPECT_NEAR (amplitudeAt (shifted, cycles, 40000, 40000 + 44100) / 0.5, 1.0, c.passbandError) << frequency;

        // Aligned by the delay, output and input agree sample by sample.
        double worst = 0.0;
        // Frames before 4,000 are skipped so the filters' start-up does not count; 80,000 stays
        // inside the shifted length, 88,200 less the delay.
        for (size_t i = 4000; i < 80000; ++i)
            worst = std::max (worst, std::abs (shifted[i] - in.left[i]));
        EXPECT_LT (worst, 1e-3) << frequency;
    }
}

TEST_P (ResamplerPairs, InterpolatorRejectsTheImages)
{
    const auto& c = GetParam();
    const auto rate = 44100.0;
    const auto frequency = 997.0;
    const auto in = sine (2 * 44100, frequency, rate, 0.5);
    GrowableMatrix high;

    // Only the interpolator runs here, on the whole signal in one call; it dereferences the
    // coefficient pointer that the case sets for its factor.
    if (c.factor == 4)
        PolyphaseInterpolator (*c.prototype).process (toMatrix (in.left, in.right), high);
    else
        HalfbandInterpolator (*c.halfband).process (toMatrix (in.left, in.right), high);

    const auto y = columnOf (high, 0);
    // 176,400 Hz for ×4 and 88,200 Hz for ×2.
    const auto highRate = rate * c.factor;
    // One second of output: whole cycles of both the tone and its image.
    const auto from = static_cast<size_t> (highRate) / 10;
    // The window starts a tenth of a second in: at ×4 it covers frames 17,640 to 194,040, inside
    // the 352,800 output frames.
    const auto to = from + static_cast<size_t> (highRate);
    const auto wanted = amplitudeAt (y, frequency / highRate, from, to);
    EXPECT_NEAR (wanted / 0.5, 1.0, c.passbandError);

    // The first image, mirrored about the base rate, stays far below the tone.
    const auto image = amplitudeAt (y, (rate - frequency) / highRate, from, to);
    // The image of 997 Hz sits at 44,100 − 997 = 43,103 Hz and must be below imageDb relative to
    // the tone: −100 dB for ×4 and −70 dB for ×2.
    EXPECT_LT (gainDb (image / wanted), c.imageDb);
}

INSTANTIATE_TEST_SUITE_P (AllRates,
                          ResamplerPairs,
                          // The x4 figures are the prototype's design figures; the shorter halfband
                          // sets ring more (about 4 %) and settle within their 26 frames.
                          ::testing::Values (PairCase { "X4At44k", 4, 35, &oc::prototype44k(), nullptr, 0.018, 21, 1e-5, 1e-5, -100.0 },
                                             PairCase { "X4At48k", 4, 35, &oc::prototype48k(), nullptr, 0.018, 21, 1e-5, 1e-5, -100.0 },
                                             PairCase { "X2At88k", 2, 13, nullptr, &oc::halfband88k(), 0.045, 13, 1e-6, 2e-4, -70.0 },
                                             PairCase { "X2At96k", 2, 13, nullptr, &oc::halfband96k(), 0.045, 13, 1e-6, 2e-4, -70.0 }),
                          case_names::ByName());
} // namespace
