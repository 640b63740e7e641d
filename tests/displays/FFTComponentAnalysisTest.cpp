/*
 * Checks the spectrum analyser's sizes, levels and update rules by pushing stereo pairs one at a
 * time and reading back the published curves. The fixture keeps an active FFTComponent at its
 * defaults: order 11, a hop of 1536 pairs and 44100 Hz. It reads each view as a vector of
 * pointCount values in dB between the -100 floor and 0. Parameterised suites cover every FFT order
 * and also compare the analysis, hop by hop, with PlainSpectrumAnalysis fed the same samples.
 * Since setFftOrder ignores the current order, tests that need a given order first switch to a
 * different one.
 */
#include "displays/FFTComponent.h"
#include "displays/PlainSpectrumAnalysis.h"
#include "displays/SpectrumMath.h"

#include "CaseNames.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

namespace
{
using case_names::PrintTo; // a case prints as its name

// Phase constant for the generated sines, in double so long sample indices keep their precision.
constexpr double twoPi = juce::MathConstants<double>::twoPi;

// Called in this file only on published curves, which hold pointCount (at least 512) values, so
// max_element never returns end.
float maxOf (const std::vector<float>& values)
{
    return *std::max_element (values.begin(), values.end());
}

// Exact comparison works because the floor is a clamped value: EdgeValues shows
// gainToClampedDbApprox returns exactly -100 there. An empty vector counts as all at the floor.
bool allAtFloor (const std::vector<float>& values)
{
    return std::all_of (values.begin(), values.end(), [] (float v)
                        { return v == -100.0f; });
}

/** An active analyser with a signal generator; the sample index runs on across calls. */
class SpectrumAnalysis : public ::testing::Test
{
protected:
    // Each test gets a fresh analyser. It is switched on here because pushes to an inactive
    // analyser produce no analysis (see NoAnalysisWhileInactive).
    void SetUp() override
    {
        analyser = std::make_unique<FFTComponent>();
        analyser->setActive (true);
    }

    /** Pushes a sine into the left channel and silence into the right. */
    void pushSine (double frequencyHz, float amplitude, int count)
    {
        // The rate is read on every call, so a sine pushed after setSampleRate keeps its frequency
        // in Hz.
        const auto rate = analyser->getSampleRate();

        // sampleIndex advances only here, so a run of sine calls continues without a phase jump.
        // Silence and noise pushed in between do not advance it, so the sine resumes at its old
        // phase.
        for (int i = 0; i < count; ++i, ++sampleIndex)
            analyser->pushSample (amplitude * (float) std::sin (twoPi * frequencyHz * (double) sampleIndex / rate), 0.0f);
    }

    void pushSilence (int count)
    {
        for (int i = 0; i < count; ++i)
            analyser->pushSample (0.0f, 0.0f);
    }

    // Draws from the fixture's generator seeded with 1234, so each run sees the same noise; left
    // and right get separate draws.
    void pushNoise (float amplitude, int count)
    {
        std::uniform_real_distribution<float> dist (-amplitude, amplitude);

        for (int i = 0; i < count; ++i)
            analyser->pushSample (dist (random), dist (random));
    }

    // Copies only the first pointCount values of the view's curve, taken at the moment of the
    // call, so later pushes never change a vector already returned.
    std::vector<float> published (int view)
    {
        const auto& snapshot = analyser->getPublishedCurves();
        const auto& curve = snapshot.curves[(size_t) view];
        return { curve.begin(), curve.begin() + snapshot.pointCount };
    }

