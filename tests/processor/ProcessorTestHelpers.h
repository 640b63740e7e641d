#pragma once

#include "engine/FeedEngine.h"
#include "processor/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace ProcessorTestHelpers
{
/** A processor on the heap (the engine inside is about 12 MB). */
inline std::unique_ptr<SorvanePluginAudioProcessor> makeProcessor()
{
    return std::make_unique<SorvanePluginAudioProcessor>();
}

/** A set-up engine prepared for a rate, as the processor prepares its own. */
inline std::unique_ptr<FeedEngine> makeEngine (double sampleRate)
{
    auto engine = std::make_unique<FeedEngine>();
    engine->construct();
    engine->createInstance();
    engine->setSampleRate (sampleRate);
    return engine;
}

inline juce::RangedAudioParameter& parameter (SorvanePluginAudioProcessor& processor, const juce::String& id)
{
    auto* p = processor.parameterTree.getParameter (id);

    if (p == nullptr)
        throw std::runtime_error (("no parameter " + id).toStdString());

    return *p;
}

/** Sets a parameter to a plain value the way a widget or host does. */
inline void setPlain (SorvanePluginAudioProcessor& processor, const juce::String& id, float value)
{
    auto& p = parameter (processor, id);
    p.setValueNotifyingHost (p.convertTo0to1 (value));
}

/** A parameter's current plain value. */
inline float plain (SorvanePluginAudioProcessor& processor, const juce::String& id)
{
    return processor.parameterTree.getRawParameterValue (id)->load();
}

/** The processor's state blob. */
inline juce::MemoryBlock saveState (SorvanePluginAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

inline void restoreState (SorvanePluginAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}

/** A blob in JUCE's XML state layout around raw text bytes: magic, text length, text, zero byte. */
inline juce::MemoryBlock xmlBlobFromBytes (const std::string& utf8)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt (static_cast<int> (utf8.size()));
    out.write (utf8.data(), utf8.size());
    out.writeByte (0);
    out.flush();
    return block;
}

/** A blob in JUCE's XML state layout: magic, text length, text in UTF-8, zero byte. */
inline juce::MemoryBlock xmlBlob (const juce::String& xmlText)
{
    return xmlBlobFromBytes (xmlText.toStdString());
}

/** Counts the notifications the tree passes on, i.e. the changes that reach the engine. */
struct NotificationCounter : juce::AudioProcessorValueTreeState::Listener
{
    explicit NotificationCounter (SorvanePluginAudioProcessor& processorToWatch) : processor (processorToWatch)
    {
        for (auto* p : processor.getParameters())
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
                processor.parameterTree.addParameterListener (withId->paramID, this);
    }

    ~NotificationCounter() override
    {
        for (auto* p : processor.getParameters())
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
                processor.parameterTree.removeParameterListener (withId->paramID, this);
    }

    void parameterChanged (const juce::String& id, float) override { changed.push_back (id); }

    SorvanePluginAudioProcessor& processor;
    std::vector<juce::String> changed;
};

/** Two channels of test signal: noise on the left, a 997 Hz tone on the right. */
struct StereoSignal
{
    StereoSignal (int frames, double sampleRate, double amplitude = 0.5)
        : left (static_cast<size_t> (frames)),
          right (static_cast<size_t> (frames))
    {
        juce::Random random (1234);
        constexpr double toneHz = 997.0;

        for (size_t i = 0; i < left.size(); ++i)
        {
            left[i] = amplitude * (2.0 * random.nextDouble() - 1.0);
            right[i] = amplitude * std::sin (juce::MathConstants<double>::twoPi * toneHz * static_cast<double> (i) / sampleRate);
        }
    }

    std::vector<double> left, right;
};

/** Runs an engine over a stereo signal in place, with the given chunk lengths in turn. */
inline void processInChunks (FeedEngine& engine, std::vector<double>& left, std::vector<double>& right, const std::vector<int>& chunks)
{
    int start = 0;

    for (auto chunk : chunks)
    {
        const auto n = static_cast<int32_t> (chunk);
        int32_t written1 = 0, written2 = 0;
        engine.process (n, left.data() + start, &n, right.data() + start, &n, left.data() + start, &written1, right.data() + start, &written2);
        start += chunk;
    }
}
} // namespace ProcessorTestHelpers
