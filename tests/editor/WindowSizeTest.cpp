// The mapping between the window's size and the two window-size parameters' normalised values.

#include "editor/WindowSize.h"

#include "CaseNames.h"
#include <gtest/gtest.h>

#include <ostream>
#include <string>

using case_names::PrintTo; // a case prints as its name

namespace
{
// One window size paired with the normalised pair it maps to; the two suites below read each row
// in opposite directions.
struct StoredSizeCase
{
    const char* name;
    juce::Point<int> size;
    juce::Point<float> values;
};

std::ostream& operator<< (std::ostream& out, const StoredSizeCase& c) { return out << c.name; }

class WindowSizeToValues : public ::testing::TestWithParam<StoredSizeCase>
{
};

// Each side is measured from its smallest size across its span. The smallest window is 760 by 650
// and the largest 1100 by 800, so the spans are 340 and 150 and 930 by 725 lies half way on both
// sides. Results clamp to 0 and 1.
TEST_P (WindowSizeToValues, KeepsEachSideInItsSpanLimitedToZeroToOne)
{
    const auto& c = GetParam();
    const auto values = WindowSize::toParameterValues (c.size);

    EXPECT_FLOAT_EQ (values.x, c.values.x);
    EXPECT_FLOAT_EQ (values.y, c.values.y);
}

// In WideButLow the width of 1400 clamps to 1. The height of 700 is 50 pixels into its 150-pixel
// span, which gives 50/150.
INSTANTIATE_TEST_SUITE_P (Sizes,
                          WindowSizeToValues,
                          ::testing::Values (StoredSizeCase { "Smallest", { 760, 650 }, { 0.0f, 0.0f } },
                                             StoredSizeCase { "Middle", { 930, 725 }, { 0.5f, 0.5f } },
                                             StoredSizeCase { "Largest", { 1100, 800 }, { 1.0f, 1.0f } },
                                             StoredSizeCase { "BeyondTheLargest", { 1400, 900 }, { 1.0f, 1.0f } },
                                             StoredSizeCase { "WideButLow", { 1400, 700 }, { 1.0f, 50.0f / 150.0f } },
                                             StoredSizeCase { "BelowTheSmallest", { 700, 600 }, { 0.0f, 0.0f } }),
                          case_names::ByName());

class WindowSizeFromValues : public ::testing::TestWithParam<StoredSizeCase>
{
};

// Values scale back into pixels and the fraction is dropped. For example, 0.9999 of the 340-pixel
// width span is 339.97, which truncates to 339 and gives 1099, not 1100.
TEST_P (WindowSizeFromValues, TruncatesTowardZero)
{
    const auto& c = GetParam();
    EXPECT_EQ (WindowSize::fromParameterValues (c.values), c.size);
}

// JustShortOfAPixel puts each side 0.999 of a pixel above the smallest size, which still truncates
// to 760 by 650.
INSTANTIATE_TEST_SUITE_P (Values,
                          WindowSizeFromValues,
                          ::testing::Values (StoredSizeCase { "Zero", { 760, 650 }, { 0.0f, 0.0f } },
                                             StoredSizeCase { "Half", { 930, 725 }, { 0.5f, 0.5f } },
                                             StoredSizeCase { "One", { 1100, 800 }, { 1.0f, 1.0f } },
                                             StoredSizeCase { "JustShortOfAPixel", { 760, 650 }, { 0.999f / 340.0f, 0.999f / 150.0f } },
                                             StoredSizeCase { "JustShortOfTheLargest", { 1099, 799 }, { 0.9999f, 0.9999f } }),
                          case_names::ByName());

// Walks every whole-pixel size from smallest to largest, both ends included, and requires the
// round trip through the normalised values to land on the same pixel. Under truncation, a float a
// hair below the exact fraction would lose a pixel.
TEST (WindowSize, EverySizeInTheSpanComesBackUnchanged)
{
    for (int width = WindowSize::smallestWidth; width <= WindowSize::smallestWidth + static_cast<int> (WindowSize::widthSpan); ++width)
        for (int height = WindowSize::smallestHeight; height <= WindowSize::smallestHeight + static_cast<int> (WindowSize::heightSpan); ++height)
            ASSERT_EQ (WindowSize::fromParameterValues (WindowSize::toParameterValues ({ width, height })), juce::Point<int> (width, height))
                << width << " by " << height;
}
} // namespace
