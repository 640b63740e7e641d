#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>

/** A processor that does nothing but own a parameter tree, for tests that attach widgets and
    displays to parameters without the product's processor. */
class ParameterTreeProcessor : public juce::AudioProcessor
{
public:
    ParameterTreeProcessor (const juce::Identifier& treeType, juce::AudioProcessorValueTreeState::ParameterLayout layout)
        : tree (*this, nullptr, treeType, std::move (layout))
    {
    }

    /** Sets a parameter to a plain value in its own range, as a host would. */
    void setPlain (const juce::String& id, float value)
    {
        auto* parameter = tree.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    /** A parameter's plain value. */
    float plain (const juce::String& id) const { return tree.getRawParameterValue (id)->load(); }

    const juce::String getName() const override { return tree.state.getType().toString(); }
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
