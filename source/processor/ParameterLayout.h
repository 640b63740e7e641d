#pragma once

#include "processor/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** Builds the parameters of the table (ParameterTable.h) as the tree's parameter objects: range,
    default, flags and the text functions of each row. */
namespace ParameterLayout
{
/** The choice lists of the four two-valued switches. Their text functions refer to the lists and
    read them when they are called, so the lists must outlive the parameters. */
struct SwitchChoices
{
    const juce::StringArray& bypass;
    const juce::StringArray& approach;
    const juce::StringArray& enableFc;
    const juce::StringArray& regulate;

    /** The list a row prints; an empty list for a row without one. */
    const juce::StringArray& choicesFor (ChoiceList list) const noexcept;
};

/** The parameter of one table row. A switch's range ends at its list's last choice. */
std::unique_ptr<juce::RangedAudioParameter> createParameter (const ParameterSpec& spec, const SwitchChoices& choices);

/** The 38 parameters in table order. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (const SwitchChoices& choices);
} // namespace ParameterLayout
