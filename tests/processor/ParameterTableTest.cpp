// The 38 parameters as a host sees them: order, ranges, flags and defaults, and every kind of
// value-to-text and text-to-value conversion, including the combo-box positions.

#include "processor/ParameterTable.h"
#include "ProcessorTestHelpers.h"
#include "processor/ParameterText.h"

#include "CaseNames.h"
#include <gtest/gtest.h>

#include <cmath>

using namespace ProcessorTestHelpers;

namespace
{
using case_names::PrintTo; // a case prints as its name

// One expected host parameter: the plain range start, end, interval and skew, the default as a
// plain value, and the meta and discrete flags.
struct ExpectedParameter
{
    const char* id;
    const char* name;
    float start, end, interval, skew, defaultValue;
    bool meta, discrete;
};

// Written out independently of the processor's own table, so that a misordered or mistyped row
// there shows up here.
const ExpectedParameter expectedParameters[] = {
    { "input", "Input", -20, 20, 0, 1, 0, false, false },
    { "cutoff", "LowpassFc", 20, 8000, 0, 1, 700, false, false },
    { "feedback_param_db", "Feedback", 6, 20, 0, 1, 6, false, false },
    { "highshelf", "HighShelf", 20, 8000, 0, 1, 950, false, false },
    { "boost_db", "HighBoost", 1, 10, 0, 1, 2, false, false },
    { "bypass", "Bypass", 0, 1, 1, 1, 0, false, true },
    { "approach", "Approach", 0, 1, 1, 1, 0, false, true },
    { "enable_fc", "HighFc", 0, 1, 1, 1, 0, false, true },
    { "Regulate", "Regulate", 0, 1, 1, 1, 1, false, true },
    { "focus", "Focus", 0, 6, 0, 1, 0, false, false },
    { "width", "Width", 0, 6, 0, 1, 0, false, false },
    { "output", "Output", -20, 20, 0, 1, 0, false, false },
    { "wetdry", "WetMix", 0, 100, 0, 1, 100, false, false },
    { "fft_attack", "FFT Attack", 1, 8, 1, 1, 2, false, false },
    { "fft_release", "FFT Release", 1, 11, 1, 1, 2, false, false },
    { "block_size", "BlockSize", 64, 4096, 1, 0.3f, 512, false, false },
    { "overlap", "Overlap", 16, 2048, 1, 0.3f, 256, false, false },
    { "peak_smoother", "Peak Smoother", 0.2f, 1.0f, 0.01f, 1.4f, 0.9f, false, false },
    { "rms_smoother", "RMS Smoother", 0.2f, 1.0f, 0.01f, 1.4f, 0.9f, false, false },
    { "limiter_release", "Release", 0.05f, 0.5f, 0.001f, 0.7f, 0.175f, false, false },
    { "fft_size", "FFT Size", 1, 5, 1, 1, 1, false, false },
    { "window_type", "Window Type", 1, 8, 1, 1, 3, false, false },
    { "fft_averaging", "FFT Averaging", 1, 8, 1, 1, 2, false, false },
    { "windowWidth", "Window Width", 760, 1100, 1, 1, 760, false, false },
    { "windowHeight", "Window Height", 650, 800, 1, 1, 650, false, false },
    { "party_mode", "Party Mode", 0, 1, 0, 1, 0, false, false },
    { "stereoButton", "Stereo Button", 0, 1, 0, 1, 0, false, false },
    { "leftButton", "Left Button", 0, 1, 0, 1, 0, false, false },
    { "rightButton", "Right Button", 0, 1, 0, 1, 0, false, false },
    { "midButton", "Mid Button", 0, 1, 0, 1, 1, false, false },
    { "sidesButton", "Sides Button", 0, 1, 0, 1, 1, false, false },
    { "lissajousButton", "Lissajous Button", 0, 1, 0, 1, 0, true, false },
    { "polarSampleButton", "Polar Sample Button", 0, 1, 0, 1, 0, true, false },
    { "polarLevelButton", "Polar Level Button", 0, 1, 0, 1, 1, true, false },
    { "spectrumButton", "Spectrum Button", 0, 1, 0, 1, 0, true, false },
    { "settingsButton", "Settings Button", 0, 1, 0, 1, 0, true, false },
    { "infoButton", "Info Button", 0, 1, 0, 1, 0, true, false },
    { "yAxisRange", "Y-Axis Range", 1, 5, 1, 1, 5, false, false },
};

// Walks the host's parameter list by position against the hand-written rows, checking identity,
// range, default and flags for each one.
TEST (ParameterTable, HostSeesThe38ParametersInTableOrder)
{
    const auto processor = makeProcessor();
    const auto& parameters = processor->getParameters();
    // Both sizes are asserted first, so the loop can never index past the end of
    // expectedParameters.
    ASSERT_EQ (parameters.size(), 38);
    ASSERT_EQ (std::size (expectedParameters), 38u);

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& expected = expectedParameters[i];
        // Tags every failure inside the loop with the ID of the row being checked.
        SCOPED_TRACE (expected.id);

        // Each host parameter must be an AudioProcessorValueTreeState::Parameter. ASSERT_NE ends
        // the test before a null pointer is used.
        auto* p = dynamic_cast<juce::AudioProcessorValueTreeState::Parameter*> (parameters[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterIndex(), i);
        EXPECT_EQ (p->paramID, expected.id);
        // A length limit of 100 is longer than any name in the table, so the whole name is
        // compared.
        EXPECT_EQ (p->getName (100), expected.name);
        EXPECT_EQ (p->getLabel(), "");
        EXPECT_EQ (p->getVersionHint(), 0);

        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, expected.start);
        EXPECT_FLOAT_EQ (range.end, expected.end);
        EXPECT_FLOAT_EQ (range.interval, expected.interval);
        // A skew of 1 is a linear range. block_size and overlap use 0.3, the two smoothers 1.4 and
        // limiter_release 0.7, which is why their combo positions below are uneven.
        EXPECT_FLOAT_EQ (range.skew, expected.skew);
        EXPECT_FALSE (range.symmetricSkew);

        // The default is checked two ways: the normalised default converted back to plain, and the
        // current plain value read through the tree. The 1e-6 tolerance absorbs the round trip
        // through 0 to 1.
        EXPECT_NEAR (p->convertFrom0to1 (p->getDefaultValue()), expected.defaultValue, 1e-6f);
        EXPECT_NEAR (plain (*processor, expected.id), expected.defaultValue, 1e-6f);

        // Per the table, only the six view buttons from lissajousButton to infoButton are meta,
        // and only the four switches bypass, approach, enable_fc and Regulate are discrete. No
        // parameter reports itself as boolean, not even the 0 to 1 on/off ones.
        EXPECT_EQ (p->isMetaParameter(), expected.meta);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_EQ (p->isDiscrete(), expected.discrete);
        EXPECT_FALSE (p->isBoolean());
        EXPECT_FALSE (p->isOrientationInverted());
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);
    }
}