    std::unique_ptr<FFTComponent> analyser;
    long long sampleIndex = 0;
    std::mt19937 random { 1234 };
};

//==============================================================================
// Sizes: hop, point count and repaint interval for every order.

struct SizeCase
{
    // log2 of the FFT size, as passed to setFftOrder.
    int order;
    int size;
    // Pairs pushed between two analyses.
    int hop;
    // Timer interval in milliseconds that the analyser reports for this size.
    int timerMs;
};

std::string caseName (const SizeCase& c) { return case_names::numbered ("N", c.size); }

class SpectrumSizes : public ::testing::TestWithParam<SizeCase>
{
};

TEST_P (SpectrumSizes, HopPointsAndTimer)
{
    const auto& c = GetParam();
    auto analyser = std::make_unique<FFTComponent>();

    // Order 11 is the default, so without this step that case would never pass through the
    // setter's recalculation.
    if (c.order == analyser->getFftOrder())
        analyser->setFftOrder (c.order + 1, 2); // the current order would be ignored

    analyser->setFftOrder (c.order, 2);

    EXPECT_EQ (analyser->getFftSize(), c.size);
    EXPECT_EQ (analyser->getPointCount(), c.size / 2);
    EXPECT_EQ (analyser->getHopSize(), c.hop);
    EXPECT_EQ (FFTComponent::hopSizeFor (c.size), c.hop);
    EXPECT_EQ (analyser->getTimerInterval(), c.timerMs);
    EXPECT_EQ (analyser->getPublishedCurves().pointCount, c.size / 2);
}

// The hop is 3/4 of the size at 1024 and 2048, and about 0.4, 0.35 and 0.15 of it at 4096, 8192
// and 16384 (1638.4, 2867.2 and 2457.6, rounded to an integer).
INSTANTIATE_TEST_SUITE_P (FFTComponent,
                          SpectrumSizes,
                          ::testing::Values (SizeCase { 10, 1024, 768, 16 },
                                             SizeCase { 11, 2048, 1536, 16 },
                                             SizeCase { 12, 4096, 1638, 41 },
                                             SizeCase { 13, 8192, 2867, 83 },
                                             SizeCase { 14, 16384, 2458, 83 }),
                          case_names::ByName());

// These defaults are the reason the fixture-based tests below count in hops of 1536 and assume
// 44100 Hz.
TEST (FFTComponent, StartsInactiveAtSize2048WithHann)
{
    auto analyser = std::make_unique<FFTComponent>();
    EXPECT_FALSE (analyser->isActive());
    EXPECT_EQ (analyser->getFftOrder(), 11);
    EXPECT_EQ (analyser->getHopSize(), 1536);
    EXPECT_EQ (analyser->getWindowType(), 2);
    EXPECT_EQ (analyser->getSampleRate(), 44100.0);
    EXPECT_FLOAT_EQ (analyser->getAveragingTime(), 0.05f);
    EXPECT_FLOAT_EQ (analyser->getAveragingCoefficient(), 0.3f);
    EXPECT_EQ (analyser->getTimerInterval(), 16);
}

//==============================================================================
// A sine at the centre of a bin peaks at the display point nearest its frequency, and the
// level of a full-scale signal is limited to 0 dB, at every size.

class SpectrumPeak : public SpectrumAnalysis, public ::testing::WithParamInterface<int>
{
};

TEST_P (SpectrumPeak, SineAtABinCentrePeaksAtTheMatchingPoint)
{
    const auto order = GetParam();
    // Switches away first so the requested order is really applied, even when it is 11, the
    // default.
    analyser->setFftOrder (order == 11 ? 10 : 11, 2);
    analyser->setFftOrder (order, 2);

    const auto n = analyser->getFftSize();
    const auto points = analyser->getPointCount();
    const auto binHz = 44100.0 / n;
    // Worked example at 2048: binHz = 21.53, 1000 / 21.53 = 46.4 rounds to 46, so bin 47 and a
    // frequency of about 1012 Hz, exactly on a bin centre.
    const auto bin = juce::roundToInt (1000.0 / binHz) + 1; // the bin just above 1 kHz
    const auto frequency = bin * binHz;

    // Forty hops let the averaging and attack settle before the curve is read.
    pushSine (frequency, 0.01f, 40 * analyser->getHopSize());

    const auto curve = published (FFTComponent::leftView);
    const auto peak = (int) (std::max_element (curve.begin(), curve.end()) - curve.begin());

    auto nearest = 0;
    // A linear scan. The strict < keeps the lower point when two points lie equally far from the
    // tone.
    for (int l = 1; l < points; ++l)
        if (std::abs (FFTComponent::pointFrequency (l, points) - frequency) < std::abs (FFTComponent::pointFrequency (nearest, points) - frequency))
            nearest = l;

    EXPECT_EQ (peak, nearest);
    // The tone has amplitude 0.01, which is -40 dBFS, so it must rise well above -60 without
    // reaching the 0 dB hold.
    EXPECT_GT (curve[(size_t) peak], -60.0f);
    EXPECT_LT (curve[(size_t) peak], 0.0f);

    // The right channel is silent; sides carry half the left channel, 6 dB below it.
    EXPECT_LE (maxOf (published (FFTComponent::rightView)), -99.99f);
    // Half the amplitude is 20 log10 0.5 = -6.02 dB, checked at the same peak point.
    EXPECT_NEAR (published (FFTComponent::sidesView)[(size_t) peak], curve[(size_t) peak] - 6.02f, 0.1f);
}

TEST_P (SpectrumPeak, FullScaleNeverRisesAboveZeroDb)
{
    const auto order = GetParam();
    analyser->setFftOrder (order == 11 ? 10 : 11, 2);
    analyser->setFftOrder (order, 2);

    for (int hop = 0; hop < 12; ++hop)
    {
        // Each hop gets half a hop of full-scale sine and half of full-scale noise, the loudest
        // input the range check below can meet.
        pushSine (997.0, 1.0f, analyser->getHopSize() / 2);
        pushNoise (1.0f, analyser->getHopSize() / 2);
    }

    for (int v = 0; v < FFTComponent::numViews; ++v)
        for (const auto value : published (v))
            ASSERT_TRUE (value >= -100.0f && value <= 0.0f) << "view " << v << " value " << value;

    // From 8192 up the level scaling would put this tone well above 0 dB; it is held at the top.
    if (order >= 13)
    {
        // Above -0.01 dB shows the tone actually reached the 0 dB hold, rather than simply staying
        // low.
        EXPECT_GT (maxOf (published (FFTComponent::leftView)), -0.01f);
    }
}

// Runs both peak tests at every order from 10 to 14, naming each case after the order.
INSTANTIATE_TEST_SUITE_P (FFTComponent,
                          SpectrumPeak,
                          ::testing::Values (10, 11, 12, 13, 14),
                          case_names::by ([] (int order)
                                          { return case_names::numbered ("Order", order); }));

//==============================================================================
//==============================================================================
// The level a steady sine at a bin centre reads: its amplitude (the window is normalised to sum
// to N, so the bin holds amplitude x N / 2), times the level gain g = (N / 1024) x N /
// ((1 + overlap)^2 x S) with S the energy of the window, times the bin scaling 2 / N and its size
// factor (1 up to 2048, 2 at 4096 and 8192); held at 0 dB. A -7 dBFS sine with the Hann window
// (S = 1.5 N) thus reads -14.4 dB at 1024, -8.4 at 2048, -0.6 at 4096 and +4.9, held at 0, at
// 8192. The display point nearest the bin lies up to a sixth of a bin away, which costs at most
// 0.7 dB with the Hann window.

class SpectrumSineLevel : public SpectrumAnalysis, public ::testing::WithParamInterface<int>
{
};

TEST_P (SpectrumSineLevel, FollowsTheLevelGainOfTheSize)
{
    const auto order = GetParam();
    analyser->setFftOrder (order == 11 ? 10 : 11, 2);
    analyser->setFftOrder (order, 2);

    const auto n = analyser->getFftSize();
    const auto binHz = analyser->getSampleRate() / n;
    const auto frequency = (juce::roundToInt (1000.0 / binHz) + 1) * binHz;
    // -7 dBFS is an amplitude of about 0.447.
    const auto amplitude = std::pow (10.0f, -7.0f / 20.0f);
    pushSine (frequency, amplitude, 40 * analyser->getHopSize());

    std::vector<float> hann ((size_t) n);
    // Builds the normalised Hann window (the final true), which the heading above calls S, to get
    // the window energy used in the level gain.
    juce::dsp::WindowingFunction<float>::fillWindowingTables (hann.data(), (size_t) n, juce::dsp::WindowingFunction<float>::hann, true);
    auto energy = 0.0;

    for (const auto w : hann)
        energy += (double) w * w;

    const auto overlap = (double) FFTComponent::overlapFor (n);
    const auto levelGain = (n / 1024.0) * n / ((1.0 + overlap) * (1.0 + overlap) * energy);
    const auto sizeFactor = n <= 2048 ? 1.0 : 2.0;
    // std::min applies the 0 dB hold, so at 8192 the expected level is 0 rather than the +4.9 dB
    // the gain alone would give.
    const auto expectedDb = std::min (0.0, 20.0 * std::log10 (amplitude * levelGain * sizeFactor));

    const auto peak = maxOf (published (FFTComponent::leftView));
    // The band is asymmetric. It allows 0.05 dB above the expected level and 0.75 dB below it,
    // which covers the up to 0.7 dB lost when the display point falls beside the bin.
    EXPECT_LE (peak, expectedDb + 0.05);
    EXPECT_GE (peak, expectedDb - 0.75);
}

// Orders 10 to 13 only, named by FFT size (1 << order).
INSTANTIATE_TEST_SUITE_P (FFTComponent,
                          SpectrumSineLevel,
                          ::testing::Values (10, 11, 12, 13),
                          case_names::by ([] (int order)
                                          { return case_names::numbered ("N", 1 << order); }));

TEST_F (SpectrumAnalysis, SilenceFallsAtTheReleaseRate)
{
    // 20 hops of sine at the default hop fill the analysis with the tone.
    pushSine (2000.0, 0.5f, 20 * 1536);
    // 2048 is the default FFT size, so from here on every analysed block holds only zeros.
    pushSilence (2048); // the window is silent from here on

    const auto before = published (FFTComponent::leftView);
    // Exactly one hop, so before and after are one analysis step apart.
    pushSilence (1536);
    const auto after = published (FFTComponent::leftView);

    // With nothing new, each entry becomes its previous level, pulled slightly towards the zero
    // magnitude, blended with silence (the factor 1 - 0.3), and falls towards that by the release
    // coefficient.
    const auto pull = std::exp (-1.0 / (0.05 * 44100.0));
    const auto release = (double) analyser->getReleaseCoefficient();
    int checked = 0;

    for (size_t l = 0; l < before.size(); ++l)
    {
        const auto s = (double) before[l];

        // Points near the floor are skipped, since the -100 clamp would break the formula there.
        if (s < -90.0)
            continue;

        // Worked example for s = -20: target = -20 × 0.99955 + 20 log10 0.7 = -19.991 - 3.098 =
        // -23.089. The expected value then moves from -20 towards it by the release coefficient.
        const auto target = std::max (-100.0, s * pull + 20.0 * std::log10 (0.7));
        EXPECT_NEAR (after[l], s + (target - s) * release, 0.01) << "point " << l;
        ++checked;
    }

    // Requiring more than ten checked points keeps the test from passing with nothing checked.
    EXPECT_GT (checked, 10);

    // 200 more hops of silence must bring every view to the floor.
    pushSilence (200 * 1536);

    for (int v = 0; v < FFTComponent::numViews; ++v)
        for (const auto value : published (v))
            ASSERT_LE (value, -99.99f);
}

TEST_F (SpectrumAnalysis, PointsAboveHalfTheSampleRateStayAtTheFloor)
{
    // At 32 kHz the Nyquist frequency is 16 kHz, below the top display points.
    analyser->setSampleRate (32000.0);
    pushNoise (0.5f, 30 * 1536);

    const auto points = analyser->getPointCount();
    const auto curve = published (FFTComponent::leftView);
    int above = 0;

    for (int l = 0; l < points; ++l)
    {
        if (FFTComponent::pointFrequency (l, points) >= 16000.0f)
        {
            EXPECT_LE (curve[(size_t) l], -99.99f) << "point " << l;
            ++above;
        }
        else if (FFTComponent::pointFrequency (l, points) < 15000.0f)
        {
            EXPECT_GT (curve[(size_t) l], -80.0f) << "point " << l;
        }
    }

    EXPECT_GT (above, 10);
}

TEST_F (SpectrumAnalysis, TheCurrentOrderChangesNothingEvenWithAnotherWindow)
{
    // Three hops plus 100 pairs, so 100 pairs are pending when the order is set.
    pushSine (1500.0, 0.3f, 3 * 1536 + 100);
    const auto before = published (FFTComponent::leftView);

    // Order 11 is the current order, so the whole call is ignored, including window type 4, as the
    // next check shows.
    analyser->setFftOrder (11, 4);

    EXPECT_EQ (analyser->getWindowType(), 2);
    EXPECT_EQ (published (FFTComponent::leftView), before);

    // The 100 pairs pushed since the last hop still count: 1436 more complete the hop.
    pushSine (1500.0, 0.3f, 1435);
    EXPECT_EQ (published (FFTComponent::leftView), before);
    // 100 + 1435 + 1 = 1536 completes the hop; only this pair triggers an analysis.
    pushSine (1500.0, 0.3f, 1);
    EXPECT_NE (published (FFTComponent::leftView), before);
}

TEST_F (SpectrumAnalysis, SizeChangeKeepsTheFirstEntriesAndPadsWithTheFloor)
{
    // Leaves 500 pairs pending, which the size change below discards.
    pushNoise (0.5f, 10 * 1536 + 500);
    const auto at2048 = published (FFTComponent::sidesView);
    ASSERT_EQ (at2048.size(), 1024u);

    analyser->setFftOrder (12, 2);
    const auto at4096 = published (FFTComponent::sidesView);
    ASSERT_EQ (at4096.size(), 2048u);
    // Growing to 4096 keeps the first 1024 values unchanged and pads the new half with the floor.
    EXPECT_TRUE (std::equal (at2048.begin(), at2048.end(), at4096.begin()));
    EXPECT_TRUE (allAtFloor ({ at4096.begin() + 1024, at4096.end() }));

    // The hop count restarts: a whole new hop of 1638 pairs is needed.
    pushNoise (0.5f, 1637);
    EXPECT_EQ (published (FFTComponent::sidesView), at4096);
    pushNoise (0.5f, 1);
    const auto analysed4096 = published (FFTComponent::sidesView);
    EXPECT_NE (analysed4096, at4096);

    analyser->setFftOrder (10, 2);
    const auto at1024 = published (FFTComponent::sidesView);
    ASSERT_EQ (at1024.size(), 512u);
    // Shrinking keeps the leading values of the last analysed curve.
    EXPECT_TRUE (std::equal (at1024.begin(), at1024.end(), analysed4096.begin()));

    // Growing again after shrinking finds the dropped entries at the floor, not their old values.
    analyser->setFftOrder (11, 2);
    const auto regrown = published (FFTComponent::sidesView);
    EXPECT_TRUE (std::equal (at1024.begin(), at1024.end(), regrown.begin()));
    EXPECT_TRUE (allAtFloor ({ regrown.begin() + 512, regrown.end() }));
}

TEST_F (SpectrumAnalysis, WindowChangeKeepsSizeCurvesAndHopCount)
{
    // 200 pairs pending when the window changes.
    pushSine (3000.0, 0.3f, 2 * 1536 + 200);
    const auto before = published (FFTComponent::leftView);

    // Unlike setFftOrder with the current order, setWindowType applies the new window, keeps the
    // size and curves, and does not reset the hop count.
    analyser->setWindowType (4);
    EXPECT_EQ (analyser->getWindowType(), 4);
    EXPECT_EQ (analyser->getFftSize(), 2048);
    EXPECT_EQ (published (FFTComponent::leftView), before);

    pushSine (3000.0, 0.3f, 1335);
    EXPECT_EQ (published (FFTComponent::leftView), before);
    // 200 + 1335 + 1 = 1536 completes the pending hop.
    pushSine (3000.0, 0.3f, 1);
    EXPECT_NE (published (FFTComponent::leftView), before);
}

TEST_F (SpectrumAnalysis, SwitchingClearsButTheAnalysedFlagsStay)
{
    pushNoise (0.5f, 3 * 1536);

    for (int v = 0; v < FFTComponent::numViews; ++v)
        ASSERT_TRUE (analyser->hasAnalysed (v));

    // Switching off stops the timer and drops every curve to the floor, but hasAnalysed stays true
    // for each view.
    analyser->setActive (false);
    EXPECT_FALSE (analyser->isActive());
    EXPECT_FALSE (analyser->isTimerRunning());

    for (int v = 0; v < FFTComponent::numViews; ++v)
    {
        EXPECT_TRUE (analyser->hasAnalysed (v));
        EXPECT_TRUE (allAtFloor (published (v)));
    }

    // Inactive: pushes change nothing.
    pushNoise (0.5f, 5 * 1536);
    EXPECT_TRUE (allAtFloor (published (FFTComponent::leftView)));

    // On again: starts from empty buffers, so the first hop sees only the new samples.
    analyser->setActive (true);
    EXPECT_EQ (analyser->getTimerInterval(), 16);
    // One hop is enough for an analysis after switching on again. The right view stays at the
    // floor because the earlier noise is gone from the buffers and this sine feeds only the left
    // channel.
    pushSine (1000.0, 0.5f, 1536);
    EXPECT_TRUE (allAtFloor (published (FFTComponent::rightView)));
    EXPECT_FALSE (allAtFloor (published (FFTComponent::leftView)));
}

TEST_F (SpectrumAnalysis, SwitchingOnTwiceClearsOnceButRestartsTheFastTimer)
{
    // At order 13 the timer runs at 83 ms.
    analyser->setFftOrder (13, 2);
    EXPECT_EQ (analyser->getTimerInterval(), 83);

    pushNoise (0.5f, 3 * analyser->getHopSize());
    const auto before = published (FFTComponent::leftView);

    // Switching on while already on restores the 16 ms timer but leaves the curves untouched.
    analyser->setActive (true);
    EXPECT_EQ (analyser->getTimerInterval(), 16);
    EXPECT_EQ (published (FFTComponent::leftView), before);
}

TEST (FFTComponent, NoAnalysisWhileInactive)
{
    auto analyser = std::make_unique<FFTComponent>();

    // The analyser is never switched on here, so these pushes produce no analysis.
    for (int i = 0; i < 10 * 1536; ++i)
        analyser->pushSample (0.5f, -0.5f);

    for (int v = 0; v < FFTComponent::numViews; ++v)
        EXPECT_FALSE (analyser->hasAnalysed (v));

    const auto& snapshot = analyser->getPublishedCurves();
    EXPECT_TRUE (std::all_of (snapshot.curves[0].begin(), snapshot.curves[0].begin() + snapshot.pointCount, [] (float x)
                              { return x == -100.0f; }));
}

TEST_F (SpectrumAnalysis, StereoAndMidCurvesAreTheSameSignal)
{
    pushNoise (0.4f, 6 * 1536);
    // Exact equality: the stereo and mid views publish identical values, while sides differs.
    EXPECT_EQ (published (FFTComponent::stereoView), published (FFTComponent::midView));
    EXPECT_NE (published (FFTComponent::stereoView), published (FFTComponent::sidesView));
}

TEST_F (SpectrumAnalysis, NonFiniteSamplesKeepTheCurvesInRange)
{
    pushNoise (0.5f, 2 * 1536);
    // NaN, infinities and values near the float limit, pushed between runs of ordinary noise.
    analyser->pushSample (std::numeric_limits<float>::quiet_NaN(), 0.1f);
    analyser->pushSample (std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity());
    analyser->pushSample (3.0e38f, -3.0e38f);
    pushNoise (0.5f, 3 * 1536);

    for (int v = 0; v < FFTComponent::numViews; ++v)
        for (const auto value : published (v))
            ASSERT_TRUE (value >= -100.0f && value <= 0.0f) << value;

    // Once the bad samples have left the window the analysis recovers.
    pushNoise (0.5f, 20 * 1536);
    EXPECT_GT (maxOf (published (FFTComponent::leftView)), -60.0f);
}

//==============================================================================
// The analysis against the plain, step-by-step implementation: the same curves within 0.01 dB
// for every size and a range of windows, settings and sample rates.

struct EquivalenceCase
{
    // Used as the case name by case_names::ByName.
    const char* name;
    int order;
    int windowType;
    double sampleRate;
    float averagingTime;
    float attackTime;
    float releaseTime;
};

class SpectrumEquivalence : public ::testing::TestWithParam<EquivalenceCase>
{
};

TEST_P (SpectrumEquivalence, MatchesThePlainImplementation)
{
    const auto& c = GetParam();
    auto fast = std::make_unique<FFTComponent>();
    auto plain = std::make_unique<PlainSpectrumAnalysis<JuceFrequencyOnlyTransform>>();

    fast->setFftOrder (c.order, c.windowType);
    plain->setFftOrder (c.order, c.windowType);
    fast->setSampleRate (c.sampleRate);
    // The plain implementation has its fields set directly. Its coefficients come from
    // coefficientForTime, applied to the same times that the fast analyser's setters receive.
    plain->sampleRate = c.sampleRate;
    fast->setAveragingTime (c.averagingTime);
    plain->averagingTime = c.averagingTime;
    plain->averagingCoefficient = FFTComponent::coefficientForTime (c.averagingTime);
    fast->setAttackTime (c.attackTime);
    plain->attackCoefficient = FFTComponent::coefficientForTime (c.attackTime);
    fast->setReleaseTime (c.releaseTime);
    plain->releaseCoefficient = FFTComponent::coefficientForTime (c.releaseTime);
    fast->setActive (true);
    plain->setActive (true);

    // A rising then falling mix of tones and noise, so that attack and release both act.
    std::mt19937 random (7);
    std::normal_distribution<float> noise (0.0f, 1.0f);
    const auto hop = fast->getHopSize();
    const auto total = 24 * hop;
    auto maxDifference = 0.0f;

    for (int i = 0; i < total; ++i)
    {
        const auto t = (double) i / c.sampleRate;
        // The second half is 25 times quieter (about 28 dB), so the curves first rise under attack
        // and then fall under release.
        const auto envelope = (float) (i < total / 2 ? 0.05 : 0.002);
        const auto left = envelope * ((float) std::sin (twoPi * 440.0 * t) + 0.3f * noise (random));
        const auto right = envelope * ((float) std::sin (twoPi * 6271.0 * t) + 0.1f * noise (random));
        fast->pushSample (left, right);
        plain->pushSample (left, right);

        // Compares right after each completed hop, taking the largest difference over all views,
        // points and 24 hops.
        if ((i + 1) % hop == 0)
        {
            const auto& fastCurves = fast->getPublishedCurves();
            // fastCurves is a reference and plainCurves a copy; both are read before the next push
            // can publish again.
            const auto plainCurves = plain->copyPublished();

            for (int v = 0; v < FFTComponent::numViews; ++v)
                for (int l = 0; l < fastCurves.pointCount; ++l)
                    maxDifference = std::max (maxDifference, std::abs (fastCurves.curves[(size_t) v][(size_t) l] - plainCurves[(size_t) v][(size_t) l]));
        }
    }

    EXPECT_LT (maxDifference, 0.01f);
}

INSTANTIATE_TEST_SUITE_P (
    FFTComponent,
    SpectrumEquivalence,
    ::testing::Values (EquivalenceCase { "N1024Hann", 10, 2, 44100.0, 0.1f, 0.01f, 0.05f },
                       EquivalenceCase { "N2048BlackmanHarris", 11, 5, 48000.0, 0.02f, 0.001f, 0.5f },
                       EquivalenceCase { "N4096Hamming", 12, 3, 44100.0, 1.0f, 0.1f, 0.01f },
                       EquivalenceCase { "N8192FlatTop", 13, 6, 96000.0, 0.3f, 0.03f, 0.25f },
                       EquivalenceCase { "N16384Kaiser", 14, 7, 44100.0, 0.5f, 0.05f, 0.1f },
                       EquivalenceCase { "N16384Rectangular", 14, 0, 32000.0, 0.1f, 0.01f, 0.05f }),
    case_names::ByName());

//==============================================================================
TEST (SpectrumMath, DecibelConversionsAreWithinATenThousandthOfADecibel)
{
    // Worst relative gain error and worst absolute dB error over the sweeps below.
    auto worstGain = 0.0;
    auto worstDb = 0.0;

    // About 10,200 steps of 0.0137 dB across -100 to +40 dB.
    for (auto db = -100.0f; db <= 40.0f; db += 0.0137f)
    {
        const auto exact = std::pow (10.0, 0.05 * (double) db);
        worstGain = std::max (worstGain, std::abs ((double) SpectrumMath::dbToGainApprox (db) / exact - 1.0));
    }

    // The sweep runs past both clamps, below -100 and above 0 dB, to check that the approximation
    // clamps at the same points as the exact formula.
    for (auto db = -110.0f; db <= 10.0f; db += 0.0137f)
    {
        const auto x = (float) std::pow (10.0, 0.05 * (double) db);
        const auto exact = std::clamp (20.0 * std::log10 ((double) x), -100.0, 0.0);
        worstDb = std::max (worstDb, std::abs ((double) SpectrumMath::gainToClampedDbApprox (x, -100.0f) - exact));
    }

    // A relative gain error of 2e-6 is 20 log10(1 + 2e-6), about 1.7e-5 dB.
    EXPECT_LT (worstGain, 2.0e-6); // 2e-5 dB
    EXPECT_LT (worstDb, 1.0e-4);
}

TEST (SpectrumMath, EdgeValues)
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<float>::infinity();

