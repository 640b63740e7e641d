#pragma once

#include <benchmark/benchmark.h>

/** The body of a benchmark program's main once its benchmarks are registered: runs those chosen
    on the command line, and returns 1 for an argument it does not know. */
inline int runBenchmarks (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