TEST (ParameterTable, ChoiceListsBehindTheSwitches)
{
    const auto processor = makeProcessor();
    // Item 0 is the text for plain value 0 and item 1 for value 1. Regulate's default of 1
    // therefore prints "manual".
    EXPECT_EQ (processor->bypassChoices, juce::StringArray ("in", "out"));
    EXPECT_EQ (processor->approachChoices, juce::StringArray ("direct", "assist"));
    EXPECT_EQ (processor->enableFcChoices, juce::StringArray ("auto", "manual"));
    EXPECT_EQ (processor->regulateChoices, juce::StringArray ("auto", "manual"));
}

//==================================================================================================
// Value to text: the parameter's getText for a plain value (snapped by the range first).

struct TextCase
{
    const char* name;
    const char* id;
    float value;
    const char* text;
};

class ValueToTextTable : public ::testing::TestWithParam<TextCase>
{
};

TEST_P (ValueToTextTable, PrintsTheValue)
{
    const auto processor = makeProcessor();
    // Returns the tree's parameter by ID, so getText and convertTo0to1 run on the same object the
    // host uses.
    auto& p = parameter (*processor, GetParam().id);

    // A length limit of 4 cuts only the framework default text (none of those cases is longer);
    // the own text functions always return their whole text.
    EXPECT_EQ (p.getText (p.convertTo0to1 (GetParam().value), 4), GetParam().text);
}

