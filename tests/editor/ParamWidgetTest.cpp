/*
 * Checks the parameter widgets built on a WidgetTestProcessor's tree. WidgetFixture owns that
 * processor and a 400 by 300 parent component, and creates each SliderKnob or CheckBox from the
 * parent, the tree, a parameter ID, option strings and two areas; the widget adds its children to
 * the parent. Parameterised cases show that the caption position, slider style and text-box
 * strings are matched exactly in lower case, with other text falling back to a default. Single
 * tests cover attachment in both directions, colours, the shared look-and-feel, check box sizing
 * and initial tick. The last cases cover BetterSlider's logarithmic mapping and its value text.
 */
#include "WidgetTestProcessor.h"
#include "editor/BetterSlider.h"
#include "editor/CheckBox.h"
#include "editor/SliderKnob.h"
#include "juce/JuceAssertions.h"

#include "CaseNames.h"
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
using case_names::PrintTo; // a case prints as its name

// Every caption is expected at labelArea and every slider at controlArea.
const juce::Rectangle<int> labelArea { 10, 100, 80, 20 };
const juce::Rectangle<int> controlArea { 10, 10, 110, 80 };

/** An editor stand-in: the parent that the widgets add their children to. */
struct WidgetFixture
{
    WidgetFixture() { parent.setSize (400, 300); }

    // The defaults give a rotary knob with a caption below and an editable box below.
    std::unique_ptr<SliderKnob> knob (const juce::String& id,
                                      const juce::String& labelPosition = "below",
                                      const juce::String& style = "rotaryknob",
                                      const juce::String& textBox = "editbelow")
    {
        return std::make_unique<SliderKnob> (parent, processor.tree, id, labelPosition, style, textBox, labelArea, controlArea);
    }

    std::unique_ptr<CheckBox> checkBox (const juce::String& id, const juce::String& labelPosition)
    {
        // The check box's control area is 110 by 30 at (10, 10). The width and position checks
        // below compare against it.
        return std::make_unique<CheckBox> (parent, processor.tree, id, labelPosition, labelArea, juce::Rectangle<int> (10, 10, 110, 30));
    }

    WidgetTestProcessor processor;
    juce::Component parent;
};

//==============================================================================
struct CaptionCase
{
    const char* name;
    const char* position;
    int expectedFlags;
};

class ParamWidgetCaption : public ::testing::TestWithParam<CaptionCase>
{
};

// The caption is the parameter's name, shown as "Gain", at labelArea. The position string sets
// only the justification.
TEST_P (ParamWidgetCaption, PositionTextSetsTheJustificationExactly)
{
    const auto& c = GetParam();
    WidgetFixture f;

    const auto knob = f.knob ("gain", c.position);
    EXPECT_EQ (knob->label.getJustificationType().getFlags(), c.expectedFlags);
    EXPECT_EQ (knob->label.getText(), "Gain");
    EXPECT_EQ (knob->label.getBounds(), labelArea);

    // A check box with any position but "none" keeps its caption the same way.
    if (juce::String (c.position) != "none")
    {
        const auto box = f.checkBox ("enabled", c.position);
        EXPECT_EQ (box->label.getJustificationType().getFlags(), c.expectedFlags);
        EXPECT_EQ (box->label.getText(), "Enabled");
        EXPECT_EQ (box->label.getBounds(), labelArea);
        EXPECT_TRUE (box->button.getButtonText().isEmpty());
        EXPECT_EQ (box->button.getWidth(), 110);
    }
}

// Only the exact lower-case words are recognised. "none", "Above" and the empty string all leave
// centredLeft.
INSTANTIATE_TEST_SUITE_P (
    ParamWidget,
    ParamWidgetCaption,
    ::testing::Values (CaptionCase { "Above", "above", juce::Justification::centredTop },
                       CaptionCase { "Below", "below", juce::Justification::centredBottom },
                       CaptionCase { "Left", "left", juce::Justification::centredLeft },
                       CaptionCase { "Right", "right", juce::Justification::centredRight },
                       CaptionCase { "NoneKeepsTheDefault", "none", juce::Justification::centredLeft },
                       CaptionCase { "CapitalisedIsUnknown", "Above", juce::Justification::centredLeft },
                       CaptionCase { "EmptyIsUnknown", "", juce::Justification::centredLeft }),
    case_names::ByName());

