#pragma once

#include "juce/ParameterTreeProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** A processor holding only the parameters the spectrum display uses, with the ranges and defaults
    of the product's parameter table, so the display can be attached without the full processor. */
class SpectrumTestProcessor : public ParameterTreeProcessor
{
public:
    SpectrumTestProcessor() : ParameterTreeProcessor ("SorvanePlugin", createLayout()) {}

    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;

        const auto add = [&layout] (const char* id, float start, float end, float interval, float defaultValue)
        {
            layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 0 },
                                                                     id,
                                                                     juce::NormalisableRange<float> (start, end, interval),
                                                                     defaultValue));
        };

        add ("fft_attack", 1.0f, 8.0f, 1.0f, 2.0f);
        add ("fft_release", 1.0f, 11.0f, 1.0f, 2.0f);
        add ("fft_averaging", 1.0f, 8.0f, 1.0f, 2.0f);
        add ("stereoButton", 0.0f, 1.0f, 0.0f, 0.0f);
        add ("leftButton", 0.0f, 1.0f, 0.0f, 0.0f);
        add ("rightButton", 0.0f, 1.0f, 0.0f, 0.0f);
        add ("midButton", 0.0f, 1.0f, 0.0f, 1.0f);
        add ("sidesButton", 0.0f, 1.0f, 0.0f, 1.0f);
        add ("yAxisRange", 1.0f, 5.0f, 1.0f, 5.0f);
        return layout;
    }
};
