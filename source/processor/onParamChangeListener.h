#pragma once

#include "engine/FeedEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The one connection between the parameter tree and the signal engine: every change of a
    parameter is stored in the engine under that parameter's engine index.

    Indices 0 to 17 are the engine's inputs; the other parameters concern only the editor and the
    displays and pass through with indices the engine ignores. The callback runs on whichever
    thread changed the parameter (also a host's real-time thread): it neither allocates nor locks,
    and the engine stores each value atomically.
*/
class onParamChangeListener : public juce::AudioProcessorValueTreeState::Listener
{
public:
    /** Refers to the processor's engine handle itself, which may be set after construction. */
    explicit onParamChangeListener (FeedEngine*& engineHandleToUse) noexcept;
    ~onParamChangeListener() override = default;

    /** Forwards a new plain value to the engine under the ID's engine index. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** The engine index of an ID (exact, case-sensitive): 0 to 38, or -1 for any other text. */
    static int parameterIndex (const juce::String& parameterID) noexcept;

private:
    FeedEngine*& engineHandle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (onParamChangeListener)
};
