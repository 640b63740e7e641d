#include "displays/ScopeSignal.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <limits>
#include <random>
#include <vector>

namespace
{
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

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
    juce::ScopedNoDenormals noDenormals;
    EXPECT_EQ (ScopeSignal::correlationValue (c.left, c.right), c.expected);
}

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
    [] (const ::testing::TestParamInfo<CorrelationCase>& testCase)
    { return std::string (testCase.param.name); });

/** The window's integer running sum against a plain ring of 512 floats summed in slot order on
    every push, over random pairs that include silence, tiny, huge and non-finite samples. The
    scopes push with denormals flushed, and so does this test. */
TEST (CorrelationWindow, MeanEqualsTheFullFloatSumBitForBit)
{
    juce::ScopedNoDenormals noDenormals;
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> uniform (-2.0f, 2.0f);
    std::uniform_int_distribution<int> kind (0, 9);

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
        ASSERT_TRUE (c == -1.0f || c == 0.0f || c == 1.0f) << c;

        window.push (c);
        ring[index] = c;
        index = (index + 1) % ring.size();

        if (i == 12345) // clearing keeps the write position
        {
            window.clear();
            std::fill (ring.begin(), ring.end(), 0.0f);
        }

        auto sum = 0.0f;

        for (auto v : ring)
            sum += v;

        ASSERT_EQ (window.mean(), sum * (1.0f / 512.0f)) << "push " << i;
        ASSERT_EQ (window.getIndex(), static_cast<int> (index));
    }
}

TEST (RmsHistory, CountsUnwrittenEntriesAsZeroAndStoresNonFiniteValuesAsZero)
{
    ScopeSignal::RmsHistory history;
    history.push (1.0f, 0.5f);
    EXPECT_FLOAT_EQ (ScopeSignal::RmsHistory::rms (history.left), std::sqrt (1.0f / 128.0f));
    EXPECT_FLOAT_EQ (ScopeSignal::RmsHistory::rms (history.right), 0.5f * std::sqrt (1.0f / 128.0f));

    for (int i = 0; i < 127; ++i)
        history.push (1.0f, 0.5f);

    EXPECT_FLOAT_EQ (ScopeSignal::RmsHistory::rms (history.left), 1.0f);
    EXPECT_EQ (history.index, 0);

    history.push (nan, inf);
    EXPECT_EQ (history.left[0], 0.0f);
    EXPECT_EQ (history.right[0], 0.0f);
    EXPECT_TRUE (std::isfinite (ScopeSignal::RmsHistory::rms (history.left)));
}

TEST (FollowLevel, MovesATenthOfTheWayAndIgnoresNonFiniteSamples)
{
    EXPECT_FLOAT_EQ (ScopeSignal::followLevel (0.5f, -2.0f), 0.9f * 0.5f + 0.1f * 2.0f);
    EXPECT_EQ (ScopeSignal::followLevel (0.5f, nan), 0.5f);
    EXPECT_EQ (ScopeSignal::followLevel (0.5f, -inf), 0.5f);
}
} // namespace
