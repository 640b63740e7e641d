/*
 * Tests FeedEngine's parameter handling and lifecycle. They cover the defaults, which indices
 * store a value and which flag a coefficient redesign, how flags and non-finite values are read,
 * when a sample rate reaches the design rate, the reset after release, latency, and how output
 * counts follow the requested frame count. fieldAt maps each engine index to its Parameters field
 * so tests can compare by index, and each table case prints as its name.
 */
#include "EngineTestHelpers.h"

#include "CaseNames.h"
#include <gtest/gtest.h>

#include <limits>

using namespace engine_test;

namespace
{
using case_names::PrintTo; // a case prints as its name

// NaN is both fieldAt's answer for indices without a field and an input value in the flag and
// non-finite tests.
constexpr auto nan = std::numeric_limits<double>::quiet_NaN();
constexpr auto inf = std::numeric_limits<double>::infinity();

/** Reads the field an engine index writes, as a double (flags as 0 or 1). */
double fieldAt (const FeedEngine& e, int index)
{
    const auto p = e.getParameters();

    // Block size, overlap and any index not listed fall to the default and give NaN, which never
    // compares equal, so callers skip those indices.
    switch (index)
    {
        case FeedEngine::inputIndex: return p.inputDb;
        case FeedEngine::cutoffIndex: return p.cutoffHz;
        case FeedEngine::feedbackIndex: return p.feedbackDb;
        case FeedEngine::highShelfIndex: return p.highShelfHz;
        case FeedEngine::boostIndex: return p.boostDb;
        case FeedEngine::bypassIndex: return p.bypass ? 1.0 : 0.0;
        case FeedEngine::approachIndex: return p.approach ? 1.0 : 0.0;
        case FeedEngine::enableFcIndex: return p.enableFc ? 1.0 : 0.0;
        case FeedEngine::regulateIndex: return p.regulate ? 1.0 : 0.0;
        case FeedEngine::focusIndex: return p.focusDb;
        case FeedEngine::widthIndex: return p.widthDb;
        case FeedEngine::outputIndex: return p.outputDb;
        case FeedEngine::wetDryIndex: return p.wetDryPercent;
        case FeedEngine::peakSmootherIndex: return p.peakSmoother;
        case FeedEngine::rmsSmootherIndex: return p.rmsSmoother;
        case FeedEngine::limiterReleaseIndex: return p.limiterRelease;
        default: return nan;
    }
}

TEST (FeedEngine, StartsFromItsOwnDefaults)
{
    const auto engine = makeEngine();
    // Each pair is an index and its expected default; 13 and 14 are left out because fieldAt has
    // no field for them. Flags read as 0 or 1, so regulate (8) starts on and the other three flags
    // start off.
    const std::vector<std::pair<int, double>> defaults { { 0, 0.0 }, { 1, 700.0 }, { 2, 6.0 }, { 3, 950.0 }, { 4, 2.0 }, { 5, 0.0 }, { 6, 0.0 }, { 7, 0.0 }, { 8, 1.0 }, { 9, 0.0 }, { 10, 0.0 }, { 11, 0.0 }, { 12, 100.0 }, { 15, 0.9 }, { 16, 0.98 }, { 17, 0.2 } };

    for (const auto& [index, value] : defaults)
        EXPECT_EQ (fieldAt (*engine, index), value) << index;

    // Beyond the parameters, a made engine is already in the set-up state and holds these trim,
    // regulator range and limiter ceiling values.
    EXPECT_EQ (engine->state, FeedEngine::stateSetUp);
    EXPECT_EQ (engine->trimDb, 0.22);
    EXPECT_EQ (engine->regulatorMaxDb, 12.0);
    EXPECT_EQ (engine->regulatorMinDb, -12.0);
    EXPECT_EQ (engine->limiterCeiling, 1.0);
}

struct SetParameterCase
{
    const char* name;
    int index;
    double value;
    bool redesigns;
};

class SetParameterTable : public ::testing::TestWithParam<SetParameterCase>
{
};

TEST_P (SetParameterTable, StoresTheValueAndRedesignsOnlyWhenNeeded)
{
    const auto& c = GetParam();
    auto engine = makeEngine();
    const auto x = noise (64, 1);
    // Processing once first settles any pending design, so the designCount difference below
    // measures only what this setParameter causes.
    processInBlocks (*engine, x, 64);
    const auto designsBefore = engine->designCount;

    engine->setParameter (c.index, c.value);

    // Block size, overlap and out-of-range indices have no field to read back; for every other
    // index the stored value must equal the one written.
    if (c.index != FeedEngine::blockSizeIndex && c.index != FeedEngine::overlapIndex && c.index >= 0 && c.index < 18)
    {
        EXPECT_EQ (fieldAt (*engine, c.index), c.value);
    }

    // A redesigning change raises parametersChanged and clears coefficientsValid at once, before
    // any block runs; a change that needs no redesign touches neither.
    EXPECT_EQ (engine->parametersChanged.load(), c.redesigns);
    EXPECT_EQ (engine->coefficientsValid.load(), ! c.redesigns);

    processInBlocks (*engine, x, 64);
    // The next processing run does exactly one design for the change, however many blocks it
    // spans, and clears the flag.
    EXPECT_EQ (engine->designCount - designsBefore, c.redesigns ? 1u : 0u);
    EXPECT_FALSE (engine->parametersChanged.load());
}

// Each case gives an index, a value that differs from its default, and whether the write must
// trigger a redesign. Input and output gain need none, 18 and -1 are ignored, and block size and
// overlap redesign without storing anything.
INSTANTIATE_TEST_SUITE_P (Table,
                          SetParameterTable,
                          ::testing::Values (SetParameterCase { "InputNeedsNoDesign", 0, -3.0, false },
                                             SetParameterCase { "Cutoff", 1, 1200.0, true },
                                             SetParameterCase { "Feedback", 2, 9.5, true },
                                             SetParameterCase { "HighShelf", 3, 2000.0, true },
                                             SetParameterCase { "Boost", 4, 5.0, true },
                                             SetParameterCase { "Bypass", 5, 1.0, true },
                                             SetParameterCase { "Approach", 6, 1.0, true },
                                             SetParameterCase { "EnableFc", 7, 1.0, true },
                                             SetParameterCase { "Regulate", 8, 0.0, true },
                                             SetParameterCase { "Focus", 9, 3.0, true },
                                             SetParameterCase { "Width", 10, -3.0, true },
                                             SetParameterCase { "OutputNeedsNoDesign", 11, 4.0, false },
                                             SetParameterCase { "WetDry", 12, 50.0, true },
                                             SetParameterCase { "BlockSizeStoresNothingButRedesigns", 13, 2048.0, true },
                                             SetParameterCase { "OverlapStoresNothingButRedesigns", 14, 4.0, true },
                                             SetParameterCase { "PeakSmoother", 15, 0.5, true },
                                             SetParameterCase { "RmsSmoother", 16, 0.9, true },
                                             SetParameterCase { "LimiterRelease", 17, 0.175, true },
                                             SetParameterCase { "IndexEighteenIsIgnored", 18, 1.0, false },
                                             SetParameterCase { "NegativeIndexIsIgnored", -1, 1.0, false }),
                          case_names::ByName());

TEST (FeedEngine, IgnoredIndicesChangeNoParameter)
{
    auto engine = makeEngine();
    // These two out-of-range indices and the two store-nothing indices must leave every readable
    // field equal to a second fresh engine's.
    engine->setParameter (18, 123.0);
    engine->setParameter (-1, 123.0);
    engine->setParameter (FeedEngine::blockSizeIndex, 123.0);
    engine->setParameter (FeedEngine::overlapIndex, 123.0);
    const auto defaults = makeEngine();

    for (int index = 0; index < FeedEngine::parameterCount; ++index)
    {
        if (index != FeedEngine::blockSizeIndex && index != FeedEngine::overlapIndex)
        {
            EXPECT_EQ (fieldAt (*engine, index), fieldAt (*defaults, index)) << index;
        }
    }
}

struct FlagCase
{
    const char* name;
    double value;
    bool expected;
};

class FlagValues : public ::testing::TestWithParam<FlagCase>
{
};

TEST_P (FlagValues, AnythingButZeroIsTrue)
{
    auto engine = makeEngine();

    // The four flag indices. Each is first set to the opposite of the expected result, so the
    // check sees a real change rather than a leftover value.
    for (int index : { 5, 6, 7, 8 })
    {
        engine->setParameter (index, GetParam().expected ? 0.0 : 1.0);
        engine->setParameter (index, GetParam().value);
        EXPECT_EQ (fieldAt (*engine, index), GetParam().expected ? 1.0 : 0.0) << index;
    }
}

// Only zero, including negative zero, reads as false. NaN is not zero and so counts as true,
// unlike continuous parameters, which ignore it.
INSTANTIATE_TEST_SUITE_P (Table,
                          FlagValues,
                          ::testing::Values (FlagCase { "Zero", 0.0, false },
                                             FlagCase { "NegativeZero", -0.0, false },
                                             FlagCase { "One", 1.0, true },
                                             FlagCase { "Half", 0.5, true },
                                             FlagCase { "NaN", nan, true }),
                          case_names::ByName());

TEST (FeedEngine, NonFiniteValuesOfContinuousParametersAreIgnored)
{
    auto engine = makeEngine();

    // Every continuous index; NaN and both infinities must each leave the previous value in place.
    for (int index : { 0, 1, 2, 3, 4, 9, 10, 11, 12, 15, 16, 17 })
    {
        const auto before = fieldAt (*engine, index);

        for (double bad : { nan, inf, -inf })
        {
            engine->setParameter (index, bad);
            EXPECT_EQ (fieldAt (*engine, index), before) << index;
        }
    }
}

TEST (FeedEngine, SampleRateBeforeCreateInstanceIsOnlyStored)
{
    auto engine = std::make_unique<FeedEngine>();
    engine->construct();
    engine->setSampleRate (48000.0); // applies the defaults first, state 0: no reset
    EXPECT_EQ (engine->sampleRate, 48000.0);
    // The design rate stays at 44100 until a reset, so storing a rate alone changes nothing the
    // filters are designed with.
    EXPECT_EQ (engine->designRate, 44100.0);

    engine->createInstance();
    EXPECT_EQ (engine->state, FeedEngine::stateSetUp);
    EXPECT_EQ (engine->designRate, 44100.0); // no reset until the next rate or a process from another state
    EXPECT_EQ (engine->sampleRate, 48000.0);

    // Once the engine is set up, setting the rate again carries it into the design rate.
    engine->setSampleRate (48000.0);
    EXPECT_EQ (engine->designRate, 48000.0);
}

TEST (FeedEngine, ProcessFromTheReleasedStateResetsFirst)
{
    auto engine = makeEngine (48000.0);
    // Running some blocks first gives release, and the later reset, state to clear.
    processInBlocks (*engine, noise (256, 1), 64);
    engine->release();
    EXPECT_EQ (engine->state, FeedEngine::stateReleased);
    EXPECT_TRUE (engine->downsampler48k.lifecycle.released);
    EXPECT_EQ (engine->downsampler48k.lifecycle.state, StageLifecycle::releasedState);

    // Processing again resets: the output is that of a fresh engine.
    const auto x = noise (300, 2);
    // Processing from the released state resets first, so the same input in the same block size
    // must give bit-identical left output to a fresh engine at the same rate.
    const auto again = processInBlocks (*engine, x, 100);
    auto fresh = makeEngine (48000.0);
    EXPECT_EQ (processInBlocks (*fresh, x, 100).left, again.left);
    EXPECT_EQ (engine->state, FeedEngine::stateSetUp);

    engine->freeArrays();
    // After freeArrays, the 48 kHz downsampler's output storage pointer is null.
    EXPECT_EQ (engine->downsampler48k.output.data, nullptr);
}

TEST (FeedEngine, LatencyIsZeroAtEveryRate)
{
    for (double rate : { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
    {
        auto engine = makeEngine (rate);
        EXPECT_EQ (engine->latencySamples(), 0) << rate;
    }
}

TEST (FeedEngine, OutputCountsFollowTheRequestedFrames)
{
    auto engine = makeEngine();
    std::vector<double> left (16, 0.25), right (16, 0.25), outLeft (16, 9.0), outRight (16, 9.0);
    const int32_t n = 16;
    int32_t countLeft = -1, countRight = -1;

    // The frame count is a double that is rounded down: 0.5 gives zero frames and leaves the
    // output at 9.0, 10.9 gives ten, and NaN gives zero.
    engine->process (0.5, left.data(), &n, right.data(), &n, outLeft.data(), &countLeft, outRight.data(), &countRight);
    EXPECT_EQ (countLeft, 0);
    EXPECT_EQ (countRight, 0);
    EXPECT_EQ (outLeft[0], 9.0);

    engine->process (10.9, left.data(), &n, right.data(), &n, outLeft.data(), &countLeft, outRight.data(), &countRight);
    EXPECT_EQ (countLeft, 10);
    EXPECT_NE (outLeft[9], 9.0);
    EXPECT_EQ (outLeft[10], 9.0);

    engine->process (nan, left.data(), &n, right.data(), &n, outLeft.data(), &countLeft, outRight.data(), &countRight);
    EXPECT_EQ (countLeft, 0);
}

TEST (FeedEngine, AShortRightInputIsSilentAfterItsEnd)
{
    auto withShortRight = makeEngine();
    auto withZeroTail = makeEngine();
    // Both engines turn regulation off, so the only difference between the two runs is the right
    // input's length.
    withShortRight->setParameter (FeedEngine::regulateIndex, 0.0);
    withZeroTail->setParameter (FeedEngine::regulateIndex, 0.0);

    const auto x = noise (64, 3);
    auto zeroTail = x.right;
    std::fill (zeroTail.begin() + 40, zeroTail.end(), 0.0);

    const int32_t n = 64, m = 40;
    std::vector<double> a (64), b (64), c (64), d (64);
    int32_t count = 0;
    // The right input's count is 40 of the 64 requested frames. The output must equal that of an
    // engine fed all 64 right samples with the last 24 set to zero.
    withShortRight->process (64, x.left.data(), &n, x.right.data(), &m, a.data(), &count, b.data(), &count);
    withZeroTail->process (64, x.left.data(), &n, zeroTail.data(), &n, c.data(), &count, d.data(), &count);
    EXPECT_EQ (a, c);
    EXPECT_EQ (b, d);
}
} // namespace