// These rows pin down the printed edges. block_size 512 prints "512", but 513 and 2047 both print
// "1024", and 4095 prints "2048". overlap 17 prints "16" and 18 prints "32". The smoothers print
// 0.83 as "0.80", 0.84 as "0.85", and 0.95 and 0.98 both as "0.90". The on/off buttons print
// exactly 0.5 as "Off" and 0.51 as "On". The list parameters use 1-based positions, so yAxisRange
// 5 is the last entry "-100".
INSTANTIATE_TEST_SUITE_P (Kinds,
                          ValueToTextTable,
                          ::testing::Values (
                              TextCase { "TwoDecimals", "cutoff", 700.0f, "700.00" },
                              TextCase { "TwoDecimalsNegative", "input", -3.5f, "-3.50" },
                              TextCase { "TwoDecimalsViewSwitch", "polarLevelButton", 1.0f, "1.00" },
                              TextCase { "ThreeDecimals", "limiter_release", 0.175f, "0.175" },
                              TextCase { "ChoiceBypassIn", "bypass", 0.0f, "in" },
                              TextCase { "ChoiceBypassOut", "bypass", 1.0f, "out" },
                              TextCase { "ChoiceApproach", "approach", 1.0f, "assist" },
                              TextCase { "ChoiceHighFc", "enable_fc", 0.0f, "auto" },
                              TextCase { "ChoiceRegulateDefault", "Regulate", 1.0f, "manual" },
                              TextCase { "OnOffHalfIsOff", "stereoButton", 0.5f, "Off" },
                              TextCase { "OnOffAboveHalf", "stereoButton", 0.51f, "On" },
                              TextCase { "ListYAxisLast", "yAxisRange", 5.0f, "-100" },
                              TextCase { "ListWindowHann", "window_type", 3.0f, "Hann" },
                              TextCase { "ListWindowLongEntry", "window_type", 6.0f, "Blackman-Harris" },
                              TextCase { "ListAveraging", "fft_averaging", 8.0f, "1.0" },
                              TextCase { "ListAttack", "fft_attack", 7.0f, "75ms" },
                              TextCase { "ListRelease", "fft_release", 11.0f, "500ms" },
                              TextCase { "FftSizeFirst", "fft_size", 1.0f, "1024" },
                              TextCase { "FftSizeLast", "fft_size", 5.0f, "16384" },
                              TextCase { "BlockSize64", "block_size", 64.0f, "64" },
                              TextCase { "BlockSize512", "block_size", 512.0f, "512" },
                              TextCase { "BlockSize513", "block_size", 513.0f, "1024" },
                              TextCase { "BlockSize2047", "block_size", 2047.0f, "1024" },
                              TextCase { "BlockSize2048", "block_size", 2048.0f, "2048" },
                              TextCase { "BlockSize4095", "block_size", 4095.0f, "2048" },
                              TextCase { "BlockSize4096", "block_size", 4096.0f, "4096" },
                              TextCase { "Overlap17", "overlap", 17.0f, "16" },
                              TextCase { "Overlap18", "overlap", 18.0f, "32" },
                              TextCase { "Overlap2046", "overlap", 2046.0f, "1024" },
                              TextCase { "Overlap2047", "overlap", 2047.0f, "2048" },
                              TextCase { "Smoothing020", "peak_smoother", 0.2f, "0.20" },
                              TextCase { "Smoothing083", "rms_smoother", 0.83f, "0.80" },
                              TextCase { "Smoothing084", "rms_smoother", 0.84f, "0.85" },
                              TextCase { "Smoothing089", "peak_smoother", 0.89f, "0.90" },
                              TextCase { "Smoothing098", "peak_smoother", 0.98f, "0.90" },
                              TextCase { "Smoothing095", "peak_smoother", 0.95f, "0.90" },
                              TextCase { "Smoothing100", "peak_smoother", 1.0f, "1.00" },
                              TextCase { "WindowWidthWhole", "windowWidth", 760.0f, "760" },
                              TextCase { "WindowHeightWhole", "windowHeight", 800.0f, "800" }),
                          case_names::ByName());

//==================================================================================================
// Text to value: what the parameter takes for typed text, after its range snaps and clamps.

class TextToValueTable : public ::testing::TestWithParam<TextCase>
{
};