//==============================================================================
struct StyleCase
{
    const char* name;
    const char* style;
    juce::Slider::SliderStyle expected;
};

class SliderKnobStyle : public ::testing::TestWithParam<StyleCase>
{
};

TEST_P (SliderKnobStyle, StyleTextChoosesTheSliderStyle)
{
    const auto& c = GetParam();
    WidgetFixture f;
    const auto knob = f.knob ("gain", "below", c.style);
    EXPECT_EQ (knob->slider.getSliderStyle(), c.expected);

    // 3.7699115 is 1.2π and 8.7964592 is 2.8π; the span of 1.6π is the 288 degrees.
    if (c.expected == juce::Slider::RotaryHorizontalVerticalDrag)
    {
        // 288 degrees from about seven o'clock to about five o'clock through twelve.
        const auto rotary = knob->slider.getRotaryParameters();
        EXPECT_NEAR (rotary.startAngleRadians, 3.7699115f, 1.0e-6f);
        EXPECT_NEAR (rotary.endAngleRadians, 8.7964592f, 1.0e-6f);
        EXPECT_TRUE (rotary.stopAtEnd);
    }
}

// Only "hslider" and "vslider" exactly choose linear styles; any other text, including "HSlider"
// and the empty string, gives the rotary knob.
INSTANTIATE_TEST_SUITE_P (
    SliderKnob,
    SliderKnobStyle,
    ::testing::Values (StyleCase { "Hslider", "hslider", juce::Slider::LinearHorizontal },
                       StyleCase { "Vslider", "vslider", juce::Slider::LinearVertical },
                       StyleCase { "Rotaryknob", "rotaryknob", juce::Slider::RotaryHorizontalVerticalDrag },
                       StyleCase { "CapitalisedIsRotary", "HSlider", juce::Slider::RotaryHorizontalVerticalDrag },
                       StyleCase { "EmptyIsRotary", "", juce::Slider::RotaryHorizontalVerticalDrag }),
    case_names::ByName());

//==============================================================================
struct TextBoxCase
{
    const char* name;
    const char* textBox;
    juce::Slider::TextEntryBoxPosition expected;
};

class SliderKnobTextBox : public ::testing::TestWithParam<TextBoxCase>
{
};

// The box is 75 by 20 and editable whatever the string, even when the position is NoTextBox.
TEST_P (SliderKnobTextBox, TextBoxTextChoosesThePositionOfAnEditable75By20Box)
{
    const auto& c = GetParam();
    WidgetFixture f;
    const auto knob = f.knob ("gain", "below", "rotaryknob", c.textBox);
    EXPECT_EQ (knob->slider.getTextBoxPosition(), c.expected);
    EXPECT_EQ (knob->slider.getTextBoxWidth(), 75);
    EXPECT_EQ (knob->slider.getTextBoxHeight(), 20);
    EXPECT_TRUE (knob->slider.isTextBoxEditable());
}

// A position needs the exact "edit" prefix in lower case; "below" alone or "EditBelow" gives no
// box.
INSTANTIATE_TEST_SUITE_P (
    SliderKnob,
    SliderKnobTextBox,
    ::testing::Values (TextBoxCase { "EditLeft", "editleft", juce::Slider::TextBoxLeft },
                       TextBoxCase { "EditRight", "editright", juce::Slider::TextBoxRight },
                       TextBoxCase { "EditAbove", "editabove", juce::Slider::TextBoxAbove },
                       TextBoxCase { "EditBelow", "editbelow", juce::Slider::TextBoxBelow },
                       TextBoxCase { "CapitalisedHasNoBox", "EditBelow", juce::Slider::NoTextBox },
                       TextBoxCase { "PositionWithoutEditHasNoBox", "below", juce::Slider::NoTextBox }),
    case_names::ByName());

