#pragma once

#include "juce/ParameterTreeProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** A small processor whose parameter tree gives the widgets something to attach to:
    - "gain": "Gain", -24 to 24 dB, default 0, unit "dB"
    - "cutoff": "Cutoff", 20 to 20000 Hz, default 1000, unit "Hz"
    - "enabled": "Enabled", on/off, default on
    - "level": "Level", 0 to 10, default 0.7 (a switch-like value outside 0..1)
*/
class WidgetTestProcessor : public ParameterTreeProcessor
{
public:
    WidgetTestProcessor() : ParameterTreeProcessor ("WidgetTest", createLayout()) {}

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "gain", 1 },
                                                                 "Gain",
                                                                 juce::NormalisableRange<float> (-24.0f, 24.0f),
                                                                 0.0f,
                                                                 juce::AudioParameterFloatAttributes().withLabel ("dB")));
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "cutoff", 1 },
                                                                 "Cutoff",
                                                                 juce::NormalisableRange<float> (20.0f, 20000.0f),
                                                                 1000.0f,
                                                                 juce::AudioParameterFloatAttributes().withLabel ("Hz")));
        layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "enabled", 1 }, "Enabled", true));
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "level", 1 }, "Level", juce::NormalisableRange<float> (0.0f, 10.0f), 0.7f));
        return layout;
    }
};
