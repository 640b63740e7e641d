#pragma once

#include "editor/ParamWidget.h"

#include <memory>

/** An on/off toggle attached to a parameter, with its caption.

    With the label position "none" the toggle shows the parameter's name beside its tick box and
    is made just wide enough for it, and the caption takes no space; with any other position the
    toggle has no text and the caption shows the name. The toggle starts ticked when the
    parameter's value (in its own range) is 0.5 or more.
*/
class CheckBox : public ParamWidget
{
public:
    /** Builds the caption and the toggle as children of `parent` and attaches the toggle to the
        parameter `parameterID` of `parameters`; without such a parameter the toggle stays
        unattached, unticked and without text. */
    CheckBox (juce::Component& parent,
              juce::AudioProcessorValueTreeState& parameters,
              const juce::String& parameterID,
              const juce::String& labelPosition,
              juce::Rectangle<int> labelBounds,
              juce::Rectangle<int> buttonBounds);

    ~CheckBox() override;

    /** The control. */
    juce::ToggleButton button;

    /** Keeps toggle and parameter in step; null when the parameter does not exist. */
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CheckBox)
};
