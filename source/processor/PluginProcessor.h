#pragma once

#include "engine/FeedEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The plug-in: owns the signal engine and runs it on the host's blocks. */
class SorvanePluginAudioProcessor : public juce::AudioProcessor
{
public:
    SorvanePluginAudioProcessor();
    ~SorvanePluginAudioProcessor() override;

    const juce::String getName() const override { return "Sorvane"; }
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    bool supportsDoublePrecisionProcessing() const override { return true; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    FeedEngine engine;
    juce::AudioBuffer<double> doubleBuffer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SorvanePluginAudioProcessor)
};
