#include "editor/SliderKnob.h"

#include "look/Palette.h"

namespace
{
/** The knobs' look-and-feel, owned by JUCE: created on first use and deleted with the other
    DeletedAtShutdown objects when JUCE shuts down, while the message manager, the typeface caches
    and the leak detectors still exist. (A function-local static would be destroyed after all of
    them, at program exit.) */
class SharedKnobLookAndFeel final : public AppDesLookAndFeel, private juce::DeletedAtShutdown
{
public:
    SharedKnobLookAndFeel() = default;
    ~SharedKnobLookAndFeel() override { clearSingletonInstance(); }

    JUCE_DECLARE_SINGLETON (SharedKnobLookAndFeel, false)
};

/** The rotary travel: 1.2 pi to 2.8 pi, clockwise from twelve o'clock, through twelve. */
constexpr float rotaryStartRadians = 1.2f * juce::MathConstants<float>::pi;
constexpr float rotaryEndRadians = 2.8f * juce::MathConstants<float>::pi;
} // namespace

JUCE_IMPLEMENT_SINGLETON (SharedKnobLookAndFeel)

AppDesLookAndFeel& SliderKnob::sharedLookAndFeel()
{
    return *SharedKnobLookAndFeel::getInstance();
}

juce::Slider::SliderStyle SliderKnob::sliderStyleFor (const juce::String& style)
{
    if (style == "hslider")
        return juce::Slider::LinearHorizontal;

    if (style == "vslider")
        return juce::Slider::LinearVertical;

    return juce::Slider::RotaryHorizontalVerticalDrag;
}

juce::Slider::TextEntryBoxPosition SliderKnob::textBoxPositionFor (const juce::String& textBoxPosition)
{
    if (textBoxPosition == "editleft")
        return juce::Slider::TextBoxLeft;

    if (textBoxPosition == "editright")
        return juce::Slider::TextBoxRight;

    if (textBoxPosition == "editabove")
        return juce::Slider::TextBoxAbove;

    if (textBoxPosition == "editbelow")
        return juce::Slider::TextBoxBelow;

    return juce::Slider::NoTextBox;
}

SliderKnob::SliderKnob (juce::Component& parent,
                        juce::AudioProcessorValueTreeState& parameters,
                        const juce::String& parameterID,
                        const juce::String& labelPosition,
                        const juce::String& style,
                        const juce::String& textBoxPosition,
                        juce::Rectangle<int> labelBounds,
                        juce::Rectangle<int> sliderBounds)
    : ParamWidget (parent, parameters, parameterID, labelBounds, labelPosition)
{
    auto* parameter = findParameter (parameters, parameterID);

    if (parameter != nullptr)
        attachment = std::make_unique<juce::SliderParameterAttachment> (*parameter, slider, parameters.undoManager);

    slider.setVisible (true);
    parent.addChildComponent (slider);
    slider.setBounds (sliderBounds);
    slider.setTooltip (label.getText());

    const auto sliderStyle = sliderStyleFor (style);
    slider.setSliderStyle (sliderStyle);
    slider.setTextBoxStyle (textBoxPositionFor (textBoxPosition), false, textBoxWidth, textBoxHeight);

    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
    slider.setColour (juce::Slider::rotarySliderFillColourId, Palette::accentViolet);
    slider.setColour (juce::Slider::thumbColourId, Palette::accentPurple);

    // The value text reads as the number, a space and the unit, e.g. "-3.00 dB".
    if (parameter != nullptr)
        slider.setTextValueSuffix (" " + parameter->getLabel());

    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
    slider.setColour (juce::Label::backgroundColourId, Palette::knobTextBoxBackground);
    slider.setColour (juce::Label::outlineColourId, Palette::knobTextBoxOutline);

    if (sliderStyle == juce::Slider::RotaryHorizontalVerticalDrag)
        slider.setRotaryParameters (rotaryStartRadians, rotaryEndRadians, true);

    slider.setLookAndFeel (&sharedLookAndFeel());
}

SliderKnob::~SliderKnob() = default;