// getValueForText returns a normalised value, and convertFrom0to1 turns it back into a plain one.
// The range's snapping and clamping therefore show up in the result.
TEST_P (TextToValueTable, ReadsTheText)
{
    const auto processor = makeProcessor();
    auto& p = parameter (*processor, GetParam().id);
    const auto value = p.convertFrom0to1 (p.getValueForText (GetParam().text));

    // Texts such as "nan", "inf" and huge exponents must still end as a finite number inside the
    // range, never as NaN or infinity.
    EXPECT_TRUE (std::isfinite (value));
    EXPECT_NEAR (value, GetParam().value, 1e-5f);
}

// Text with no leading number reads as 0, which input keeps and cutoff raises to its start of 20.
// "nan" reads as 0 as well. "inf" and huge values read large and clamp to the end. Choice and
// on/off texts must match case exactly: "Out" gives -1, which clamps to the first item, and "on"
// gives Off. Unknown list texts give the last entry. Whole numbers stop at the first non-digit, so
// "1000.9" gives 1000, and "  +2048" is read despite its blanks and sign.
INSTANTIATE_TEST_SUITE_P (Kinds,
                          TextToValueTable,
                          ::testing::Values (
                              TextCase { "DecimalLeadingNumber", "cutoff", 1234.5f, "1234.5 Hz" },
                              TextCase { "DecimalNoNumberRaisedToStart", "cutoff", 20.0f, "abc" },
                              TextCase { "DecimalNegative", "input", -7.25f, "-7.25" },
                              TextCase { "DecimalBeyondEndClamped", "input", 20.0f, "35" },
                              TextCase { "DecimalNanGivesZero", "input", 0.0f, "nan" },
                              TextCase { "DecimalNanRaisedToStart", "cutoff", 20.0f, "nan" },
                              TextCase { "DecimalInfinityToEnd", "cutoff", 8000.0f, "inf" },
                              TextCase { "DecimalMinusInfinityToStart", "input", -20.0f, "-inf" },
                              TextCase { "DecimalHugeToEnd", "output", 20.0f, "1e300" },
                              TextCase { "DecimalHugeExponentToEnd", "cutoff", 8000.0f, "1e99999999999999999999" },
                              TextCase { "DecimalTinyExponentIsZero", "input", 0.0f, "-5e-99999999999999999999" },
                              TextCase { "DecimalDoubleSignIsNoNumber", "input", 0.0f, "--5" },
                              TextCase { "DecimalPlusSign", "input", 5.5f, "+5.5dB" },
                              TextCase { "DecimalHexIsNotRead", "input", 0.0f, "0x10" },
                              TextCase { "DecimalWindowWidthNan", "windowWidth", 760.0f, "nan" },
                              TextCase { "DecimalSmoothing090", "peak_smoother", 0.9f, "0.90" },
                              TextCase { "DecimalSmoothing100", "peak_smoother", 1.0f, "1.00" },
                              TextCase { "DecimalThreeDecimals", "limiter_release", 0.3f, "0.300" },
                              TextCase { "ChoiceOut", "bypass", 1.0f, "out" },
                              TextCase { "ChoiceOtherCaseClampsToFirst", "bypass", 0.0f, "Out" },
                              TextCase { "ChoiceAssist", "approach", 1.0f, "assist" },
                              TextCase { "ChoiceRegulateAuto", "Regulate", 0.0f, "auto" },
                              TextCase { "OnOffOn", "stereoButton", 1.0f, "On" },
                              TextCase { "OnOffLowerCaseIsOff", "stereoButton", 0.0f, "on" },
                              TextCase { "OnOffOff", "midButton", 0.0f, "Off" },
                              TextCase { "ListFirst", "yAxisRange", 1.0f, "-20" },
                              TextCase { "ListLastEntry", "yAxisRange", 5.0f, "-100" },
                              TextCase { "ListUnknownGivesLast", "yAxisRange", 5.0f, "-30" },
                              TextCase { "ListHann", "window_type", 3.0f, "Hann" },
                              TextCase { "ListLowerCaseGivesLast", "window_type", 8.0f, "hann" },
                              TextCase { "ListKaiser", "window_type", 8.0f, "Kaiser" },
                              TextCase { "ListRelease450", "fft_release", 10.0f, "450ms" },
                              TextCase { "ListRelease500", "fft_release", 11.0f, "500ms" },
                              TextCase { "ListReleaseWithBlank", "fft_release", 11.0f, "500 ms" },
                              TextCase { "ListAveraging", "fft_averaging", 1.0f, "0.02" },
                              TextCase { "FftSize8192", "fft_size", 4.0f, "8192" },
                              TextCase { "FftSize16384", "fft_size", 5.0f, "16384" },
                              TextCase { "FftSizeUnknown", "fft_size", 5.0f, "1000" },
                              TextCase { "FftSizeBlanksAndSign", "fft_size", 2.0f, "  +2048" },
                              TextCase { "FftSizeHugeNumber", "fft_size", 5.0f, "99999999999999999999" },
                              TextCase { "WholeNumber", "block_size", 1000.0f, "1000.9" },
                              TextCase { "WholeNumberNoneRaisedToStart", "overlap", 16.0f, "x" },
                              TextCase { "WholeNumberHugeClamped", "block_size", 4096.0f, "99999999999999999999" },
                              TextCase { "WholeNumberNegativeClamped", "overlap", 16.0f, "-5" }),
                          case_names::ByName());

