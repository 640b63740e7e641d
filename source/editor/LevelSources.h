#pragma once

#include <array>
#include <functional>

class SorvanePluginAudioProcessor;

namespace Gui
{
/** The level values of the processor that the meters show. */
enum class LevelReading
{
    inputPeakL, ///< smoothed input peak level, left, dB
    inputPeakR,
    outputPeakL,
    outputPeakR,
    inputRunningRmsL, ///< running input RMS value, left, converted to dB
    inputRunningRmsR,
    outputRunningRmsL,
    outputRunningRmsR,
    inputRmsL, ///< smoothed input RMS level, left, dB
    inputRmsR,
    outputRmsL,
    outputRmsR
};

/** What each of the editor's sixteen meter widgets reads, in the order the editor builds them:
    the four peak bars, the four RMS bars, the four RMS read-outs and the four peak numbers (input
    left, input right, output left, output right in each group). */
inline constexpr std::array<LevelReading, 16> editorMeterReadings {
    LevelReading::inputPeakL,
    LevelReading::inputPeakR,
    LevelReading::outputPeakL,
    LevelReading::outputPeakR,
    LevelReading::inputRunningRmsL,
    LevelReading::inputRunningRmsR,
    LevelReading::outputRunningRmsL,
    LevelReading::outputRunningRmsR,
    LevelReading::inputRmsL,
    LevelReading::inputRmsR,
    LevelReading::outputRmsL,
    LevelReading::outputRmsR,
    LevelReading::inputPeakL,
    LevelReading::inputPeakR,
    LevelReading::outputPeakL,
    LevelReading::outputPeakR
};

/** A meter's value function for one level of a processor, in dB.

    Smoothed levels are returned as the processor last published them (the processor advances
    its smoothers); running RMS values go through runningRmsToDb. Safe to call on any thread
    while the audio thread runs: every value is read whole. The processor must outlive the
    function.
*/
std::function<float()> makeLevelSource (const SorvanePluginAudioProcessor& processor, LevelReading reading);

/** A running RMS value (linear) in dB, computed in single precision: 20 log10 x, at least -100;
    0, negative values and NaN give -100. Values beyond the float range count as the largest
    float, so the result is always finite. */
float runningRmsToDb (double runningRms) noexcept;
} // namespace Gui