    // Zero, negative, NaN and tiny gains all give the floor exactly, while infinite and huge gains
    // give exactly 0 dB.
    EXPECT_EQ (SpectrumMath::gainToClampedDbApprox (0.0f, -100.0f), -100.0f);
    EXPECT_EQ (SpectrumMath::gainToClampedDbApprox (-1.0f, -100.0f), -100.0f);
    EXPECT_EQ (SpectrumMath::gainToClampedDbApprox (nan, -100.0f), -100.0f);
    EXPECT_EQ (SpectrumMath::gainToClampedDbApprox (1.0e-30f, -100.0f), -100.0f);
    EXPECT_EQ (SpectrumMath::gainToClampedDbApprox (inf, -100.0f), 0.0f);
    EXPECT_EQ (SpectrumMath::gainToClampedDbApprox (3.0e38f, -100.0f), 0.0f);
    // dbToGainApprox stays finite even for NaN and absurdly large dB values, and gives exactly 1
    // at 0 dB.
    EXPECT_TRUE (std::isfinite (SpectrumMath::dbToGainApprox (nan)));
    EXPECT_TRUE (std::isfinite (SpectrumMath::dbToGainApprox (1.0e6f)));
    EXPECT_FLOAT_EQ (SpectrumMath::dbToGainApprox (0.0f), 1.0f);
}
} // namespace
