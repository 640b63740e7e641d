/*
 * Covers how the editor's level readings are derived. First, Gui::runningRmsToDb turns a running
 * RMS value into decibels, with a floor of -100 and a finite result even for NaN, negative or
 * infinite input. Then each of the sixteen sources that Gui::makeLevelSource builds from
 * Gui::editorMeterReadings must return exactly the processor value its widget stands for. To make
 * a source wired to the wrong getter show up, the processor is driven until its twelve distinct
 * values differ, and a separate test checks that they do.
 */
#include "editor/LevelSources.h"
#include "processor/PluginProcessor.h"

#include "CaseNames.h"
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
using case_names::PrintTo; // a case prints as its name

//==============================================================================
struct ConversionCase
{
    const char* name;
    double runningRms;
    float expectedDb;
};

class RunningRmsToDb : public ::testing::TestWithParam<ConversionCase>
{
};

// Every case must give a finite result, including NaN and infinite input.
TEST_P (RunningRmsToDb, ConvertsInSinglePrecisionWithAFloorOfMinus100)
{
    const auto& c = GetParam();
    const auto db = Gui::runningRmsToDb (c.runningRms);
    EXPECT_TRUE (std::isfinite (db));
    EXPECT_NEAR (db, c.expectedDb, 1.0e-4f);
}

// 20 log10 of the largest float: 770.63 dB.
const float largestFloatDb = 20.0f * std::log10 (std::numeric_limits<float>::max());

// For example, 0.5 gives 20 × log10 0.5 = -6.0206, and 1e-5 gives exactly -100, the floor. Zero,
// NaN, negative input and anything under 1e-5 all stay at the floor. Inputs past the float range
// give the largest float's level rather than infinity.
INSTANTIATE_TEST_SUITE_P (
    LevelSources,
    RunningRmsToDb,
    ::testing::Values (ConversionCase { "Zero", 0.0, -100.0f },
                       ConversionCase { "NotANumber", std::numeric_limits<double>::quiet_NaN(), -100.0f },
                       ConversionCase { "Half", 0.5, -6.0206f },
                       ConversionCase { "One", 1.0, 0.0f },
                       ConversionCase { "Two", 2.0, 6.0206f },
                       ConversionCase { "ExactlyTheFloor", 1.0e-5, -100.0f },
                       ConversionCase { "BelowTheFloor", 1.0e-7, -100.0f },
                       ConversionCase { "BelowTheFloatRange", 1.0e-300, -100.0f },
                       ConversionCase { "Negative", -0.5, -100.0f },
                       ConversionCase { "BeyondTheFloatRange", 1.0e300, largestFloatDb },
                       ConversionCase { "Infinite", std::numeric_limits<double>::infinity(), largestFloatDb }),
    case_names::ByName());

//==============================================================================
// The sixteen widgets of the editor, each against the processor value it must show. The
// processor is driven so that all twelve values differ: left louder than right, and a step down
// in level just before reading, so that the smoothed levels (ramping down over half a second)
// part from the running RMS values (which fall within a few blocks).

using Getter = std::function<float (const SorvanePluginAudioProcessor&)>;

// A widget name and a function that computes the value that widget must show.
struct WidgetCase
{
    const char* name;
    Getter expected;
};

// Wraps a getter that returns a running RMS as a double and passes it through runningRmsToDb, so
// the expected value is in the same units the meter's source must give.
Getter dbOf (double (SorvanePluginAudioProcessor::*getter)() const noexcept)
{
    return [getter] (const SorvanePluginAudioProcessor& p)
    { return Gui::runningRmsToDb ((p.*getter)()); };
}

// Returns the float getter's value unchanged.
Getter smoothed (float (SorvanePluginAudioProcessor::*getter)() const noexcept)
{
    return [getter] (const SorvanePluginAudioProcessor& p)
    { return (p.*getter)(); };
}

