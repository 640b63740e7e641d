#pragma once

#include "displays/FFTComponent.h"
#include "processor/ParameterTable.h"

/** What the editor hands the displays from the parameter table: they know no parameter of their
    own. */
namespace DisplayParameters
{
/** The spectrum display's view switches, range and smoothing times. */
inline constexpr FFTComponent::ParameterBinding spectrum {
    { ParameterIds::stereoButton, ParameterIds::leftButton, ParameterIds::rightButton, ParameterIds::midButton, ParameterIds::sidesButton },
    ParameterIds::yAxisRange,
    ParameterIds::fftAveraging,
    ParameterIds::fftAttack,
    ParameterIds::fftRelease,
    ParameterSeconds::fftAveraging,
    ParameterSeconds::fftAttack,
    ParameterSeconds::fftRelease
};

/** The polar sample scope's Party button. */
inline constexpr const char* partyMode = ParameterIds::partyMode;
} // namespace DisplayParameters
