/*
 * Tests the signal helpers that the scopes are built on, each against a plain reference recomputed
 * from scratch. correlationValue maps a left/right pair to -1, 0 or +1. CorrelationWindow keeps
 * the mean of the last 512 such values. RmsChannel and RmsHistory keep 128 values per channel and
 * report RMS after each write. followLevel smooths a level toward a sample's magnitude. Most
 * comparisons use ASSERT_EQ, so the results must match bit for bit.
 */
#include "displays/ScopeSignal.h"

#include "CaseNames.h"
#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <limits>
#include <random>
#include <vector>

namespace
{
using case_names::PrintTo; // a case prints as its name

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// The name field is used by case_names::ByName as the test's suffix.
struct CorrelationCase
{
    const char* name;
    float left, right, expected;
};

class CorrelationValue : public ::testing::TestWithParam<CorrelationCase>
{
};

TEST_P (CorrelationValue, IsTheSignOfTheProductOrZero)
{
    const auto& c = GetParam();
    // Denormals are flushed here as in the scopes, so underflowing products become zero.
    juce::ScopedNoDenormals noDenormals;
    EXPECT_EQ (ScopeSignal::correlationValue (c.left, c.right), c.expected);
}

// The cases expect 0 whenever the product is tiny (0.001 × 0.05 = 5e-5), a square leaves the float
// range (1e20 or 1e-20), or an input is not finite; otherwise they expect the product's sign.
INSTANTIATE_TEST_SUITE_P (
    Pairs,
    CorrelationValue,
    ::testing::Values (CorrelationCase { "Identical", 0.5f, 0.5f, 1.0f },
                       CorrelationCase { "IdenticalNegative", -0.3f, -0.3f, 1.0f },
                       CorrelationCase { "Opposite", 0.5f, -0.5f, -1.0f },
                       CorrelationCase { "BeyondFullScale", 3.0f, -2.0f, -1.0f },
                       CorrelationCase { "OneChannelSilent", 0.5f, 0.0f, 0.0f },
                       CorrelationCase { "BothBelowThreshold", 0.00005f, 0.00005f, 0.0f },
                       CorrelationCase { "ProductOfMagnitudesTooSmall", 0.001f, 0.05f, 0.0f },
                       CorrelationCase { "SquareUnderflows", 1.0e-20f, 0.5f, 0.0f },
                       CorrelationCase { "SquareOverflows", 1.0e20f, 0.5f, 0.0f },
                       CorrelationCase { "NaN", nan, 0.5f, 0.0f },
                       CorrelationCase { "Infinite", inf, 0.5f, 0.0f },
                       CorrelationCase { "BothInfinite", inf, -inf, 0.0f }),
    case_names::ByName());

/** The window's integer running sum against a plain ring of 512 floats summed in slot order on
    every push, over random pairs that include silence, tiny, huge and non-finite samples. The
    scopes push with denormals flushed, and so does this test. */
TEST (CorrelationWindow, MeanEqualsTheFullFloatSumBitForBit)
{
    juce::ScopedNoDenormals noDenormals;
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> uniform (-2.0f, 2.0f);
    std::uniform_int_distribution<int> kind (0, 9);

    // Kinds 5 to 9 give ordinary samples half the time. Kind 4 draws again: below 5 gives NaN,
    // otherwise -inf.
    auto sample = [&]
    {
        switch (kind (rng))
        {
            case 0: return 0.0f;
            case 1: return uniform (rng) * 1.0e-4f;
            case 2: return uniform (rng) * 1.0e20f;
            case 3: return uniform (rng) * 1.0e-19f;
            case 4: return kind (rng) < 5 ? nan : -inf;
            default: return uniform (rng);
        }
    };

    ScopeSignal::CorrelationWindow window;
    std::vector<float> ring (512, 0.0f);
    size_t index = 0;

    for (int i = 0; i < 20000; ++i)
    {
        const auto c = ScopeSignal::correlationValue (sample(), sample());
        // With only three possible values, the ring's sum is an integer in [-512, 512] and exact
        // in float. Multiplying by 1/512, a power of two, is exact too. For example, 300 ones and
        // 100 minus ones give 200 × 1/512 = 0.390625.
        ASSERT_TRUE (c == -1.0f || c == 0.0f || c == 1.0f) << c;

        window.push (c);
        ring[index] = c;
        index = (index + 1) % ring.size();

        // Clearing zeroes the values but not the position. The next push still goes to slot 12346
        // % 512.
        if (i == 12345) // clearing keeps the write position
        {
            window.clear();
            std::fill (ring.begin(), ring.end(), 0.0f);
        }

        auto sum = 0.0f;

        for (auto v : ring)
            sum += v;

        ASSERT_EQ (window.mean(), sum * (1.0f / 512.0f)) << "push " << i;
        // The window's index must equal the next slot the reference writes.
        ASSERT_EQ (window.getIndex(), static_cast<int> (index));
    }
}

TEST (RmsHistory, CountsUnwrittenEntriesAsZeroAndStoresNonFiniteValuesAsZero)
{
    ScopeSignal::RmsHistory history;
    float rmsLeft = 0.0f, rmsRight = 0.0f;
    const auto one = 1.0f, half = 0.5f;
    // Unwritten slots count as zero. One push of 1.0 gives a sum of squares of 1 over 128 slots,
    // so the RMS is sqrt(1/128), about 0.088.
    history.push (&one, &half, 1, &rmsLeft, &rmsRight);
    EXPECT_FLOAT_EQ (rmsLeft, std::sqrt (1.0f / 128.0f));
    EXPECT_FLOAT_EQ (rmsRight, 0.5f * std::sqrt (1.0f / 128.0f));

    // After 128 pushes of 1.0 every slot holds 1, so the RMS is 1 and the index has wrapped to 0.
    for (int i = 0; i < 127; ++i)
        history.push (&one, &half, 1, &rmsLeft, &rmsRight);

    EXPECT_FLOAT_EQ (rmsLeft, 1.0f);
    EXPECT_EQ (history.index, 0);

    // Slot 0 gets NaN and infinity and stores 0. That leaves 127 ones, so the RMS is
    // sqrt(127/128).
    history.push (&nan, &inf, 1, &rmsLeft, &rmsRight);
    EXPECT_EQ (history.left.value (0), 0.0f);
    EXPECT_EQ (history.right.value (0), 0.0f);
    EXPECT_FLOAT_EQ (rmsLeft, std::sqrt (127.0f / 128.0f));
}

/** The channel's prefix sums and side-by-side lanes against the plain definition: after every
    single write, the squares of all 128 slots summed in slot order. Chunks of every size from 1
    to 128 start anywhere (and wrap), with decays and clears in between. */
TEST (RmsChannel, EqualsTheFullInOrderSumAfterEveryWriteBitForBit)
{
    std::mt19937 rng (23);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    std::uniform_int_distribution<int> chunkSize (1, 128);
    std::uniform_int_distribution<int> kind (0, 40);

    ScopeSignal::RmsChannel channel;
    std::array<float, 128> reference {};
    int index = 0;

    for (int round = 0; round < 3000; ++round)
    {
        if (kind (rng) == 0)
        {
            // Decay moves each stored value 5.4% toward zero in double and rounds it back to
            // float. The reference applies the same formula so the bits agree.
            channel.decay (0.054);

            for (auto& v : reference)
                v = static_cast<float> (static_cast<double> (v) + (0.0 - static_cast<double> (v)) * 0.054);
        }

        if (kind (rng) == 0)
        {
            channel.clear();
            reference.fill (0.0f);
        }

        const auto count = chunkSize (rng);
        std::vector<float> values (static_cast<size_t> (count));

        for (auto& v : values)
        {
            const auto k = kind (rng);
            // k == 1 gives NaN and k == 2 gives -inf. k below 20 gives full-scale values, and the
            // rest are scaled by 1e-3, which gives small squares.
            v = k == 1 ? nan : (k == 2 ? -inf : uniform (rng) * (k < 20 ? 1.0f : 1.0e-3f));
        }

        std::vector<float> rms (static_cast<size_t> (count));
        // The write starts at index and may wrap past slot 127. rms[i] is the RMS just after the
        // i-th value is stored.
        channel.write (index, values.data(), count, rms.data());

        for (int i = 0; i < count; ++i)
        {
            const auto v = values[static_cast<size_t> (i)];
            reference[static_cast<size_t> ((index + i) % 128)] = std::isfinite (v) ? v : 0.0f;
            auto sum = 0.0f;

            for (auto r : reference)
                sum += r * r;

            // The reference sums squares in slot order 0 to 127, so the channel's prefix sums must
            // reproduce that exact addition order.
            ASSERT_EQ (rms[static_cast<size_t> (i)], std::sqrt (sum * (1.0f / 128.0f))) << "round " << round << " value " << i;
        }

        // The next chunk continues where this one ended. For example, index 100 with count 50
        // gives 22.
        index = (index + count) % 128;

        // The stored values are checked too, which covers the zeroing of non-finite input and the
        // decays.
        for (int m = 0; m < 128; ++m)
            ASSERT_EQ (channel.value (m), reference[static_cast<size_t> (m)]);
    }
}

TEST (FollowLevel, MovesATenthOfTheWayAndIgnoresNonFiniteSamples)
{
    // The level moves a tenth of the way toward the sample's magnitude: 0.9 × 0.5 + 0.1 × 2 =
    // 0.65. A non-finite sample leaves the old level unchanged.
    EXPECT_FLOAT_EQ (ScopeSignal::followLevel (0.5f, -2.0f), 0.9f * 0.5f + 0.1f * 2.0f);
    EXPECT_EQ (ScopeSignal::followLevel (0.5f, nan), 0.5f);
    EXPECT_EQ (ScopeSignal::followLevel (0.5f, -inf), 0.5f);
}
} // namespace
