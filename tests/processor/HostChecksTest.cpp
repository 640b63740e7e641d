// What hosts do to a plug-in, on one thread: every common sample rate and block size in both
// precisions, with noise, silence and a full-scale sine (no NaN, infinity or subnormal may come
// out), and the state of every parameter restored exactly after random changes. The checks that
// need several threads are in HostChecksThreadingTest.cpp.

#include "ProcessorTestHelpers.h"

#include "CaseNames.h"
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <tuple>

using namespace ProcessorTestHelpers;

namespace
{
/** Audio per test signal: enough for the filters and the regulator to settle, short enough
    that the whole table stays quick. */
constexpr double secondsPerSignal = 0.1;

/** Every signal gets at least this many host blocks, so that state carries across blocks. */
constexpr int minimumBlocksPerSignal = 2;

/** With the default parameters the limiter holds the processed signal at full scale and the
    fixed trim lowers it; an output beyond this has escaped it (a filter that blows up goes far
    beyond). */
constexpr double loudestDefaultOutput = 1.0;

/** Noise and a sine at full scale must come out clearly (regulation matches the loudness of
    the input): far above this. */
constexpr double audibleOutput = 0.05;

using HostCase = std::tuple<double, int, bool>; // sample rate, block size, double precision

template<typename Sample>
SampleCensus playSignal (SorvanePluginAudioProcessor& processor, TestSignal signal, double sampleRate, int blockSize, std::mt19937& random)
{
    const auto wanted = static_cast<long> (std::ceil (secondsPerSignal * sampleRate));
    const auto blocks = std::max (static_cast<long> (minimumBlocksPerSignal), (wanted + blockSize - 1) / blockSize);

    juce::AudioBuffer<Sample> block (2, blockSize);
    juce::MidiBuffer midi;
    SampleCensus census;

    for (long k = 0; k < blocks; ++k)
    {
        fillSignal (block, signal, k * blockSize, sampleRate, random);
        processor.processBlock (block, midi);
        census.add (block);
    }

    return census;
}

std::string caseName (const HostCase& hostCase)
{
    return "Rate" + std::to_string (static_cast<int> (std::get<0> (hostCase))) + "_Block" + std::to_string (std::get<1> (hostCase))
           + (std::get<2> (hostCase) ? "_Double" : "_Float");
}

class HostSignalTable : public ::testing::TestWithParam<HostCase>
{
protected:
    template<typename Sample>
    void run()
    {
        const auto [sampleRate, blockSize, doublePrecision] = GetParam();
        std::mt19937 random (static_cast<unsigned> (sampleRate) + static_cast<unsigned> (blockSize));
        const auto processor = makeProcessor();

        // A host prepares again when the device changes its rate: the state left by another
        // rate must not leak into the new one.
        const auto otherRate = sampleRate == 44100.0 ? 48000.0 : 44100.0;
        processor->prepareToPlay (otherRate, blockSize);
        playSignal<Sample> (*processor, TestSignal::noise, otherRate, blockSize, random);
        processor->prepareToPlay (sampleRate, blockSize);

        // Silence follows noise and the sine so that the filters' and the regulator's decaying
        // tails are checked too; the faint noise drives the arithmetic towards subnormals.
        for (const auto signal : { TestSignal::noise, TestSignal::silence, TestSignal::sine, TestSignal::silence, TestSignal::faintNoise, TestSignal::silence })
        {
            const auto census = playSignal<Sample> (*processor, signal, sampleRate, blockSize, random);
            EXPECT_TRUE (census.isClean()) << signalName (signal) << ": " << census.describe();
            EXPECT_LE (census.peak, loudestDefaultOutput) << signalName (signal);

            if (signal == TestSignal::noise || signal == TestSignal::sine)
            {
                EXPECT_GT (census.peak, audibleOutput) << signalName (signal) << " did not come through";
            }
        }
    }
};

TEST_P (HostSignalTable, OutputIsFiniteNormalAndBounded)
{
    if (std::get<2> (GetParam()))
        run<double>();
    else
        run<float>();
}

INSTANTIATE_TEST_SUITE_P (RatesBlocksPrecisions,
                          HostSignalTable,
                          ::testing::Combine (::testing::Values (22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0),
                                              ::testing::Values (1, 7, 64, 512, 4096, 10000),
                                              ::testing::Bool()),
                          case_names::by (caseName));

//==================================================================================================
/** Every parameter's normalised value, in the host's parameter order. */
std::vector<float> normalisedValues (juce::AudioProcessor& processor)
{
    std::vector<float> values;

    for (auto* p : processor.getParameters())
        values.push_back (p->getValue());

    return values;
}

TEST (HostState, EveryParameterIsRestoredExactlyAfterRandomChanges)
{
    std::mt19937 random (2024);

    for (int round = 0; round < 25; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        const auto source = makeProcessor();
        setEveryParameterAtRandom (*source, random);
        const auto saved = normalisedValues (*source);
        const auto blob = saveState (*source);

        // Into a fresh processor: every value comes back exactly, and reaches the engine.
        const auto target = makeProcessor();
        restoreState (*target, blob);
        EXPECT_EQ (normalisedValues (*target), saved);
        EXPECT_EQ (engineMismatch (*target), "");

        // Saving what was restored gives the same blob again.
        EXPECT_EQ (saveState (*target), blob);

        // Into the processor that saved it, after further random changes.
        setEveryParameterAtRandom (*source, random);
        EXPECT_NE (normalisedValues (*source), saved);
        restoreState (*source, blob);
        EXPECT_EQ (normalisedValues (*source), saved);
        EXPECT_EQ (engineMismatch (*source), "");
    }
}
} // namespace