// These are the helpers' own results with no range applied. An unknown choice gives -1. A choice
// index out of range, or list positions 0 and 6 for the five-entry yAxisRange, give empty text, as
// fftSizeText (0) does. "nan" reads as 0, and "inf" reads as the largest float, which a range then
// clamps to its end.
TEST (ParameterText, RawResultsBeforeTheRangeClamps)
{
    const juce::StringArray choices ("in", "out");
    EXPECT_EQ (ParameterText::choiceValue (choices, "Out"), -1.0f);
    EXPECT_EQ (ParameterText::choiceText (choices, 2.0f), "");
    EXPECT_EQ (ParameterText::listText (ParameterLists::yAxisRange, 0.0f), "");
    EXPECT_EQ (ParameterText::listText (ParameterLists::yAxisRange, 6.0f), "");
    EXPECT_EQ (ParameterText::fftSizeText (0.0f), "");
    // Leading blanks and a minus sign are read, and reading stops at the first non-digit, giving
    // -12.
    EXPECT_EQ (ParameterText::wholeNumberValue ("   -12abc"), -12.0f);
    EXPECT_EQ (ParameterText::decimalValue ("nan"), 0.0f);
    EXPECT_EQ (ParameterText::decimalValue ("inf"), std::numeric_limits<float>::max());
}

// The six ASCII white-space characters may lead a number in both the decimal and the whole-number
// reader.
TEST (ParameterText, OnlyAsciiWhiteSpaceLeadsANumber)
{
    EXPECT_EQ (ParameterText::decimalValue (" \t\r\n\v\f5.5"), 5.5f);
    EXPECT_EQ (ParameterText::wholeNumberValue (" \t\r\n\v\f12"), 12.0f);

    // White space to some C libraries, not to others: a number after it is no leading number on
    // any platform.
    for (const auto* blank : { "\xc2\x85", "\xc2\xa0", "\xe2\x80\x83", "\xe3\x80\x80" })
    {
        // Each multi-byte UTF-8 sequence is put directly before the digit. Neither reader may skip
        // it, so both must read no number and return 0.
        const auto text = juce::String::fromUTF8 (blank) + "5";
        EXPECT_EQ (ParameterText::decimalValue (text), 0.0f) << blank;
        EXPECT_EQ (ParameterText::wholeNumberValue (text), 0.0f) << blank;
    }
}

//==================================================================================================
// Combo positions: item k of N items drives position k / (N - 1).

struct ComboCase
{
    // One list parameter. values holds the plain value expected at each of the evenly spaced
    // positions, and texts the text printed there. The tolerance is 0 for the integer lists.
    const char* id;
    std::vector<float> values;
    std::vector<const char*> texts;
    float tolerance;
};

// The IDs here hold only letters and underscores, so they serve as test names without conversion.
std::string caseName (const ComboCase& c) { return c.id; }

class ComboPositionTable : public ::testing::TestWithParam<ComboCase>
{
};

TEST_P (ComboPositionTable, EachItemSetsItsValueAndPrintsIt)
{
    const auto processor = makeProcessor();
    const auto& c = GetParam();
    auto& p = parameter (*processor, c.id);
    const auto items = c.values.size();
    // Asserted first, so the loop never indexes texts past its end.
    ASSERT_EQ (c.texts.size(), items);

    for (size_t k = 0; k < items; ++k)
    {
        SCOPED_TRACE (k);
        // Item k of N sits at position k / (N - 1). For block_size, N is 7, so k = 1 gives 1/6.
        // The 0.3 skew turns that into the plain value 74, which prints "128". Every case has at
        // least five items, so N - 1 is never 0.
        p.setValueNotifyingHost (static_cast<float> (k) / static_cast<float> (items - 1));
        const auto value = plain (*processor, c.id);
        EXPECT_NEAR (value, c.values[k], c.tolerance);
        EXPECT_EQ (p.getCurrentValueAsText(), c.texts[k]);
    }
}

