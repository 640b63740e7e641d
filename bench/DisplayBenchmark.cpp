// Cost of the scopes on the audio thread: one pushSample per scope, and the whole scope feed of a
// 512-frame block with all three scopes attached, against the engine's own cost for that block
// measured in the same run (goal: the feed at most a tenth of the engine). For comparison, a
// reference push that does the per-pair work the straightforward way (ageing all 2048 points and
// summing the 512-entry correlation ring at every push) shows what the running counts save.
// The RMS history's writes and the feed against the engine run again on each vector target
// (".../<target>", see engine/VectorTargets.h), with both the engine's and the scopes' kernels on
// that target.

#include "displays/PolarLevelComponent.h"
#include "displays/PolarSampleComponent.h"
#include "displays/VectorscopeComponent.h"
#include "engine/FeedEngine.h"
#include "processor/DisplayFeed.h"

#include "JuceBenchmarkMain.h"
#include "VectorTargetBenchmarks.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr int blockFrames = 512;
constexpr double sampleRate = 48000.0;

struct Noise
{
    explicit Noise (size_t size, double amplitude = 0.8) : left (size),
                                                           right (size)
    {
        std::mt19937 rng (1);
        std::uniform_real_distribution<double> dist (-amplitude, amplitude);

        for (size_t i = 0; i < size; ++i)
        {
            left[i] = dist (rng);
            right[i] = 0.6 * left[i] + 0.4 * dist (rng);
        }
    }

    std::vector<double> left, right;
};

template<typename Scope>
void pushOne (benchmark::State& state)
{
    auto scope = std::make_unique<Scope>();
    scope->setActive (true);
    scope->rmsScaling = state.range (0) != 0;
    const Noise noise (4096);
    size_t i = 0;

    for (auto _ : state)
    {
        scope->pushSample (static_cast<float> (noise.left[i]), static_cast<float> (noise.right[i]));
        i = (i + 1) & 4095;
    }
}

/** The per-pair work of the polar sample scope done the straightforward way: every point aged at
    every push and the whole correlation ring summed (RMS scaling off). */
class ReferencePolarSamplePush
{
public:
    void push (float left, float right)
    {
        juce::ScopedNoDenormals noDenormals;
        const juce::ScopedLock scopedLock (lock);
        const auto x = juce::jlimit (-1.0f, 1.0f, left);
        const auto y = juce::jlimit (-1.0f, 1.0f, right);
        points[writeIndex] = { x, y, 0 };

        for (auto& point : points)
            ++point.age;

        points[writeIndex].age = 0;
        writeIndex = (writeIndex + 1) % points.size();

        ring[ringIndex] = ScopeSignal::correlationValue (x, y);
        ringIndex = (ringIndex + 1) % ring.size();
        auto sum = 0.0f;

        for (auto v : ring)
            sum += v;

        correlation = 0.95f * correlation + 0.05f * (sum / 512.0f);
        levelLeft = 0.9f * levelLeft + 0.1f * std::abs (x);
        levelRight = 0.9f * levelRight + 0.1f * std::abs (y);
        benchmark::DoNotOptimize (correlation);
    }

private:
    struct Point
    {
        float x, y;
        int age;
    };

    juce::CriticalSection lock;
    std::array<Point, 2048> points {};
    size_t writeIndex = 0;
    std::array<float, 512> ring {};
    size_t ringIndex = 0;
    float correlation = 0.0f, levelLeft = 0.0f, levelRight = 0.0f;
};

void referencePolarSamplePush (benchmark::State& state)
{
    auto reference = std::make_unique<ReferencePolarSamplePush>();
    const Noise noise (4096);
    size_t i = 0;

    for (auto _ : state)
    {
        reference->push (static_cast<float> (noise.left[i]), static_cast<float> (noise.right[i]));
        i = (i + 1) & 4095;
    }
}

/** One channel's RMS history taking a chunk of values (52 is a 512-frame block's share). */
void rmsChannelWrite (benchmark::State& state)
{
    const auto count = static_cast<int> (state.range (0));
    ScopeSignal::RmsChannel channel;
    const Noise noise (4096);
    std::vector<float> values (4096), rms (128);

    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<float> (noise.left[i]);

    int start = 0;
    size_t offset = 0;

    for (auto _ : state)
    {
        channel.write (start, values.data() + offset, count, rms.data());
        benchmark::DoNotOptimize (rms.data());
        start = (start + count) % ScopeSignal::RmsChannel::size;
        offset = (offset + static_cast<size_t> (count)) % 2048;
    }
}

