/*
 * Builds a toggle bound to a parameter, on top of the caption that ParamWidget makes. The toggle
 * carries the parameter's name as its own text only when the caption position is "none". A
 * ButtonAttachment keeps the toggle and the parameter in step, but only when the tree has that
 * parameter. The tick is read once from the raw value. With no caption, the toggle is widened to
 * fit its text and the caption shrinks to nothing.
 */
#include "editor/CheckBox.h"

#include "look/Palette.h"

namespace
{
/** A toggle counts as on from this parameter value up. */
constexpr float onThreshold = 0.5f;

juce::String buttonTextFor (juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterID, const juce::String& labelPosition)
{
    // Any other position shows the name in the caption, so the toggle stays without text and the
    // name does not appear twice.
    if (labelPosition != "none")
        return {};

    const auto* parameter = parameters.getParameter (parameterID);
    return parameter != nullptr ? parameter->name : juce::String();
}
} // namespace

CheckBox::CheckBox (juce::Component& parent,
                    juce::AudioProcessorValueTreeState& parameters,
                    const juce::String& parameterID,
                    const juce::String& labelPosition,
                    juce::Rectangle<int> labelBounds,
                    juce::Rectangle<int> buttonBounds)
    : ParamWidget (parent, parameters, parameterID, labelBounds, labelPosition),
      button (buttonTextFor (parameters, parameterID, labelPosition))
{
    // With no such parameter the attachment stays null, and the toggle changes nothing in the
    // tree.
    if (findParameter (parameters, parameterID) != nullptr)
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (parameters, parameterID, button);

    button.setVisible (true);
    parent.addChildComponent (button);
    button.setBounds (buttonBounds);
    // The caption's text is the parameter's name, or empty when the tree lacks the parameter, so
    // the tooltip is empty in that case.
    button.setTooltip (label.getText());

    // The value in the parameter's own range, as the tree holds it (not the normalised value).
    if (const auto* value = parameters.getRawParameterValue (parameterID))
        button.setToggleState (value->load() >= onThreshold, juce::dontSendNotification);

    button.setColour (juce::ToggleButton::textColourId, Palette::checkBoxText);
    button.setColour (juce::ToggleButton::tickColourId, Palette::checkBoxTick);
    button.setColour (juce::ToggleButton::tickDisabledColourId, Palette::checkBoxTickDisabled);

    if (labelPosition == "none")
    {
        // Only with "none" does the toggle carry text, so only then is its width fitted to it. The
        // zero-sized caption leaves the toggle's own text as the one visible name.
        button.getLookAndFeel().changeToggleButtonWidthToFitText (button);
        label.setBounds (0, 0, 0, 0);
    }
}

CheckBox::~CheckBox() = default;
