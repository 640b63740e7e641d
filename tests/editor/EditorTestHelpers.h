#pragma once

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

#include <memory>

namespace EditorTestHelpers
{
/** A processor on the heap (the engine inside is about 12 MB). */
inline std::unique_ptr<SorvanePluginAudioProcessor> makeProcessor()
{
    return std::make_unique<SorvanePluginAudioProcessor>();
}

/** The editor the processor's host would open. */
inline std::unique_ptr<SorvanePluginAudioProcessorEditor> makeEditor (SorvanePluginAudioProcessor& processor)
{
    return std::make_unique<SorvanePluginAudioProcessorEditor> (processor, processor.parameterTree);
}

/** Sets a parameter's normalised value, notifying its listeners as a host does. */
inline void setNormalised (SorvanePluginAudioProcessor& processor, const juce::String& id, float value)
{
    processor.parameterTree.getParameter (id)->setValueNotifyingHost (value);
}

/** A parameter's normalised value. */
inline float normalised (SorvanePluginAudioProcessor& processor, const juce::String& id)
{
    return processor.parameterTree.getParameter (id)->getValue();
}

/** Sets the four view parameters at once (normalised values). */
inline void setViews (SorvanePluginAudioProcessor& processor, float lissajous, float polarSample, float polarLevel, float spectrum)
{
    setNormalised (processor, "lissajousButton", lissajous);
    setNormalised (processor, "polarSampleButton", polarSample);
    setNormalised (processor, "polarLevelButton", polarLevel);
    setNormalised (processor, "spectrumButton", spectrum);
}
} // namespace EditorTestHelpers
