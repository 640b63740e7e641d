#include "processor/PluginProcessor.h"

SorvanePluginAudioProcessor::SorvanePluginAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    engine.construct();
    engine.createInstance();
}

SorvanePluginAudioProcessor::~SorvanePluginAudioProcessor()
{
    engine.release();
    engine.freeArrays();
}

void SorvanePluginAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    engine.setSampleRate (sampleRate);
    setLatencySamples (engine.latencySamples());
    doubleBuffer.setSize (2, samplesPerBlock);
}

void SorvanePluginAudioProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    if (buffer.getNumChannels() < 2)
        return;

    for (int start = 0; start < buffer.getNumSamples(); start += FeedEngine::maxChunkFrames)
    {
        const auto n = static_cast<int32_t> (juce::jmin (FeedEngine::maxChunkFrames, buffer.getNumSamples() - start));
        auto* left = buffer.getWritePointer (0, start);
        auto* right = buffer.getWritePointer (1, start);
        int32_t count = 0;
        engine.process (n, left, &n, right, &n, left, &count, right, &count);
    }
}

void SorvanePluginAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    doubleBuffer.makeCopyOf (buffer, true);
    processBlock (doubleBuffer, midi);
    buffer.makeCopyOf (doubleBuffer, true);
}

juce::AudioProcessorEditor* SorvanePluginAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new SorvanePluginAudioProcessor();
}
