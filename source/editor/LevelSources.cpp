/*
 * Turns the processor's level getters into meter value functions. makeLevelSource picks one getter
 * for each LevelReading and returns a lambda that captures only a pointer to the processor, so
 * every call reads the current value. runningRmsToDb brings the linear running RMS values onto the
 * same dB scale as the other readings, with -100 dB as the floor.
 */
#include "editor/LevelSources.h"

#include "processor/PluginProcessor.h"

#include <cmath>
#include <limits>

namespace Gui
{
float runningRmsToDb (double runningRms) noexcept
{
    constexpr float floorDb = -100.0f;
    // Clamping to the largest float before the narrowing cast keeps the result finite: a running
    // RMS of 1e300 becomes about 3.4e38, which gives about 770.6 dB.
    constexpr auto largest = static_cast<double> (std::numeric_limits<float>::max());

    // NaN passes through std::min unchanged (it is the first argument) and fails the test below.
    const auto x = static_cast<float> (std::min (runningRms, largest));

    // This is written as a negated greater-than so that 0, negative values and NaN all take the
    // floor.
    if (! (x > 0.0f))
        return floorDb;

    // Example: 0.5 gives 20 log10 0.5 = -6.02 dB. A value of 1e-6 gives -120, which is raised to
    // -100.
    return std::max (20.0f * std::log10 (x), floorDb);
}

std::function<float()> makeLevelSource (const SorvanePluginAudioProcessor& processor, LevelReading reading)
{
    // The lambdas capture only this pointer, so each returned function reads the processor afresh
    // on every call.
    const auto* p = &processor;

    switch (reading)
    {
        case LevelReading::inputPeakL: return [p]
        { return p->getInputPeakDbL(); };
        case LevelReading::inputPeakR: return [p]
        { return p->getInputPeakDbR(); };
        case LevelReading::outputPeakL: return [p]
        { return p->getOutputPeakDbL(); };
        case LevelReading::outputPeakR: return [p]
        { return p->getOutputPeakDbR(); };
        case LevelReading::inputRunningRmsL: return [p]
        { return runningRmsToDb (p->getRunningRmsInputL()); };
        case LevelReading::inputRunningRmsR: return [p]
        { return runningRmsToDb (p->getRunningRmsInputR()); };
        case LevelReading::outputRunningRmsL: return [p]
        { return runningRmsToDb (p->getRunningRmsOutputL()); };
        case LevelReading::outputRunningRmsR: return [p]
        { return runningRmsToDb (p->getRunningRmsOutputR()); };
        case LevelReading::inputRmsL: return [p]
        { return p->getInputRmsDbL(); };
        case LevelReading::inputRmsR: return [p]
        { return p->getInputRmsDbR(); };
        case LevelReading::outputRmsL: return [p]
        { return p->getOutputRmsDbL(); };
        case LevelReading::outputRmsR: return [p]
        { return p->getOutputRmsDbR(); };
    }

    // This is reached only with a value outside the enumerators. The fallback function always
    // returns -100, the same floor that runningRmsToDb uses.
    jassertfalse;
    return []
    { return -100.0f; };
}
} // namespace Gui
