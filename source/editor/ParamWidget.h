#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

/** The common part of the editor's parameter controls: a caption label, added to a parent
    component and showing the parameter's name.

    A widget is not a component itself: its label and control are children of the parent that the
    caller names, which owns the widget and lays the children out. The position text only sets how
    the caption is justified inside its own bounds:

    | position | caption justification |
    |---|---|
    | "above" | centred-top |
    | "below" | centred-bottom |
    | "left" | centred-left |
    | "right" | centred-right |
    | "none" or any other text | the label's default (centred-left) |

    Texts are compared exactly, case-sensitively.
*/
class ParamWidget
{
public:
    /** Adds the caption to `parent` with the given bounds, justified by `labelPosition`, in white,
        with the name of the parameter `parameterID` of `parameters` (empty when the tree has no
        such parameter). The caption takes no mouse clicks: where it lies over its control, the
        clicks reach the control. */
    ParamWidget (juce::Component& parent,
                 juce::AudioProcessorValueTreeState& parameters,
                 const juce::String& parameterID,
                 juce::Rectangle<int> labelBounds,
                 const juce::String& labelPosition);

    virtual ~ParamWidget();

    /** The caption. */
    juce::Label label;

    /** The justification a position text gives the caption; nothing for "none" and unknown texts. */
    static std::optional<juce::Justification> captionJustificationFor (const juce::String& labelPosition);

protected:
    /** The parameter of a tree with an ID, or nullptr. */
    static juce::RangedAudioParameter* findParameter (juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterID);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamWidget)
};
