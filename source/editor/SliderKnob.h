#pragma once

#include "editor/BetterSlider.h"
#include "editor/ParamWidget.h"
#include "look/AppDesLookAndFeel.h"

#include <memory>

/** A knob or linear slider with a value text box, attached to a parameter, with its caption.

    | style | slider style |
    |---|---|
    | "hslider" | linear horizontal |
    | "vslider" | linear vertical |
    | any other text (the editor passes "rotaryknob") | rotary, dragged horizontally or vertically, travelling 288 degrees from 1.2 pi to 2.8 pi (about seven to five o'clock through twelve) |

    | text box | position |
    |---|---|
    | "editleft", "editright", "editabove", "editbelow" | left, right, above, below the slider |
    | any other text | no text box |

    The text box is editable, 75 by 20 pixels, and reads as the value, a space and the
    parameter's unit. Every knob's slider draws with one shared AppDesLookAndFeel; the caption
    keeps the look-and-feel it inherits from its parent.
*/
class SliderKnob : public ParamWidget
{
public:
    /** Builds the caption and the slider as children of `parent` and attaches the slider to the
        parameter `parameterID` of `parameters`; without such a parameter the slider stays
        unattached and the caption empty. */
    SliderKnob (juce::Component& parent,
                juce::AudioProcessorValueTreeState& parameters,
                const juce::String& parameterID,
                const juce::String& labelPosition,
                const juce::String& style,
                const juce::String& textBoxPosition,
                juce::Rectangle<int> labelBounds,
                juce::Rectangle<int> sliderBounds);

    ~SliderKnob() override;

    /** The control. */
    BetterSlider slider;

    /** Keeps slider and parameter in step; null when the parameter does not exist. */
    std::unique_ptr<juce::SliderParameterAttachment> attachment;

    /** The look-and-feel that all knobs share: made on first use (thread-safe) and deleted when
        JUCE shuts down, after every editor has gone. */
    static AppDesLookAndFeel& sharedLookAndFeel();

    /** The slider style for a style text. */
    static juce::Slider::SliderStyle sliderStyleFor (const juce::String& style);

    /** The text box position for a text-box text. */
    static juce::Slider::TextEntryBoxPosition textBoxPositionFor (const juce::String& textBoxPosition);

    /** Width and height of the value text box. */
    static constexpr int textBoxWidth = 75;
    static constexpr int textBoxHeight = 20;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderKnob)
};
