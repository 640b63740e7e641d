// The displays' vector kernels on every vector target against their one-value-at-a-time forms,
// bit for bit.

#include "displays/PixelKernels.h"
#include "displays/RmsLaneFold.h"
#include "displays/SpectrumKernels.h"
#include "displays/SpectrumMath.h"
#include "engine/VectorTargetFixture.h"

#include "CaseNames.h"
#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace vector_target_test;

namespace
{
// Runs each test once per vector target of the fixture. Results must equal the scalar loops
// exactly, since firstDifference returns -1 only when no element differs.
class DisplayKernelsOnEachTarget : public OnEachVectorTarget
{
};

// Lane j must be initial[j] plus the squares from slot firstSlot + j to the last slot, added in
// that order so that rounding agrees bit for bit. A lane starting past the last slot keeps its
// initial value.
TEST_P (DisplayKernelsOnEachTarget, RmsFoldEqualsEachLaneSummedInOrder)
{
    constexpr int slots = RmsLaneFold::maxSlots;
    std::mt19937 rng (11);
    std::uniform_real_distribution<float> value (-1.0f, 1.0f);
    std::vector<float> run (slots), initial (slots);

    // Squares, as the RMS history folds them, and running sums of squares to start from.
    for (auto& r : run)
    {
        const auto v = value (rng);
        r = v * v;
    }

    for (auto& s : initial)
        s = 20.0f * std::abs (value (rng));

    // One lane starts from a zero total.
    initial[5] = 0.0f;

    // Each starting slot is tried with every lane count, from none up to all slots.
    for (int firstSlot : { 0, 1, 37, 64, 100, 127, 128 })
    {
        for (int lanes = 0; lanes <= slots; ++lanes)
        {
            // Totals start at -1, which no sum of non-negative squares and totals can equal, so
            // any lane the kernel leaves unwritten shows up.
            std::vector<float> totals (static_cast<size_t> (lanes), -1.0f), expected (totals.size());
            RmsLaneFold::fold (run.data(), slots, firstSlot, initial.data(), lanes, totals.data());

            for (int j = 0; j < lanes; ++j)
            {
                auto sum = initial[static_cast<size_t> (j)];

                for (int m = firstSlot + j; m < slots; ++m)
                    sum += run[static_cast<size_t> (m)];

                expected[static_cast<size_t> (j)] = sum;
            }

            ASSERT_EQ (firstDifference (totals, expected), -1) << "first slot " << firstSlot << ", " << lanes << " lanes";
        }
    }
}

// Bins are interleaved real and imaginary pairs. The expected magnitude is the hypotenuse computed
// in double and rounded once to float.
TEST_P (DisplayKernelsOnEachTarget, MagnitudesEqualTheDoublePrecisionHypotenuse)
{
    std::mt19937 rng (12);
    std::uniform_real_distribution<float> logMagnitude (-30.0f, 30.0f), sign (-1.0f, 1.0f);
    std::vector<float> bins (2 * 1000);

    for (auto& b : bins)
        b = std::copysign (std::exp (logMagnitude (rng)), sign (rng));

    // Special pairs: signed zeros give 0; bins 8 and 9 give an infinite magnitude. Bins 10 and 11
    // must give exactly float's largest value, whose square overflows float but not double.
    bins[6] = 0.0f;
    bins[7] = -0.0f;
    bins[9] = std::numeric_limits<float>::infinity();
    bins[10] = std::numeric_limits<float>::max();
    bins[11] = std::numeric_limits<float>::denorm_min();

    // Counts 1 and 2 end before the special pairs; the others include them and leave differing
    // remainders.
    for (int count : { 1, 2, 7, 9, 513, 1000 })
    {
        std::vector<float> magnitudes (static_cast<size_t> (count)), expected (magnitudes.size());
        SpectrumKernels::computeMagnitudes (bins.data(), magnitudes.data(), count);

        for (size_t k = 0; k < expected.size(); ++k)
        {
            const auto re = static_cast<double> (bins[2 * k]);
            const auto im = static_cast<double> (bins[2 * k + 1]);
            expected[k] = static_cast<float> (std::sqrt (re * re + im * im));
        }

        EXPECT_EQ (firstDifference (magnitudes, expected), -1) << count << " bins";
    }
}

TEST_P (DisplayKernelsOnEachTarget, CurveUpdateEqualsThePointByPointForm)
{
    constexpr float floorDb = -100.0f;
    // An odd count, so the largest run cannot split into whole groups of any even width.
    constexpr int maxPoints = 8192 + 13;
    std::mt19937 rng (13);
    std::uniform_real_distribution<float> db (-130.0f, 10.0f), unit (0.0f, 1.0f);
    std::vector<float> magnitudes (maxPoints), amplitudes (maxPoints), curve (maxPoints), smoothed (maxPoints);

    // Levels from far below the floor to above 0 dB, curve entries on and off the floor, silent
    // and non-finite inputs here and there.
    for (size_t l = 0; l < magnitudes.size(); ++l)
    {
        magnitudes[l] = std::pow (10.0f, db (rng) / 20.0f);
        // Every 17th amplitude, from index 3 on, is silent.
        amplitudes[l] = l % 17 == 3 ? 0.0f : std::pow (10.0f, db (rng) / 20.0f);
        curve[l] = l % 11 == 0 ? floorDb : std::max (db (rng), floorDb);
        smoothed[l] = l % 13 == 0 ? floorDb : std::min (std::max (db (rng), floorDb), 0.0f);
    }

    // Non-finite inputs must come out as the scalar form's do, NaN included, since the comparison
    // is bitwise.
    amplitudes[40] = std::numeric_limits<float>::quiet_NaN();
    amplitudes[41] = std::numeric_limits<float>::infinity();
    magnitudes[42] = std::numeric_limits<float>::infinity();

    for (const SpectrumKernels::CurveSettings settings : { SpectrumKernels::CurveSettings { 0.3f, 0.25f, 0.6f, 0.05f, floorDb },
                                                           SpectrumKernels::CurveSettings { 0.999f, 1.0f, 1.0f, 0.0003f, -60.0f } })
    {
        for (int points : { 1, 5, 16, 37, 512, maxPoints })
        {
            // Fresh copies for each run, so every count starts from the same curve and smoothing
            // state.
            auto vectorCurve = curve, vectorSmoothed = smoothed, plainCurve = curve, plainSmoothed = smoothed;
            SpectrumKernels::updateCurve (magnitudes.data(), amplitudes.data(), vectorCurve.data(), vectorSmoothed.data(), points, settings);

            // The scalar reference pulls the curve toward the magnitude and turns it into a gain
            // (0 at or below the floor). It blends that with the new amplitude by weight and
            // converts back to dB, clamped at the floor. The smoothed level then moves toward it
            // by attack when rising and by release otherwise, and curve and smoothed both take the
            // result.
            for (size_t l = 0; l < static_cast<size_t> (points); ++l)
            {
                const auto m = magnitudes[l];
                const auto pulled = m + (plainCurve[l] - m) * settings.pull;
                const auto previous = pulled > settings.floorDb ? SpectrumMath::dbToGainApprox (pulled) : 0.0f;
                const auto blended = (1.0f - settings.weight) * previous + settings.weight * amplitudes[l];
                const auto level = SpectrumMath::gainToClampedDbApprox (blended, settings.floorDb);
                const auto s = plainSmoothed[l];
                plainSmoothed[l] = plainCurve[l] = s + (level - s) * (level > s ? settings.attack : settings.release);
            }

            EXPECT_EQ (firstDifference (vectorCurve, plainCurve), -1) << points << " points";
            EXPECT_EQ (firstDifference (vectorSmoothed, plainSmoothed), -1) << points << " points";
        }
    }
}

// For each pixel, the span kernel must give what juce::PixelARGB::blend gives when laying the
// colour over it, compared as native ARGB words.
TEST_P (DisplayKernelsOnEachTarget, SpanBlendEqualsJucesPixelBlend)
{
    std::mt19937 rng (5);
    std::uniform_int_distribution<uint32_t> byte (0, 255);

    // Premultiplied pixels: each colour channel at most the alpha.
    const auto premultiplied = [&]
    {
        const auto a = byte (rng);
        // Each colour channel is byte * alpha / 255, so it never exceeds alpha: alpha 128 with
        // byte 255 gives 128.
        return juce::PixelARGB (static_cast<juce::uint8> (a), static_cast<juce::uint8> (byte (rng) * a / 255), static_cast<juce::uint8> (byte (rng) * a / 255), static_cast<juce::uint8> (byte (rng) * a / 255));
    };

    // Span lengths run from 0 (an empty span) to 67, covering many remainders.
    for (int count = 0; count <= 67; ++count)
    {
        // Colours from transparent to opaque, among them the canvas's own (a premultiplied
        // colour scaled by a coverage level) and some that overflow a channel, which clamps.
        for (const auto colour : { juce::PixelARGB (0, 0, 0, 0), juce::PixelARGB (77, 27, 6, 55), juce::PixelARGB (255, 195, 21, 255), premultiplied(), juce::PixelARGB (200, 250, 3, 255) })
        {
            std::vector<juce::PixelARGB> expected (static_cast<size_t> (count));
            std::vector<uint32_t> blended (expected.size());

            for (size_t i = 0; i < expected.size(); ++i)
            {
                const auto pixel = premultiplied();
                blended[i] = pixel.getNativeARGB();
                expected[i] = pixel;
                expected[i].blend (colour);
            }

            PixelKernels::blendSpan (blended.data(), count, colour.getNativeARGB());

            for (size_t i = 0; i < expected.size(); ++i)
                ASSERT_EQ (blended[i], expected[i].getNativeARGB()) << count << " pixels, pixel " << i;
        }
    }
}

// Names each instance after its vector target.
INSTANTIATE_TEST_SUITE_P (EveryTarget, DisplayKernelsOnEachTarget, allTargets(), case_names::by (VectorTargets::name));
} // namespace
