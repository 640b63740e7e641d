#pragma once

#include "engine/VectorTargets.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>

/** Benchmarks of the vector kernels on each target side by side in one run. */
namespace VectorTargetBenchmarks
{
/** Registers the benchmark once per vector target that this processor runs, as
    "name/target", with every kernel on that target while it runs; configure sets the arguments of
    each. */
inline void registerOnEachTarget (const std::string& name,
                                  const std::function<void (benchmark::State&)>& run,
                                  const std::function<void (benchmark::internal::Benchmark*)>& configure)
{
    for (const auto target : VectorTargets::available())
    {
        auto* b = benchmark::RegisterBenchmark ((name + "/" + VectorTargets::name (target)).c_str(),
                                                [run, target] (benchmark::State& state)
                                                {
                                                    VectorTargets::use (target);
                                                    run (state);
                                                    VectorTargets::use (0);
                                                });
        configure (b);
    }
}

/** The lowest vector target, against which the others are compared: SSSE3 on x86 (the one before
    the fallback in the list, which goes from the best target down). */
inline int64_t lowestVectorTarget()
{
    const auto targets = VectorTargets::available();
    return targets.size() >= 2 ? targets[targets.size() - 2] : targets.back();
}
} // namespace VectorTargetBenchmarks
