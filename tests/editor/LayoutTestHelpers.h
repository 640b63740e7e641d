#pragma once

#include "editor/PluginEditor.h"
#include "juce/MessageLoop.h"
#include "processor/ParameterTable.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

/** A processor with an open editor, for the layout and view tests. The processor is large, so
    both live on the heap. */
namespace LayoutTest
{
/** Sets a parameter to a plain value in its own range, as a host would. */
inline void setPlain (SorvanePluginAudioProcessor& processor, const char* parameterID, float value)
{
    auto* parameter = processor.parameterTree.getParameter (parameterID);
    ASSERT_NE (parameter, nullptr) << parameterID;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** A parameter's plain value. */
inline float plain (SorvanePluginAudioProcessor& processor, const char* parameterID)
{
    return processor.parameterTree.getRawParameterValue (parameterID)->load();
}

/** A processor whose window-size parameters hold the given size (1100 by 800 at most), and an
    editor opened on it. */
struct OpenEditor
{
    explicit OpenEditor (int storedWidth = 760, int storedHeight = 650)
        : processor (std::make_unique<SorvanePluginAudioProcessor>())
    {
        setPlain (*processor, ParameterIds::windowWidth, static_cast<float> (storedWidth));
        setPlain (*processor, ParameterIds::windowHeight, static_cast<float> (storedHeight));
        reopen();
    }

    /** Closes the editor (if open) and opens a new one on the same processor. */
    void reopen()
    {
        editor.reset();
        editor = std::make_unique<SorvanePluginAudioProcessorEditor> (*processor, processor->parameterTree);
    }

    std::unique_ptr<SorvanePluginAudioProcessor> processor;
    std::unique_ptr<SorvanePluginAudioProcessorEditor> editor;
};

/** Clicks a button as the mouse does (asynchronously) and lets the click be delivered. */
inline void click (juce::Button& button)
{
    button.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    ASSERT_TRUE (deliverPostedMessages()) << "the click was not delivered";
}
} // namespace LayoutTest

/** Readable rectangles in test failures. */
namespace juce
{
inline void PrintTo (const Rectangle<int>& r, std::ostream* os)
{
    *os << "(" << r.getX() << ", " << r.getY() << ", " << r.getWidth() << ", " << r.getHeight() << ")";
}
} // namespace juce
