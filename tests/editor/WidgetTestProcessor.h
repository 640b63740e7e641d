#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** A small processor whose parameter tree gives the widgets something to attach to:
    - "gain": "Gain", -24 to 24 dB, default 0, unit "dB"
    - "cutoff": "Cutoff", 20 to 20000 Hz, default 1000, unit "Hz"
    - "enabled": "Enabled", on/off, default on
    - "level": "Level", 0 to 10, default 0.7 (a switch-like value outside 0..1)
*/
class WidgetTestProcessor : public juce::AudioProcessor
{
public:
    WidgetTestProcessor()
        : parameters (*this, nullptr, "WidgetTest", createLayout())
    {
    }

    const juce::String getName() const override { return "WidgetTest"; }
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

    /** Sets a parameter to a plain value, as a host would. */
    void setPlain (const juce::String& id, float value)
    {
        auto* p = parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    float plain (const juce::String& id) const { return parameters.getRawParameterValue (id)->load(); }

    juce::AudioProcessorValueTreeState parameters;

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