// Built once. The rows are indexed by the same numbers as Gui::editorMeterReadings. Rows 12 to 15
// reuse the getters of rows 0 to 3, so only the first twelve values can differ.
const std::vector<WidgetCase>& widgetCases()
{
    using P = SorvanePluginAudioProcessor;
    static const std::vector<WidgetCase> cases {
        { "InputPeakMeterL", smoothed (&P::getInputPeakDbL) },
        { "InputPeakMeterR", smoothed (&P::getInputPeakDbR) },
        { "OutputPeakMeterL", smoothed (&P::getOutputPeakDbL) },
        { "OutputPeakMeterR", smoothed (&P::getOutputPeakDbR) },
        { "InputRmsMeterL", dbOf (&P::getRunningRmsInputL) },
        { "InputRmsMeterR", dbOf (&P::getRunningRmsInputR) },
        { "OutputRmsMeterL", dbOf (&P::getRunningRmsOutputL) },
        { "OutputRmsMeterR", dbOf (&P::getRunningRmsOutputR) },
        { "InputRmsReadoutL", smoothed (&P::getInputRmsDbL) },
        { "InputRmsReadoutR", smoothed (&P::getInputRmsDbR) },
        { "OutputRmsReadoutL", smoothed (&P::getOutputRmsDbL) },
        { "OutputRmsReadoutR", smoothed (&P::getOutputRmsDbR) },
        { "InputPeakHoldL", smoothed (&P::getInputPeakDbL) },
        { "InputPeakHoldR", smoothed (&P::getInputPeakDbR) },
        { "OutputPeakHoldL", smoothed (&P::getOutputPeakDbL) },
        { "OutputPeakHoldR", smoothed (&P::getOutputPeakDbR) },
    };
    return cases;
}

/** A processor after a second of a 997 Hz tone on the left and a quieter 1499 Hz tone on the
    right, then four blocks at a fifth of that level. */
std::unique_ptr<SorvanePluginAudioProcessor> drivenProcessor()
{
    auto processor = std::make_unique<SorvanePluginAudioProcessor>();
    constexpr double rate = 48000.0;
    constexpr int frames = 512;
    processor->prepareToPlay (rate, frames);

    juce::AudioBuffer<float> block (2, frames);
    juce::MidiBuffer midi;
    int position = 0;

    // position carries on across calls, so the tones keep a continuous phase when the level steps
    // down.
    const auto run = [&] (int blocks, float amplitude)
    {
        for (int b = 0; b < blocks; ++b)
        {
            for (int i = 0; i < frames; ++i, ++position)
            {
                const auto t = static_cast<float> (position) / static_cast<float> (rate);
                block.setSample (0, i, amplitude * std::sin (juce::MathConstants<float>::twoPi * 997.0f * t));
                block.setSample (1, i, 0.2f * amplitude * std::sin (juce::MathConstants<float>::twoPi * 1499.0f * t));
            }

            processor->processBlock (block, midi);
        }
    };

    // 94 blocks of 512 samples are 48128 samples, about a second at 48 kHz. The 4 quieter blocks
    // are 2048 samples, about 43 ms, with the right channel always at 0.2 times the left.
    run (94, 0.5f);
    run (4, 0.1f);
    return processor;
}

class EditorMeterSources : public ::testing::TestWithParam<size_t>
{
protected:
    // Each instance gets its own freshly driven processor.
    std::unique_ptr<SorvanePluginAudioProcessor> processor = drivenProcessor();
};

// Each of the twelve values must lie above the -100 floor and differ from every other by more than
// 0.05 dB. Otherwise two swapped sources could read alike and pass.
TEST (LevelSources, TheTwelveValuesOfADrivenProcessorDifferSoAMiswiredSourceShows)
{
    const auto processor = drivenProcessor();
    std::vector<float> values;

    for (size_t row = 0; row < 12; ++row)
        values.push_back (widgetCases()[row].expected (*processor));

    for (size_t i = 0; i < values.size(); ++i)
    {
        EXPECT_GT (values[i], -100.0f) << widgetCases()[i].name;

        for (size_t j = i + 1; j < values.size(); ++j)
            EXPECT_GT (std::abs (values[i] - values[j]), 0.05f) << widgetCases()[i].name << " and " << widgetCases()[j].name;
    }
}

TEST_P (EditorMeterSources, ReadsItsProcessorValue)
{
    const auto row = GetParam();
    // The comparison is exact, because the source and the expectation call the same getter on the
    // same processor.
    const auto source = Gui::makeLevelSource (*processor, Gui::editorMeterReadings[row]);
    EXPECT_EQ (source(), widgetCases()[row].expected (*processor));
}

// Range is end-exclusive, giving rows 0 to 15, each named after its widget.
INSTANTIATE_TEST_SUITE_P (LevelSources,
                          EditorMeterSources,
                          ::testing::Range<size_t> (0, 16),
                          case_names::by ([] (size_t row)
                                          { return widgetCases()[row].name; }));
} // namespace