// With skewed ranges the plain values at the positions are uneven, and the printed text is the
// item name rather than the value. For the smoothers, positions 9 and 10 both print "0.90", and
// position 8 (0.84) prints "0.85". For limiter_release the printed text is its value to three
// decimals.
INSTANTIATE_TEST_SUITE_P (ListParameters,
                          ComboPositionTable,
                          ::testing::Values (
                              ComboCase { "block_size", { 64, 74, 168, 464, 1108, 2260, 4096 }, { "64", "128", "256", "512", "1024", "2048", "4096" }, 0.0f },
                              ComboCase { "overlap", { 16, 19, 47, 137, 331, 678, 1232, 2048 }, { "16", "32", "64", "128", "256", "512", "1024", "2048" }, 0.0f },
                              ComboCase { "peak_smoother", { 0.20f, 0.34f, 0.44f, 0.52f, 0.59f, 0.66f, 0.72f, 0.78f, 0.84f, 0.89f, 0.95f, 1.0f }, { "0.20", "0.30", "0.40", "0.50", "0.60", "0.65", "0.70", "0.75", "0.85", "0.90", "0.90", "1.00" }, 1e-6f },
                              ComboCase { "rms_smoother", { 0.20f, 0.34f, 0.44f, 0.52f, 0.59f, 0.66f, 0.72f, 0.78f, 0.84f, 0.89f, 0.95f, 1.0f }, { "0.20", "0.30", "0.40", "0.50", "0.60", "0.65", "0.70", "0.75", "0.85", "0.90", "0.90", "1.00" }, 1e-6f },
                              ComboCase { "limiter_release", { 0.050f, 0.065f, 0.089f, 0.120f, 0.156f, 0.196f, 0.239f, 0.286f, 0.336f, 0.388f, 0.443f, 0.500f }, { "0.050", "0.065", "0.089", "0.120", "0.156", "0.196", "0.239", "0.286", "0.336", "0.388", "0.443", "0.500" }, 1e-6f },
                              ComboCase { "fft_size", { 1, 2, 3, 4, 5 }, { "1024", "2048", "4096", "8192", "16384" }, 0.0f },
                              ComboCase { "window_type", { 1, 2, 3, 4, 5, 6, 7, 8 }, { "Rectangular", "Triangular", "Hann", "Hamming", "Blackman", "Blackman-Harris", "Flat Top", "Kaiser" }, 0.0f },
                              ComboCase { "yAxisRange", { 1, 2, 3, 4, 5 }, { "-20", "-40", "-60", "-80", "-100" }, 0.0f }),
                          case_names::ByName());

// The defaults are not at item positions. Multiplying a position by N - 1 and rounding gives the
// item a box shows. block_size: 0.517 × 6 = 3.10, item 3 "512". overlap: 0.527 × 7 = 3.69, item 4
// "256". Smoothers: 0.829 × 11 = 9.12, item 9. limiter_release: 0.408 × 11 = 4.49, item 4, which
// prints "0.156" for the default 0.175.
TEST (ComboPositions, DefaultsSitBetweenItems)
{
    const auto processor = makeProcessor();

    // Position of the default, and the item a box of N items shows for it.
    const struct
    {
        const char* id;
        float position;
        int items, shownItem;
    } cases[] = { { "block_size", 0.517f, 7, 3 }, { "overlap", 0.527f, 8, 4 }, { "peak_smoother", 0.829f, 12, 9 }, { "rms_smoother", 0.829f, 12, 9 }, { "limiter_release", 0.408f, 12, 4 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        // getValue returns the normalised position. The 5e-4 tolerance allows for the
        // three-decimal positions written in the table.
        const auto position = parameter (*processor, c.id).getValue();
        EXPECT_NEAR (position, c.position, 5e-4f);
        EXPECT_EQ (juce::roundToInt (position * static_cast<float> (c.items - 1)), c.shownItem);
    }
}
} // namespace