struct ScopesAndEngine
{
    ScopesAndEngine()
    {
        engine->construct();
        engine->createInstance();
        engine->setSampleRate (sampleRate);

        for (auto* scope : { static_cast<juce::Component*> (vectorscope.get()), static_cast<juce::Component*> (polarSample.get()), static_cast<juce::Component*> (polarLevel.get()) })
            scope->setSize (342, 180);

        vectorscope->setActive (true);
        polarSample->setActive (true);
        polarLevel->setActive (true);
        feed.setVectorscope (vectorscope.get());
        feed.setPolarSample (polarSample.get());
        feed.setPolarLevel (polarLevel.get());
    }

    ~ScopesAndEngine()
    {
        feed.setVectorscope (nullptr);
        feed.setPolarSample (nullptr);
        feed.setPolarLevel (nullptr);
    }

    void setRmsScaling (bool on)
    {
        vectorscope->rmsScaling = on;
        polarSample->rmsScaling = on;
        polarLevel->rmsScaling = on;
    }

    void runEngine()
    {
        work = source;
        const auto n = static_cast<int32_t> (blockFrames);
        int32_t count = 0;
        engine->process (n, work.left.data(), &n, work.right.data(), &n, work.left.data(), &count, work.right.data(), &count);
        benchmark::DoNotOptimize (work.left.data());
    }

    void runFeed() { feed.feed (work.left.data(), work.right.data(), blockFrames, 2); }

    std::unique_ptr<FeedEngine> engine = std::make_unique<FeedEngine>();
    std::unique_ptr<VectorscopeComponent> vectorscope = std::make_unique<VectorscopeComponent>();
    std::unique_ptr<PolarSampleComponent> polarSample = std::make_unique<PolarSampleComponent>();
    std::unique_ptr<PolarLevelComponent> polarLevel = std::make_unique<PolarLevelComponent>();
    DisplayFeed feed;
    Noise source { blockFrames }, work { blockFrames };
};

/** Alternates engine blocks and scope feeds of the engine's output and reports the feed's time
    over the engine's. */
void feedOverEngine (benchmark::State& state)
{
    ScopesAndEngine setup;
    setup.setRmsScaling (state.range (0) != 0);
    std::chrono::duration<double> engineTime {}, feedTime {};

    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        setup.runEngine();
        const auto t1 = std::chrono::steady_clock::now();
        setup.runFeed();
        const auto t2 = std::chrono::steady_clock::now();
        engineTime += t1 - t0;
        feedTime += t2 - t1;
    }

    state.counters["feedOverEngine"] = feedTime.count() / engineTime.count();
    state.counters["feedUs"] = benchmark::Counter (1.0e6 * feedTime.count(), benchmark::Counter::kAvgIterations);
    state.counters["engineUs"] = benchmark::Counter (1.0e6 * engineTime.count(), benchmark::Counter::kAvgIterations);
}
} // namespace

BENCHMARK_TEMPLATE (pushOne, VectorscopeComponent)->ArgName ("rmsScaling")->Arg (0)->Arg (1);
BENCHMARK_TEMPLATE (pushOne, PolarSampleComponent)->ArgName ("rmsScaling")->Arg (0)->Arg (1);
BENCHMARK_TEMPLATE (pushOne, PolarLevelComponent)->ArgName ("rmsScaling")->Arg (0)->Arg (1);
BENCHMARK (referencePolarSamplePush);
BENCHMARK (rmsChannelWrite)->Arg (1)->Arg (52)->Arg (128);
BENCHMARK (feedOverEngine)->ArgName ("rmsScaling")->Arg (0)->Arg (1);

int main (int argc, char** argv)
{
    using VectorTargetBenchmarks::registerOnEachTarget;
    registerOnEachTarget ("rmsChannelWrite", rmsChannelWrite, [] (benchmark::internal::Benchmark* b)
                          { b->Arg (52); });
    registerOnEachTarget ("feedOverEngine", feedOverEngine, [] (benchmark::internal::Benchmark* b)
                          { b->ArgName ("rmsScaling")->Arg (1); });

    // The scopes are components: JUCE's GUI side must be initialised for them.
    return runBenchmarksWithJuce (argc, argv);
}
