// The spectrum analyser's cost on the audio thread, measured against baselines in the same run:
//
// - FFTEngine/<order>: juce::dsp::FFT as this build configures it (FFTW when enabled) against
//   JUCE's built-in engine, on the magnitude transform the analysis needs.
// - SpectrumHop/<order>: the one push that completes a hop (five views: transform, mapping to the
//   display points, averaging, attack and release, publish), for FFTComponent and for a plain
//   implementation of the same steps with JUCE's built-in transform. budget_share is the analyser's
//   hop as a share of the period of a 128-frame buffer at 44.1 kHz (2.902 ms).
// - SpectrumStream/<order>: a continuous stream of pairs, as CPU load in percent of one core at
//   44.1 kHz, for both.
// - SpectrumHop/<order>/<target>: the hop again with the vector kernels (magnitudes, curve
//   updates) on each vector target (see engine/VectorTargets.h).

#include "BuiltinFft.h"
#include "VectorTargetBenchmarks.h"
#include "displays/FFTComponent.h"
#include "displays/PlainSpectrumAnalysis.h"

#include "JuceBenchmarkMain.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr double periodOf128FramesUs = 128.0 / 44100.0 * 1.0e6;

double microsecondsSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::micro> (Clock::now() - start).count();
}

/** A test signal: a slowly gliding tone on the left, noise on the right. */
class Signal
{
public:
    std::pair<float, float> next()
    {
        phase += 0.05 + 0.02 * std::sin (1.0e-5 * (double) n++);
        return { 0.5f * (float) std::sin (phase), noise (random) };
    }

private:
    std::mt19937 random { 42 };
    std::uniform_real_distribution<float> noise { -0.2f, 0.2f };
    double phase = 0.0;
    long long n = 0;
};

//==============================================================================
void fftEngine (benchmark::State& state)
{
    const auto order = (int) state.range (0);
    const auto n = 1 << order;
    std::vector<float> input (2 * (size_t) n), work (2 * (size_t) n);
    std::mt19937 random (1);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);

    for (int i = 0; i < n; ++i)
        input[(size_t) i] = dist (random);

    juce::dsp::FFT product (order);
    BuiltinFrequencyOnlyTransform builtin (order);
    double productUs = 0.0, builtinUs = 0.0;

    for (auto _ : state)
    {
        std::memcpy (work.data(), input.data(), work.size() * sizeof (float));
        auto start = Clock::now();
        builtin.frequencyOnly (work.data());
        builtinUs += microsecondsSince (start);
        benchmark::DoNotOptimize (work.data());

        std::memcpy (work.data(), input.data(), work.size() * sizeof (float));
        start = Clock::now();
        product.performFrequencyOnlyForwardTransform (work.data(), false);
        const auto us = microsecondsSince (start);
        productUs += us;
        benchmark::DoNotOptimize (work.data());

        state.SetIterationTime (us * 1.0e-6);
    }

    const auto iterations = (double) state.iterations();
    state.counters["builtin_us"] = builtinUs / iterations;
    state.counters["product_us"] = productUs / iterations;
    state.counters["speedup"] = builtinUs / productUs;
}

//==============================================================================
/** Pushes pairs until the next push completes a hop. */
template<typename Analyser>
void pushUntilHopIsDue (Analyser& analyser, Signal& signal, int pairs)
{
    for (int i = 0; i < pairs; ++i)
    {
        const auto [l, r] = signal.next();
        analyser.pushSample (l, r);
    }
}

void spectrumHop (benchmark::State& state)
{
    const auto order = (int) state.range (0);
    auto analyser = std::make_unique<FFTComponent>();
    auto plain = std::make_unique<PlainSpectrumAnalysis<BuiltinFrequencyOnlyTransform>>();
    analyser->setFftOrder (order, 2);
    plain->setFftOrder (order, 2);
    analyser->setActive (true);
    plain->setActive (true);

    const auto hop = analyser->getHopSize();
    Signal analyserSignal, plainSignal;
    double analyserUs = 0.0, plainUs = 0.0;

    for (auto _ : state)
    {
        pushUntilHopIsDue (*plain, plainSignal, hop - 1);
        auto [l, r] = plainSignal.next();
        auto start = Clock::now();
        plain->pushSample (l, r);
        plainUs += microsecondsSince (start);

        pushUntilHopIsDue (*analyser, analyserSignal, hop - 1);
        std::tie (l, r) = analyserSignal.next();
        start = Clock::now();
        analyser->pushSample (l, r);
        const auto us = microsecondsSince (start);
        analyserUs += us;

        state.SetIterationTime (us * 1.0e-6);
    }

    const auto iterations = (double) state.iterations();
    state.counters["plain_us"] = plainUs / iterations;
    state.counters["analyser_us"] = analyserUs / iterations;
    state.counters["speedup"] = plainUs / analyserUs;
    state.counters["budget_share"] = analyserUs / iterations / periodOf128FramesUs;
}

void spectrumStream (benchmark::State& state)
{
    const auto order = (int) state.range (0);
    auto analyser = std::make_unique<FFTComponent>();
    auto plain = std::make_unique<PlainSpectrumAnalysis<BuiltinFrequencyOnlyTransform>>();
    analyser->setFftOrder (order, 2);
    plain->setFftOrder (order, 2);
    analyser->setActive (true);
    plain->setActive (true);

    constexpr int pairsPerIteration = 44100 / 10; // a tenth of a second
    Signal analyserSignal, plainSignal;
    double analyserUs = 0.0, plainUs = 0.0;

    for (auto _ : state)
    {
        auto start = Clock::now();
        pushUntilHopIsDue (*plain, plainSignal, pairsPerIteration);
        plainUs += microsecondsSince (start);

        start = Clock::now();
        pushUntilHopIsDue (*analyser, analyserSignal, pairsPerIteration);
        const auto us = microsecondsSince (start);
        analyserUs += us;

        state.SetIterationTime (us * 1.0e-6);
    }

    const auto audioUs = (double) state.iterations() * pairsPerIteration / 44100.0 * 1.0e6;
    state.counters["plain_cpu_percent"] = 100.0 * plainUs / audioUs;
    state.counters["analyser_cpu_percent"] = 100.0 * analyserUs / audioUs;
    state.counters["speedup"] = plainUs / analyserUs;
}

BENCHMARK (fftEngine)->Name ("FFTEngine")->DenseRange (10, 14)->UseManualTime()->Unit (benchmark::kMicrosecond);
BENCHMARK (spectrumHop)->Name ("SpectrumHop")->DenseRange (10, 14)->UseManualTime()->Unit (benchmark::kMicrosecond);
BENCHMARK (spectrumStream)->Name ("SpectrumStream")->DenseRange (10, 14)->UseManualTime()->Unit (benchmark::kMicrosecond);
} // namespace

int main (int argc, char** argv)
{
    VectorTargetBenchmarks::registerOnEachTarget ("SpectrumHop", spectrumHop, [] (benchmark::internal::Benchmark* b)
                                                  { b->Arg (11)->Arg (14)->UseManualTime()->Unit (benchmark::kMicrosecond); });

    // The analyser is a component: JUCE's GUI side must be initialised for it.
    return runBenchmarksWithJuce (argc, argv);
}
