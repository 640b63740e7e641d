#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** A processor holding only the parameters the spectrum display uses, with the ranges and defaults
    of the product's parameter table, so the display can be attached without the full processor. */
class SpectrumTestProcessor : public juce::AudioProcessor
{
public:
    SpectrumTestProcessor() : tree (*this, nullptr, "SorvanePlugin", createLayout()) {}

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

    /** Sets a parameter in its own units, as a host would. */
    void setParameterInUnits (const juce::String& id, float value)
    {
        auto* parameter = tree.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    const juce::String getName() const override { return "SpectrumTest"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::AudioProcessorValueTreeState tree;
};
