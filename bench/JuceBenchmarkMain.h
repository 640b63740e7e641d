#pragma once

#include "BenchmarkMain.h"

#include <juce_events/juce_events.h>

/** The body of main for the benchmarks that need JUCE's message system and GUI side (parameter
    trees run timers, the displays are components): runs the benchmarks chosen on the command line
    with JUCE initialised, and returns 1 for an argument it does not know. */
inline int runBenchmarksWithJuce (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    return runBenchmarks (argc, argv);
}
