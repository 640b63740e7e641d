/*
 * Sets up the caption label that every parameter control shares. The label is added to the
 * caller's parent, placed in the given bounds, justified by the position text and named after the
 * parameter. findParameter gives subclasses the same lookup in the same tree, so they can test for
 * the parameter before binding to it.
 */
#include "editor/ParamWidget.h"

ParamWidget::ParamWidget (juce::Component& parent,
                          juce::AudioProcessorValueTreeState& parameters,
                          const juce::String& parameterID,
                          juce::Rectangle<int> labelBounds,
                          const juce::String& labelPosition)
{
    // Text only: clicks go through it to whatever lies below, such as its own control.
    label.setInterceptsMouseClicks (false, false);
    label.setVisible (true);
    parent.addChildComponent (label);
    label.setBounds (labelBounds);

    // For "none" and for unknown texts the label keeps its default justification, because nothing
    // is set.
    if (const auto justification = captionJustificationFor (labelPosition))
        label.setJustificationType (*justification);

    // A missing parameter leaves the caption empty instead of failing.
    if (const auto* parameter = findParameter (parameters, parameterID))
        label.setText (parameter->name, juce::dontSendNotification);

    label.setColour (juce::Label::textColourId, juce::Colours::white);
}

ParamWidget::~ParamWidget() = default;

// This is a plain equality chain: "Above" or " above" match nothing and give nullopt.
std::optional<juce::Justification> ParamWidget::captionJustificationFor (const juce::String& labelPosition)
{
    if (labelPosition == "above")
        return juce::Justification::centredTop;

    if (labelPosition == "below")
        return juce::Justification::centredBottom;

    if (labelPosition == "left")
        return juce::Justification::centredLeft;

    if (labelPosition == "right")
        return juce::Justification::centredRight;

    return std::nullopt;
}

// Subclasses such as CheckBox use this to decide whether to attach at all, since a null result
// means the tree has no such ID.
juce::RangedAudioParameter* ParamWidget::findParameter (juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterID)
{
    return parameters.getParameter (parameterID);
}
