// Cost of the processor's block road against the engine alone on the same blocks, measured in
// the same run: the single-precision entry (which widens, meters, runs the engine and rounds
// back) over a plain engine call on a double copy of the same samples.

#include "engine/FeedEngine.h"
#include "processor/PluginProcessor.h"

#include "JuceBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace
{
// The one rate for the processor, the engine and the xRealTime counter, so all three benchmarks
// run their blocks at 44.1 kHz.
constexpr double sampleRate = 44100.0;

/** Two channels of noise at -6 dBFS, in both precisions. */
struct Source
{
    // Each sample is rounded to float first and then widened, so the double copy holds exactly the
    // values the single-precision entry starts from, and both paths see the same input.
    explicit Source (int frames) : narrow (2, frames),
                                   wide (2, std::vector<double> (static_cast<size_t> (frames)))
    {
        // A fixed seed gives every benchmark and every run the same noise.
        juce::Random random (7);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < frames; ++i)
            {
                const auto v = static_cast<float> (0.5 * (2.0 * random.nextDouble() - 1.0));
                narrow.setSample (c, i, v);
                wide[static_cast<size_t> (c)][static_cast<size_t> (i)] = static_cast<double> (v);
            }
    }

    juce::AudioBuffer<float> narrow;
    std::vector<std::vector<double>> wide;
};

std::unique_ptr<SorvanePluginAudioProcessor> preparedProcessor (int frames)
{
    auto processor = std::make_unique<SorvanePluginAudioProcessor>();
    // Prepared with the block size as its largest block before any processBlock call.
    processor->prepareToPlay (sampleRate, frames);
    return processor;
}

std::unique_ptr<FeedEngine> preparedEngine()
{
    auto engine = std::make_unique<FeedEngine>();
    // Set up the same way the other engine benchmarks do it, at the processor's rate, so
    // engineAlone and processorOverEngine measure the engine the processor wraps on equal terms.
    engine->construct();
    engine->createInstance();
    engine->setSampleRate (sampleRate);
    return engine;
}

struct ProcessorRun
{
    explicit ProcessorRun (int frames) : processor (preparedProcessor (frames)),
                                         block (2, frames) {}

    void run (const Source& source)
    {
        // processBlock works in place, so the source is copied back before every block; without
        // this each block would process the previous output. The true argument keeps the existing
        // storage rather than reallocating inside the timed loop.
        block.makeCopyOf (source.narrow, true);
        processor->processBlock (block, midi);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    std::unique_ptr<SorvanePluginAudioProcessor> processor;
    juce::AudioBuffer<float> block;
    juce::MidiBuffer midi;
};

struct EngineRun
{
    explicit EngineRun (int frames) : engine (preparedEngine()),
                                      left (static_cast<size_t> (frames)),
                                      right (static_cast<size_t> (frames)) {}

    void run (const Source& source)
    {
        // The engine writes its output over its input arrays, so they are refilled from the source
        // each time.
        left = source.wide[0];
        right = source.wide[1];
        const auto n = static_cast<int32_t> (left.size());
        int32_t written1 = 0, written2 = 0;
        // Each input is passed with a pointer to its length, and each output with a counter for
        // what was written.
        engine->process (n, left.data(), &n, right.data(), &n, left.data(), &written1, right.data(), &written2);
        benchmark::DoNotOptimize (left.data());
    }

    std::unique_ptr<FeedEngine> engine;
    std::vector<double> left, right;
};

void setRealTimeCounter (benchmark::State& state, int frames)
{
    // kIsIterationInvariantRate multiplies the value by the iterations and divides by the elapsed
    // time, giving seconds of audio per second. For example, a 512-frame block is 512 / 44100 ≈
    // 0.0116 s of audio, so 1 ms per block reads as about 11.6.
    state.counters["xRealTime"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsIterationInvariantRate);
}

void processorSinglePrecision (benchmark::State& state)
{
    const auto frames = static_cast<int> (state.range (0));
    const Source source (frames);
    ProcessorRun processor (frames);

    for (auto _ : state)
        processor.run (source);

    setRealTimeCounter (state, frames);
}

void processorDoublePrecision (benchmark::State& state)
{
    const auto frames = static_cast<int> (state.range (0));
    const Source source (frames);
    auto processor = preparedProcessor (frames);
    juce::AudioBuffer<double> block (2, frames);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        // Refilled for the same reason as the float block: the double overload also works in
        // place.
        for (int c = 0; c < 2; ++c)
            std::copy (source.wide[static_cast<size_t> (c)].begin(), source.wide[static_cast<size_t> (c)].end(), block.getWritePointer (c));

        processor->processBlock (block, midi);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    setRealTimeCounter (state, frames);
}

void engineAlone (benchmark::State& state)
{
    const auto frames = static_cast<int> (state.range (0));
    const Source source (frames);
    EngineRun engine (frames);

    for (auto _ : state)
        engine.run (source);

    setRealTimeCounter (state, frames);
}

/** Alternates processor and engine blocks and reports the processor's time over the engine's. */
void processorOverEngine (benchmark::State& state)
{
    const auto frames = static_cast<int> (state.range (0));
    const Source source (frames);
    ProcessorRun processor (frames);
    EngineRun engine (frames);
    std::chrono::duration<double> processorTime {}, engineTime {};

    for (auto _ : state)
    {
        // Both paths run inside the same iteration, so they share the machine's state at that
        // moment, and only their own calls are timed.
        const auto t0 = std::chrono::steady_clock::now();
        processor.run (source);
        const auto t1 = std::chrono::steady_clock::now();
        engine.run (source);
        const auto t2 = std::chrono::steady_clock::now();
        processorTime += t1 - t0;
        engineTime += t2 - t1;
    }

    // A ratio of the summed times: for example, 1.2 s for the processor against 1.0 s for the
    // engine reports 1.2.
    state.counters["processorOverEngine"] = processorTime.count() / engineTime.count();
}

void blockSizes (benchmark::internal::Benchmark* b)
{
    for (auto frames : { 64, 512, 4096 })
        b->Arg (frames);
}
} // namespace

BENCHMARK (processorSinglePrecision)->Apply (blockSizes)->ArgName ("frames");
BENCHMARK (processorDoublePrecision)->Apply (blockSizes)->ArgName ("frames");
BENCHMARK (engineAlone)->Apply (blockSizes)->ArgName ("frames");
BENCHMARK (processorOverEngine)->Apply (blockSizes)->ArgName ("frames");

int main (int argc, char** argv)
{
    // The processor's parameter tree runs a timer: JUCE's message system must exist.
    return runBenchmarksWithJuce (argc, argv);
}
