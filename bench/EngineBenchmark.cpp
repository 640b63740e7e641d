// Engine throughput as "times real time" (seconds of stereo audio processed per second of one
// core), and the cost of the whole engine relative to the x4 interpolator and decimator pair
// alone on the same blocks, measured in the same run.
//
// The same on each vector target side by side (".../<target>", see engine/VectorTargets.h), with:
// - engineOverLowestTarget/<target>: engine blocks on the target alternating with blocks on the
//   lowest vector target (SSSE3 on x86); speedup is the lowest target's time over this one's;
// - x4FirSums/<target>: the FIR sums of the x4 pair (four interpolator phases, the decimator) on
//   the target alternating with the plain one-output-at-a-time loop over the same terms;
//   speedupOverScalarLoop is the loop's time over the target's.

#include "BenchmarkMain.h"
#include "VectorTargetBenchmarks.h"
#include "engine/Decimator.h"

#include "engine/FeedEngine.h"
#include "engine/FoldedFir.h"
#include "engine/Interpolator.h"
#include "engine/OversamplingCoefficients.h"

#include <benchmark/benchmark.h>

#include <array>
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

/** Alternates engine blocks on the current target with blocks on the lowest vector target. Each
    switch of target is followed by one untimed block, so that the timed ones do not include the
    kernels' choosing of the target after the switch. */
void engineOverLowestTarget (benchmark::State& state, int64_t target)
{
    const auto lowest = VectorTargetBenchmarks::lowestVectorTarget();
    const auto frames = static_cast<int32_t> (state.range (1));
    auto engine = preparedEngine (static_cast<double> (state.range (0)));
    const Block source (frames);
    Block work (frames);
    std::chrono::duration<double> targetTime {}, lowestTime {};

    for (auto _ : state)
    {
        VectorTargets::use (target);
        runEngine (*engine, source, work);
        const auto t0 = std::chrono::steady_clock::now();
        runEngine (*engine, source, work);
        const auto t1 = std::chrono::steady_clock::now();
        VectorTargets::use (lowest);
        runEngine (*engine, source, work);
        const auto t2 = std::chrono::steady_clock::now();
        runEngine (*engine, source, work);
        const auto t3 = std::chrono::steady_clock::now();
        targetTime += t1 - t0;
        lowestTime += t3 - t2;
    }

    VectorTargets::use (target);
    state.counters["speedupOver" + VectorTargets::name (lowest)] = lowestTime.count() / targetTime.count();
}

/** The sums the x4 pair computes for one block: the four interpolator phases and the decimator,
    on both channels, through FoldedFir::run or through the plain loop that adds up one output
    at a time. */
class X4FirSums
{
public:
    explicit X4FirSums (int32_t blockFrames) : frames (blockFrames)
    {
        const auto& h = OversamplingCoefficients::prototype44k();
        constexpr auto length = OversamplingCoefficients::prototypeLength;

        for (int32_t p = 0; p < 4; ++p)
            FoldedFir::buildInterpolatorPhase (phases[static_cast<size_t> (p)], h.data(), length, 4, p, 1.0);

        FoldedFir::buildDecimator (decimator, h.data(), length, 4, 0.25);

        std::mt19937 rng (3);
        std::uniform_real_distribution<double> dist (-0.5, 0.5);

        for (auto& stream : input)
        {
            stream.resize (static_cast<size_t> (history + blockFrames));

            for (auto& v : stream)
                v = dist (rng);
        }

        upsampled.resize (static_cast<size_t> (4 * blockFrames));
        downsampled.resize (static_cast<size_t> (blockFrames));
    }

    template<typename Run>
    void run (Run&& sum)
    {
        for (int c = 0; c < 2; ++c)
        {
            const double* const single[] = { input[0].data() + history };

            for (size_t p = 0; p < phases.size(); ++p)
                sum (phases[p], single, upsampled.data() + p * static_cast<size_t> (frames), frames);

            const std::array<const double*, 4> streams { input[0].data() + history, input[1].data() + history, input[2].data() + history, input[3].data() + history };
            sum (decimator, streams.data(), downsampled.data(), frames);
        }

        benchmark::DoNotOptimize (upsampled.data());
        benchmark::DoNotOptimize (downsampled.data());
    }

    static void kernel (const FoldedFir& fir, const double* const* streams, double* out, int32_t count)
    {
        fir.run (streams, out, count);
    }

    static void scalarLoop (const FoldedFir& fir, const double* const* streams, double* out, int32_t count)
    {
        const auto& pairs = fir.getPairTerms();
        const auto& singles = fir.getSingleTerms();

        for (int32_t n = 0; n < count; ++n)
        {
            double sum = 0.0;

            for (const auto& t : pairs)
                sum += t.tap * (streams[t.firstStream][n - t.firstDelay] + streams[t.secondStream][n - t.secondDelay]);

            for (const auto& t : singles)
                sum += t.tap * streams[t.firstStream][n - t.firstDelay];

            out[n] = sum;
        }
    }

private:
    static constexpr int32_t history = OversamplingCoefficients::prototypeLength;
    int32_t frames;
    std::array<FoldedFir, 4> phases;
    FoldedFir decimator;
    std::array<std::vector<double>, 4> input;
    std::vector<double> upsampled, downsampled;
};

void x4FirSums (benchmark::State& state)
{
    X4FirSums sums (static_cast<int32_t> (state.range (0)));
    std::chrono::duration<double> kernelTime {}, loopTime {};

    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        sums.run (X4FirSums::kernel);
        const auto t1 = std::chrono::steady_clock::now();
        sums.run (X4FirSums::scalarLoop);
        const auto t2 = std::chrono::steady_clock::now();
        kernelTime += t1 - t0;
        loopTime += t2 - t1;
    }

    state.counters["speedupOverScalarLoop"] = loopTime.count() / kernelTime.count();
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

/** The block of the per-target comparisons: 512 frames at 44.1 kHz. */
void typicalBlock (benchmark::internal::Benchmark* b)
{
    b->Args ({ 44100, 512 })->ArgNames ({ "rate", "frames" });
}
} // namespace

// On the best target of this processor, over rates and block sizes.
BENCHMARK (engineThroughput)->Apply (rateAndBlockSizes)->ArgNames ({ "rate", "frames" });
BENCHMARK (x4PairThroughput)->Apply (x4RatesAndBlockSizes)->ArgNames ({ "rate", "frames" });
BENCHMARK (engineOverX4Pair)->Apply (x4RatesAndBlockSizes)->ArgNames ({ "rate", "frames" });

int main (int argc, char** argv)
{
    using VectorTargetBenchmarks::registerOnEachTarget;

    registerOnEachTarget ("engineThroughput", engineThroughput, typicalBlock);
    registerOnEachTarget ("x4PairThroughput", x4PairThroughput, typicalBlock);
    registerOnEachTarget ("engineOverX4Pair", engineOverX4Pair, typicalBlock);

    for (const auto target : VectorTargets::available())
        benchmark::RegisterBenchmark (("engineOverLowestTarget/" + VectorTargets::name (target)).c_str(), engineOverLowestTarget, target)->Apply (typicalBlock);

    registerOnEachTarget ("x4FirSums", x4FirSums, [] (benchmark::internal::Benchmark* b)
                          { b->Arg (512)->ArgName ("frames"); });

    return runBenchmarks (argc, argv);
}