//==============================================================================
TEST (SliderKnob, IsAChildOfTheParentStyledAndAttachedBothWays)
{
    WidgetFixture f;
    const auto knob = f.knob ("gain");
    auto& slider = knob->slider;

    // The slider and caption are children of the parent, not of the SliderKnob.
    EXPECT_EQ (slider.getParentComponent(), &f.parent);
    EXPECT_EQ (knob->label.getParentComponent(), &f.parent);
    EXPECT_TRUE (slider.isVisible());
    EXPECT_TRUE (knob->label.isVisible());
    EXPECT_EQ (slider.getBounds(), controlArea);
    EXPECT_EQ (slider.getTooltip(), "Gain");
    EXPECT_EQ (knob->label.findColour (juce::Label::textColourId), juce::Colour (0xFFFFFFFF));

    EXPECT_EQ (slider.findColour (juce::Slider::textBoxTextColourId), juce::Colour (0xFFFFFFFF));
    EXPECT_EQ (slider.findColour (juce::Slider::rotarySliderFillColourId), juce::Colour (0xFFC315FF));
    EXPECT_EQ (slider.findColour (juce::Slider::thumbColourId), juce::Colour (0xFF5B15B6));
    EXPECT_EQ (slider.findColour (juce::Label::backgroundColourId), juce::Colour (0xFF333333));
    EXPECT_EQ (slider.findColour (juce::Label::outlineColourId), juce::Colour (0xFF666666));

    // The value text reads as the number, a space and the unit.
    EXPECT_EQ (slider.getTextValueSuffix(), " dB");
    // Only the start and end are checked, so the number's format may vary.
    EXPECT_TRUE (slider.getTextFromValue (-6.0).startsWith ("-6"));
    EXPECT_TRUE (slider.getTextFromValue (-6.0).endsWith (" dB"));

    // Only the slider uses the knobs' shared look-and-feel; the caption inherits the parent's.
    EXPECT_EQ (&slider.getLookAndFeel(), &SliderKnob::sharedLookAndFeel());
    EXPECT_EQ (&knob->label.getLookAndFeel(), &f.parent.getLookAndFeel());
    EXPECT_NE (&knob->label.getLookAndFeel(), &SliderKnob::sharedLookAndFeel());

    // The range -24 to 24 comes from the attached "gain" parameter.
    ASSERT_NE (knob->attachment, nullptr);
    EXPECT_DOUBLE_EQ (slider.getMinimum(), -24.0);
    EXPECT_DOUBLE_EQ (slider.getMaximum(), 24.0);

    // Sync notifications let the attachment update the parameter before the next line reads it.
    // The setPlain call then checks the opposite direction.
    slider.setValue (12.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (f.processor.plain ("gain"), 12.0f);

    f.processor.setPlain ("gain", -6.0f);
    EXPECT_DOUBLE_EQ (slider.getValue(), -6.0);
}

TEST (SliderKnob, DestroyingItRemovesItsChildrenFromTheParent)
{
    WidgetFixture f;
    auto knob = f.knob ("gain");
    auto box = f.checkBox ("enabled", "none");
    // Two children each: the knob's slider and caption, and the check box's button and caption,
    // which is added even for "none".
    EXPECT_EQ (f.parent.getNumChildComponents(), 4);

    knob.reset();
    box.reset();
    EXPECT_EQ (f.parent.getNumChildComponents(), 0);
}

TEST (SliderKnob, MissingParameterGivesAnUnattachedKnobWithAnEmptyCaption)
{
    WidgetFixture f;
    const auto knob = f.knob ("noSuchParameter");
    // A missing ID gives no attachment, an empty caption and no suffix, yet the slider is still
    // added to the parent.
    EXPECT_EQ (knob->attachment, nullptr);
    EXPECT_TRUE (knob->label.getText().isEmpty());
    EXPECT_TRUE (knob->slider.getTextValueSuffix().isEmpty());
    EXPECT_EQ (knob->slider.getParentComponent(), &f.parent);

    const auto box = f.checkBox ("noSuchParameter", "none");
    EXPECT_EQ (box->attachment, nullptr);
    EXPECT_TRUE (box->button.getButtonText().isEmpty());
    EXPECT_FALSE (box->button.getToggleState());
}

TEST (SliderKnob, AllKnobsShareOneLookAndFeelThatOutlivesTheirParent)
{
    const auto* shared = &SliderKnob::sharedLookAndFeel();
    // The weak reference would read null if the look-and-feel had been deleted along with the
    // parents or knobs.
    juce::WeakReference<juce::LookAndFeel> sharedReference (&SliderKnob::sharedLookAndFeel());

    // Three fixtures, each with two knobs of different styles, are opened and destroyed one after
    // another.
    for (int opening = 0; opening < 3; ++opening)
    {
        WidgetFixture f;
        const auto first = f.knob ("gain");
        const auto second = f.knob ("cutoff", "below", "hslider");
        EXPECT_EQ (&first->slider.getLookAndFeel(), shared);
        EXPECT_EQ (&second->slider.getLookAndFeel(), shared);
    }

    // The parents are gone; the look-and-feel is still the same live object.
    EXPECT_EQ (sharedReference.get(), shared);
    EXPECT_EQ (&SliderKnob::sharedLookAndFeel(), shared);
}

//==============================================================================
TEST (CheckBox, NoneShowsTheNameOnTheButtonSizedToItAndHidesTheCaption)
{
    WidgetFixture f;
    const auto box = f.checkBox ("enabled", "none");

    EXPECT_EQ (box->button.getButtonText(), "Enabled");
    // With "none" the caption gets empty bounds, while the name moves onto the button and its
    // tooltip.
    EXPECT_EQ (box->label.getBounds(), juce::Rectangle<int>());
    EXPECT_EQ (box->button.getTooltip(), "Enabled");
    EXPECT_EQ (box->button.getParentComponent(), &f.parent);

    // Just wide enough for the tick box and the text, instead of the 110 pixels asked for.
    const auto textWidth = juce::Font (15.0f).getStringWidthFloat ("Enabled");
    EXPECT_NE (box->button.getWidth(), 110);
    EXPECT_GT (static_cast<float> (box->button.getWidth()), textWidth);
    EXPECT_LT (static_cast<float> (box->button.getWidth()), textWidth + 40.0f);
    EXPECT_EQ (box->button.getHeight(), 30);
    EXPECT_EQ (box->button.getPosition(), juce::Point<int> (10, 10));

    EXPECT_EQ (box->button.findColour (juce::ToggleButton::textColourId), juce::Colour (0xFF000000));
    EXPECT_EQ (box->button.findColour (juce::ToggleButton::tickColourId), juce::Colour (0xFFFFFFFF));
    EXPECT_EQ (box->button.findColour (juce::ToggleButton::tickDisabledColourId), juce::Colour (0xFF808080));
}

TEST (CheckBox, IsAttachedBothWays)
{
    WidgetFixture f;
    const auto box = f.checkBox ("enabled", "right");
    ASSERT_NE (box->attachment, nullptr);
    // Starts ticked from the "enabled" parameter's initial value.
    EXPECT_TRUE (box->button.getToggleState());

    // Sync notification lets the attachment write the parameter before it is read.
    box->button.setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (f.processor.plain ("enabled"), 0.0f);

    f.processor.setPlain ("enabled", 1.0f);
    EXPECT_TRUE (box->button.getToggleState());
}

struct TickCase
{
    const char* name;
    float value;
    bool ticked;
};

class CheckBoxInitialTick : public ::testing::TestWithParam<TickCase>
{
};

// The tick is decided by the plain value: at 0.5 or above it is ticked, whatever the normalised
// value.
TEST_P (CheckBoxInitialTick, TickedFromHalfOfThePlainValueUp)
{
    const auto& c = GetParam();
    WidgetFixture f;
    f.processor.setPlain ("level", c.value);
    ASSERT_FLOAT_EQ (f.processor.plain ("level"), c.value);

    const auto box = f.checkBox ("level", "left");
    EXPECT_EQ (box->button.getToggleState(), c.ticked);
}

// "level" runs from 0 to 10: 0.7 is ticked by its plain value although its normalised value is 0.07.
INSTANTIATE_TEST_SUITE_P (CheckBox,
                          CheckBoxInitialTick,
                          ::testing::Values (TickCase { "Zero", 0.0f, false },
                                             TickCase { "JustBelowHalf", 0.49f, false },
                                             TickCase { "Half", 0.5f, true },
                                             TickCase { "PlainAboveHalfNormalisedBelow", 0.7f, true },
                                             TickCase { "Maximum", 10.0f, true }),
                          case_names::ByName());

//==============================================================================
struct MappingCase
{
    const char* name;
    double start;
    double end;
    double skew;
    bool logarithmic;
    double proportion;
    double expectedValue;
    double value;
    double expectedProportion;
};

class BetterSliderMapping : public ::testing::TestWithParam<MappingCase>
{
};

// Logarithmic mapping applies only when asked and when the range starts above zero. Otherwise the
// slider's own linear or skewed mapping is used.
TEST_P (BetterSliderMapping, MapsLogarithmicallyOnlyWhenAskedAndPossible)
{
    const auto& c = GetParam();
    BetterSlider slider;
    slider.setRange (c.start, c.end);
    slider.setSkewFactor (c.skew);
    slider.logarithmic = c.logarithmic;

    // Out of range on purpose: JUCE's own mapping clamps, and logs an assertion for it.
    if (! c.logarithmic && (c.proportion > 1.0 || c.value > c.end))
        JuceAssertions::expectSomeInThisTest();

    // Tolerances differ: 0.01 on values and 1e-9 on proportions.
    EXPECT_NEAR (slider.proportionOfLengthToValue (c.proportion), c.expectedValue, 0.01);
    EXPECT_NEAR (slider.valueToProportionOfLength (c.value), c.expectedProportion, 1.0e-9);
}

INSTANTIATE_TEST_SUITE_P (
    BetterSlider,
    BetterSliderMapping,
    ::testing::Values (MappingCase { "LogMiddle", 20.0, 20000.0, 1.0, true, 0.5, 632.46, 2000.0, 2.0 / 3.0 },
                       MappingCase { "LogEnds", 20.0, 20000.0, 1.0, true, 0.0, 20.0, 20000.0, 1.0 },
                       MappingCase { "LogProportionIsNotClamped", 20.0, 20000.0, 1.0, true, 1.5, 632455.53, 20.0, 0.0 },
                       MappingCase { "LinearWhenNotLogarithmic", 20.0, 20000.0, 1.0, false, 0.5, 10010.0, 2000.0, 1980.0 / 19980.0 },
                       MappingCase { "SkewWhenNotLogarithmic", 20.0, 20000.0, 0.5, false, 0.5, 5015.0, 5015.0, 0.5 },
                       MappingCase { "ClampedWhenNotLogarithmic", 20.0, 20000.0, 1.0, false, 1.5, 20000.0, 40000.0, 1.0 },
                       MappingCase { "RangeFromZeroKeepsTheSlidersMapping", 0.0, 100.0, 1.0, true, 0.5, 50.0, 25.0, 0.25 }),
    case_names::ByName());

struct TextCase
{
    const char* name;
    // When this is -1, a text-from-value function is used instead of a decimal count.
    int decimals; // -1: a text-from-value function instead
    double value;
    const char* expected;
};

class BetterSliderText : public ::testing::TestWithParam<TextCase>
{
};

// The " Hz" suffix is added after the number and also after a custom function's text.
TEST_P (BetterSliderText, WritesTheValueThenTheSuffix)
{
    const auto& c = GetParam();
    BetterSlider slider;
    slider.setRange (-100.0, 100.0);
    slider.setTextValueSuffix (" Hz");

    if (c.decimals >= 0)
        slider.setNumDecimalPlacesToDisplay (c.decimals);
    else
        slider.textFromValueFunction = [] (double v)
        { return "f(" + juce::String (v, 1) + ")"; };

    EXPECT_EQ (slider.getTextFromValue (c.value), juce::String (c.expected));
}

// Halves round to even with no decimals: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. With a
// function set, the function's text is used and the suffix still follows.
INSTANTIATE_TEST_SUITE_P (BetterSlider,
                          BetterSliderText,
                          ::testing::Values (TextCase { "WholeHalfRoundsToEvenDown", 0, 2.5, "2 Hz" },
                                             TextCase { "WholeHalfRoundsToEvenUp", 0, 3.5, "4 Hz" },
                                             TextCase { "WholeNegativeHalf", 0, -2.5, "-2 Hz" },
                                             TextCase { "WholeNearest", 0, 2.6, "3 Hz" },
                                             TextCase { "TwoDecimals", 2, 2.5, "2.50 Hz" },
                                             TextCase { "FunctionWins", -1, 2.5, "f(2.5) Hz" }),
                          case_names::ByName());
} // namespace
