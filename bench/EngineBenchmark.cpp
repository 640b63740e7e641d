// Engine throughput as "times real time" (seconds of stereo audio processed per second of one
// core), and the cost of the whole engine relative to the x4 interpolator and decimator pair
// alone on the same blocks, measured in the same run.

#include "engine/Decimator.h"
#include "engine/FeedEngine.h"
#include "engine/Interpolator.h"
#include "engine/OversamplingCoefficients.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

namespace
{
struct Block
{
    explicit Block (int32_t frames) : left (static_cast<size_t> (frames)),
                                      right (static_cast<size_t> (frames))
    {
        std::mt19937 rng (1);
        std::uniform_real_distribution<double> dist (-0.5, 0.5);

        for (auto& v : left)
            v = dist (rng);
        for (auto& v : right)
            v = dist (rng);
    }

    std::vector<double> left, right;
};

std::unique_ptr<FeedEngine> preparedEngine (double rate)
{
    auto engine = std::make_unique<FeedEngine>();
    engine->construct();
    engine->createInstance();
    engine->setSampleRate (rate);
    return engine;
}

/** One engine block in place on a copy of the source block. */
void runEngine (FeedEngine& engine, const Block& source, Block& work)
{
    work.left = source.left;
    work.right = source.right;
    const auto n = static_cast<int32_t> (work.left.size());
    int32_t count = 0;
    engine.process (n, work.left.data(), &n, work.right.data(), &n, work.left.data(), &count, work.right.data(), &count);
    benchmark::DoNotOptimize (work.left.data());
}

/** The x4 pair alone: up-sample the block, decimate it back. */
struct X4Pair
{
    PolyphaseInterpolator up { OversamplingCoefficients::prototype44k() };
    PolyphaseDecimator down { OversamplingCoefficients::prototype44k() };
    GrowableMatrix input, high;

    explicit X4Pair (int32_t frames)
    {
        up.reserve (frames);
        down.reserve (4 * frames);
        input.setSize (frames, 2);
        high.reserve (8 * frames);
        down.output.reserve (2 * frames);
    }

    void run (const Block& source)
    {
        std::copy (source.left.begin(), source.left.end(), input.column (0));
        std::copy (source.right.begin(), source.right.end(), input.column (1));
        up.process (input, high);
        down.process (high, down.output);
        benchmark::DoNotOptimize (down.output.data);
    }
};

void setRealTimeCounter (benchmark::State& state, int32_t frames, double rate)
{
    state.counters["xRealTime"] = benchmark::Counter (static_cast<double> (frames) / rate, benchmark::Counter::kIsIterationInvariantRate);
}

void engineThroughput (benchmark::State& state)
{
    const auto rate = static_cast<double> (state.range (0));
    const auto frames = static_cast<int32_t> (state.range (1));
    auto engine = preparedEngine (rate);
    const Block source (frames);
    Block work (frames);

    for (auto _ : state)
        runEngine (*engine, source, work);

    setRealTimeCounter (state, frames, rate);
}

void x4PairThroughput (benchmark::State& state)
{
    const auto frames = static_cast<int32_t> (state.range (1));
    X4Pair pair (frames);
    const Block source (frames);

    for (auto _ : state)
        pair.run (source);

    setRealTimeCounter (state, frames, static_cast<double> (state.range (0)));
}

/** Alternates engine and pair blocks and reports the engine's cost over the pair's. */
void engineOverX4Pair (benchmark::State& state)
{
    const auto frames = static_cast<int32_t> (state.range (1));
    auto engine = preparedEngine (static_cast<double> (state.range (0)));
    X4Pair pair (frames);
    const Block source (frames);
    Block work (frames);
    std::chrono::duration<double> engineTime {}, pairTime {};

    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        runEngine (*engine, source, work);
        const auto t1 = std::chrono::steady_clock::now();
        pair.run (source);
        const auto t2 = std::chrono::steady_clock::now();
        engineTime += t1 - t0;
        pairTime += t2 - t1;
    }

    state.counters["engineOverPair"] = engineTime.count() / pairTime.count();
}

void rateAndBlockSizes (benchmark::internal::Benchmark* b)
{
    for (auto rate : { 44100, 48000, 96000, 192000 })
        for (auto frames : { 64, 512, 4096 })
            b->Args ({ rate, frames });
}

void x4RatesAndBlockSizes (benchmark::internal::Benchmark* b)
{
    for (auto rate : { 44100, 48000 })
        for (auto frames : { 64, 512, 4096 })
            b->Args ({ rate, frames });
}
} // namespace

BENCHMARK (engineThroughput)->Apply (rateAndBlockSizes)->ArgNames ({ "rate", "frames" });
BENCHMARK (x4PairThroughput)->Apply (x4RatesAndBlockSizes)->ArgNames ({ "rate", "frames" });
BENCHMARK (engineOverX4Pair)->Apply (x4RatesAndBlockSizes)->ArgNames ({ "rate", "frames" });

BENCHMARK_MAIN();
